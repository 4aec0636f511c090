#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "monitor/SystemMonitor.h"
#include "processes/AppGPUUsage.h"
#include "sampling/AlertLevel.h"
#include "sampling/GPUUsage.h"
#include "sampling/RingBuffer.h"
#include "ui/panel/SparklineMotion.h"

namespace tw {

class GPUAppsRow;
class MetricHeaderRow;
class TextView;
class ViewContext;

// The GPU's utilisation with its graph, the apps the driver's counters report (at most three,
// recent ones dimmed) and a warning line while the GPU alert is raised. Both rows keep their
// height when empty, so the panel does not change size as they come and go.
class GPUSectionView final : public QWidget {
  Q_OBJECT

 public:
  struct Fields {
    std::optional<GPUUsage> usage;
    RingBuffer<double> history{SystemMonitor::kHistoryCapacity};
    std::vector<AppGPUUsage> apps;
    AlertLevel alert = AlertLevel::none;
  };
  // An app's icon by its id; a null image when it has none.
  using IconLookup = std::function<QImage(const QString& appId)>;

  static constexpr int spacing = 4;

  GPUSectionView(const ViewContext* context, IconLookup icons, QWidget* parent = nullptr);

  void setFields(const Fields& fields, std::optional<SparklineMotion> motion);

  // "Reported app activity: A, B; recently: C", or "none right now" before the recent ones.
  static QString appsSummary(const std::vector<AppGPUUsage>& apps);
  static QString helpText();
  static QString warningText() { return QStringLiteral("Above 90% for over 2 minutes."); }
  // The app's own icon from the context's cache; a null image while it loads or when it has none,
  // so the app shows its name alone.
  static QImage ownIcon(const ViewContext* context, const QString& appId);

  const MetricHeaderRow& header() const { return *header_; }
  const GPUAppsRow& appsRow() const { return *apps_; }
  // Hidden, its room kept, while no alert is raised.
  const TextView& warning() const { return *warning_; }

 private:
  IconLookup icons_;
  MetricHeaderRow* header_;
  GPUAppsRow* apps_;
  TextView* warning_;
};

}  // namespace tw
