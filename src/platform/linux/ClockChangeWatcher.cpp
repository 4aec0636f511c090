// Wall-clock changes: a timerfd with TFD_TIMER_CANCEL_ON_SET, whose read fails with ECANCELED once
// CLOCK_REALTIME was set; re-arming it clears that state.
#include "platform/linux/ClockChangeWatcher.h"

#include <errno.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>
#include <limits>

namespace tw {

ClockChangeWatcher::ClockChangeWatcher(std::function<void()> clockDidChange)
    : clockDidChange_(std::move(clockDidChange)) {
  fd_ = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
  if (fd_ < 0) return;
  if (!arm()) {
    close(fd_);
    fd_ = -1;
    return;
  }
  notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { readable(); });
}

ClockChangeWatcher::~ClockChangeWatcher() {
  notifier_.reset();
  if (fd_ >= 0) close(fd_);
}

bool ClockChangeWatcher::arm() {
  itimerspec timer{};
  // Never due: the timer exists only to be cancelled.
  timer.it_value.tv_sec = std::numeric_limits<time_t>::max();
  return timerfd_settime(fd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &timer, nullptr) == 0;
}

void ClockChangeWatcher::readable() {
  std::uint64_t expirations = 0;
  const ssize_t result = read(fd_, &expirations, sizeof expirations);
  if (result >= 0) {
    arm();
  } else if (errno == ECANCELED) {
    arm();
    clockDidChange_();
  }
}

}  // namespace tw
