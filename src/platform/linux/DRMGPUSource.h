#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/GPUSource.h"
#include "platform/linux/FolderListing.h"

namespace tw {

// Graphics devices from class/drm and their clients from /proc/PID/fdinfo.
//
// Device load: `cardN/device/gpu_busy_percent` (amdgpu), with `mem_info_vram_used` as the memory in
// use. Other drivers (i915, xe, nouveau, NVIDIA's own) give no busy figure in sysfs, so their cards
// are left out, like connectors, render nodes and display-only cards such as simpledrm. Reading the
// busy file takes a runtime-power reference and wakes a sleeping laptop GPU, so a card whose device
// is runtime-suspended is reported idle without reading it.
//
// Client time: the `drm-engine-<engine>` nanoseconds of every descriptor on a /dev/dri node, summed
// per client. A client is one open file description: dup'd, inherited and passed descriptors show
// the same (`drm-pdev`, `drm-client-id`), so each client is counted once, for the lowest pid holding
// it. Drivers that print only cycles (xe) or no engines (nouveau) give no client time.
//
// Finding clients means reading the link of every descriptor of every process (about 11 us each),
// so only a search does that; other reads look again only at the processes that held a client at
// the last search. A machine without a DRM card or render node is never searched. The cards are
// listed at the first read and again at most once a minute, not at every tick.
class DRMGPUSource final : public GPUSource {
 public:
  // One client as a descriptor's fdinfo shows it.
  struct Client {
    std::string device;  // the PCI address, else the driver name
    std::uint64_t id = 0;
    std::uint64_t engineNanoseconds = 0;

    friend bool operator==(const Client&, const Client&) = default;
  };

  DRMGPUSource(const QString& sysRoot, const QString& procRoot, const Clock& clock);

  std::vector<GPUStatistics> devices() override;
  ClientGPUTimes clientTimes(bool search) override;

  // Absent when the text names no client or gives no engine time.
  static std::optional<Client> parseClient(std::string_view fdinfo);

 private:
  std::optional<GPUStatistics> readCard(const QString& device) const;
  bool hasDRMNodes() const;
  std::vector<std::int32_t> allPids() const;

  QString drm_;
  FolderListing cards_;  // read with the devices; a search lists the folder itself, on its worker
  std::string proc_;
  std::vector<std::int32_t> clientPids_;  // in pid order
};

}  // namespace tw
