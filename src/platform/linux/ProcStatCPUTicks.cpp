#include "platform/linux/ProcStatCPUTicks.h"

#include <QFile>
#include <algorithm>
#include <limits>

namespace tw {
namespace {

using Counters = std::array<std::uint64_t, 4>;

struct CPULine {
  int cpu = -1;  // -1 for the whole machine
  Counters counters{};
};

// One `cpu` or `cpuN` line. Kernels before 2.6.33 print fewer than ten columns; at least user, nice,
// system and idle must be there, and every column present must be a number.
std::optional<CPULine> parseCPULine(std::string_view line) {
  const std::size_t nameEnd = line.find(' ');
  if (nameEnd == std::string_view::npos) return std::nullopt;
  CPULine parsed;
  const std::string_view suffix = line.substr(3, nameEnd - 3);
  if (!suffix.empty()) {
    const auto cpu = kernelfiles::parseUnsigned(suffix);
    if (!cpu || *cpu > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
    parsed.cpu = static_cast<int>(*cpu);
  }
  std::array<std::uint64_t, 8> columns{};  // user nice system idle iowait irq softirq steal
  std::size_t count = 0;
  std::string_view rest = line.substr(nameEnd);
  while (true) {
    const std::size_t start = rest.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    rest.remove_prefix(start);
    const std::size_t end = rest.find(' ');
    const auto value = kernelfiles::parseUnsigned(rest.substr(0, end));
    if (!value) return std::nullopt;
    if (count < columns.size()) columns[count] = *value;
    ++count;
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end);
  }
  if (count < 4) return std::nullopt;
  const auto [user, nice, system, idle, iowait, irq, softirq, steal] = columns;
  // Sums of real tick counters stay far below 2^64; wrapping here would only follow garbage.
  parsed.counters = {user, system + irq + softirq + steal, idle + iowait, nice};
  return parsed;
}

bool isCPULine(std::string_view line) { return line.substr(0, 3) == "cpu"; }

CPUTicks heldAtHighest(Counters& highest, const Counters& counters) {
  for (std::size_t i = 0; i < counters.size(); ++i) highest[i] = std::max(highest[i], counters[i]);
  // The low 32 bits: the system's counters wrap at 2^32.
  return CPUTicks{static_cast<std::uint32_t>(highest[0]), static_cast<std::uint32_t>(highest[1]),
                  static_cast<std::uint32_t>(highest[2]), static_cast<std::uint32_t>(highest[3])};
}

}  // namespace

ProcStatCPUTicks::ProcStatCPUTicks(const QString& procRoot)
    : stat_(QFile::encodeName(procRoot + QStringLiteral("/stat")).toStdString()) {}

CPUTicksReading ProcStatCPUTicks::read() {
  const auto text = stat_.read();
  if (!text) return {};
  return readText(*text);
}

CPUTicksReading ProcStatCPUTicks::readText(std::string_view text) {
  std::optional<Counters> machine;
  std::vector<CPULine> lines;
  bool garbled = false;
  bool pastCPUs = false;
  kernelfiles::forEachLine(text, [&](std::string_view line) {
    if (pastCPUs) return;
    if (!isCPULine(line)) {
      pastCPUs = true;
      return;
    }
    const auto parsed = parseCPULine(line);
    if (parsed && parsed->cpu < 0) {
      machine = parsed->counters;
    } else if (parsed) {
      lines.push_back(*parsed);
    } else if (line.substr(0, 4) != "cpu ") {
      garbled = true;  // a garbled machine line blanks only the machine's figure
    }
  });

  CPUTicksReading reading;
  if (machine) reading.machine = heldAtHighest(machineHighest_, *machine);
  // A file cut short (no line after the CPUs) may have lost CPUs at its end.
  if (garbled || !pastCPUs || lines.empty()) return reading;
  std::sort(lines.begin(), lines.end(), [](const CPULine& a, const CPULine& b) { return a.cpu < b.cpu; });
  const auto sameCPU = [](const CPULine& a, const CPULine& b) { return a.cpu == b.cpu; };
  if (std::adjacent_find(lines.begin(), lines.end(), sameCPU) != lines.end()) return reading;
  if (places_.empty())
    for (const CPULine& line : lines) places_.push_back(line.cpu);
  std::vector<std::optional<CPUTicks>> perCPU(places_.size());
  for (const CPULine& line : lines) {
    const auto place = std::lower_bound(places_.begin(), places_.end(), line.cpu);
    if (place == places_.end() || *place != line.cpu) continue;
    perCPU[static_cast<std::size_t>(place - places_.begin())] = heldAtHighest(cpuHighest_[line.cpu], line.counters);
  }
  reading.perCPU = std::move(perCPU);
  return reading;
}

}  // namespace tw
