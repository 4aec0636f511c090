/*
 * Splits a report's observed minutes into parts and shows them as one bar with a legend below it.
 * The parts and the total feed the stretch widths, the legend figures and the spoken sentence
 * alike, so all three agree. setReport serves both the constructor and later reports: it hands the
 * parts to the bar, matches legend items to parts by title, lays the legend out again only when
 * that matching reports a change, and renews the accessible name. The bar and the legend dots take
 * their colours from one helper, so a stretch and its dot match.
 */
#include "ui/advisor/WorkflowTimeBar.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

#include "sampling/Format.h"
#include "ui/advisor/FlowLayout.h"
#include "ui/advisor/WorkflowStyle.h"
#include "ui/kit/AccessibleElement.h"
#include "ui/kit/KeyedViews.h"
#include "ui/kit/Style.h"
#include "ui/kit/TextView.h"

namespace tw {
namespace {

// The part's opacity multiplies the colour's own alpha instead of replacing it: at 0.35, an opaque
// gray ends up with alpha 0.35.
QColor partColor(const WorkflowTimeBar::Part& part, const QPalette& palette) {
  QColor color = Style::color(part.color).resolve(Style::isDarkAppearance(palette));
  color.setAlphaF(float(color.alphaF() * part.opacity));
  return color;
}

// The stretches end to end on a scale of the total, cut at the capsule's end.
class Bar final : public QWidget {
 public:
  // The total divides in paintEvent, so it must not be zero while there are parts.
  // WorkflowTimeBar::total gives at least 1.
  Bar(std::vector<WorkflowTimeBar::Part> parts, int total, QWidget* parent)
      : QWidget(parent), parts_(std::move(parts)), total_(total) {
    setFixedHeight(WorkflowTimeBar::barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

  void setParts(std::vector<WorkflowTimeBar::Part> parts, int total) {
    if (parts == parts_ && total == total_) return;
    parts_ = std::move(parts);
    total_ = total;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    QPainterPath capsule;
    capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
    // The stretches are square rectangles; this clip rounds the outer ends and cuts whatever runs
    // past them.
    painter.setClipPath(capsule);
    const double top = (bounds.height() - WorkflowTimeBar::markHeight) / 2;
    double x = 0;
    for (const WorkflowTimeBar::Part& part : parts_) {
      // Positions stay fractional, so rounding does not add up along the bar. On a 400-wide bar
      // with a total of 120, parts of 90 and 30 minutes take 300 and 100. If the parts exceed the
      // total, the last ones run past the right end and are clipped.
      const double width = bounds.width() * part.minutes / total_;
      painter.fillRect(QRectF(x, top, width, WorkflowTimeBar::markHeight), partColor(part, palette()));
      x += width;
    }
  }

 private:
  std::vector<WorkflowTimeBar::Part> parts_;
  int total_;
};

class LegendDot final : public QWidget {
 public:
  LegendDot(WorkflowTimeBar::Part part, QWidget* parent) : QWidget(parent), part_(std::move(part)) {
    setFixedSize(Style::scaled(QSize(8, 8)));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(partColor(part_, palette()));
    painter.drawEllipse(QRectF(rect()));
  }

 private:
  WorkflowTimeBar::Part part_;
};

}  // namespace

std::vector<WorkflowTimeBar::Part> WorkflowTimeBar::parts(const WorkflowReport& report) {
  std::vector<Part> parts;
  int sum = 0;
  for (const WorkflowReport::Workflow& workflow : report.workflows) {
    // A workflow without minutes would have a stretch of no width, yet still take a place in the
    // legend.
    if (workflow.minutes <= 0) continue;
    parts.push_back(
        {WorkflowStyle::title(workflow.category), workflow.minutes, WorkflowStyle::tint(workflow.category)});
    sum += workflow.minutes;
  }
  // The remainder is a part only when positive: 120 observed minutes with 90 of development leave
  // 30. If the workflows use up or exceed the observed time, there is none.
  if (report.observedMinutes - sum > 0) {
    parts.push_back(
        {QStringLiteral("Idle, away or other apps"), report.observedMinutes - sum, Style::NamedColor::gray, 0.35});
  }
  return parts;
}

// The floor of 1 keeps an empty report from dividing by zero in the bar and the shares.
int WorkflowTimeBar::total(const WorkflowReport& report) { return std::max(report.observedMinutes, 1); }

QString WorkflowTimeBar::shareText(const Part& part, int total) {
  return Format::percentBounded(double(part.minutes) / double(total));
}

// The formatter is given seconds, hence the factor of 60.
QString WorkflowTimeBar::durationText(const Part& part) { return Format::duration(double(part.minutes) * 60); }

// Entries are joined with semicolons because each already has a comma between its duration and its
// share.
QString WorkflowTimeBar::accessibleLabel(const WorkflowReport& report) {
  QStringList entries;
  for (const Part& part : parts(report)) {
    entries << part.title + QStringLiteral(" ") + durationText(part) + QStringLiteral(", ") +
                   shareText(part, total(report));
  }
  return QStringLiteral("Observed time: ") + entries.join(QStringLiteral("; "));
}

// One part in the legend: its dot, its title and its duration and share.
class WorkflowTimeBar::LegendItem final : public QWidget {
 public:
  LegendItem(const Part& part, const QString& figures, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    row->addWidget(new LegendDot(part, this), 0, Qt::AlignVCenter);
    auto* title = new TextView(part.title, Style::TextStyle::caption, this);
    title->setWeight(QFont::Medium);
    row->addWidget(title);
    figures_ = new TextView(figures, Style::TextStyle::caption, this);
    figures_->setTone(TextTone::secondary());
    row->addWidget(figures_);
  }

  // Only the figures need renewing in a kept item: items are matched by title, and a title settles
  // the colour and opacity too.
  void setFigures(const QString& text) { figures_->setText(text); }

 private:
  TextView* figures_;
};

// setReport comes last because it uses the bar, the legend and the flow. Until then the bar holds
// no parts and a harmless total of 1.
WorkflowTimeBar::WorkflowTimeBar(const WorkflowReport& report, QWidget* parent) : QWidget(parent) {
  makeOneAccessibleElement(*this, QAccessible::Graphic);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  bar_ = new Bar({}, 1, this);
  column->addWidget(bar_);
  legend_ = new QWidget(this);
  flow_ = new FlowLayout(14, 6, legend_);
  column->addWidget(legend_);
  setReport(report);
}

void WorkflowTimeBar::setReport(const WorkflowReport& report) {
  const std::vector<Part> shown = parts(report);
  const int scale = total(report);
  // The member is a plain QWidget pointer because Bar is local to this source file. The
  // constructor puts nothing but a Bar there, which makes the cast valid.
  static_cast<Bar*>(bar_)->setParts(shown, scale);
  const auto figures = [scale](const Part& part) {
    return durationText(part) + QStringLiteral(" · ") + shareText(part, scale);
  };
  const bool moved = items_.sync(
      shown, [](const Part& part) { return part.title; },
      [this, &figures](const Part& part) { return new LegendItem(part, figures(part), legend_); },
      [&figures](LegendItem* item, const Part& part) { item->setFigures(figures(part)); });
  // takeAt passes ownership of the layout item to the caller, so it is deleted here. That leaves
  // the item's widget alive, ready to be added again in the new order.
  if (moved) {
    // The flow has no places to insert at: its items are laid out again in the parts' order.
    while (QLayoutItem* item = flow_->takeAt(0)) delete item;
    for (LegendItem* item : items_.views()) flow_->addWidget(item);
    // A different set of items can need a different number of lines, so the column is told to ask
    // for the legend's size again.
    legend_->updateGeometry();
  }
  setAccessibleNameIfChanged(*this, accessibleLabel(report));
}

}  // namespace tw
