/*
 * Hands back whatever hardware description was last set, or a default-constructed one before that.
 */
#pragma once

#include "platform/HardwareInfo.h"

namespace tw {

class FakeHardwareSource final : public HardwareSource {
 public:
  HardwareInfo hardwareInfo() override { return info_; }
  void setHardwareInfo(HardwareInfo info) { info_ = std::move(info); }

 private:
  HardwareInfo info_;
};

}  // namespace tw
