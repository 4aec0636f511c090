// A small FUSE file system over a folder, served over /dev/fuse, whose writes or syncs of one file can be
// held: as a disk or network file system that stops answering, the writer then waits in the kernel for as
// long as the helper lets it. Everything else passes through to the folder, at once.
//
//   stuck-disk MOUNTPOINT FOLDER NAME
//
// Commands come one a line on standard input: "hold write" or "hold fsync" takes every later write (or
// fsync) of a file named NAME, in any folder, and answers none; "answer" carries out and answers each one
// held, in order, and holds nothing more. The helper prints "mounted MOUNTPOINT", "held write NAME" (or
// fsync) when it takes one and "answered write NAME" when it answers one. It exits 77, with a message, where
// no FUSE file system can be mounted, and 0 once the file system is unmounted.
//
// Locks (flock and POSIX) are the kernel's own on the mounted files, so they hold between the processes
// that use the mount as on any local disk.
#include <dirent.h>
#include <fcntl.h>
#include <linux/fuse.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "FuseServer.h"

namespace {

using fuse_server::reply;
using fuse_server::replyInit;
using fuse_server::skipped;
constexpr std::uint32_t maxWrite = 128 * 1024;

std::string folder;
std::string heldName;

// Node ids from FUSE_ROOT_ID (1), at their index: the path under the folder ("" for the folder itself),
// empty with `gone` once the file was removed.
struct Node {
  std::string path;
  bool gone = false;
};
std::vector<Node> nodes(2);
// A file keeps its node as long as it exists, whatever it is renamed to, so the kernel's locks on it hold.
std::map<ino_t, std::uint64_t> byInode;

std::string realPath(const std::string& path) { return path.empty() ? folder : folder + "/" + path; }
// A removed file's node names nothing: what asks for it by its path finds no file.
std::string realPath(std::uint64_t id) { return nodes[id].gone ? std::string() : realPath(nodes[id].path); }
std::string child(std::uint64_t parent, const char* name) {
  return nodes[parent].path.empty() ? std::string(name) : nodes[parent].path + "/" + name;
}
std::string baseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::uint64_t nodeFor(const std::string& path, const struct stat& st) {
  const auto found = byInode.find(st.st_ino);
  if (found != byInode.end()) {
    nodes[found->second].path = path;
    return found->second;
  }
  nodes.push_back({path, false});
  byInode.emplace(st.st_ino, nodes.size() - 1);
  return nodes.size() - 1;
}

// The file at `path`, when one is there.
std::optional<struct stat> statOf(const std::string& path) {
  struct stat st {};
  if (lstat(realPath(path).c_str(), &st) != 0) return std::nullopt;
  return st;
}

// A name of the file `st` has gone: once it has no other, its node goes with it, and the number the folder
// may give a new file is free.
void nameRemoved(const struct stat& st) {
  if (!S_ISDIR(st.st_mode) && st.st_nlink > 1) return;
  const auto found = byInode.find(st.st_ino);
  if (found == byInode.end()) return;
  nodes[found->second] = {std::string(), true};
  byInode.erase(found);
}

// What was under `from` is under `to` now.
void moved(const std::string& from, const std::string& to) {
  for (Node& node : nodes) {
    if (node.gone) continue;
    if (node.path == from) {
      node.path = to;
    } else if (node.path.size() > from.size() && node.path.compare(0, from.size(), from) == 0 &&
               node.path[from.size()] == '/') {
      node.path = to + node.path.substr(from.size());
    }
  }
}

fuse_attr attributesOf(const struct stat& st, std::uint64_t id) {
  fuse_attr attr{};
  attr.ino = id;
  attr.size = static_cast<std::uint64_t>(st.st_size);
  attr.blocks = static_cast<std::uint64_t>(st.st_blocks);
  attr.atime = static_cast<std::uint64_t>(st.st_atim.tv_sec);
  attr.mtime = static_cast<std::uint64_t>(st.st_mtim.tv_sec);
  attr.ctime = static_cast<std::uint64_t>(st.st_ctim.tv_sec);
  attr.atimensec = static_cast<std::uint32_t>(st.st_atim.tv_nsec);
  attr.mtimensec = static_cast<std::uint32_t>(st.st_mtim.tv_nsec);
  attr.ctimensec = static_cast<std::uint32_t>(st.st_ctim.tv_nsec);
  attr.mode = st.st_mode;
  attr.nlink = static_cast<std::uint32_t>(st.st_nlink);
  attr.uid = st.st_uid;
  attr.gid = st.st_gid;
  attr.rdev = static_cast<std::uint32_t>(st.st_rdev);
  attr.blksize = static_cast<std::uint32_t>(st.st_blksize);
  return attr;
}

void replyEntry(int fuse, std::uint64_t unique, const std::string& path) {
  const std::optional<struct stat> st = statOf(path);
  if (!st) {
    reply(fuse, unique, errno);
    return;
  }
  fuse_entry_out out{};
  out.nodeid = nodeFor(path, *st);
  out.attr = attributesOf(*st, out.nodeid);
  reply(fuse, unique, 0, &out, sizeof out);
}

void replyAttributes(int fuse, std::uint64_t unique, std::uint64_t id, int descriptor) {
  struct stat st {};
  const int result = descriptor >= 0 ? fstat(descriptor, &st) : lstat(realPath(id).c_str(), &st);
  if (result != 0) {
    reply(fuse, unique, errno);
    return;
  }
  fuse_attr_out out{};
  out.attr = attributesOf(st, id);
  reply(fuse, unique, 0, &out, sizeof out);
}

void listFolder(int fuse, std::uint64_t unique, std::uint64_t id, const fuse_read_in& in) {
  DIR* dir = opendir(realPath(id).c_str());
  if (!dir) {
    reply(fuse, unique, errno);
    return;
  }
  std::vector<char> entries;
  std::uint64_t index = 0;
  while (const dirent* entry = readdir(dir)) {
    if (index++ < in.offset) continue;
    const std::size_t length = std::strlen(entry->d_name);
    const std::size_t size = FUSE_DIRENT_ALIGN(FUSE_NAME_OFFSET + length);
    if (entries.size() + size > in.size) break;
    std::vector<char> packed(size, 0);
    auto* dirent = reinterpret_cast<fuse_dirent*>(packed.data());
    dirent->ino = entry->d_ino;
    dirent->off = index;
    dirent->namelen = static_cast<std::uint32_t>(length);
    dirent->type = entry->d_type;
    std::memcpy(packed.data() + FUSE_NAME_OFFSET, entry->d_name, length);
    entries.insert(entries.end(), packed.begin(), packed.end());
  }
  closedir(dir);
  reply(fuse, unique, 0, entries.data(), entries.size());
}

void setAttributes(int fuse, std::uint64_t unique, std::uint64_t id, const fuse_setattr_in& in) {
  const std::string path = realPath(id);
  const int descriptor = (in.valid & FATTR_FH) ? static_cast<int>(in.fh) : -1;
  int result = 0;
  if (in.valid & FATTR_MODE) result = descriptor >= 0 ? fchmod(descriptor, in.mode) : chmod(path.c_str(), in.mode);
  if (result == 0 && (in.valid & (FATTR_UID | FATTR_GID))) {
    const uid_t uid = (in.valid & FATTR_UID) ? in.uid : static_cast<uid_t>(-1);
    const gid_t gid = (in.valid & FATTR_GID) ? in.gid : static_cast<gid_t>(-1);
    result = lchown(path.c_str(), uid, gid);
  }
  if (result == 0 && (in.valid & FATTR_SIZE)) {
    result = descriptor >= 0 ? ftruncate(descriptor, static_cast<off_t>(in.size))
                             : truncate(path.c_str(), static_cast<off_t>(in.size));
  }
  if (result == 0 && (in.valid & (FATTR_ATIME | FATTR_MTIME))) {
    timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
    if (in.valid & FATTR_ATIME) times[0] = {static_cast<time_t>(in.atime), static_cast<long>(in.atimensec)};
    if (in.valid & FATTR_ATIME_NOW) times[0] = {0, UTIME_NOW};
    if (in.valid & FATTR_MTIME) times[1] = {static_cast<time_t>(in.mtime), static_cast<long>(in.mtimensec)};
    if (in.valid & FATTR_MTIME_NOW) times[1] = {0, UTIME_NOW};
    result =
        descriptor >= 0 ? futimens(descriptor, times) : utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
  }
  if (result != 0) {
    reply(fuse, unique, errno);
    return;
  }
  replyAttributes(fuse, unique, id, descriptor);
}

void rename(int fuse, std::uint64_t unique, std::uint64_t from, std::uint64_t to, const char* names,
            unsigned int flags) {
  if (to >= nodes.size() || nodes[to].gone) {
    reply(fuse, unique, ENOENT);
    return;
  }
  const std::string oldPath = child(from, names);
  const std::string newPath = child(to, names + std::strlen(names) + 1);
  const std::optional<struct stat> replaced = statOf(newPath);
  if (renameat2(AT_FDCWD, realPath(oldPath).c_str(), AT_FDCWD, realPath(newPath).c_str(), flags) != 0) {
    reply(fuse, unique, errno);
    return;
  }
  if (replaced) nameRemoved(*replaced);
  moved(oldPath, newPath);
  reply(fuse, unique, 0);
}

// A write or fsync taken and not answered yet: the whole request, to carry out when it is answered.
struct Held {
  std::uint32_t opcode;
  std::uint64_t node;
  std::vector<char> request;
};
std::vector<Held> held;
std::uint32_t holding = 0;

void carryOut(int fuse, const char* request) {
  const auto& header = *reinterpret_cast<const fuse_in_header*>(request);
  const char* body = request + sizeof header;
  if (header.opcode == FUSE_WRITE) {
    const auto& in = *reinterpret_cast<const fuse_write_in*>(body);
    const ssize_t written = pwrite(static_cast<int>(in.fh), body + sizeof in, in.size, static_cast<off_t>(in.offset));
    if (written < 0) {
      reply(fuse, header.unique, errno);
      return;
    }
    fuse_write_out out{};
    out.size = static_cast<std::uint32_t>(written);
    reply(fuse, header.unique, 0, &out, sizeof out);
    return;
  }
  const auto& in = *reinterpret_cast<const fuse_fsync_in*>(body);
  const int descriptor = static_cast<int>(in.fh);
  const int result = (in.fsync_flags & 1) ? fdatasync(descriptor) : fsync(descriptor);
  reply(fuse, header.unique, result == 0 ? 0 : errno);
}

const char* opcodeName(std::uint32_t opcode) { return opcode == FUSE_WRITE ? "write" : "fsync"; }

// Answers one request, or holds it; false once the file system has gone.
bool serve(int fuse, const char* request) {
  const auto& header = *reinterpret_cast<const fuse_in_header*>(request);
  const char* body = request + sizeof header;
  const std::uint64_t id = header.nodeid;
  if (header.opcode != FUSE_INIT && header.opcode != FUSE_DESTROY && header.opcode != FUSE_INTERRUPT &&
      (id == 0 || id >= nodes.size())) {
    reply(fuse, header.unique, ENOENT);
    return true;
  }
  // Nothing is made or found in a folder that was removed.
  const bool byName = header.opcode == FUSE_LOOKUP || header.opcode == FUSE_MKDIR || header.opcode == FUSE_CREATE ||
                      header.opcode == FUSE_UNLINK || header.opcode == FUSE_RMDIR || header.opcode == FUSE_RENAME ||
                      header.opcode == FUSE_RENAME2;
  if (byName && nodes[id].gone) {
    reply(fuse, header.unique, ENOENT);
    return true;
  }
  switch (header.opcode) {
    case FUSE_INIT:
      // Writes go through to the helper as they are made (no write-back cache), so one can be held.
      replyInit(fuse, header.unique, *reinterpret_cast<const fuse_init_in*>(body), FUSE_BIG_WRITES, maxWrite);
      return true;
    case FUSE_LOOKUP: replyEntry(fuse, header.unique, child(id, body)); return true;
    case FUSE_GETATTR: {
      const auto& in = *reinterpret_cast<const fuse_getattr_in*>(body);
      replyAttributes(fuse, header.unique, id, (in.getattr_flags & FUSE_GETATTR_FH) ? static_cast<int>(in.fh) : -1);
      return true;
    }
    case FUSE_SETATTR:
      setAttributes(fuse, header.unique, id, *reinterpret_cast<const fuse_setattr_in*>(body));
      return true;
    case FUSE_MKDIR: {
      const auto& in = *reinterpret_cast<const fuse_mkdir_in*>(body);
      const std::string path = child(id, body + sizeof in);
      if (mkdir(realPath(path).c_str(), in.mode & ~in.umask) != 0) {
        reply(fuse, header.unique, errno);
        return true;
      }
      replyEntry(fuse, header.unique, path);
      return true;
    }
    case FUSE_CREATE: {
      const auto& in = *reinterpret_cast<const fuse_create_in*>(body);
      const std::string path = child(id, body + sizeof in);
      const int descriptor = open(realPath(path).c_str(), static_cast<int>(in.flags) | O_CREAT, in.mode & ~in.umask);
      struct stat st {};
      if (descriptor < 0 || fstat(descriptor, &st) != 0) {
        reply(fuse, header.unique, errno);
        return true;
      }
      struct {
        fuse_entry_out entry;
        fuse_open_out open;
      } out{};
      out.entry.nodeid = nodeFor(path, st);
      out.entry.attr = attributesOf(st, out.entry.nodeid);
      out.open.fh = static_cast<std::uint64_t>(descriptor);
      reply(fuse, header.unique, 0, &out, sizeof out);
      return true;
    }
    case FUSE_OPEN: {
      const auto& in = *reinterpret_cast<const fuse_open_in*>(body);
      const int descriptor = open(realPath(id).c_str(), static_cast<int>(in.flags) & ~(O_CREAT | O_EXCL));
      if (descriptor < 0) {
        reply(fuse, header.unique, errno);
        return true;
      }
      fuse_open_out out{};
      out.fh = static_cast<std::uint64_t>(descriptor);
      reply(fuse, header.unique, 0, &out, sizeof out);
      return true;
    }
    case FUSE_READ: {
      const auto& in = *reinterpret_cast<const fuse_read_in*>(body);
      std::vector<char> data(in.size);
      const ssize_t size = pread(static_cast<int>(in.fh), data.data(), data.size(), static_cast<off_t>(in.offset));
      if (size < 0) {
        reply(fuse, header.unique, errno);
        return true;
      }
      reply(fuse, header.unique, 0, data.data(), static_cast<std::size_t>(size));
      return true;
    }
    case FUSE_WRITE:
    case FUSE_FSYNC: {
      if (holding == header.opcode && baseName(nodes[id].path) == heldName) {
        held.push_back({header.opcode, id, std::vector<char>(request, request + header.len)});
        std::printf("held %s %s\n", opcodeName(header.opcode), heldName.c_str());
        std::fflush(stdout);
        return true;
      }
      carryOut(fuse, request);
      return true;
    }
    case FUSE_UNLINK:
    case FUSE_RMDIR: {
      const std::string path = child(id, body);
      const std::optional<struct stat> removed = statOf(path);
      const int result = header.opcode == FUSE_UNLINK ? unlink(realPath(path).c_str()) : rmdir(realPath(path).c_str());
      if (result != 0) {
        reply(fuse, header.unique, errno);
        return true;
      }
      if (removed) nameRemoved(*removed);
      reply(fuse, header.unique, 0);
      return true;
    }
    case FUSE_RENAME: {
      const auto& in = *reinterpret_cast<const fuse_rename_in*>(body);
      rename(fuse, header.unique, id, in.newdir, body + sizeof in, 0);
      return true;
    }
    case FUSE_RENAME2: {
      const auto& in = *reinterpret_cast<const fuse_rename2_in*>(body);
      rename(fuse, header.unique, id, in.newdir, body + sizeof in, in.flags);
      return true;
    }
    case FUSE_READDIR: listFolder(fuse, header.unique, id, *reinterpret_cast<const fuse_read_in*>(body)); return true;
    case FUSE_STATFS: {
      struct statvfs st {};
      if (statvfs(folder.c_str(), &st) != 0) {
        reply(fuse, header.unique, errno);
        return true;
      }
      fuse_statfs_out out{};
      out.st.blocks = st.f_blocks;
      out.st.bfree = st.f_bfree;
      out.st.bavail = st.f_bavail;
      out.st.files = st.f_files;
      out.st.ffree = st.f_ffree;
      out.st.bsize = static_cast<std::uint32_t>(st.f_bsize);
      out.st.frsize = static_cast<std::uint32_t>(st.f_frsize);
      out.st.namelen = static_cast<std::uint32_t>(st.f_namemax);
      reply(fuse, header.unique, 0, &out, sizeof out);
      return true;
    }
    case FUSE_RELEASE: {
      close(static_cast<int>(reinterpret_cast<const fuse_release_in*>(body)->fh));
      reply(fuse, header.unique, 0);
      return true;
    }
    case FUSE_OPENDIR: {
      const fuse_open_out out{};
      reply(fuse, header.unique, 0, &out, sizeof out);
      return true;
    }
    case FUSE_FLUSH:
    case FUSE_FSYNCDIR:
    case FUSE_RELEASEDIR: reply(fuse, header.unique, 0); return true;
    default: return fuse_server::answerTheRest(fuse, header);
  }
}

// One command from standard input; false once it has closed.
bool command(int fuse, std::string& pending) {
  char buffer[256];
  const ssize_t size = read(STDIN_FILENO, buffer, sizeof buffer);
  if (size <= 0) return size < 0 && errno == EINTR;
  pending.append(buffer, static_cast<std::size_t>(size));
  for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
    const std::string line = pending.substr(0, end);
    if (line == "hold write") {
      holding = FUSE_WRITE;
    } else if (line == "hold fsync") {
      holding = FUSE_FSYNC;
    } else if (line == "answer") {
      holding = 0;
      for (const Held& request : held) {
        carryOut(fuse, request.request.data());
        std::printf("answered %s %s\n", opcodeName(request.opcode), heldName.c_str());
      }
      held.clear();
    } else {
      std::printf("unknown command: %s\n", line.c_str());
    }
    std::fflush(stdout);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s MOUNTPOINT FOLDER NAME\n", argv[0]);
    return 2;
  }
  folder = argv[2];
  heldName = argv[3];
  struct stat root {};
  if (stat(folder.c_str(), &root) != 0 || !S_ISDIR(root.st_mode)) {
    std::fprintf(stderr, "not a folder: %s\n", folder.c_str());
    return 2;
  }
  byInode.emplace(root.st_ino, FUSE_ROOT_ID);

  const int fuse = fuse_server::mount(argv[1], "stuck-disk");
  if (fuse < 0) return skipped;

  std::string pending;
  return fuse_server::serveRequests(
      fuse, sizeof(fuse_in_header) + sizeof(fuse_write_in) + maxWrite + 4096,
      [fuse](const char* request) { return serve(fuse, request); }, STDIN_FILENO,
      [fuse, &pending] { return command(fuse, pending); });
}
