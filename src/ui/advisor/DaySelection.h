#pragma once

#include <QObject>
#include <QPointer>
#include <optional>

#include "platform/Date.h"

class QWidget;

namespace tw {

// The page's one selected day, the start of a day or nothing, shared by every daily chart, the
// RAM-fit section and the day readout bar: choosing a day in one shows it in all. It notifies only
// on a change.
class DaySelection final : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  std::optional<Date> value() const { return value_; }
  // `chooser` is the control that chose the day (a chart, the picker, an arrow); the page's own
  // changes name none.
  void set(std::optional<Date> value, QWidget* chooser = nullptr);
  // Where the keyboard goes back to once the choice is cleared: the control that last chose a day
  // when it takes the keyboard (a chart clicked may not), else the one that held the keyboard then.
  QWidget* opener() const { return opener_; }

 signals:
  void changed();

 private:
  std::optional<Date> value_;
  QPointer<QWidget> opener_;
};

}  // namespace tw
