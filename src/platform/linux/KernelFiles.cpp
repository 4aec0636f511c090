/*
 * Reads small kernel text files whole and parses the simple formats found in them. A file can be
 * read once by path, repeatedly through a descriptor kept open, or by name relative to an open
 * folder. Failures come back as an absent value, except that a folder that cannot be listed gives
 * an empty list. Several results are views into the caller's text or a reused buffer, so they hold
 * only until that storage changes or goes.
 */
#include "platform/linux/KernelFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>

namespace tw::kernelfiles {
namespace {

// The whole trimmed text must be one number in range: "42\n" gives 42, while "42 kB", an empty
// text or an overflow gives nothing.
template <typename Number>
std::optional<Number> parseNumber(std::string_view text) {
  text = trimmed(text);
  if (text.empty()) return std::nullopt;
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Reads from the current offset until end of file into `contents`, reusing its room.
bool readToEnd(int fd, std::string& contents) {
  std::size_t filled = 0;
  for (;;) {
    // Grows before each read so that at least 4096 bytes are free. The file's reported size is not
    // consulted, as kernel files often state 0 or a full page.
    if (contents.size() < filled + 4096) contents.resize(filled + 4096);
    const ssize_t count = ::read(fd, contents.data() + filled, contents.size() - filled);
    // A signal interrupted the read before any data came, so it is tried again.
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return false;
    if (count == 0) break;
    filled += static_cast<std::size_t>(count);
  }
  // Cuts off the unused room, and with it whatever a longer earlier reading left in the buffer.
  contents.resize(filled);
  return true;
}

}  // namespace

std::optional<std::string> read(const std::string& path) {
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  std::string contents;
  if (file.get() < 0 || !readToEnd(file.get(), contents)) return std::nullopt;
  return contents;
}

std::optional<std::string_view> KeptOpenFile::read() {
  if (!file_.isOpen()) file_ = FileDescriptor(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file_.isOpen()) return std::nullopt;
  // The previous read left the offset at the end, so without the seek the next one would find
  // nothing. The view returned earlier is overwritten by this call.
  if (::lseek(file_.get(), 0, SEEK_SET) != 0 || !readToEnd(file_.get(), contents_)) {
    // Dropping the descriptor makes the next call open the path anew, which recovers when the file
    // has been replaced.
    file_.reset();
    return std::nullopt;
  }
  return contents_;
}

// O_PATH gives a handle for lookups beneath the folder, not for listing it. A failed open is not
// reported here; it shows when later lookups fail.
OpenFolder::OpenFolder(const std::string& path) : folder_(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {}

// Looked up from the parent's handle, so the result lies in the folder that was opened even if its
// path now names another.
OpenFolder::OpenFolder(const OpenFolder& parent, const std::string& name)
    : folder_(::openat(parent.folder_.get(), name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {}

// Returns at most the first `most` bytes, with no sign that more followed. `contents` may stay
// longer than the result, so only the returned view tells what was read. `error` is written only
// on failure.
std::optional<std::string_view> OpenFolder::read(const char* name, std::string& contents, int* error,
                                                 std::size_t most) const {
  const FileDescriptor file(::openat(folder_.get(), name, O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) {
    if (error) *error = errno;
    return std::nullopt;
  }
  std::size_t filled = 0;
  while (filled < most) {
    if (contents.size() < filled + 4096) contents.resize(std::min(filled + 4096, most));
    // Keeps the read within the limit: with `most` 6000 and an empty buffer the rooms are 4096 and
    // then 1904.
    const std::size_t room = std::min(contents.size(), most) - filled;
    const ssize_t count = ::read(file.get(), contents.data() + filled, room);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      if (error) *error = errno;
      return std::nullopt;
    }
    filled += static_cast<std::size_t>(count);
    // A short read is taken as the end of the file, which saves the extra read that readToEnd
    // makes to see 0.
    if (static_cast<std::size_t>(count) < room) break;
  }
  return std::string_view(contents.data(), filled);
}

std::optional<uid_t> OpenFolder::owner() const {
  struct stat info {};
  if (::fstat(folder_.get(), &info) != 0) return std::nullopt;
  return info.st_uid;
}

std::optional<std::string> OpenFolder::readLink(const char* name, int* error) const {
  char target[PATH_MAX];
  const ssize_t length = ::readlinkat(folder_.get(), name, target, sizeof target);
  // readlinkat cuts a long target without an error, so a completely filled buffer is treated as
  // too long.
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof target) {
    if (error) *error = length < 0 ? errno : ENAMETOOLONG;
    return std::nullopt;
  }
  return std::string(target, static_cast<std::size_t>(length));
}

std::vector<std::string> folderEntries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* directory = ::opendir(folder.c_str());
  if (!directory) return names;
  while (const dirent* entry = ::readdir(directory)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(directory);
  // readdir promises no order, and the hwmon code runs binary searches on this list.
  std::sort(names.begin(), names.end());
  return names;
}

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view space = " \t\n\r";
  const std::size_t first = text.find_first_not_of(space);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(space);
  return text.substr(first, last - first + 1);
}

std::optional<std::uint64_t> parseUnsigned(std::string_view text) { return parseNumber<std::uint64_t>(text); }

std::optional<std::int64_t> parseSigned(std::string_view text) { return parseNumber<std::int64_t>(text); }

// The first line with the key wins, and the key must match in full. A key with nothing after its
// colon gives an empty value, which differs from an absent one.
std::optional<std::string_view> valueOfKey(std::string_view text, std::string_view key) {
  std::optional<std::string_view> value;
  forEachLine(text, [&](std::string_view line) {
    if (value) return;
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos && trimmed(line.substr(0, colon)) == key) {
      value = trimmed(line.substr(colon + 1));
    }
  });
  return value;
}

// "0-3,8" gives 0, 1, 2, 3, 8, and an empty text gives an empty list. One malformed range makes
// the whole result absent.
std::optional<std::vector<int>> parseCPUList(std::string_view text) {
  text = trimmed(text);
  std::vector<int> cpus;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view range = text.substr(0, comma);
    const std::size_t dash = range.find('-');
    const auto first = parseUnsigned(range.substr(0, dash));
    const auto last = dash == std::string_view::npos ? first : parseUnsigned(range.substr(dash + 1));
    // Kernels count CPUs in the thousands at most; anything larger is not a CPU list.
    constexpr std::uint64_t kMostCPUs = 1 << 16;
    if (!first || !last || *first > *last || *last >= kMostCPUs) return std::nullopt;
    // Ranges must rise strictly, so "0-3,2" is refused and the result is sorted without
    // duplicates.
    if (!cpus.empty() && static_cast<std::uint64_t>(cpus.back()) >= *first) return std::nullopt;
    for (std::uint64_t cpu = *first; cpu <= *last; ++cpu) cpus.push_back(static_cast<int>(cpu));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return cpus;
}

}  // namespace tw::kernelfiles
