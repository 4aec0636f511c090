/*
 * Gives widgets that paint their own days one accessible child per day. The factory picks objects
 * that are both a QWidget and an AccessibleDays; DaysAccessible numbers the days first and the
 * real child widgets after them, and DayAccessible passes questions about text, place and
 * selection on to the AccessibleDays. Of a day only the registered id of its interface is kept, so
 * answers follow the widget's present data.
 */
#include "ui/advisor/AccessibleDays.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>
#include <map>

namespace tw {
namespace {

// The widget itself: its days first, then its own child widgets.
class DaysAccessible final : public QAccessibleWidget {
 public:
  DaysAccessible(QWidget* widget, const AccessibleDays& days)
      : QAccessibleWidget(widget, days.daysRole()), days_(&days) {}
  ~DaysAccessible() override;

  int dayCount() const { return static_cast<int>(days_->dayCount()); }

  int childCount() const override { return dayCount() + QAccessibleWidget::childCount(); }
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;

 private:
  // The same object as widget(), seen through its other base class; not owned.
  const AccessibleDays* days_;
  mutable std::map<int, QAccessible::Id> dayIds_;
};

class DayAccessible final : public QAccessibleInterface {
 public:
  DayAccessible(QWidget* widget, const AccessibleDays& days, int index) : widget_(widget), days_(days), index_(index) {}

  int index() const { return index_; }

  // A day's interface stays registered when the count drops. After going from 14 days to 7, the
  // one for index 9 is invalid and its text and rectangle are empty, until the count rises again.
  bool isValid() const override { return widget_ && index_ < static_cast<int>(days_.dayCount()); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return widget_ ? widget_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(widget_.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessible::Role role() const override { return QAccessible::ListItem; }

  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    const AccessibleDays::DayText day = days_.dayText(static_cast<std::size_t>(index_));
    if (t == QAccessible::Name) return day.name;
    if (t == QAccessible::Value) return day.value;
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    if (!isValid()) return {};
    const std::optional<QRectF> area = days_.dayRect(static_cast<std::size_t>(index_));
    if (!area) return {};
    return QRect(widget_->mapToGlobal(area->topLeft().toPoint()), area->size().toSize());
  }

  QAccessible::State state() const override {
    QAccessible::State s;
    s.selectable = true;
    s.selected = isValid() && days_.isDaySelected(static_cast<std::size_t>(index_));
    s.invisible = !widget_ || !widget_->isVisible();
    return s;
  }

 private:
  // The widget is the AccessibleDays: `days_` is read only while it lives.
  QPointer<QWidget> widget_;
  const AccessibleDays& days_;
  int index_;
};

// The day interfaces are registered with Qt and are not children of a QObject, so they are deleted
// here by id.
DaysAccessible::~DaysAccessible() {
  for (const auto& [index, id] : dayIds_) QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface* DaysAccessible::child(int index) const {
  const int days = dayCount();
  if (index < 0) return nullptr;
  // With 7 days, index 7 is the first child widget, which the base class knows as 0.
  if (index >= days) return QAccessibleWidget::child(index - days);
  const auto found = dayIds_.find(index);
  if (found != dayIds_.end()) return QAccessible::accessibleInterface(found->second);
  auto* day = new DayAccessible(widget(), *days_, index);
  dayIds_[index] = QAccessible::registerAccessibleInterface(day);
  return day;
}

int DaysAccessible::indexOfChild(const QAccessibleInterface* child) const {
  for (const auto& [index, id] : dayIds_) {
    if (QAccessible::accessibleInterface(id) == child) return index;
  }
  const int widgetIndex = QAccessibleWidget::indexOfChild(child);
  // With 7 days, the base class's widget 2 is child 9. Its -1 has to pass unshifted, as 7 - 1
  // would name day 6.
  return widgetIndex < 0 ? -1 : dayCount() + widgetIndex;
}

// Days are tried before child widgets, and each one tested gets its interface created on the way.
// A day that is not drawn has an empty rectangle, which contains no point.
QAccessibleInterface* DaysAccessible::childAt(int x, int y) const {
  for (int i = 0; i < dayCount(); ++i) {
    QAccessibleInterface* day = child(i);
    if (day->rect().contains(x, y)) return day;
  }
  return QAccessibleWidget::childAt(x, y);
}

QAccessibleInterface* factory(const QString&, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  // AccessibleDays is no QObject, so qobject_cast cannot reach it; dynamic_cast crosses over from
  // the QObject side.
  const auto* days = dynamic_cast<const AccessibleDays*>(object);
  return widget && days ? new DaysAccessible(widget, *days) : nullptr;
}

}  // namespace

void installAccessibleDays() {
  static const bool installed = [] {
    QAccessible::installFactory(&factory);
    return true;
  }();
  (void)installed;
}

}  // namespace tw
