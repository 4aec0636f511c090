/*
 * Turns measured numbers into display text: each function deals with absent, non-finite or extreme
 * input where its argument allows it, then rounds and picks a unit. Whole numbers pass through
 * `toInteger`, while figures with one decimal leave the rounding to QLocale. Some functions build
 * on others: `percentBounded` handles the values near both ends and hands the rest to `percent`,
 * `memory` hands large amounts to `gigabytes`, and `duration` and `durationRoundedUp` share
 * `minutesAndHours` and differ in rounding.
 */
#include "sampling/Format.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

namespace tw::Format {

namespace {

const QString missing = QStringLiteral("\u2013");

constexpr double bytesPerMiB = 1024.0 * 1024.0;
constexpr double bytesPerGiB = bytesPerMiB * 1024.0;

enum class Rounding { nearest, up, towardZero };

// Nearest rounds halves away from zero. Saturates rather than overflowing for values no caller passes.
std::int64_t toInteger(double value, Rounding rounding = Rounding::nearest) {
  const double rounded = rounding == Rounding::up           ? std::ceil(value)
                         : rounding == Rounding::towardZero ? std::trunc(value)
                                                            : std::round(value);
  // Converting a double outside the 64-bit range is undefined, and 2^63 is the first value too
  // large. NaN would slip past both comparisons, so callers must rule it out first.
  if (rounded >= 0x1p63) return std::numeric_limits<std::int64_t>::max();
  if (rounded <= -0x1p63) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(rounded);
}

QString minutesAndHours(double seconds, Rounding rounding) {
  const std::int64_t minutes = toInteger(seconds / 60.0, rounding);
  // The unit is chosen after rounding, so 59.5 minutes becomes 60 and reads "1 h", not "60 min".
  if (minutes < 60) return QStringLiteral("%1 min").arg(minutes);
  if (minutes < 600) {
    const std::int64_t hours = minutes / 60;
    const std::int64_t rest = minutes % 60;
    if (rest > 0) return QStringLiteral("%1 h %2 min").arg(hours).arg(rest);
    return QStringLiteral("%1 h").arg(hours);
  }
  // Hours are rounded from the seconds, not from the rounded minutes, which avoids rounding twice:
  // 37,800 s is 10.5 h and reads "11 h" to the nearest.
  return QStringLiteral("%1 h").arg(toInteger(seconds / 3600.0, rounding));
}

}  // namespace

QString percent(std::optional<double> fraction) {
  if (!fraction || !std::isfinite(*fraction)) return missing;
  const double clamped = std::clamp(*fraction, 0.0, 1.0);
  return QStringLiteral("%1%").arg(toInteger(clamped * 100.0));
}

QString percentBounded(std::optional<double> fraction) {
  if (!fraction || !std::isfinite(*fraction)) return missing;
  // These bounds are where `percent` would round to an end: 0.004 would read "0%" and 0.996
  // "100%". Exactly 0 and 1 fall through and keep their true figures.
  if (*fraction > 0 && *fraction < 0.005) return QStringLiteral("<1%");
  if (*fraction >= 0.995 && *fraction < 1) return QStringLiteral(">99%");
  return percent(fraction);
}

QString gigabytes(std::uint64_t bytes, const QLocale& locale) {
  return locale.toString(static_cast<double>(bytes) / bytesPerGiB, 'f', 1) + QStringLiteral(" GB");
}

QString memory(std::uint64_t bytes, const QLocale& locale) {
  if (bytes == 0) return QStringLiteral("0 MB");
  // Tested before rounding, so 0.7 MB reads "<1 MB" although it would round to 1.
  if (bytes < (std::uint64_t{1} << 20)) return QStringLiteral("<1 MB");
  const std::int64_t megabytes = toInteger(static_cast<double>(bytes) / bytesPerMiB);
  // 1023.6 MB rounds to 1024 and so goes on to read "1.0 GB".
  if (megabytes < 1024) return QStringLiteral("%1 MB").arg(megabytes);
  return gigabytes(bytes, locale);
}

QString wholeGigabytes(std::uint64_t bytes) {
  return QStringLiteral("%1 GB").arg(toInteger(static_cast<double>(bytes) / bytesPerGiB));
}

QString decimal(double value, const QLocale& locale) { return locale.toString(value, 'f', 1); }

QString integer(std::optional<double> value) {
  if (!value || !std::isfinite(*value)) return missing;
  return QLocale().toString(static_cast<qlonglong>(toInteger(*value)));
}

QString duration(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return QStringLiteral("0 min");
  // Below 30 s the nearest minute would be 0; 30 s itself rounds up to "1 min".
  if (seconds < 30) return QStringLiteral("<1 min");
  return minutesAndHours(seconds, Rounding::nearest);
}

QString durationRoundedUp(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return QStringLiteral("0 min");
  return minutesAndHours(seconds, Rounding::up);
}

QString longDuration(double seconds) {
  if (!std::isfinite(seconds)) return missing;
  const std::int64_t whole = toInteger(seconds, Rounding::towardZero);
  // The test also turns negative spans into 0, which the division alone would not: -120 s would
  // give -2 minutes.
  const std::int64_t minutes = whole < 60 ? 0 : whole / 60;
  if (minutes < 60) return QStringLiteral("%1 min").arg(minutes);
  if (minutes < 1440) return QStringLiteral("%1 h %2 min").arg(minutes / 60).arg(minutes % 60);
  // 90,000 s is 1500 minutes: one day of 1440, and the remaining 60 make "1 d 1 h".
  return QStringLiteral("%1 d %2 h").arg(minutes / 1440).arg(minutes % 1440 / 60);
}

QString temperature(std::optional<double> celsius, TemperatureUnit unit) {
  const std::optional<double> value = temperatureValue(celsius, unit);
  if (!value) return missing;
  const QString suffix = unit == TemperatureUnit::fahrenheit ? QStringLiteral("\u00B0F") : QStringLiteral("\u00B0C");
  // Rounding comes after the conversion: 36.6 °C is 97.88 °F and reads 98, where rounding to 37
  // first would give 99.
  return QString::number(toInteger(*value)) + suffix;
}

std::optional<double> temperatureValue(std::optional<double> celsius, TemperatureUnit unit) {
  if (!celsius || !std::isfinite(*celsius)) return std::nullopt;
  if (unit == TemperatureUnit::fahrenheit) return *celsius * 9.0 / 5.0 + 32.0;
  return *celsius;
}

QString chipLine(const std::optional<QString>& chip, std::optional<int> cores) {
  QStringList parts;
  if (chip) parts.append(*chip);
  if (cores) parts.append(QStringLiteral("%1 cores").arg(*cores));
  if (parts.isEmpty()) return missing;
  return parts.join(QStringLiteral(" \u00B7 "));
}

}  // namespace tw::Format
