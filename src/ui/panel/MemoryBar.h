#pragma once

#include <QWidget>
#include <cstdint>
#include <vector>

#include "sampling/MemoryStats.h"

namespace tw {

// The stacked bar of the memory segments over the physical memory, 8 high; the uncovered rest is
// free memory. The legend beside it carries the figures.
class MemoryBar final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int height = 8;

  explicit MemoryBar(QWidget* parent = nullptr);

  // One width per segment, in order: each clamped on its own at the full width (what does not fit
  // is cut off at the bar's end); all 0 when `total` is 0.
  static std::vector<double> segmentWidths(const MemoryBreakdown& breakdown, std::uint64_t total, double width);

  void setMemory(const MemoryBreakdown& breakdown, std::uint64_t total);

  QSize sizeHint() const override { return {200, height}; }
  QSize minimumSizeHint() const override { return {0, height}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  MemoryBreakdown breakdown_;
  std::uint64_t total_ = 0;
};

}  // namespace tw
