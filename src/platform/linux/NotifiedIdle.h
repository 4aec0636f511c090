#pragma once

#include "platform/Clock.h"

namespace tw {

// The seconds since the last input, from a compositor that only notifies: "idled" once no input came
// for `timeout` seconds, "resumed" at the next input. While not idle the last input is taken as now;
// once idled it was `timeout` seconds before the notification. Counted on the continuous clock: a
// clock set by hand does not move it, and time asleep is time away.
class NotifiedIdle {
 public:
  NotifiedIdle(const Clock& clock, double timeout) : clock_(clock), timeout_(timeout) {}

  void idled() {
    idle_ = true;
    lastInput_ = clock_.continuous() - timeout_;
  }
  void resumed() { idle_ = false; }
  double secondsSinceInput() const { return idle_ ? clock_.continuous() - lastInput_ : 0.0; }
  double timeout() const { return timeout_; }

 private:
  const Clock& clock_;
  double timeout_;
  bool idle_ = false;
  double lastInput_ = 0;
};

}  // namespace tw
