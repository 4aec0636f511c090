#include "platform/linux/FolderListing.h"

#include <utility>

#include "platform/Clock.h"
#include "platform/linux/KernelFiles.h"

namespace tw {

FolderListing::FolderListing(std::string folder, const Clock& clock, double period)
    : folder_(std::move(folder)), clock_(clock), period_(period) {}

const std::vector<std::string>& FolderListing::entries() {
  const double now = clock_.continuous();
  // A clock that went back (a restored test clock) lists again rather than trusting an age below 0.
  if (!listedAt_ || now - *listedAt_ >= period_ || now < *listedAt_) refresh();
  return entries_;
}

void FolderListing::refresh() {
  entries_ = kernelfiles::folderEntries(folder_);
  listedAt_ = clock_.continuous();
}

}  // namespace tw
