#pragma once

#include <QLocale>
#include <QString>
#include <QTimeZone>

#include "platform/Date.h"
#include "platform/LocalCalendar.h"

namespace tw::Format {

// The time zone and language in which one report's dates are written. The report creates it and
// passes it to every date text, so the texts name the same days the report counted. Order,
// punctuation and the 12- or 24-hour clock follow the locale; the examples are for English. The C and
// POSIX locales write as English does.
struct ReportDates {
  QTimeZone timeZone = localCalendar();
  QLocale locale;

  QString dayAndTime(Date date) const;         // Mar 3, 3:41 PM
  QString dateAndTime(Date date) const;        // Mar 3, 2025, 3:41 PM
  QString time(Date date) const;               // 3:41 PM
  QString day(Date date) const;                // Mar 3
  QString weekday(Date date) const;            // Mon, Mar 3
  QString year(Date date) const;               // Mar 3, 2025
  QString numericDay(Date date) const;         // 3/3
  QString numericDayAndHour(Date date) const;  // 3/3, 3 PM

  // The pattern of `year` in the syntax of Qt's date fields ("MMM d, yyyy"), so that a field edits a date
  // written as the page writes it.
  QString yearFieldFormat() const;

  friend bool operator==(const ReportDates&, const ReportDates&) = default;
};

}  // namespace tw::Format
