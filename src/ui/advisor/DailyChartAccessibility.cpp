/*
 * Presents a DailyChart to Qt's accessibility layer as a chart whose children are its days,
 * followed by its own child widgets. The factory answers for the chart's class; the chart's
 * interface then makes a day's interface the first time that index is asked for and registers it
 * with QAccessible, keeping just the id. A day's interface stores no text or geometry: it asks the
 * chart by index on each query, so it follows a new domain.
 */
#include "ui/advisor/DailyChartAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <map>

#include "ui/advisor/DailyChart.h"

namespace tw {
namespace {

// The chart itself: its days first, then its own child widgets (the footnote).
class ChartAccessible final : public QAccessibleWidget {
 public:
  explicit ChartAccessible(DailyChart* chart) : QAccessibleWidget(chart, QAccessible::Chart) {}
  ~ChartAccessible() override;

  DailyChart* chart() const { return static_cast<DailyChart*>(widget()); }
  int dayCount() const { return static_cast<int>(chart()->dayCount()); }

  int childCount() const override { return dayCount() + QAccessibleWidget::childCount(); }
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;

 private:
  // Ids by day index, filled lazily by the const child(), hence mutable. Entries past a shrunken
  // day count stay and serve again if the days return.
  mutable std::map<int, QAccessible::Id> days_;
};

class DayAccessible final : public QAccessibleInterface {
 public:
  DayAccessible(DailyChart* chart, int index) : chart_(chart), index_(index) {}

  int index() const { return index_; }

  // An interface can outlive its day: when 7 days become 5, indexes 5 and 6 turn invalid, and the
  // calls into the chart are skipped.
  bool isValid() const override { return chart_ && index_ < static_cast<int>(chart_->dayCount()); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return chart_ ? chart_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(chart_.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessible::Role role() const override { return QAccessible::ListItem; }

  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    const DailyChart::DayText day = chart_->dayText(static_cast<std::size_t>(index_));
    if (t == QAccessible::Name) return day.name;
    if (t == QAccessible::Value) return day.value;
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    if (!isValid()) return {};
    const std::optional<QRectF> area = chart_->dayRect(static_cast<std::size_t>(index_));
    if (!area) return {};
    // dayRect is in the chart's coordinates, while accessibility clients expect the screen's.
    return QRect(chart_->mapToGlobal(area->topLeft().toPoint()), area->size().toSize());
  }

  QAccessible::State state() const override {
    QAccessible::State s;
    s.selectable = true;
    s.selected = isValid() && chart_->isDaySelected(static_cast<std::size_t>(index_));
    s.invisible = !chart_ || !chart_->isVisible();
    return s;
  }

 private:
  QPointer<DailyChart> chart_;
  int index_;
};

ChartAccessible::~ChartAccessible() {
  // Registered interfaces belong to QAccessible's cache, so they are released by id, not with
  // delete.
  for (const auto& [index, id] : days_) QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface* ChartAccessible::child(int index) const {
  const int days = dayCount();
  if (index < 0) return nullptr;
  // Widgets are numbered after the days: with 7 days, index 8 is widget child 1.
  if (index >= days) return QAccessibleWidget::child(index - days);
  const auto found = days_.find(index);
  if (found != days_.end()) return QAccessible::accessibleInterface(found->second);
  auto* day = new DayAccessible(chart(), index);
  days_[index] = QAccessible::registerAccessibleInterface(day);
  return day;
}

int ChartAccessible::indexOfChild(const QAccessibleInterface* child) const {
  for (const auto& [index, id] : days_) {
    if (QAccessible::accessibleInterface(id) == child) return index;
  }
  const int widgetIndex = QAccessibleWidget::indexOfChild(child);
  // -1 must pass through unshifted: with 7 days, adding the count would turn it into 6, a real
  // day.
  return widgetIndex < 0 ? -1 : dayCount() + widgetIndex;
}

QAccessibleInterface* ChartAccessible::childAt(int x, int y) const {
  // Days come before widgets. A day without a rectangle yields an empty QRect, which contains no
  // point.
  for (int i = 0; i < dayCount(); ++i) {
    QAccessibleInterface* day = child(i);
    if (day->rect().contains(x, y)) return day;
  }
  return QAccessibleWidget::childAt(x, y);
}

QAccessibleInterface* factory(const QString& className, QObject* object) {
  // Qt passes the meta-object's class name, namespace included; nullptr leaves other classes to
  // other factories.
  if (className != QLatin1String("tw::DailyChart")) return nullptr;
  auto* chart = qobject_cast<DailyChart*>(object);
  return chart ? new ChartAccessible(chart) : nullptr;
}

}  // namespace

void installDailyChartAccessibility() {
  // The static's initializer runs on the first call alone.
  static const bool installed = [] {
    QAccessible::installFactory(&factory);
    return true;
  }();
  (void)installed;
}

}  // namespace tw
