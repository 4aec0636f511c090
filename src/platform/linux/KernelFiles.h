#pragma once

#include <sys/types.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileDescriptor.h"

namespace tw::kernelfiles {

// The whole file, read until end of file (proc files report size 0, sysfs files 4096). Absent when
// it cannot be opened or a read fails, as sysfs attributes do for sleeping or absent devices.
std::optional<std::string> read(const std::string& path);

// A /proc file read every tick, kept open: each read rewinds it, which makes the kernel write its
// figures afresh, and saves an open and a close per read. A file that cannot be opened is tried
// again at the next read; a failed read closes it.
class KeptOpenFile {
 public:
  explicit KeptOpenFile(std::string path) : path_(std::move(path)) {}

  // The whole file, valid until the next read; absent as for `read`.
  std::optional<std::string_view> read();

 private:
  std::string path_;
  FileDescriptor file_;
  std::string contents_;
};

// A folder of the kernel's, opened once: its files are opened relative to it, with one path lookup
// for all of them. For /proc/PID that also ties every read to the process that was opened: once it
// has ended, its files read as missing even if a new process got its pid.
class OpenFolder {
 public:
  explicit OpenFolder(const std::string& path);
  // A folder in `parent`, opened without walking the path to the parent again.
  OpenFolder(const OpenFolder& parent, const std::string& name);

  bool isOpen() const { return folder_.isOpen(); }
  // The whole file into `contents`, reusing its room, or its first `most` bytes (for a file whose
  // size its process chose). The kernel writes these files in one piece, so a read shorter than
  // asked for is the end (as ps reads them), which saves a read per file. Absent when it cannot be
  // opened or read; then `error` holds the errno when asked for.
  std::optional<std::string_view> read(const char* name, std::string& contents, int* error = nullptr,
                                       std::size_t most = std::numeric_limits<std::size_t>::max()) const;
  // The user owning the folder: for /proc/PID the process's, or root for one that may not be
  // inspected.
  std::optional<uid_t> owner() const;
  // Where a symbolic link in the folder points; absent as for `read`.
  std::optional<std::string> readLink(const char* name, int* error = nullptr) const;

 private:
  FileDescriptor folder_;
};

// The names in a folder, "." and ".." left out, sorted; empty when it cannot be read.
std::vector<std::string> folderEntries(const std::string& folder);

std::string_view trimmed(std::string_view text);

// A whole decimal number, surrounding white space allowed; absent for anything else.
std::optional<std::uint64_t> parseUnsigned(std::string_view text);
std::optional<std::int64_t> parseSigned(std::string_view text);

// Calls `line` with each line of `text`, without its line break. A last line without a line break
// may have been cut short and is left out.
template <typename Function>
void forEachLine(std::string_view text, Function line) {
  for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
    line(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
}

// "key: value" lines with padding on either side of the first colon. Absent when no line has the key.
std::optional<std::string_view> valueOfKey(std::string_view text, std::string_view key);

// A CPU list such as "0-3,8,10-11", ascending and without repeats; an empty line is an empty list.
// Absent when garbled.
std::optional<std::vector<int>> parseCPUList(std::string_view text);

}  // namespace tw::kernelfiles
