/*
 * Turns a memory reading and an optional process snapshot into a table of labelled amounts. The
 * arithmetic and the wording sit in static functions that get their data as arguments, so they can
 * be called without a widget. A new reading or a locale change ends in refresh, which computes the
 * rows afresh, compares them with the ones shown, and then either writes new texts into the
 * existing widgets or has makeRows build them again. rows_ and views_ run in parallel: after
 * makeRows, entry i of one belongs to entry i of the other, dividers included.
 */
#include "ui/detail/MemoryAccountingGrid.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <initializer_list>

#include "sampling/Format.h"
#include "ui/kit/AccessibleElement.h"
#include "ui/kit/KeyedViews.h"
#include "ui/kit/Style.h"
#include "ui/kit/TextView.h"
#include "ui/panel/MemoryLegend.h"

namespace tw {
namespace {

using Kind = MemoryAccountingGrid::Row::Kind;
using Style::TextStyle;

constexpr int kSwatch = 9;
constexpr int kPartIndent = 12;

// The row's colour in a 9 x 9 rounded square (at the default font size), or an empty cell of that size.
class Swatch final : public QWidget {
 public:
  // As tall as the label's first line, so the square sits on it.
  Swatch(std::optional<MemorySegment> segment, int lineHeight, QWidget *parent) : QWidget(parent), segment_(segment) {
    const int side = Style::scaled(kSwatch);
    // The cell is never lower than the square is wide, so the offset computed in paintEvent can't
    // be negative.
    setFixedSize(side, std::max(lineHeight, side));
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    // A cell without a segment paints nothing but still takes its fixed size.
    if (!segment_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Resolved at each paint, so the colour follows the palette's current light or dark
    // appearance.
    painter.setBrush(color(*segment_).resolve(Style::isDarkAppearance(palette())));
    // Centred vertically: in a cell 9 wide and 17 high the square starts at (17 - 9) / 2 = 4.
    painter.drawRoundedRect(QRectF(0, (height() - width()) / 2.0, width(), width()), 2, 2);
  }

 private:
  std::optional<MemorySegment> segment_;
};

}  // namespace

MemoryAccountingGrid::MemoryAccountingGrid(QWidget *parent) : QWidget(parent), grid_(new QGridLayout(this)) {
  grid_->setContentsMargins(0, 0, 0, 0);
  grid_->setHorizontalSpacing(10);
  grid_->setVerticalSpacing(5);
  // The caption column takes the spare width; the other three stay as wide as their contents need.
  grid_->setColumnStretch(3, 1);
}

void MemoryAccountingGrid::setReadings(const MemoryStats &memory, const std::optional<MemoryUsageSnapshot> &snapshot) {
  // An empty memory_ equals no reading, so the first call gets past this check.
  if (memory_ == memory && snapshot_ == snapshot) return;
  memory_ = memory;
  snapshot_ = snapshot;
  refresh();
}

void MemoryAccountingGrid::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  // Amounts are formatted with the widget's locale but labels are not, so refresh finds the same
  // set of rows and only rewrites their texts.
  if (event->type() == QEvent::LocaleChange) refresh();
}

// The amounts are unsigned, so a part of App is clamped to what is left before it is subtracted;
// otherwise the result could wrap to a huge number. With App 10, freed 3 and resident 9, 7 is in
// use, measured is cut to 7 and the remainder is 0; with resident 5 the remainder is 2. Freed,
// measured and remainder thus add up to App.
MemoryAccountingGrid::Figures MemoryAccountingGrid::figures(const MemoryStats &memory,
                                                            const std::optional<MemoryUsageSnapshot> &snapshot) {
  const MemoryBreakdown &b = memory.breakdown;
  Figures f;
  // An unknown freed amount stays empty instead of becoming 0, and rows then leaves its line out.
  if (b.freed) f.freed = std::min(b.app, *b.freed);
  const std::uint64_t inUse = b.app - f.freed.value_or(0);
  if (snapshot) f.measured = std::min(inUse, snapshot->residentTotal);
  f.remainder = inUse - f.measured.value_or(0);
  f.other = b.purgeable + b.reserved;
  f.used = memory.usedBytes();
  return f;
}

QString MemoryAccountingGrid::measuredCaption(std::uint64_t footprintTotal, std::uint64_t residentTotal,
                                              const QLocale &locale) {
  // Taking the smaller of the two keeps the subtraction from wrapping: a footprint of 6 with 4
  // resident leaves 2 outside, with 8 resident it leaves 0.
  const std::uint64_t outside = footprintTotal - std::min(footprintTotal, residentTotal);
  const QString total =
      QStringLiteral("In RAM. Their footprints below total ") + Format::gigabytes(footprintTotal, locale);
  const QString outsideText = Format::gigabytes(outside, locale);
  // Compared as text, not as a number: an amount that would read the same as zero is not
  // mentioned.
  if (outsideText == Format::gigabytes(0, locale)) return total + u'.';
  return total + QStringLiteral("; ") + outsideText + QStringLiteral(" of that is compressed or swapped out.");
}

QString MemoryAccountingGrid::compressedCaption(const std::optional<std::uint64_t> &compressorContent,
                                                const QLocale &locale) {
  // A known content of 0 is still written as a figure; only an unknown one gets the general
  // sentence.
  if (compressorContent) {
    return QStringLiteral("Holds ") + Format::gigabytes(*compressorContent, locale) +
           QStringLiteral(" of app memory, compressed to fit.");
  }
  return QStringLiteral(
      "App memory the system compressed to make room. Still "
      "in use, just smaller.");
}

// The order of the calls is the order on screen, as makeRows gives each entry the next grid line.
// The parts under App depend on what is known. With neither a snapshot nor a freed amount App
// stands alone, since the remainder would only repeat it.
std::vector<MemoryAccountingGrid::Row> MemoryAccountingGrid::rows(const MemoryStats &memory,
                                                                  const std::optional<MemoryUsageSnapshot> &snapshot,
                                                                  const QLocale &locale) {
  const MemoryBreakdown &b = memory.breakdown;
  const Figures f = figures(memory, snapshot);
  std::vector<Row> rows;
  const auto add = [&rows, &locale](Kind kind, std::optional<MemorySegment> swatch, const QString &label,
                                    std::uint64_t bytes, const QString &caption) {
    rows.push_back(Row{kind, swatch, label, bytes, Format::gigabytes(bytes, locale), caption});
  };
  add(Kind::segment, MemorySegment::app, QStringLiteral("App"), b.app,
      QStringLiteral("Memory apps and processes are using, as System Monitor counts it:"));
  // figures got the same snapshot, so f.measured has a value exactly when this condition holds.
  if (snapshot) {
    add(Kind::part, std::nullopt, QStringLiteral("Measured apps and processes"), *f.measured,
        measuredCaption(snapshot->footprintTotal, snapshot->residentTotal, locale));
  }
  if (f.freed) {
    add(Kind::part, std::nullopt, QStringLiteral("Freed by apps"), *f.freed,
        QStringLiteral("Released by apps; the system takes it back when it "
                       "needs room. No app's figure includes it."));
  }
  // The remainder is named by what was taken out of it: with a snapshot it is what the measured
  // processes leave over, without one it still contains them.
  if (snapshot) {
    add(Kind::part, std::nullopt, QStringLiteral("System and other users"), f.remainder,
        QStringLiteral("Processes Tidewatcher can't read, such as system "
                       "services and other accounts, and memory no "
                       "single process is charged for. Approximate."));
  } else if (f.freed) {
    add(Kind::part, std::nullopt, QStringLiteral("In use"), f.remainder,
        QStringLiteral("Held by apps, processes and the system. Individual "
                       "apps appear below after their first "
                       "reading."));
  }
  add(Kind::segment, MemorySegment::wired, QStringLiteral("Wired"), b.wired,
      QStringLiteral("Kept in RAM by the system; can't be compressed or moved."));
  add(Kind::segment, MemorySegment::compressed, QStringLiteral("Compressed"), b.compressed,
      compressedCaption(memory.compressorContent, locale));
  add(Kind::segment, MemorySegment::other, QStringLiteral("Other"), f.other, MemoryLegend::otherCaption(b, locale));
  rows.push_back(Row{Kind::divider, std::nullopt, {}, 0, {}, {}});
  add(Kind::total, std::nullopt, QStringLiteral("RAM used"), f.used,
      QStringLiteral("The same figure as System Monitor's Memory Used."));
  add(Kind::cached, MemorySegment::cachedFiles, QStringLiteral("Cached"), b.cachedFiles,
      QStringLiteral("Recently used files. Not counted as used. System "
                     "Monitor's Cached Files also includes the "
                     "purgeable memory in Other."));
  return rows;
}

void MemoryAccountingGrid::refresh() {
  std::vector<Row> next = memory_ ? rows(*memory_, snapshot_, locale()) : std::vector<Row>{};
  // Rows are compared with their byte counts, so a change too small to alter the text still passes
  // here; the check on the value's text below then spares that label.
  if (next == rows_ && !views_.empty()) return;
  rows_ = std::move(next);
  // Kind and label identify a row, while value and caption may differ. Given both ends, std::equal
  // also rejects lists of different length, which the indexing below relies on. When the first
  // snapshot arrives, for example, "Measured apps and processes" appears and the rows are made
  // again.
  const bool sameRows =
      std::equal(rows_.begin(), rows_.end(), views_.begin(), views_.end(),
                 [](const Row &row, const RowView &view) { return row.kind == view.kind && row.label == view.label; });
  if (!sameRows) makeRows();
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const Row &row = rows_[i];
    RowView &view = views_[i];
    // A divider's view has null value, caption and spoken pointers, so it must be skipped before
    // they are used.
    if (row.kind == Kind::divider) continue;
    if (view.value->text() != row.value) {
      view.value->setText(row.value);
      // The row is read as one, on its label: label, value and caption together.
      view.value->setAccessibleName(QString());
    }
    view.caption->setText(row.caption);
    setAccessibleNameIfChanged(*view.spoken,
                               row.label + QStringLiteral(", ") + row.value + QStringLiteral(". ") + row.caption);
  }
}

// The set of rows changed (a snapshot came or went, or apps freed memory): the rows are made again.
void MemoryAccountingGrid::makeRows() {
  for (RowView &view : views_) {
    for (QWidget *cell : view.cells) retireView(cell);
  }
  // Dropped together with the retired widgets, so that no view keeps a pointer to one of them.
  views_.clear();
  // Grid lines are counted from 0 again, so the new rows take the places of the old ones.
  int line = 0;
  for (const Row &row : rows_) {
    RowView view{row.kind, row.label, {}};
    if (row.kind == Kind::divider) {
      auto *divider = new QFrame(this);
      divider->setFrameShape(QFrame::HLine);
      divider->setFrameShadow(QFrame::Plain);
      divider->setForegroundRole(QPalette::Mid);
      // Ignored horizontally, so the line's own size hint has no say in the column widths.
      divider->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
      hideFromAccessibility(*divider);
      grid_->addWidget(divider, line++, 0, 1, 4);
      view.cells = {divider};
      views_.push_back(view);
      continue;
    }
    const bool part = row.kind == Kind::part;
    const bool total = row.kind == Kind::total;
    auto *label = new TextView(row.label, TextStyle::callout, this);
    // The label has to exist first, because its height sets the height of the swatch's cell.
    auto *swatch = new Swatch(part || total ? std::nullopt : row.swatch, label->sizeHint().height(), this);
    auto *value = new TextView(row.value, TextStyle::callout, this);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setAccessibleName(QString());
    auto *caption = new TextView(row.caption, TextStyle::caption, this);
    caption->setTone(TextTone::secondary());
    caption->setWrapping(true);
    if (part) {
      label->setTone(TextTone::secondary());
      value->setTone(TextTone::secondary());
    }
    if (total) {
      label->setWeight(QFont::DemiBold);
      value->setWeight(QFont::DemiBold);
    }
    for (QWidget *spokenByLabel : std::initializer_list<QWidget *>{swatch, value, caption}) {
      hideFromAccessibility(*spokenByLabel);
    }
    grid_->addWidget(swatch, line, 0, Qt::AlignLeft | Qt::AlignTop);
    QWidget *labelCell = label;
    if (part) {
      // Indented under App.
      labelCell = new QWidget(this);
      auto *indent = new QHBoxLayout(labelCell);
      indent->setContentsMargins(kPartIndent, 0, 0, 0);
      // Adding the label to this layout makes labelCell its parent.
      indent->addWidget(label);
      makeOneAccessibleElement(*labelCell);
      labelCell->setAccessibleName(label->accessibleName());
    }
    grid_->addWidget(labelCell, line, 1, Qt::AlignLeft | Qt::AlignTop);
    grid_->addWidget(value, line, 2, Qt::AlignRight | Qt::AlignTop);
    grid_->addWidget(caption, line, 3, Qt::AlignTop);
    ++line;
    // For a part this lists the indenting cell and not the label, which is that cell's child and
    // goes with it.
    view.cells = {swatch, labelCell, value, caption};
    // The row is read as one, on its label cell (named at each refresh): label, value and caption together.
    makeOneAccessibleElement(*labelCell);
    view.spoken = labelCell;
    view.value = value;
    view.caption = caption;
    views_.push_back(view);
  }
}

}  // namespace tw
