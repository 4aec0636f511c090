/*
 * Shows the memory readings in one of two layouts, a compact page and a full page, which are both
 * built up front and stacked in one column with one of them hidden. setValues stores the reading,
 * picks the page, then feeds both pages the same values, so either is current when it appears. The
 * graphs' tint is derived from the stored reading and the palette, and is worked out again when
 * either changes.
 */
#include "ui/panel/MemorySectionView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/kit/AccessibleElement.h"
#include "ui/kit/Style.h"
#include "ui/kit/TextView.h"
#include "ui/panel/MemoryBar.h"
#include "ui/panel/MemoryLegend.h"
#include "ui/panel/PressureBadge.h"
#include "ui/panel/RAMUsedFigure.h"
#include "ui/panel/Sparkline.h"
#include "ui/panel/SwapLines.h"

namespace tw {
namespace {

constexpr int sectionSpacing = 6;
// Shared by both graphs, so a screen reader hears the same name in either layout.
const QString sparklineName = QStringLiteral("RAM used");

TextView* sectionLabel(const QString& text, QWidget* parent) {
  auto* label = new TextView(text, Style::TextStyle::subheadline, parent);
  label->setWeight(QFont::DemiBold);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setSymbol(QStringLiteral("memorychip"));
  return label;
}

QVBoxLayout* column(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(sectionSpacing);
  return layout;
}

}  // namespace

// The pages are built while the members are still being initialised, so makeCompact and makeFull
// may use this object as a parent but must not read compact_ or full_.
MemorySectionView::MemorySectionView(const ViewContext* context, QWidget* parent)
    : QWidget(parent), compact_(makeCompact(context)), full_(makeFull(context)) {
  auto* layout = column(this);
  layout->addWidget(compact_.page);
  layout->addWidget(full_.page);
  // The height stays at what the layout asks for; only the width stretches with the panel.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Starts without a reading, which shows the full page with its dash line; the compact wish has
  // no effect until there is one.
  setValues(std::nullopt, RingBuffer<double>(1), std::nullopt, true);
}

MemorySectionView::Compact MemorySectionView::makeCompact(const ViewContext* context) {
  Compact parts{};
  parts.page = new QWidget(this);
  auto* layout = column(parts.page);
  auto* header = new QHBoxLayout;
  header->setSpacing(10);
  parts.label = sectionLabel(QStringLiteral("RAM"), parts.page);
  // The figure beside it says everything the label would.
  hideFromAccessibility(*parts.label);
  parts.value = new RAMHeaderValue(parts.page);
  parts.sparkline = new Sparkline(context, parts.page);
  parts.sparkline->setAccessibilityName(sparklineName);
  parts.badge = new PressureBadge(parts.page);
  header->addWidget(parts.label, 0, Qt::AlignVCenter);
  header->addWidget(parts.value, 0, Qt::AlignVCenter);
  // The graph alone has a stretch factor, so it takes the width that the label, figure and badge
  // leave over.
  header->addWidget(parts.sparkline, 1, Qt::AlignVCenter);
  header->addWidget(parts.badge, 0, Qt::AlignVCenter);
  layout->addLayout(header);
  parts.bar = new MemoryBar(parts.page);
  // The legend reads the bar's parts.
  hideFromAccessibility(*parts.bar);
  layout->addWidget(parts.bar);
  // Legend and swap lines start on one baseline: both are caption text from their top.
  auto* lower = new QHBoxLayout;
  lower->setSpacing(16);
  parts.legend = new MemoryLegend(3, parts.page);
  parts.swap = new SwapLines(Qt::AlignRight, parts.page);
  lower->addWidget(parts.legend, 0, Qt::AlignTop);
  // Takes up the spare width, which keeps the legend at the left edge and pushes the swap lines to
  // the right one.
  lower->addSpacerItem(new QSpacerItem(8, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
  lower->addWidget(parts.swap, 0, Qt::AlignTop | Qt::AlignRight);
  layout->addLayout(lower);
  return parts;
}

MemorySectionView::Full MemorySectionView::makeFull(const ViewContext* context) {
  Full parts{};
  parts.page = new QWidget(this);
  auto* layout = column(parts.page);
  auto* header = new QHBoxLayout;
  header->addWidget(sectionLabel(QStringLiteral("Memory"), parts.page), 0, Qt::AlignVCenter);
  header->addStretch(1);
  parts.badge = new PressureBadge(parts.page);
  header->addWidget(parts.badge, 0, Qt::AlignVCenter);
  layout->addLayout(header);
  parts.usedLine = new RAMUsedLine(parts.page);
  layout->addWidget(parts.usedLine, 0, Qt::AlignLeft);
  // Stands in for usedLine while there is no reading; setValues shows exactly one of the two.
  parts.noReading = new TextView(QStringLiteral("RAM used \u2013"), Style::TextStyle::title, parts.page);
  parts.noReading->setWeight(QFont::DemiBold);
  layout->addWidget(parts.noReading, 0, Qt::AlignLeft);
  parts.sparkline = new Sparkline(context, parts.page);
  parts.sparkline->setAccessibilityName(sparklineName);
  layout->addWidget(parts.sparkline);
  parts.bar = new MemoryBar(parts.page);
  // The legend reads the bar's parts.
  hideFromAccessibility(*parts.bar);
  layout->addWidget(parts.bar);
  parts.legend = new MemoryLegend(2, parts.page);
  layout->addWidget(parts.legend, 0, Qt::AlignLeft);
  parts.swap = new SwapLines(Qt::AlignLeft, parts.page);
  layout->addWidget(parts.swap, 0, Qt::AlignLeft);
  return parts;
}

void MemorySectionView::setValues(const std::optional<MemoryStats>& memory, const RingBuffer<double>& history,
                                  const std::optional<SwapActivity::Reading>& swapActivity, bool compact) {
  memory_ = memory;
  // The compact page has nothing to show in place of a missing reading, so without one the full
  // page is used whatever the caller asks.
  const bool compactLayout = compact && memory_;
  compact_.page->setVisible(compactLayout);
  full_.page->setVisible(!compactLayout);
  // The history is passed on before the early return, so the graphs keep up even when the current
  // reading is missing.
  compact_.sparkline->setHistory(history);
  full_.sparkline->setHistory(history);
  // Reads memory_, so it has to come after the assignment above.
  tintSparklines();

  const bool reading = memory_.has_value();
  full_.badge->setVisible(reading);
  full_.usedLine->setVisible(reading);
  full_.noReading->setVisible(!reading);
  for (QWidget* part : std::initializer_list<QWidget*>{full_.bar, full_.legend, full_.swap}) part->setVisible(reading);
  // Everything below dereferences memory_. The parts keep their last values, which stay out of
  // sight because the compact page and these full-page parts are hidden.
  if (!reading) return;

  // Only the compact label takes the pressure colour; the full page's label is not kept and stays
  // as it was built.
  compact_.label->setTone(PressureBadge::pressureTone(memory_->pressure));
  for (PressureBadge* badge : {compact_.badge, full_.badge}) badge->setPressure(memory_->pressure);
  compact_.value->setMemory(*memory_);
  full_.usedLine->setMemory(*memory_);
  for (MemoryBar* bar : {compact_.bar, full_.bar}) bar->setMemory(memory_->breakdown, memory_->total);
  for (MemoryLegend* legend : {compact_.legend, full_.legend}) legend->setBreakdown(memory_->breakdown);
  for (SwapLines* swap : {compact_.swap, full_.swap}) swap->setSwap(memory_->swap, swapActivity);
}

void MemorySectionView::setMotion(std::optional<SparklineMotion> motion) {
  compact_.sparkline->setMotion(motion);
  full_.sparkline->setMotion(motion);
}

// isHidden tells whether the page itself was hidden. isVisible would also be false whenever the
// panel around it is not on screen.
bool MemorySectionView::showsCompactLayout() const { return !compact_.page->isHidden(); }

// The pressure colour, or the secondary text colour without a reading or while it is unknown,
// resolved against the palette the graph is drawn with.
void MemorySectionView::tintSparklines() {
  const MemoryPressure pressure = memory_ ? memory_->pressure : MemoryPressure::unknown;
  // Resolving yields a plain colour that no longer follows the palette, which is why changeEvent
  // has to call this again.
  const QColor tint = PressureBadge::pressureTone(pressure).resolve(palette());
  for (Sparkline* sparkline : {compact_.sparkline, full_.sparkline}) sparkline->setTint({tint, tint});
}

void MemorySectionView::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange) tintSparklines();
  QWidget::changeEvent(event);
}

}  // namespace tw
