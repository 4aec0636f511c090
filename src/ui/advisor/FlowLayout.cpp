/*
 * Flows child items into lines, left to right. A single static pass turns ideal sizes and an
 * optional width into frames and a total size; the size hint runs it without a width, while the
 * height query and the final placement both run it with one, so equal widths give equal line
 * breaks. Nothing is cached: each query asks the items for their size hints again.
 */
#include "ui/advisor/FlowLayout.h"

#include <QWidget>
#include <algorithm>

namespace tw {

FlowLayout::Arrangement FlowLayout::arrange(const std::vector<QSize>& ideals, std::optional<int> width, int spacing,
                                            int lineSpacing) {
  Arrangement result{QSize(0, 0), {}};
  if (ideals.empty()) return result;
  int x = 0;
  int y = 0;
  int lineHeight = 0;
  int widest = 0;
  for (const QSize& ideal : ideals) {
    // With width 100 and spacing 6, items 40 and 50 wide end at 96; a third, 30 wide, would start
    // at 102 and so wraps.
    if (x > 0 && width && x + ideal.width() > *width) {
      y += lineHeight + lineSpacing;
      x = 0;
      lineHeight = 0;
    }
    result.frames.emplace_back(QPoint(x, y), ideal);
    x += ideal.width() + spacing;
    // x already includes the gap after this item, which must not count towards the line's width.
    widest = std::max(widest, x - spacing);
    lineHeight = std::max(lineHeight, ideal.height());
  }
  result.size = QSize(width ? std::min(*width, widest) : widest, y + lineHeight);
  return result;
}

FlowLayout::FlowLayout(int spacing, int lineSpacing, QWidget* parent)
    : QLayout(parent), spacing_(spacing), lineSpacing_(lineSpacing) {
  setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items; takeAt returns null once the list is empty, which ends the loop.
FlowLayout::~FlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* FlowLayout::takeAt(int index) {
  if (index < 0 || index >= items_.size()) return nullptr;
  return items_.takeAt(index);
}

std::vector<QSize> FlowLayout::ideals() const {
  std::vector<QSize> sizes;
  for (const QLayoutItem* item : items_) sizes.push_back(item->sizeHint());
  return sizes;
}

QSize FlowLayout::sizeHint() const { return arrange(ideals(), std::nullopt, spacing_, lineSpacing_).size; }

// Any width will do: the lines wrap, and a lone child too wide overflows. The height follows the width.
QSize FlowLayout::minimumSize() const {
  int tallest = 0;
  for (const QSize& ideal : ideals()) tallest = std::max(tallest, ideal.height());
  return QSize(0, tallest);
}

int FlowLayout::heightForWidth(int width) const {
  return arrange(ideals(), width, spacing_, lineSpacing_).size.height();
}

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  const Arrangement arrangement = arrange(ideals(), rect.width(), spacing_, lineSpacing_);
  for (int i = 0; i < items_.size(); ++i) {
    // Frames match items by index and start at the origin, hence the shift.
    items_[i]->setGeometry(arrangement.frames[std::size_t(i)].translated(rect.topLeft()));
  }
}

}  // namespace tw
