#pragma once

#include <QWidget>
#include <optional>

#include "sampling/MemoryStats.h"
#include "sampling/RingBuffer.h"
#include "sampling/SwapActivity.h"
#include "ui/panel/SparklineMotion.h"

namespace tw {

class MemoryBar;
class MemoryLegend;
class PressureBadge;
class RAMHeaderValue;
class RAMUsedLine;
class Sparkline;
class SwapLines;
class TextView;
class ViewContext;

// The panel's memory band: how much RAM is used and of what kind, the pressure, and swap. A pure
// view of the values it is given. Compact (one header row, bar, legend and swap side by side)
// once there is a reading and it is asked to be; the full layout otherwise.
class MemorySectionView final : public QWidget {
  Q_OBJECT

 public:
  explicit MemorySectionView(const ViewContext* context, QWidget* parent = nullptr);

  void setValues(const std::optional<MemoryStats>& memory, const RingBuffer<double>& history,
                 const std::optional<SwapActivity::Reading>& swapActivity, bool compact);
  void setMotion(std::optional<SparklineMotion> motion);

  bool showsCompactLayout() const;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  struct Compact {
    QWidget* page;
    TextView* label;
    RAMHeaderValue* value;
    Sparkline* sparkline;
    PressureBadge* badge;
    MemoryBar* bar;
    MemoryLegend* legend;
    SwapLines* swap;
  };
  struct Full {
    QWidget* page;
    PressureBadge* badge;
    RAMUsedLine* usedLine;
    TextView* noReading;
    Sparkline* sparkline;
    MemoryBar* bar;
    MemoryLegend* legend;
    SwapLines* swap;
  };

  Compact makeCompact(const ViewContext* context);
  Full makeFull(const ViewContext* context);
  void tintSparklines();

  std::optional<MemoryStats> memory_;
  Compact compact_;
  Full full_;
};

}  // namespace tw
