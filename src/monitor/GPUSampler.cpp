/*
 * Turns device statistics into load fractions from 0 to 1, and growing per-process GPU times into
 * shares of an interval. Device figures pass through sample, from which busiest picks one. Client
 * times need two successive readings, which the caller keeps and hands to shares.
 */
#include "monitor/GPUSampler.h"

#include <algorithm>

namespace tw {
namespace {

double fraction(double percent) { return std::clamp(percent / 100, 0.0, 1.0); }

std::optional<double> fraction(const std::optional<double>& percent) {
  if (!percent) return std::nullopt;
  return fraction(*percent);
}

}  // namespace

std::vector<GPUUsage> GPUSampler::sample() {
  std::vector<GPUUsage> devices;
  for (const GPUStatistics& statistics : source_.devices())
    if (auto device = usage(statistics)) devices.push_back(*device);
  return devices;
}

GPUClients GPUSampler::clients(ProcessSource& processes, bool search) const {
  GPUClients clients{source_.clientTimes(search), {}};
  for (const auto& [pid, time] : clients.times) clients.lineages[pid] = GPUAppRecency::lineage(processes, pid);
  return clients;
}

std::optional<GPUUsage> GPUSampler::usage(const GPUStatistics& statistics) {
  if (!statistics.utilizationPercent) return std::nullopt;
  // Renderer and tiler figures that are absent stay absent instead of reading as 0.
  return GPUUsage{fraction(*statistics.utilizationPercent), fraction(statistics.rendererPercent),
                  fraction(statistics.tilerPercent), statistics.inUseMemory};
}

std::optional<GPUUsage> GPUSampler::busiest(const std::vector<GPUUsage>& devices) {
  // The strict comparison keeps the first of equal devices; an empty list gives the end iterator.
  const auto busiest = std::max_element(devices.begin(), devices.end(), [](const GPUUsage& a, const GPUUsage& b) {
    return a.utilization < b.utilization;
  });
  if (busiest == devices.end()) return std::nullopt;
  return *busiest;
}

GPUShares GPUSampler::shares(const ClientGPUTimes& previous, const ClientGPUTimes& current, double elapsed) {
  GPUShares shares;
  // Negated so that a NaN interval is refused too, along with zero and negative ones.
  if (!(elapsed > 0)) return shares;
  for (const auto& [pid, time] : current) {
    const auto before = previous.find(pid);
    // New, gone and unchanged processes get nothing; a time that went down means other clients.
    if (before == previous.end() || before->second >= time) continue;
    // Times are in nanoseconds: 500,000,000 more over 2 seconds gives 0.25. The check above keeps
    // the difference positive.
    shares[pid] = std::min(static_cast<double>(time - before->second) / (elapsed * 1e9), 1.0);
  }
  return shares;
}

}  // namespace tw
