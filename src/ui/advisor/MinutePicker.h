#pragma once

#include <QSpinBox>
#include <cstdint>

#include "sampling/ReportDates.h"

namespace tw {

// A picker of one whole minute of an inspected day, stepping by minutes within the day's selectable
// range. A bound at the next day's midnight shows with its date, so the day's end reads as such.
class MinutePicker final : public QSpinBox {
  Q_OBJECT

 public:
  explicit MinutePicker(Format::ReportDates dates, QWidget* parent = nullptr);

  // The selectable minutes [first, last], both included.
  void setRange(std::int64_t first, std::int64_t last);
  std::int64_t minute() const { return first_ + value(); }
  void setMinute(std::int64_t minute);

 protected:
  QString textFromValue(int value) const override;
  int valueFromText(const QString& text) const override;
  QValidator::State validate(QString& text, int& position) const override;

 private:
  Format::ReportDates dates_;
  std::int64_t first_ = 0;
};

}  // namespace tw
