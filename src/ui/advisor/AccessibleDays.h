#pragma once

#include <QAccessible>
#include <QRectF>
#include <QString>
#include <cstddef>
#include <optional>

namespace tw {

// A widget that draws its days itself: each day becomes one accessible child of the widget, named
// by its day, with what it shows as the value, selected with the page's day. The widget's own child
// widgets follow the days.
class AccessibleDays {
 public:
  struct DayText {
    QString name;
    QString value;
  };

  explicit AccessibleDays(QAccessible::Role role) : daysRole_(role) {}
  virtual ~AccessibleDays() = default;

  QAccessible::Role daysRole() const { return daysRole_; }
  virtual std::size_t dayCount() const = 0;
  // `index` below dayCount(), oldest first.
  virtual DayText dayText(std::size_t index) const = 0;
  // In the widget's coordinates; none where the day is not drawn.
  virtual std::optional<QRectF> dayRect(std::size_t index) const = 0;
  virtual bool isDaySelected(std::size_t index) const = 0;

 private:
  QAccessible::Role daysRole_;
};

// Installs the accessibility factory for widgets that are AccessibleDays; later calls do nothing.
void installAccessibleDays();

}  // namespace tw
