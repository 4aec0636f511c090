/*
 * Draws the apps using the GPU as one line of icons and names, shortened to fit the widget.
 * setEntries stores the entries and sets the tooltip and accessible texts; paintEvent then
 * measures the names, has fittedWidths share out the room left beside icons and gaps, and draws
 * from left to right. The height comes from the font and icon size, not from the entries, so the
 * row stays as tall when it empties.
 */
#include "ui/panel/GPUAppsRow.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "processes/ForeignText.h"
#include "ui/kit/AccessibleElement.h"
#include "ui/kit/PlainToolTip.h"
#include "ui/kit/Style.h"

namespace tw {

// The caption font is set on the widget itself because rowHeight and paintEvent both measure with
// font().
GPUAppsRow::GPUAppsRow(QWidget* parent) : QWidget(parent) {
  setFont(Style::font(Style::TextStyle::caption, *this));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

double GPUAppsRow::rowHeight() const {
  // The placeholder: a clear icon-sized square beside a one-space text.
  return std::max(Style::scaled(iconSide), QFontMetricsF(font()).height());
}

// Rounded up so that a fractional text height is not cut off. The minimum width of 0 lets a narrow
// panel shorten the names instead of being forced wider by them.
QSize GPUAppsRow::sizeHint() const { return {200, static_cast<int>(std::ceil(rowHeight()))}; }
QSize GPUAppsRow::minimumSizeHint() const { return {0, static_cast<int>(std::ceil(rowHeight()))}; }

void GPUAppsRow::setEntries(std::vector<Entry> entries, const QString& summary, const QString& help) {
  // Most machines show no GPU clients at every reading: an empty row stays as drawn.
  const bool stillEmpty = entries.empty() && entries_.empty();
  // stillEmpty has to be worked out before this line, which replaces the old entries and moves out
  // the new ones.
  entries_ = std::move(entries);
  // An empty row carries no tooltip or summary.
  setToolTip(entries_.empty() ? QString() : plainToolTip(help));
  setAccessibleName(entries_.empty() ? QString() : summary);
  setAccessibleDescription(entries_.empty() ? QString() : help);
  // An empty row stays in the layout for its height, so a screen reader would otherwise meet a
  // blank element.
  hideFromAccessibility(*this, entries_.empty());
  if (!stillEmpty) update();
}

// Takes the names from shortest to longest and offers each an equal share of the room left. With
// natural widths 30, 100 and 60 and 150 available, 30 fits its share of 50 and leaves 120; 60 then
// reaches its share of 60, so the cap is 60 and the result is 30, 60, 60, in the order given.
std::vector<double> GPUAppsRow::fittedWidths(const std::vector<double>& natural, double available) {
  std::vector<double> widths = natural;
  const double total = std::accumulate(natural.begin(), natural.end(), 0.0);
  if (total <= available || natural.empty()) return widths;
  // The largest cap c with Σ min(natural, c) = available.
  std::vector<double> sorted = natural;
  std::sort(sorted.begin(), sorted.end());
  // The icons and gaps alone can be wider than the row, which makes `available` negative; the cap
  // is then 0 and each name gets no width.
  double room = std::max(available, 0.0);
  double cap = 0;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    const double share = room / static_cast<double>(sorted.size() - i);
    if (sorted[i] >= share) {
      cap = share;
      break;
    }
    room -= sorted[i];
  }
  for (double& width : widths) width = std::min(width, cap);
  return widths;
}

void GPUAppsRow::paintEvent(QPaintEvent*) {
  if (entries_.empty()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setFont(font());
  // Left to right even when a name is in a right-to-left script.
  painter.setLayoutDirection(Qt::LeftToRight);
  const QFontMetricsF metrics(font());
  const double side = Style::scaled(iconSide);
  std::vector<double> natural;
  // The gaps between entries. The subtraction is unsigned and relies on the early return for an
  // empty row. Three entries, two with icons, at the default size: 2 × 8 + 2 × (14 + 4) = 52.
  double fixed = entrySpacing * static_cast<double>(entries_.size() - 1);
  for (const Entry& entry : entries_) {
    // Measured from the same plain text that is drawn below; otherwise the widths would not match
    // the names.
    natural.push_back(metrics.horizontalAdvance(ForeignText::plain(entry.app.name)));
    if (!entry.icon.isNull()) fixed += side + iconSpacing;
  }
  const std::vector<double> widths = fittedWidths(natural, width() - fixed);
  const QColor text = Style::primaryText(palette());
  const double middle = height() / 2.0;
  double x = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& entry = entries_[i];
    // Set before the icon and the name, so both are dimmed alike, and set for each entry so that a
    // recent one does not dim the next.
    painter.setOpacity(entry.app.isRecent ? recentOpacity : 1.0);
    if (!entry.icon.isNull()) {
      painter.drawImage(QRectF(x, middle - side / 2, side, side), entry.icon);
      x += side + iconSpacing;
    }
    painter.setPen(text);
    // The half point of slack keeps rounding from eliding a name that has its full natural width.
    const QString shown = metrics.elidedText(ForeignText::plain(entry.app.name), Qt::ElideRight, widths[i] + 0.5);
    painter.drawText(QRectF(x, 0, widths[i] + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
    x += widths[i] + entrySpacing;
  }
}

}  // namespace tw
