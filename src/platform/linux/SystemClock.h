#pragma once

#include <QString>
#include <cstdint>

#include "platform/Clock.h"

namespace tw {

// Wall clock: CLOCK_REALTIME. Uptime: CLOCK_MONOTONIC, which stops while the machine is
// suspended. Continuous: CLOCK_BOOTTIME, which counts suspended time too and starts at each boot.
// The boot: /proc/sys/kernel/random/boot_id, a random UUID the kernel makes at each boot, read once
// (a program never outlives its boot). Synchronized: adjtimex(2) answers TIME_ERROR, or sets
// STA_UNSYNC, until a time server's client (systemd-timesyncd, chrony, ntpd) has set the clock and
// keeps it in step, as `timedatectl` reports.
class SystemClock final : public Clock {
 public:
  explicit SystemClock(const QString& proc = QStringLiteral("/proc"));

  Date now() const override;
  double uptime() const override;
  double continuous() const override;
  std::uint64_t boot() const override { return boot_; }
  bool synchronized() const override;

  // The boot's number from the text of boot_id: 0 when it holds no UUID.
  static std::uint64_t bootNumber(const QString& bootId);

 private:
  std::uint64_t boot_;
};

}  // namespace tw
