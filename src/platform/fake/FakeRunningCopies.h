/*
 * Answers with the list of copies last given to setCopies(), empty until then, without looking at
 * the system.
 */
#pragma once

#include "platform/RunningCopies.h"

namespace tw {

class FakeRunningCopies final : public RunningCopies {
 public:
  std::vector<RunningCopy> otherRunningCopies() const override { return copies_; }
  void setCopies(std::vector<RunningCopy> copies) { copies_ = std::move(copies); }

 private:
  std::vector<RunningCopy> copies_;
};

}  // namespace tw
