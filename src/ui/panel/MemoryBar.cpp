/*
 * Paints the memory segments side by side in a rounded bar. setMemory keeps the figures and asks
 * for a repaint only when they change; paintEvent turns them into widths with segmentWidths.
 */
#include "ui/panel/MemoryBar.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "ui/kit/Style.h"
#include "ui/panel/MemorySegment.h"

namespace tw {

MemoryBar::MemoryBar(QWidget* parent) : QWidget(parent) {
  setFixedHeight(height);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

std::vector<double> MemoryBar::segmentWidths(const MemoryBreakdown& breakdown, std::uint64_t total, double width) {
  std::vector<double> widths;
  for (const MemorySegment segment : allMemorySegments) {
    // Converted before dividing, as whole-number division would give 0 for any share below one. 4
    // GB of 16 GB on a bar 200 wide gives 0.25 and a width of 50.
    const double share = total == 0 ? 0.0 : static_cast<double>(bytes(segment, breakdown)) / static_cast<double>(total);
    widths.push_back(width * std::min(share, 1.0));
  }
  return widths;
}

void MemoryBar::setMemory(const MemoryBreakdown& breakdown, std::uint64_t total) {
  if (breakdown == breakdown_ && total == total_) return;
  breakdown_ = breakdown;
  total_ = total;
  update();
}

void MemoryBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF bounds(0, 0, width(), height);
  QPainterPath capsule;
  capsule.addRoundedRect(bounds, height / 2.0, height / 2.0);
  // The clip rounds the ends of the segments and cuts off whatever runs past the bar.
  painter.setClipPath(capsule);
  painter.fillRect(bounds, Style::quaternaryText(palette()));
  const bool dark = Style::isDarkAppearance(palette());
  const std::vector<double> widths = segmentWidths(breakdown_, total_, bounds.width());
  double x = 0;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    // Skipped with `continue`, so the index still matches allMemorySegments for the colours.
    if (widths[i] <= 0) continue;
    painter.fillRect(QRectF(x, 0, widths[i], height), color(allMemorySegments[i]).resolve(dark));
    x += widths[i];
  }
}

}  // namespace tw
