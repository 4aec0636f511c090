#pragma once
// What the test helpers that serve a small FUSE file system by hand over /dev/fuse share: the mount, the
// answers and the loop that hands each request to the helper, beside one more descriptor it watches.
#include <fcntl.h>
#include <linux/fuse.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace fuse_server {

// A helper's exit status where no FUSE file system can be mounted: the test is skipped.
inline constexpr int skipped = 77;

inline void reply(int fuse, std::uint64_t unique, int error, const void* data = nullptr, std::size_t size = 0) {
  fuse_out_header header{};
  header.len = static_cast<std::uint32_t>(sizeof header + size);
  header.error = -error;
  header.unique = unique;
  iovec parts[2] = {{&header, sizeof header}, {const_cast<void*>(data), size}};
  // A request its caller gave up on answers ENOENT; nothing waits for it any more.
  [[maybe_unused]] const ssize_t written = writev(fuse, parts, data ? 2 : 1);
}

// The answer to the kernel's first request: the features in `flags`, requests of at most `maxWrite` bytes.
inline void replyInit(int fuse, std::uint64_t unique, const fuse_init_in& in, std::uint32_t flags,
                      std::uint32_t maxWrite) {
  fuse_init_out out{};
  out.major = FUSE_KERNEL_VERSION;
  out.minor = FUSE_KERNEL_MINOR_VERSION;
  out.max_readahead = in.max_readahead;
  out.flags = flags;
  out.max_background = 16;
  out.congestion_threshold = 12;
  out.max_write = maxWrite;
  out.time_gran = 1;
  reply(fuse, unique, 0, &out, sizeof out);
}

// The requests every helper answers alike: those that expect no answer (an interrupted request that is
// held stays held: a driver or disk that does not answer does not notice the signal either), the end, and
// what the helper does not serve. False once the file system has gone.
inline bool answerTheRest(int fuse, const fuse_in_header& header) {
  switch (header.opcode) {
    case FUSE_FORGET:
    case FUSE_BATCH_FORGET:
    case FUSE_INTERRUPT: return true;
    case FUSE_DESTROY: reply(fuse, header.unique, 0); return false;
    default: reply(fuse, header.unique, ENOSYS); return true;
  }
}

// Mounts a file system of the type fuse.NAME at `mountPoint` and prints "mounted MOUNTPOINT"; answers its
// descriptor, or -1 once it has printed why the test is skipped.
inline int mount(const char* mountPoint, const char* name) {
  const int fuse = open("/dev/fuse", O_RDWR | O_CLOEXEC);
  if (fuse < 0) {
    std::printf("skipped: /dev/fuse cannot be opened: %s\n", std::strerror(errno));
    return -1;
  }
  const std::string options = "fd=" + std::to_string(fuse) + ",rootmode=40000,user_id=" + std::to_string(getuid()) +
                              ",group_id=" + std::to_string(getgid());
  if (::mount(name, mountPoint, (std::string("fuse.") + name).c_str(), MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    std::printf("skipped: no FUSE file system can be mounted here: %s\n", std::strerror(errno));
    return -1;
  }
  std::printf("mounted %s\n", mountPoint);
  std::fflush(stdout);
  return fuse;
}

// Hands each request, read into a buffer of `bufferSize` bytes, to `serve` until the file system goes
// (`serve` answers false once it was destroyed); answers the helper's exit status. While `watched` is
// not -1, `onWatched` is called whenever it has something to read, and answers whether to go on watching.
inline int serveRequests(int fuse, std::size_t bufferSize, const std::function<bool(const char*)>& serve, int watched,
                         const std::function<bool()>& onWatched) {
  std::vector<char> request(bufferSize);
  for (;;) {
    pollfd waits[2] = {{fuse, POLLIN, 0}, {watched, POLLIN, 0}};
    if (poll(waits, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return 1;
    }
    if ((waits[1].revents & (POLLIN | POLLHUP)) && !onWatched()) watched = -1;
    if (waits[0].revents & (POLLERR | POLLHUP)) return 0;
    if (!(waits[0].revents & POLLIN)) continue;
    const ssize_t size = read(fuse, request.data(), request.size());
    if (size < 0) {
      // ENOENT: the request was interrupted before it was read; ENODEV: the file system is gone.
      if (errno == EINTR || errno == EAGAIN || errno == ENOENT) continue;
      return errno == ENODEV ? 0 : 1;
    }
    if (static_cast<std::size_t>(size) < sizeof(fuse_in_header)) continue;
    if (!serve(request.data())) return 0;
  }
}

}  // namespace fuse_server
