/*
 * Builds a memory reading from the kernel's meminfo, vmstat and memory pressure texts. The
 * constructor takes the physical memory from meminfo once; each later read fetches the three texts
 * and passes them to readingOf, which works on text alone. There meminfo becomes a table indexed
 * by key, from which page counts and swap use are derived. The parts are filled independently, so
 * a missing text leaves only its own part empty or unknown.
 */
#include "platform/linux/ProcMemory.h"

#include <QFile>
#include <array>
#include <charconv>
#include <limits>

#include "platform/linux/KernelFiles.h"

namespace tw {
namespace {

// The values index both kMeminfoNames and Meminfo, so the count must stay last and a new key needs
// its name at the same position below.
enum MeminfoKey {
  memTotal,
  memFree,
  anonPages,
  shmem,
  activeFile,
  inactiveFile,
  sReclaimable,
  sUnreclaim,
  kernelStack,
  pageTables,
  zswap,
  zswapped,
  swapTotal,
  swapFree,
  meminfoKeyCount
};

// In the order of MeminfoKey: the position of a matching name is the slot its value goes into, so
// two swapped names would swap their figures without any error.
constexpr std::array<std::string_view, meminfoKeyCount> kMeminfoNames = {
    "MemTotal",   "MemFree",     "AnonPages",  "Shmem", "Active(file)", "Inactive(file)", "SReclaimable",
    "SUnreclaim", "KernelStack", "PageTables", "Zswap", "Zswapped",     "SwapTotal",      "SwapFree"};

// Bytes of each key, absent where the line is missing or garbled.
using Meminfo = std::array<std::optional<std::uint64_t>, meminfoKeyCount>;

std::optional<std::uint64_t> kilobytesToBytes(std::string_view value) {
  value = kernelfiles::trimmed(value);
  // The length is checked first because the subtraction would wrap on a shorter text. "16 kB"
  // passes and becomes 16384 bytes; a value without the unit is treated as garbled.
  if (value.size() < 3 || value.substr(value.size() - 3) != " kB") return std::nullopt;
  const auto kilobytes = kernelfiles::parseUnsigned(value.substr(0, value.size() - 3));
  std::uint64_t bytes = 0;
  if (!kilobytes || __builtin_mul_overflow(*kilobytes, 1024u, &bytes)) return std::nullopt;
  return bytes;
}

Meminfo parseMeminfo(std::string_view text) {
  Meminfo meminfo;
  kernelfiles::forEachLine(text, [&](std::string_view line) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    const std::string_view key = kernelfiles::trimmed(line.substr(0, colon));
    for (std::size_t i = 0; i < kMeminfoNames.size(); ++i) {
      // The whole key must match, so "Active" is not taken for "Active(file)". Should a key occur
      // twice, the later line wins.
      if (key == kMeminfoNames[i]) meminfo[i] = kilobytesToBytes(line.substr(colon + 1));
    }
  });
  return meminfo;
}

// The sum of the keys in pages; absent when a key is missing or the count is not a 32-bit number.
std::optional<std::uint32_t> pages(const Meminfo& meminfo, std::initializer_list<MeminfoKey> keys,
                                   std::uint64_t pageSize) {
  // Bytes are summed before the division so that rounding down happens once: with 16384-byte
  // pages, two keys of 8192 bytes make one page, where dividing each would give none. The page
  // size must not be zero, which readingOf checks.
  std::uint64_t bytes = 0;
  for (const MeminfoKey key : keys) {
    if (!meminfo[key] || __builtin_add_overflow(bytes, *meminfo[key], &bytes)) return std::nullopt;
  }
  const std::uint64_t count = bytes / pageSize;
  if (count > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(count);
}

std::optional<VirtualMemoryCounts> virtualMemoryCounts(const Meminfo& meminfo, std::uint64_t pageSize) {
  const auto free = pages(meminfo, {memFree}, pageSize);
  // The kernel keeps shared memory on its anonymous lists, not the file ones, so this sum and the
  // next do not count it twice.
  const auto internal = pages(meminfo, {anonPages, shmem}, pageSize);
  const auto external = pages(meminfo, {activeFile, inactiveFile, sReclaimable}, pageSize);
  const auto wired = pages(meminfo, {sUnreclaim, kernelStack, pageTables}, pageSize);
  // Without zswap the kernel prints no Zswap line: nothing is compressed.
  const auto compressor = meminfo[zswap] ? pages(meminfo, {zswap}, pageSize) : std::optional<std::uint32_t>(0);
  // All or nothing: one missing group drops the whole set, so no partial counts are passed on as
  // real ones.
  if (!free || !internal || !external || !wired || !compressor) return std::nullopt;
  VirtualMemoryCounts counts;
  counts.freePages = *free;
  counts.internalPages = *internal;
  counts.externalPages = *external;
  counts.wiredPages = *wired;
  counts.compressorPages = *compressor;
  // The size before compression is optional; without the line the field keeps its default and the
  // other counts still stand.
  if (meminfo[zswapped]) counts.compressorContentPages = *meminfo[zswapped] / pageSize;
  return counts;
}

std::optional<SwapUsage> swapUsage(const Meminfo& meminfo) {
  if (!meminfo[swapTotal] || !meminfo[swapFree]) return std::nullopt;
  const std::uint64_t total = *meminfo[swapTotal];
  // Capping the free part at the total keeps the unsigned subtraction from wrapping: a total of
  // 100 with 120 free gives 0 used.
  return SwapUsage{total - std::min(total, *meminfo[swapFree]), total};
}

std::optional<SwapPageCounts> swapPageCounts(std::string_view vmstat) {
  std::optional<std::uint64_t> swapIns;
  std::optional<std::uint64_t> swapOuts;
  kernelfiles::forEachLine(vmstat, [&](std::string_view line) {
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) return;
    const std::string_view name = line.substr(0, space);
    if (name == "pswpin") swapIns = kernelfiles::parseUnsigned(line.substr(space + 1));
    if (name == "pswpout") swapOuts = kernelfiles::parseUnsigned(line.substr(space + 1));
  });
  // Both counters are needed; one alone gives no result.
  if (!swapIns || !swapOuts) return std::nullopt;
  return SwapPageCounts{*swapIns, *swapOuts};
}

// The avg10 percentage of a "some avg10=… avg60=… avg300=… total=…" line.
std::optional<double> stallShare(std::string_view text, std::string_view kind) {
  std::optional<double> share;
  const std::string prefix = std::string(kind) + " avg10=";
  kernelfiles::forEachLine(text, [&](std::string_view line) {
    // Only the first line with a valid number counts; a garbled one leaves the share empty, so a
    // later match may still fill it.
    if (share || line.substr(0, prefix.size()) != prefix) return;
    line.remove_prefix(prefix.size());
    const std::string_view number = line.substr(0, line.find(' '));
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The number must fill the whole field, so "1.5x" is refused. The range check also turns away
    // NaN, which from_chars accepts.
    if (error == std::errc() && end == number.data() + number.size() && value >= 0 && value <= 100) share = value;
  });
  return share;
}

MemoryPressure pressure(std::optional<std::string_view> text) {
  if (!text) return MemoryPressure::unknown;
  const auto some = stallShare(*text, "some");
  const auto full = stallShare(*text, "full");
  if (!some || !full) return MemoryPressure::unknown;
  // The harsher level is tested first, as its readings can meet the warning limit too. A some
  // share of 12 with full at 6 is critical, with full at 0.5 a warning; 9.99 and 0.5 are normal.
  if (*full >= 5 || *some >= 40) return MemoryPressure::critical;
  if (*some >= 10) return MemoryPressure::warning;
  return MemoryPressure::normal;
}

}  // namespace

ProcMemory::ProcMemory(const QString& procRoot, std::optional<std::uint32_t> pageSize)
    : meminfo_(QFile::encodeName(procRoot + QStringLiteral("/meminfo")).toStdString()),
      vmstat_(QFile::encodeName(procRoot + QStringLiteral("/vmstat")).toStdString()),
      pressure_(QFile::encodeName(procRoot + QStringLiteral("/pressure/memory")).toStdString()),
      pageSize_(pageSize) {
  if (const auto text = meminfo_.read()) {
    // A text without a usable MemTotal line gives 0.
    physicalMemory_ = parseMeminfo(*text)[memTotal].value_or(0);
  }
}

MemoryReading ProcMemory::read() {
  const auto meminfo = meminfo_.read();
  const auto vmstat = vmstat_.read();
  return readingOf(meminfo, vmstat, pressure_.read(), pageSize_);
}

MemoryReading ProcMemory::readingOf(std::optional<std::string_view> meminfoText,
                                    std::optional<std::string_view> vmstatText,
                                    std::optional<std::string_view> pressureText,
                                    std::optional<std::uint32_t> pageSize) {
  MemoryReading reading;
  if (meminfoText) {
    const Meminfo meminfo = parseMeminfo(*meminfoText);
    // An unknown or zero page size leaves out only the page counts; swap use is in bytes and does
    // not need it.
    if (pageSize && *pageSize > 0) reading.counts = virtualMemoryCounts(meminfo, *pageSize);
    reading.swap = swapUsage(meminfo);
  }
  if (vmstatText) reading.swapPages = swapPageCounts(*vmstatText);
  reading.pressure = pressure(pressureText);
  return reading;
}

}  // namespace tw
