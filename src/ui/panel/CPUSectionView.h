#pragma once

#include <QLocale>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "monitor/SystemMonitor.h"
#include "sampling/AlertLevel.h"
#include "sampling/CPUUsage.h"
#include "sampling/CoreCluster.h"
#include "sampling/RingBuffer.h"
#include "ui/kit/TextWidths.h"
#include "ui/panel/SparklineMotion.h"

namespace tw {

class CoreGridView;
class MetricHeaderRow;
class TextView;
class ViewContext;

// The CPU half of the panel's top row: total use with its graph, the core grid by cluster, one
// summary line, and while the sustained-load alert is raised a banner saying for how long.
class CPUSectionView final : public QWidget {
  Q_OBJECT

 public:
  struct Fields {
    std::optional<CPUUsage> usage;
    RingBuffer<double> history{SystemMonitor::kHistoryCapacity};
    std::vector<CoreCluster> clusters;
    std::vector<std::optional<double>> coreLoads;
    std::optional<double> busyCores;
    AlertLevel alert = AlertLevel::none;
    double sustainedFor = 0;
    std::optional<double> sustainedCores;
    bool onBattery = false;
  };

  static constexpr int spacing = 4;
  static constexpr int gridPadding = 2;

  explicit CPUSectionView(const ViewContext* context, QWidget* parent = nullptr);

  void setFields(const Fields& fields, std::optional<SparklineMotion> motion);

  // "≈2.4 of 10 cores busy · User 18% · System 6%"; the first part only with busy cores and loads.
  static QString summaryLine(const std::optional<CPUUsage>& usage, std::optional<double> busyCores,
                             std::size_t coreCount, const QLocale& locale = QLocale());
  // "Working hard for 3 min: about 7 of 10 cores busy, on battery."
  static QString bannerSentence(double sustainedFor, std::optional<double> sustainedCores, std::size_t coreCount,
                                bool onBattery);
  static QString bannerHint() { return QStringLiteral("System Monitor shows what's running."); }
  // The summary line shrinks to 90 % of its size before it is cut short.
  static double summaryScale(double naturalWidth, double availableWidth);

  const MetricHeaderRow& header() const { return *header_; }
  const CoreGridView& grid() const { return *grid_; }
  const TextView& summary() const { return *summary_; }
  // Hidden while no alert is raised.
  const QWidget& banner() const { return *banner_; }
  const TextView& bannerText() const { return *bannerText_; }
  // Shown only where a system monitor is found.
  const TextView& bannerHintText() const { return *bannerHint_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fitSummary();

  MetricHeaderRow* header_;
  CoreGridView* grid_;
  TextView* summary_;
  QWidget* banner_;
  TextView* bannerText_;
  TextView* bannerHint_;
  // The summary's width in its natural font: it is fitted at every tick.
  TextWidths summaryWidths_;
};

}  // namespace tw
