/*
 * Reads the load and memory of graphics cards from sysfs, and the engine time of each process from
 * the fdinfo of its open DRM descriptors. The two readings are independent. Client times work on
 * clientPids_: a search refills it with every process, and each call then narrows it to the pids
 * found holding a client. A call without a search therefore misses processes that opened a GPU
 * after the last one, and returns nothing before the first.
 */
#include "platform/linux/DRMGPUSource.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <limits>
#include <set>
#include <utility>

#include "platform/RegularFile.h"
#include "platform/linux/KernelFiles.h"

namespace tw {
namespace {

// A sysfs attribute is at most a page; a descriptor's fdinfo lists a few dozen lines.
constexpr qint64 kMaxAttributeBytes = 4096;
constexpr qint64 kMaxFdinfoBytes = 16384;

bool isNumber(std::string_view name) {
  // The empty test is needed because all_of is true for an empty range, which would let a bare
  // "card" pass as a numbered one.
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "card1" gives 1; connectors ("card1-DP-1") and render nodes give nothing.
std::optional<std::uint64_t> cardNumber(std::string_view name) {
  constexpr std::string_view prefix = "card";
  if (name.substr(0, prefix.size()) != prefix || !isNumber(name.substr(prefix.size()))) return std::nullopt;
  return kernelfiles::parseUnsigned(name.substr(prefix.size()));
}

std::optional<std::string> readText(const QString& path, qint64 maxBytes) {
  const std::optional<QByteArray> bytes = readRegularFile(path, maxBytes);
  if (!bytes) return std::nullopt;
  return bytes->toStdString();
}

std::optional<std::uint64_t> readNumber(const QString& path) {
  const auto text = readText(path, kMaxAttributeBytes);
  return text ? kernelfiles::parseUnsigned(*text) : std::nullopt;
}

bool isRegularFile(const QString& path) {
  struct stat info {};
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

// Only descriptors on a DRM node have client statistics; the link is read, never followed.
bool isGPUNode(const std::string& link) {
  char target[256];
  const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
  // readlink neither terminates the text nor reports truncation, so a completely filled buffer
  // counts as a cut-off target and is refused.
  if (length <= 0 || length == static_cast<ssize_t>(sizeof target)) return false;
  return std::string_view(target, static_cast<std::size_t>(length)).substr(0, 9) == "/dev/dri/";
}

std::uint64_t saturatingSum(std::uint64_t a, std::uint64_t b) {
  // Comparing b with the room left above a avoids computing a sum that would wrap round. With a
  // two below the maximum, b = 2 still adds exactly and b = 3 gives the maximum.
  return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

}  // namespace

// The initializer of cards_ reads drm_, so drm_ must stay declared before cards_ in the class.
DRMGPUSource::DRMGPUSource(const QString& sysRoot, const QString& procRoot, const Clock& clock)
    : drm_(sysRoot + QStringLiteral("/class/drm")),
      cards_(QFile::encodeName(drm_).toStdString(), clock),
      proc_(QFile::encodeName(procRoot).toStdString()) {}

std::vector<GPUStatistics> DRMGPUSource::devices() {
  std::vector<std::pair<std::uint64_t, std::string>> cards;
  for (const std::string& name : cards_.entries())
    if (const auto number = cardNumber(name)) cards.emplace_back(*number, name);
  // Sorting by number first puts card2 before card10, which plain name order would reverse.
  std::sort(cards.begin(), cards.end());
  std::vector<GPUStatistics> devices;
  for (const auto& card : cards) {
    const QString device = drm_ + u'/' + QString::fromStdString(card.second) + QStringLiteral("/device");
    if (auto statistics = readCard(device)) devices.push_back(*statistics);
  }
  return devices;
}

std::optional<GPUStatistics> DRMGPUSource::readCard(const QString& device) const {
  const QString busy = device + QStringLiteral("/gpu_busy_percent");
  // This check uses stat alone and does not read the attribute, so it may come before the power
  // test.
  if (!isRegularFile(busy)) return std::nullopt;
  const auto power = readText(device + QStringLiteral("/power/runtime_status"), kMaxAttributeBytes);
  // Only the load is given, as zero; the other figures stay empty because nothing else is read
  // from a sleeping card.
  if (power && kernelfiles::trimmed(*power) == "suspended") return GPUStatistics{0.0, {}, {}, {}};
  const auto percent = readNumber(busy);
  if (!percent) return std::nullopt;
  GPUStatistics statistics;
  statistics.utilizationPercent = static_cast<double>(*percent);
  statistics.inUseMemory = readNumber(device + QStringLiteral("/mem_info_vram_used"));
  return statistics;
}

std::optional<DRMGPUSource::Client> DRMGPUSource::parseClient(std::string_view fdinfo) {
  std::optional<std::uint64_t> id;
  std::string pdev;
  std::string driver;
  std::optional<std::uint64_t> nanoseconds;
  constexpr std::string_view engine = "drm-engine-";
  // Capacity keys also begin with the engine prefix but hold no time, so they have to be told
  // apart before the sum.
  constexpr std::string_view capacity = "drm-engine-capacity-";
  kernelfiles::forEachLine(fdinfo, [&](std::string_view line) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    const std::string_view key = kernelfiles::trimmed(line.substr(0, colon));
    const std::string_view value = kernelfiles::trimmed(line.substr(colon + 1));
    if (key == "drm-client-id") {
      id = kernelfiles::parseUnsigned(value);
    } else if (key == "drm-pdev") {
      pdev = value;
    } else if (key == "drm-driver") {
      driver = value;
    } else if (key.substr(0, engine.size()) == engine && key.substr(0, capacity.size()) != capacity) {
      // "<nanoseconds> ns"
      const std::size_t space = value.find(' ');
      if (space == std::string_view::npos || kernelfiles::trimmed(value.substr(space)) != "ns") return;
      // The total stays absent until one engine line parses, so a client with 0 ns is still
      // reported while one without engine lines is not. Lines of "1500 ns" and "500 ns" give 2000.
      if (const auto busy = kernelfiles::parseUnsigned(value.substr(0, space)))
        nanoseconds = saturatingSum(nanoseconds.value_or(0), *busy);
    }
  });
  if (!id || !nanoseconds) return std::nullopt;
  // The PCI address comes first because two cards may share a driver, and the driver name alone
  // would then merge clients with equal ids.
  return Client{pdev.empty() ? driver : pdev, *id, *nanoseconds};
}

bool DRMGPUSource::hasDRMNodes() const {
  for (const std::string& name : kernelfiles::folderEntries(QFile::encodeName(drm_).toStdString()))
    if (cardNumber(name) || (name.substr(0, 7) == "renderD" && isNumber(std::string_view(name).substr(7)))) return true;
  return false;
}

std::vector<std::int32_t> DRMGPUSource::allPids() const {
  std::vector<std::int32_t> pids;
  for (const std::string& name : kernelfiles::folderEntries(proc_)) {
    if (!isNumber(name)) continue;
    const auto pid = kernelfiles::parseUnsigned(name);
    // The range check keeps the cast to a signed 32-bit pid from changing the value, and drops 0.
    if (pid && *pid > 0 && *pid <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
      pids.push_back(static_cast<std::int32_t>(*pid));
  }
  // Numeric order matters to clientTimes(), which charges a shared client to the first pid it
  // meets.
  std::sort(pids.begin(), pids.end());
  return pids;
}

ClientGPUTimes DRMGPUSource::clientTimes(bool search) {
  if (search) clientPids_ = hasDRMNodes() ? allPids() : std::vector<std::int32_t>{};
  ClientGPUTimes times;
  std::set<std::pair<std::string, std::uint64_t>> counted;
  std::vector<std::int32_t> holders;
  for (const std::int32_t pid : clientPids_) {
    const std::string folder = proc_ + '/' + std::to_string(pid);
    bool holds = false;
    for (const std::string& fd : kernelfiles::folderEntries(folder + "/fd")) {
      if (!isNumber(fd) || !isGPUNode(folder + "/fd/" + fd)) continue;
      const auto text = readText(QFile::decodeName((folder + "/fdinfo/" + fd).c_str()), kMaxFdinfoBytes);
      const auto client = text ? parseClient(*text) : std::nullopt;
      if (!client) continue;
      // Set before the duplicate check, so a process whose clients were all counted under a lower
      // pid stays on the list. It can then take over the time when that lower pid exits, without a
      // new search.
      holds = true;
      // If pids 100 and 200 both hold client 7 of one device, only 100 is given its time.
      if (!counted.emplace(client->device, client->id).second) continue;
      std::uint64_t& time = times[pid];
      time = saturatingSum(time, client->engineNanoseconds);
    }
    if (holds) holders.push_back(pid);
  }
  // The pids were visited in ascending order, so the narrowed list is still sorted for the next
  // call.
  clientPids_ = std::move(holders);
  return times;
}

}  // namespace tw
