#include "ui/advisor/MinutePicker.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <limits>

#include "ui/kit/FocusedWheel.h"

namespace tw {
namespace {

constexpr double kMinute = 60;

bool isPeriod(const QString& typed, const QString& period, const QString& english) {
  const auto same = [&](const QString& word) {
    return !word.isEmpty() && (typed.compare(word, Qt::CaseInsensitive) == 0 ||
                               typed.compare(QString(word).remove(u'.'), Qt::CaseInsensitive) == 0);
  };
  return same(period) || same(english);
}

}  // namespace

MinutePicker::MinutePicker(Format::ReportDates dates, QWidget* parent) : QSpinBox(parent), dates_(std::move(dates)) {
  setRange(0, 0);
  setAccelerated(true);
  takeWheelOnlyWithFocus(*this);
}

void MinutePicker::setRange(std::int64_t first, std::int64_t last) {
  const std::int64_t current = minute();
  first_ = first;
  const std::int64_t span = std::clamp<std::int64_t>(last - first, 0, std::numeric_limits<int>::max());
  texts_.clear();
  minutesOfDay_.clear();
  const QDate firstDay = QDateTime::fromSecsSinceEpoch(first_ * std::int64_t(kMinute), dates_.timeZone).date();
  for (std::int64_t value = 0; value <= span; ++value) {
    const Date start{double(first_ + value) * kMinute};
    const QDateTime local = QDateTime::fromSecsSinceEpoch(std::int64_t(start.secondsSince1970), dates_.timeZone);
    // The end of a finished day is the next day's midnight, not the same day's 00:00.
    const bool sameDay = local.date() == firstDay;
    texts_ << (sameDay ? dates_.time(start) : dates_.dayAndTime(start));
    minutesOfDay_.push_back(sameDay ? local.time().hour() * 60 + local.time().minute() : -1);
  }
  QSpinBox::setRange(0, int(span));
  setMinute(current);
}

void MinutePicker::setMinute(std::int64_t minute) {
  setValue(int(std::clamp<std::int64_t>(minute - first_, minimum(), maximum())));
}

std::optional<int> MinutePicker::typedMinuteOfDay(const QString& text, const QLocale& locale) {
  static const QRegularExpression form(
      QStringLiteral(R"(^\s*(\d{1,2})\s*[:.h]\s*(\d{2})(?:\s*[:.]\s*(\d{2}))?\s*([^\d\s:.][^\d]*?)?\s*$)"),
      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = form.match(text);
  if (!match.hasMatch()) return std::nullopt;
  int hour = match.captured(1).toInt();
  const int minute = match.captured(2).toInt();
  if (minute > 59 || (!match.captured(3).isEmpty() && match.captured(3).toInt() != 0)) return std::nullopt;
  const QString period = match.captured(4).trimmed();
  if (period.isEmpty()) return hour <= 23 ? std::optional<int>(hour * 60 + minute) : std::nullopt;
  const bool am = isPeriod(period, locale.amText(), QStringLiteral("AM"));
  const bool pm = isPeriod(period, locale.pmText(), QStringLiteral("PM"));
  if ((!am && !pm) || hour < 1 || hour > 12) return std::nullopt;
  hour %= 12;
  return (pm ? hour + 12 : hour) * 60 + minute;
}

std::optional<int> MinutePicker::valueOf(const QString& text) const {
  const QString wanted = text.trimmed();
  const auto shown = std::find_if(texts_.begin(), texts_.end(), [&](const QString& candidate) {
    return candidate.compare(wanted, Qt::CaseInsensitive) == 0;
  });
  if (shown != texts_.end()) return int(shown - texts_.begin());
  const std::optional<int> typed = typedMinuteOfDay(wanted, dates_.locale);
  if (!typed) return std::nullopt;
  const auto found = std::find(minutesOfDay_.begin(), minutesOfDay_.end(), *typed);
  if (found == minutesOfDay_.end()) return std::nullopt;
  return int(found - minutesOfDay_.begin());
}

QString MinutePicker::textFromValue(int value) const {
  return value >= 0 && value < texts_.size() ? texts_[value] : QString();
}

int MinutePicker::valueFromText(const QString& text) const { return valueOf(text).value_or(value()); }

QValidator::State MinutePicker::validate(QString& text, int&) const {
  return valueOf(text) ? QValidator::Acceptable : QValidator::Intermediate;
}

}  // namespace tw
