#include "sampling/ReportDates.h"

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>

// QLocale has no date skeletons (month-day, weekday, hour with the locale's day period), so the
// patterns come from ICU's pattern generator; Qt stays the authority on the time zone.
namespace tw::Format {

namespace {

icu::Locale icuLocale(const QLocale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale result = icu::Locale::forLanguageTag(locale.bcp47Name().toStdString(), status);
  if (U_FAILURE(status)) result = icu::Locale::getRoot();
  // Reports count their days in the Gregorian calendar, whatever the locale prefers.
  status = U_ZERO_ERROR;
  result.setKeywordValue("calendar", "gregorian", status);
  return result;
}

std::unique_ptr<icu::SimpleDateFormat> makeFormatter(const QLocale& locale, const char* skeleton) {
  const icu::Locale resolved = icuLocale(locale);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(resolved, status));
  if (U_FAILURE(status)) return nullptr;
  const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString::fromUTF8(skeleton), status);
  if (U_FAILURE(status)) return nullptr;
  auto formatter = std::make_unique<icu::SimpleDateFormat>(pattern, resolved, status);
  if (U_FAILURE(status)) return nullptr;
  return formatter;
}

// Building a formatter costs a few hundred microseconds and a report writes many dates, so each
// thread keeps the ones it has built.
icu::SimpleDateFormat* formatter(const QLocale& locale, const char* skeleton) {
  thread_local std::map<std::pair<QString, std::string>, std::unique_ptr<icu::SimpleDateFormat>> cache;
  auto key = std::make_pair(locale.bcp47Name(), std::string(skeleton));
  auto found = cache.find(key);
  if (found == cache.end()) found = cache.emplace(std::move(key), makeFormatter(locale, skeleton)).first;
  return found->second.get();
}

QString format(const ReportDates& dates, Date date, const char* skeleton) {
  icu::SimpleDateFormat* dateFormat = formatter(dates.locale, skeleton);
  if (!dateFormat || !std::isfinite(date.secondsSince1970)) return QStringLiteral("\u2013");
  // None of the patterns names the zone, so the zone's offset at this instant formats it exactly.
  const auto seconds = static_cast<qint64>(std::floor(date.secondsSince1970));
  const int offset = QDateTime::fromSecsSinceEpoch(seconds, dates.timeZone).offsetFromUtc();
  dateFormat->adoptTimeZone(new icu::SimpleTimeZone(offset * 1000, icu::UnicodeString(u"report")));
  icu::UnicodeString text;
  dateFormat->format(date.secondsSince1970 * 1000.0, text);
  return QString::fromUtf16(text.getBuffer(), text.length());
}

// An ICU date pattern in the syntax of QDateTimeEdit: quoting is the same; a year is written in full;
// stand-alone months (L) become months; fields a date field has no section for are left out.
QString qtDateFieldFormat(const QString& pattern) {
  QString result;
  bool quoted = false;
  for (qsizetype i = 0; i < pattern.size();) {
    const QChar c = pattern[i];
    if (c == u'\'') {
      quoted = !quoted;
      result += c;
      ++i;
      continue;
    }
    if (quoted || !c.isLetter()) {
      result += c;
      ++i;
      continue;
    }
    qsizetype run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    i += run;
    const int count = int(std::min<qsizetype>(run, 4));
    switch (c.unicode()) {
      case u'y':
      case u'u': result += run == 2 ? QStringLiteral("yy") : QStringLiteral("yyyy"); break;
      case u'M':
      case u'L': result += QString(count, u'M'); break;
      case u'd': result += QString(std::min(count, 2), u'd'); break;
      case u'E':
      case u'c': result += count == 4 ? QStringLiteral("dddd") : QStringLiteral("ddd"); break;
      default: break;
    }
  }
  return result.trimmed();
}

}  // namespace

QString ReportDates::dayAndTime(Date date) const { return format(*this, date, "MMMdjmm"); }
QString ReportDates::dateAndTime(Date date) const { return format(*this, date, "yMMMdjmm"); }
QString ReportDates::time(Date date) const { return format(*this, date, "jmm"); }
QString ReportDates::day(Date date) const { return format(*this, date, "MMMd"); }
QString ReportDates::weekday(Date date) const { return format(*this, date, "EEEMMMd"); }
QString ReportDates::year(Date date) const { return format(*this, date, "yMMMd"); }
QString ReportDates::numericDay(Date date) const { return format(*this, date, "Md"); }
QString ReportDates::numericDayAndHour(Date date) const { return format(*this, date, "Mdj"); }

QString ReportDates::yearFieldFormat() const {
  const icu::SimpleDateFormat* dateFormat = formatter(locale, "yMMMd");
  if (!dateFormat) return QStringLiteral("yyyy-MM-dd");
  icu::UnicodeString pattern;
  dateFormat->toPattern(pattern);
  return qtDateFieldFormat(QString::fromUtf16(pattern.getBuffer(), pattern.length()));
}

}  // namespace tw::Format
