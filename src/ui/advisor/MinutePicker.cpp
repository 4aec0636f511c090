#include "ui/advisor/MinutePicker.h"

#include <QDateTime>
#include <algorithm>
#include <limits>

namespace tw {
namespace {

constexpr double kMinute = 60;

}  // namespace

MinutePicker::MinutePicker(Format::ReportDates dates, QWidget* parent) : QSpinBox(parent), dates_(std::move(dates)) {
  setRange(0, 0);
  setAccelerated(true);
}

void MinutePicker::setRange(std::int64_t first, std::int64_t last) {
  const std::int64_t current = minute();
  first_ = first;
  const std::int64_t span = std::clamp<std::int64_t>(last - first, 0, std::numeric_limits<int>::max());
  QSpinBox::setRange(0, int(span));
  setMinute(current);
}

void MinutePicker::setMinute(std::int64_t minute) {
  setValue(int(std::clamp<std::int64_t>(minute - first_, minimum(), maximum())));
}

QString MinutePicker::textFromValue(int value) const {
  const Date start{double(first_ + value) * kMinute};
  const QDate firstDay = QDateTime::fromSecsSinceEpoch(first_ * std::int64_t(kMinute), dates_.timeZone).date();
  const QDate day = QDateTime::fromSecsSinceEpoch(std::int64_t(start.secondsSince1970), dates_.timeZone).date();
  // The end of a finished day is the next day's midnight, not the same day's 00:00.
  return day == firstDay ? dates_.time(start) : dates_.dayAndTime(start);
}

int MinutePicker::valueFromText(const QString& text) const {
  const QString wanted = text.trimmed();
  for (int value = minimum(); value <= maximum(); ++value) {
    if (textFromValue(value).compare(wanted, Qt::CaseInsensitive) == 0) return value;
  }
  return value();
}

QValidator::State MinutePicker::validate(QString& text, int&) const {
  const QString wanted = text.trimmed();
  for (int value = minimum(); value <= maximum(); ++value) {
    const QString candidate = textFromValue(value);
    if (candidate.compare(wanted, Qt::CaseInsensitive) == 0) return QValidator::Acceptable;
  }
  return QValidator::Intermediate;
}

}  // namespace tw
