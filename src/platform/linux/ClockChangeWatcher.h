#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace tw {

// Tells when the wall clock is set: a timerfd on CLOCK_REALTIME armed far in the future with
// TFD_TIMER_CANCEL_ON_SET is cancelled by every discontinuous change of that clock (the user or
// NTP stepping it; the kernel also counts resume from suspend). Gradual NTP slewing is not a
// change. Where the timer cannot be made, no change is ever reported.
class ClockChangeWatcher final : public QObject {
  Q_OBJECT

 public:
  explicit ClockChangeWatcher(std::function<void()> clockDidChange);
  ~ClockChangeWatcher() override;

 private:
  bool arm();
  void readable();

  std::function<void()> clockDidChange_;
  int fd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace tw
