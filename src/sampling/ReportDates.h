#pragma once

#include <QLocale>
#include <QString>
#include <QTimeZone>

#include "platform/Date.h"
#include "platform/LocalCalendar.h"

namespace tw::Format {

// The time zone and language in which one report's dates are written. The report creates it and
// passes it to every date text, so the texts name the same days the report counted. Order and
// punctuation follow the locale; the examples are for English.
struct ReportDates {
  QTimeZone timeZone = localCalendar();
  QLocale locale;

  QString dayAndTime(Date date) const;   // Mar 3, 3:41 PM
  QString dateAndTime(Date date) const;  // Mar 3, 2025, 3:41 PM
  QString time(Date date) const;         // 3:41 PM
  QString day(Date date) const;          // Mar 3
  QString weekday(Date date) const;      // Mon, Mar 3
  QString year(Date date) const;         // Mar 3, 2025

  friend bool operator==(const ReportDates&, const ReportDates&) = default;
};

}  // namespace tw::Format
