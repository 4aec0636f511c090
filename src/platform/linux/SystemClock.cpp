#include "platform/linux/SystemClock.h"

#include <time.h>

namespace tw {
namespace {

double read(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

}  // namespace

Date SystemClock::now() const { return Date{read(CLOCK_REALTIME)}; }
double SystemClock::uptime() const { return read(CLOCK_MONOTONIC); }
double SystemClock::continuous() const { return read(CLOCK_BOOTTIME); }

}  // namespace tw
