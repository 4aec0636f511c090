#pragma once

#include <QLocale>
#include <QString>
#include <cstdint>
#include <optional>

#include "sampling/TemperatureUnit.h"

// The one place where numbers become the short texts every view shows, so a figure reads the
// same everywhere. A value that was not measured is shown as the en dash "–", never as 0.
// Rounding is to the nearest whole number with halves away from zero.
namespace tw::Format {

// The unit in which a usage chart labels data amounts.
enum class DataUnit { megabytes, gigabytes };

// Clamped to 0..1 and shown as a whole percentage: 0.125 gives "13%".
QString percent(std::optional<double> fraction);
// As percent, but never claims 0% or 100% for a value that is not: "<1%", ">99%".
QString percentBounded(std::optional<double> fraction);

// Bytes / 2^30 with one fraction digit in the locale's number style: "16.0 GB".
QString gigabytes(std::uint64_t bytes, const QLocale& locale = QLocale());
// Whole MB below 1024 MB (judged after rounding), else gigabytes.
QString memory(std::uint64_t bytes, const QLocale& locale = QLocale());
QString wholeGigabytes(std::uint64_t bytes);

// One fraction digit in the locale's number style.
QString decimal(double value, const QLocale& locale = QLocale());
// Rounded and grouped in the current locale: 12345.6 gives "12,346".
QString integer(std::optional<double> value);

// Nearest minutes below an hour, hours and minutes below 10 h, then whole hours.
QString duration(double seconds);
// As duration but rounded up, so a short stretch still reads "1 min".
QString durationRoundedUp(double seconds);
// Truncated: minutes, then hours and minutes, then days and hours.
QString longDuration(double seconds);

QString temperature(std::optional<double> celsius, TemperatureUnit unit);
std::optional<double> temperatureValue(std::optional<double> celsius, TemperatureUnit unit);

// "Chip · 10 cores", either part alone, or "–" when neither is known.
QString chipLine(const std::optional<QString>& chip, std::optional<int> cores);

}  // namespace tw::Format
