#pragma once

#include <QString>

class QWidget;

namespace tw {

// Speaks a short confirmation to assistive technology, such as "Report copied".
class Announcer {
 public:
  virtual ~Announcer() = default;
  virtual void announce(const QString &text) = 0;

  // Qt 6.4 has no announcement event: this one names a hidden accessible label
  // inside `owner` and raises an alert on it, which screen readers speak. It
  // goes with `owner`.
  static Announcer *accessible(QWidget *owner);
};

}  // namespace tw
