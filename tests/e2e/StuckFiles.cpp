// A small file system of read-only text files, served over /dev/fuse, where a read of a file marked
// held is taken and not answered until the helper gets SIGUSR1: as a sysfs attribute whose driver
// hangs, the reader waits in the kernel, and once its process is killed it cannot be interrupted any
// more. SIGUSR1 answers every held read and every later one at once. Files open with direct_io, so
// every read reaches the helper, as every sysfs read reaches its driver.
//
//   stuck-files MOUNTPOINT [--held] PATH=TEXT...
//
// PATH is relative to the mount point; its folders are made as needed. A file reads as TEXT and a line
// break. The helper prints "held PATH" when it holds a read and "answered PATH" when it answers one it
// held. It exits 77, with a message, where no FUSE file system can be mounted, and when the file system
// is unmounted or its connection aborted.
#include <dirent.h>
#include <fcntl.h>
#include <linux/fuse.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "FuseServer.h"

namespace {

using fuse_server::reply;
using fuse_server::replyInit;
using fuse_server::skipped;

struct Node {
  std::string path;
  std::uint64_t parent = FUSE_ROOT_ID;
  bool folder = true;
  bool held = false;
  std::string text;
  std::map<std::string, std::uint64_t> children;
};

// Node ids from FUSE_ROOT_ID (1), at their index.
std::vector<Node> nodes(2);

struct HeldRead {
  std::uint64_t unique;
  std::uint64_t node;
  std::uint64_t offset;
  std::uint32_t size;
};

void add(const std::string& path, const std::string& text, bool held) {
  std::uint64_t parent = FUSE_ROOT_ID;
  std::size_t from = 0;
  for (;;) {
    const std::size_t slash = path.find('/', from);
    const std::string name = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
    const bool last = slash == std::string::npos;
    if (!name.empty()) {
      auto found = nodes[parent].children.find(name);
      std::uint64_t id;
      if (found == nodes[parent].children.end()) {
        id = nodes.size();
        Node node;
        node.path = nodes[parent].path + (nodes[parent].path.empty() ? "" : "/") + name;
        node.parent = parent;
        nodes.push_back(node);
        nodes[parent].children.emplace(name, id);
      } else {
        id = found->second;
      }
      if (last) {
        nodes[id].folder = false;
        nodes[id].held = held;
        nodes[id].text = text + "\n";
      }
      parent = id;
    }
    if (last) return;
    from = slash + 1;
  }
}

fuse_attr attributesOf(std::uint64_t id) {
  fuse_attr attr{};
  attr.ino = id;
  // A sysfs attribute reports a page, whatever it holds.
  attr.size = nodes[id].folder ? 0 : 4096;
  attr.mode = nodes[id].folder ? (S_IFDIR | 0555) : (S_IFREG | 0444);
  attr.nlink = nodes[id].folder ? 2 : 1;
  attr.uid = getuid();
  attr.gid = getgid();
  attr.blksize = 4096;
  return attr;
}

void answerRead(int fuse, const HeldRead& read) {
  const std::string& text = nodes[read.node].text;
  const std::size_t from = std::min<std::uint64_t>(read.offset, text.size());
  const std::size_t size = std::min<std::size_t>(read.size, text.size() - from);
  reply(fuse, read.unique, 0, text.data() + from, size);
}

void listFolder(int fuse, std::uint64_t unique, std::uint64_t id, const fuse_read_in& in) {
  std::vector<char> entries;
  std::uint64_t index = 0;
  for (const auto& [name, child] : nodes[id].children) {
    if (index++ < in.offset) continue;
    const std::size_t size = FUSE_DIRENT_ALIGN(FUSE_NAME_OFFSET + name.size());
    if (entries.size() + size > in.size) break;
    std::vector<char> entry(size, 0);
    auto* dirent = reinterpret_cast<fuse_dirent*>(entry.data());
    dirent->ino = child;
    dirent->off = index;
    dirent->namelen = static_cast<std::uint32_t>(name.size());
    dirent->type = nodes[child].folder ? DT_DIR : DT_REG;
    std::memcpy(entry.data() + FUSE_NAME_OFFSET, name.data(), name.size());
    entries.insert(entries.end(), entry.begin(), entry.end());
  }
  reply(fuse, unique, 0, entries.data(), entries.size());
}

// Answers one request; false once the file system has gone.
bool serve(int fuse, const char* request, std::vector<HeldRead>& held, bool released) {
  const auto& header = *reinterpret_cast<const fuse_in_header*>(request);
  const char* body = request + sizeof header;
  const std::uint64_t id = header.nodeid;
  if (header.opcode != FUSE_INIT && (id == 0 || id >= nodes.size())) {
    reply(fuse, header.unique, ENOENT);
    return true;
  }
  switch (header.opcode) {
    case FUSE_INIT:
      // The kernel asks at most a page of text and small headers.
      replyInit(fuse, header.unique, *reinterpret_cast<const fuse_init_in*>(body), 0, 4096);
      return true;
    case FUSE_LOOKUP: {
      const auto found = nodes[id].children.find(body);
      if (found == nodes[id].children.end()) {
        reply(fuse, header.unique, ENOENT);
        return true;
      }
      fuse_entry_out out{};
      out.nodeid = found->second;
      out.entry_valid = 1;
      out.attr_valid = 1;
      out.attr = attributesOf(found->second);
      reply(fuse, header.unique, 0, &out, sizeof out);
      return true;
    }
    case FUSE_GETATTR: {
      fuse_attr_out out{};
      out.attr_valid = 1;
      out.attr = attributesOf(id);
      reply(fuse, header.unique, 0, &out, sizeof out);
      return true;
    }
    case FUSE_OPEN:
    case FUSE_OPENDIR: {
      if (nodes[id].folder != (header.opcode == FUSE_OPENDIR)) {
        reply(fuse, header.unique, nodes[id].folder ? EISDIR : ENOTDIR);
        return true;
      }
      fuse_open_out out{};
      if (header.opcode == FUSE_OPEN) out.open_flags = FOPEN_DIRECT_IO;
      reply(fuse, header.unique, 0, &out, sizeof out);
      return true;
    }
    case FUSE_READ: {
      const auto& in = *reinterpret_cast<const fuse_read_in*>(body);
      const HeldRead read{header.unique, id, in.offset, in.size};
      if (nodes[id].held && !released) {
        held.push_back(read);
        std::printf("held %s\n", nodes[id].path.c_str());
        std::fflush(stdout);
        return true;
      }
      answerRead(fuse, read);
      return true;
    }
    case FUSE_READDIR: listFolder(fuse, header.unique, id, *reinterpret_cast<const fuse_read_in*>(body)); return true;
    case FUSE_STATFS: {
      fuse_statfs_out out{};
      out.st.bsize = 4096;
      out.st.frsize = 4096;
      out.st.namelen = 255;
      reply(fuse, header.unique, 0, &out, sizeof out);
      return true;
    }
    case FUSE_FLUSH:
    case FUSE_RELEASE:
    case FUSE_RELEASEDIR: reply(fuse, header.unique, 0); return true;
    default: return fuse_server::answerTheRest(fuse, header);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s MOUNTPOINT [--held] PATH=TEXT...\n", argv[0]);
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    const bool held = std::strcmp(argv[i], "--held") == 0;
    if (held && ++i == argc) return 2;
    const std::string entry = argv[i];
    const std::size_t equals = entry.find('=');
    if (equals == std::string::npos || equals == 0) {
      std::fprintf(stderr, "not PATH=TEXT: %s\n", argv[i]);
      return 2;
    }
    add(entry.substr(0, equals), entry.substr(equals + 1), held);
  }

  sigset_t usr1;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  sigprocmask(SIG_BLOCK, &usr1, nullptr);
  const int signals = signalfd(-1, &usr1, SFD_CLOEXEC);

  const int fuse = fuse_server::mount(argv[1], "stuck-files");
  if (fuse < 0) return skipped;

  std::vector<HeldRead> held;
  bool released = false;
  return fuse_server::serveRequests(
      fuse, FUSE_MIN_READ_BUFFER + 4096, [&](const char* request) { return serve(fuse, request, held, released); },
      signals,
      [&] {
        signalfd_siginfo info{};
        if (read(signals, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
          released = true;
          for (const HeldRead& read : held) {
            answerRead(fuse, read);
            std::printf("answered %s\n", nodes[read.node].path.c_str());
          }
          std::fflush(stdout);
          held.clear();
        }
        return true;
      });
}
