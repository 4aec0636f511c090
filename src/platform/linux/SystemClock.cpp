#include "platform/linux/SystemClock.h"

#include <sys/timex.h>
#include <time.h>

#include <QRegularExpression>

#include "platform/linux/KernelFiles.h"

namespace tw {
namespace {

double read(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

}  // namespace

SystemClock::SystemClock(const QString& proc) {
  const std::optional<std::string> text =
      kernelfiles::read((proc + QStringLiteral("/sys/kernel/random/boot_id")).toStdString());
  boot_ = text ? bootNumber(QString::fromStdString(*text)) : 0;
}

Date SystemClock::now() const { return Date{read(CLOCK_REALTIME)}; }
double SystemClock::uptime() const { return read(CLOCK_MONOTONIC); }
double SystemClock::continuous() const { return read(CLOCK_BOOTTIME); }

bool SystemClock::synchronized() const {
  // Mode 0 only reads, which any user may.
  timex state{};
  const int answer = adjtimex(&state);
  return answer != -1 && answer != TIME_ERROR && (state.status & STA_UNSYNC) == 0;
}

std::uint64_t SystemClock::bootNumber(const QString& bootId) {
  static const QRegularExpression uuid(QStringLiteral("^\\s*([0-9a-fA-F]{8})-([0-9a-fA-F]{4})-([0-9a-fA-F]{4})-"));
  const QRegularExpressionMatch match = uuid.match(bootId);
  if (!match.hasMatch()) return 0;
  // The first 52 bits, which the history file keeps exactly as a REAL. Random, so never all zero in
  // practice; a zero would only make the boot unknown.
  const std::uint64_t high = (match.captured(1) + match.captured(2) + match.captured(3)).toULongLong(nullptr, 16);
  return high >> 12;
}

}  // namespace tw
