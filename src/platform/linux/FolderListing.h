#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tw {

class Clock;

// A folder's entries, listed on first use and again at most once per `period` seconds of the continuous
// clock: sysfs classes such as drm and power_supply change when hardware comes or goes, rarely enough
// that listing them at every tick is waste.
class FolderListing {
 public:
  FolderListing(std::string folder, const Clock& clock, double period = 60);

  const std::string& folder() const { return folder_; }
  // Sorted, as kernelfiles::folderEntries gives them.
  const std::vector<std::string>& entries();
  // Lists now, for a caller that saw an entry go.
  void refresh();

 private:
  std::string folder_;
  const Clock& clock_;
  double period_;
  std::optional<double> listedAt_;
  std::vector<std::string> entries_;
};

}  // namespace tw
