/*
 * Works out the chip's name, the number of online CPUs and the kinds of core from text files under
 * two root folders. The online list is read first, because each kind is cut down to it and placed
 * by position in it. Kinds come from the hybrid device lists or, when those give none, from the
 * CPU capacities. What cannot be read leaves its part of the result at its default.
 */
#include "platform/linux/LinuxHardware.h"

#include <QFile>
#include <algorithm>
#include <iterator>
#include <map>

#include "platform/linux/KernelFiles.h"

namespace tw {
namespace {

// Both lists must be ascending, as parseCPUList returns them; the result is ascending too. CPUs
// 0-3 with 0, 1 and 3 online give 0, 1, 3.
std::vector<int> onlineOnly(const std::vector<int>& cpus, const std::vector<int>& online) {
  std::vector<int> result;
  std::set_intersection(cpus.begin(), cpus.end(), online.begin(), online.end(), std::back_inserter(result));
  return result;
}

std::optional<QString> nonEmpty(std::string_view text) {
  text = kernelfiles::trimmed(text);
  if (text.empty()) return std::nullopt;
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

LinuxHardware::LinuxHardware(const QString& procRoot, const QString& sysRoot)
    : procRoot_(QFile::encodeName(procRoot).toStdString()), sysRoot_(QFile::encodeName(sysRoot).toStdString()) {}

HardwareInfo LinuxHardware::hardwareInfo() {
  HardwareInfo info;
  info.chip = chip();
  const auto onlineText = kernelfiles::read(sysRoot_ + "/devices/system/cpu/online");
  const auto online = onlineText ? kernelfiles::parseCPUList(*onlineText) : std::nullopt;
  // Without a usable online list neither the count nor the core types are filled in.
  if (online && !online->empty()) {
    info.logicalCores = static_cast<int>(online->size());
    info.coreTypes = coreTypes(*online);
  }
  return info;
}

std::optional<QString> LinuxHardware::chip() const {
  if (const auto cpuinfo = kernelfiles::read(procRoot_ + "/cpuinfo")) {
    if (const auto model = kernelfiles::valueOfKey(*cpuinfo, "model name")) {
      if (auto name = nonEmpty(*model)) return name;
    }
  }
  // One NUL-terminated string.
  if (const auto model = kernelfiles::read(sysRoot_ + "/firmware/devicetree/base/model")) {
    // Without a NUL, find gives npos and substr keeps the whole text.
    return nonEmpty(std::string_view(*model).substr(0, model->find('\0')));
  }
  return std::nullopt;
}

std::vector<LinuxHardware::Kind> LinuxHardware::hybridKinds(const std::vector<int>& online) const {
  static const std::pair<const char*, const char*> kinds[] = {
      {"cpu_core", "Performance"}, {"cpu_atom", "Efficiency"}, {"cpu_lowpower", "Low Power"}};
  std::vector<Kind> found;
  for (const auto& [device, name] : kinds) {
    const auto text = kernelfiles::read(sysRoot_ + "/devices/" + device + "/cpus");
    if (!text) continue;
    const auto cpus = kernelfiles::parseCPUList(*text);
    // One garbled list discards the kinds already found too, so coreTypes falls back to the
    // capacities rather than show half a processor.
    if (!cpus) return {};
    Kind kind{QString::fromLatin1(name), onlineOnly(*cpus, online)};
    // A kind with all its CPUs offline is dropped; coreTypes relies on this when it takes front()
    // and back() of the list.
    if (!kind.cpus.empty()) found.push_back(std::move(kind));
  }
  return found;
}

std::vector<LinuxHardware::Kind> LinuxHardware::capacityKinds(const std::vector<int>& online) const {
  // Largest capacity first, so the last kind is the smallest. Capacities 1024, 1024, 446, 446 for
  // CPUs 0-3 give {0, 1} and then {2, 3}, the second renamed "Efficiency" below.
  std::map<std::uint64_t, std::vector<int>, std::greater<>> byCapacity;
  for (const int cpu : online) {
    const auto text = kernelfiles::read(sysRoot_ + "/devices/system/cpu/cpu" + std::to_string(cpu) + "/cpu_capacity");
    const auto capacity = text ? kernelfiles::parseUnsigned(*text) : std::nullopt;
    // A single online CPU without a capacity gives no kinds at all, since it could not be assigned
    // to one.
    if (!capacity) return {};
    byCapacity[*capacity].push_back(cpu);
  }
  std::vector<Kind> found;
  for (auto& [capacity, cpus] : byCapacity) found.push_back(Kind{QStringLiteral("Performance"), std::move(cpus)});
  if (found.size() > 1) found.back().name = QStringLiteral("Efficiency");
  return found;
}

int LinuxHardware::clusterSize(int cpu, const std::vector<int>& online) const {
  const std::string cache = sysRoot_ + "/devices/system/cpu/cpu" + std::to_string(cpu) + "/cache/index";
  // Cache indexes are numbered from 0 without gaps; a machine has a handful.
  for (int index = 0; index < 16; ++index) {
    const std::string folder = cache + std::to_string(index);
    const auto level = kernelfiles::read(folder + "/level");
    if (!level) break;
    const auto type = kernelfiles::read(folder + "/type");
    // Level 2 may list an instruction cache of its own, which is passed over in favour of the data
    // or unified one.
    if (kernelfiles::parseUnsigned(*level) != 2u || !type || kernelfiles::trimmed(*type) == "Instruction") continue;
    const auto shared = kernelfiles::read(folder + "/shared_cpu_list");
    const auto cpus = shared ? kernelfiles::parseCPUList(*shared) : std::nullopt;
    // Counts only online sharers: a cache shared by CPUs 4-7 with 6 offline gives 3.
    return cpus ? static_cast<int>(onlineOnly(*cpus, online).size()) : 0;
  }
  return 0;
}

std::vector<CoreType> LinuxHardware::coreTypes(const std::vector<int>& online) const {
  std::vector<Kind> kinds = hybridKinds(online);
  if (kinds.empty()) kinds = capacityKinds(online);
  if (kinds.size() < 2) return {};

  // Where each kind sits among the online CPUs, which are the logical cores the grid numbers.
  struct Placed {
    const Kind* kind;
    std::size_t first;
  };
  std::vector<Placed> placed;
  for (const Kind& kind : kinds) {
    const auto first = std::lower_bound(online.begin(), online.end(), kind.cpus.front());
    const auto last = std::lower_bound(online.begin(), online.end(), kind.cpus.back());
    // The kind must fill an unbroken run of positions in the online list. With 0-3 online, {0, 2}
    // spans positions 0 to 2, which is 3 places for 2 CPUs, so there are no types. Offline gaps do
    // no harm: with 0, 1, 3, 4 online, {1, 3} sits at positions 1 and 2.
    if (static_cast<std::size_t>(last - first) + 1 != kind.cpus.size()) return {};
    placed.push_back({&kind, static_cast<std::size_t>(first - online.begin())});
  }
  // Highest position first: kinds starting at 0 and 8 come out as 8, 0, leaving the lowest CPUs to
  // the last type.
  std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.first > b.first; });

  std::vector<CoreType> types;
  for (const Placed& p : placed) {
    types.push_back(
        CoreType{p.kind->name, static_cast<int>(p.kind->cpus.size()), clusterSize(p.kind->cpus.front(), online)});
  }
  return types;
}

}  // namespace tw
