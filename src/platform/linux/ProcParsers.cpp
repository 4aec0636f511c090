/*
 * Turns the text of three /proc files into numbers without opening any file: the callers pass the
 * text in. The parsers share no state and can be called in any order. Each gives nothing when a
 * figure it needs is missing or malformed, so a caller never gets a half-filled result.
 */
#include "platform/linux/ProcParsers.h"

#include <algorithm>

#include "platform/linux/KernelFiles.h"

namespace tw {
namespace {

using kernelfiles::parseUnsigned;
using kernelfiles::trimmed;

// "<n> kB" in bytes.
std::optional<std::uint64_t> kibibytes(std::optional<std::string_view> value) {
  // "2048 kB" gives 2048 << 10 = 2097152 bytes.
  if (!value || !value->ends_with("kB")) return std::nullopt;
  const auto number = parseUnsigned(value->substr(0, value->size() - 2));
  // UINT64_MAX >> 10 is the largest count whose shift by 10 loses no high bits; a larger one is
  // refused, not wrapped.
  if (!number || *number > (UINT64_MAX >> 10)) return std::nullopt;
  return *number << 10;
}

}  // namespace

std::optional<ProcStat> parseProcStat(std::string_view text) {
  // In "7 (a) b) S 1 ..." the name is "a) b": counting from the first ')' would shift each later
  // field.
  const std::size_t close = text.rfind(')');
  if (close == std::string_view::npos) return std::nullopt;
  text.remove_prefix(close + 1);
  ProcStat stat;
  // The fields after the command name start with field 3, the state.
  int field = 3;
  for (;;) {
    const std::size_t start = text.find_first_not_of(" \n");
    if (start == std::string_view::npos) return std::nullopt;
    text.remove_prefix(start);
    // The last field may have no separator after it; min turns npos into the length left, which
    // remove_prefix needs.
    const std::size_t end = std::min(text.find_first_of(" \n"), text.size());
    if (field == 4) {
      const auto value = parseUnsigned(text.substr(0, end));
      if (!value || *value > std::uint64_t(INT32_MAX)) return std::nullopt;
      stat.parentPid = std::int32_t(*value);
    }
    std::uint64_t* target = field == 14   ? &stat.userTicks
                            : field == 15 ? &stat.systemTicks
                            : field == 22 ? &stat.startTicks
                                          : nullptr;
    if (target) {
      const auto value = parseUnsigned(text.substr(0, end));
      if (!value) return std::nullopt;
      *target = *value;
      // The only successful way out: text that ends before field 22 returns nothing above, even if
      // the earlier fields were read.
      if (field == 22) return stat;
    }
    text.remove_prefix(end);
    ++field;
  }
}

std::optional<ProcessMemory> parseProcStatus(std::string_view text) {
  // One walk over the lines, up to the last of the three: every process is read so at every pass.
  std::optional<std::string_view> anonText, shmemText, swapText;
  // Only lines closed by a newline are taken, so a number cut off at the end of the text is not
  // read as a smaller one.
  for (std::size_t end = text.find('\n'); end != std::string_view::npos && !(anonText && shmemText && swapText);
       end = text.find('\n')) {
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view key = trimmed(line.substr(0, colon));
    std::optional<std::string_view>* value = key == "RssAnon"    ? &anonText
                                             : key == "RssShmem" ? &shmemText
                                             : key == "VmSwap"   ? &swapText
                                                                 : nullptr;
    if (value && !*value) *value = trimmed(line.substr(colon + 1));
  }
  const auto anon = kibibytes(anonText);
  const auto shmem = kibibytes(shmemText);
  const auto swap = kibibytes(swapText);
  // With 100, 20 and 30 kB, the resident part is 122880 bytes and the footprint 153600.
  if (!anon || !shmem || !swap) return std::nullopt;
  const std::uint64_t resident = *anon + *shmem;
  return ProcessMemory{resident + *swap, resident};
}

std::optional<std::uint64_t> parseBootTime(std::string_view text) {
  std::optional<std::uint64_t> bootTime;
  kernelfiles::forEachLine(text, [&](std::string_view line) {
    // The first btime line that parses wins.
    if (!bootTime && line.starts_with("btime ")) bootTime = parseUnsigned(trimmed(line.substr(6)));
  });
  return bootTime;
}

}  // namespace tw
