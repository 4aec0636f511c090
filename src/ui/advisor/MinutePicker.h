#pragma once

#include <QSpinBox>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "sampling/ReportDates.h"

namespace tw {

// A picker of one whole minute of an inspected day, stepping by minutes within the day's selectable
// range. A bound at the next day's midnight shows with its date, so the day's end reads as such. A
// time typed in the 12- or 24-hour form, with or without the day period, picks that minute.
class MinutePicker final : public QSpinBox {
  Q_OBJECT

 public:
  explicit MinutePicker(Format::ReportDates dates, QWidget* parent = nullptr);

  // The selectable minutes [first, last], both included.
  void setRange(std::int64_t first, std::int64_t last);
  std::int64_t minute() const { return first_ + value(); }
  void setMinute(std::int64_t minute);

  // The minute of the day (0 to 1439) a typed time names in `locale`: hours and minutes, seconds
  // only when zero, the locale's or the English day period optional; none for anything else.
  static std::optional<int> typedMinuteOfDay(const QString& text, const QLocale& locale);

  QString textFromValue(int value) const override;
  int valueFromText(const QString& text) const override;
  QValidator::State validate(QString& text, int& position) const override;

 private:
  // The value a typed text names, if it is selectable.
  std::optional<int> valueOf(const QString& text) const;

  Format::ReportDates dates_;
  std::int64_t first_ = 0;
  // Each selectable minute's text and minute of its day, made when the range changes.
  QStringList texts_;
  std::vector<int> minutesOfDay_;
};

}  // namespace tw
