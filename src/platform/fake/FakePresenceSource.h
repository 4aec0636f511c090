#pragma once

#include "platform/PresenceSource.h"

namespace tw {

// Presence the test sets; none at first, as on a machine without a display.
class FakePresenceSource final : public PresenceSource {
 public:
  PresenceReading read() override { return reading_; }
  void setReading(PresenceReading reading) { reading_ = reading; }

 private:
  PresenceReading reading_;
};

}  // namespace tw
