/*
 * Two header buttons act as one exclusive choice of sort. A header never changes its own check
 * mark, since its nextCheckState does nothing: a click runs the handler in ConsumerColumnHeaders,
 * which sets both headers through setSort and then reports a change. setSort itself emits nothing,
 * so code that sets the sort does not hear it back.
 */
#include "ui/panel/ConsumerColumnHeaders.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <cmath>

#include "ui/kit/AccessibleElement.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/Style.h"
#include "ui/kit/Symbols.h"

namespace tw {
namespace {

constexpr double kChevronWidth = 8;
constexpr double kChevronHeight = 5;
constexpr double kChevronSpacing = 2;

}  // namespace

SortHeader::SortHeader(MemoryUsageSnapshot::Sort column, int width, QWidget* parent)
    : QAbstractButton(parent), column_(column), width_(Style::scaled(width)) {
  // setChecked has no effect on a button that is not checkable, and selected() reads that state.
  setCheckable(true);
  // One sort of two, as a screen reader announces a radio button.
  makeOneAccessibleElement(*this, QAccessible::RadioButton);
  setText(title(column));
  setToolTip(toolTipText(column));
  setAccessibleName(spokenText(column));
  setFont(Style::font(Style::TextStyle::caption, *this));
  setFixedWidth(width_);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
}

void SortHeader::setSelected(bool selected) { setChecked(selected); }

QString SortHeader::title(MemoryUsageSnapshot::Sort column) {
  return column == MemoryUsageSnapshot::Sort::cpu ? QStringLiteral("CPU") : QStringLiteral("RAM");
}

QString SortHeader::toolTipText(MemoryUsageSnapshot::Sort column) {
  return column == MemoryUsageSnapshot::Sort::cpu ? QStringLiteral("Sort by CPU use now (100% is one core)")
                                                  : QStringLiteral("Sort by RAM footprint");
}

QString SortHeader::spokenText(MemoryUsageSnapshot::Sort column) {
  return column == MemoryUsageSnapshot::Sort::cpu ? QStringLiteral("Sort by CPU") : QStringLiteral("Sort by RAM");
}

// Measured in the heavier weight whether or not the header is chosen, so choosing it does not
// change the row's height.
QSize SortHeader::sizeHint() const {
  QFont bold = font();
  bold.setWeight(QFont::DemiBold);
  return QSize(width_, int(std::ceil(QFontMetricsF(bold).lineSpacing())));
}

void SortHeader::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const bool chosen = selected();
  QFont titleFont = font();
  titleFont.setWeight(chosen ? QFont::DemiBold : QFont::Normal);
  const QColor color = chosen ? Style::primaryText(palette()) : Style::secondaryText(palette());
  // The chosen title gives up 10: in a header 52 wide it ends at 42, and the chevron runs from 44
  // to 52.
  const double chevron = chosen ? kChevronSpacing + kChevronWidth : 0;
  // Trailing-aligned: the chevron at the trailing edge, the title before it.
  QRectF textRect(0, 0, width() - chevron, height());
  painter.setFont(titleFont);
  painter.setPen(color);
  painter.drawText(textRect, Qt::AlignRight | Qt::AlignVCenter, text());
  if (chosen) {
    const QRectF glyph(width() - kChevronWidth, (height() - kChevronHeight) / 2, kChevronWidth, kChevronHeight);
    Symbols::paint(painter, QStringLiteral("chevron.down"), glyph, color);
  }
  // Half a point inside the edge, as a widget's painting is clipped at its rectangle.
  if (hasFocus()) paintFocusRing(painter, palette(), QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3);
}

ConsumerColumnHeaders::ConsumerColumnHeaders(int cpuWidth, int ramWidth, QWidget* leading, QWidget* parent)
    : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  // Either branch takes up the spare width, which keeps the two headers at the trailing edge, over
  // the rows' columns.
  if (leading) {
    layout->addWidget(leading, 1);
  } else {
    layout->addStretch(1);
  }
  cpu_ = new SortHeader(MemoryUsageSnapshot::Sort::cpu, cpuWidth, this);
  ram_ = new SortHeader(MemoryUsageSnapshot::Sort::ram, ramWidth, this);
  layout->addWidget(cpu_, 0, Qt::AlignVCenter);
  layout->addWidget(ram_, 0, Qt::AlignVCenter);
  for (SortHeader* header : {cpu_, ram_}) {
    connect(header, &SortHeader::clicked, this, [this, header] {
      // Read before setSort overwrites sort_. A click on the header already chosen changes nothing
      // and emits nothing.
      const bool changed = header->column() != sort_;
      setSort(header->column());
      if (changed) emit sortChanged(sort_);
    });
  }
  // Brings both check marks into line with the default sort.
  setSort(sort_);
}

void ConsumerColumnHeaders::setSort(MemoryUsageSnapshot::Sort sort) {
  sort_ = sort;
  cpu_->setSelected(sort == MemoryUsageSnapshot::Sort::cpu);
  ram_->setSelected(sort == MemoryUsageSnapshot::Sort::ram);
}

SortHeader* ConsumerColumnHeaders::header(MemoryUsageSnapshot::Sort column) const {
  return column == MemoryUsageSnapshot::Sort::cpu ? cpu_ : ram_;
}

}  // namespace tw
