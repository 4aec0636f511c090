#pragma once

#include <QObject>
#include <optional>

#include "platform/Date.h"

namespace tw {

// The page's one selected day, the start of a day or nothing, shared by every daily chart, the
// RAM-fit section and the day readout bar: choosing a day in one shows it in all. It notifies only
// on a change.
class DaySelection final : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  std::optional<Date> value() const { return value_; }
  void set(std::optional<Date> value) {
    if (value_ == value) return;
    value_ = value;
    emit changed();
  }

 signals:
  void changed();

 private:
  std::optional<Date> value_;
};

}  // namespace tw
