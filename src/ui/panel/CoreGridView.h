#pragma once

#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "sampling/CoreCluster.h"
#include "ui/kit/Style.h"
#include "ui/panel/SparklineMotion.h"

namespace tw {

class ClusterBars;
class ViewContext;

// One column per core cluster: the cluster's bars, 26 high, over its name. The bars glide while the
// panel hands out motion (and motion is not reduced); before the first sample they stand still.
// One accessible element, "Cores", valued "<name>: <busy> of <count> busy" per cluster.
class CoreGridView final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int barHeight = 26;
  static constexpr int columnSpacing = 10;
  static constexpr int nameSpacing = 3;
  static constexpr double busyFrom = 0.5;

  explicit CoreGridView(const ViewContext* context, QWidget* parent = nullptr);

  void setInputs(const std::vector<CoreCluster>& clusters, const std::vector<std::optional<double>>& loads,
                 const Style::AdaptiveColor& tint, std::optional<SparklineMotion> motion);

  // The loads of the cluster's CPUs in order; absent for a CPU beyond the loads or offline.
  static std::vector<std::optional<double>> clusterLoads(const CoreCluster& cluster,
                                                         const std::vector<std::optional<double>>& loads);
  // How many of the cluster's CPUs have a load of 0.5 or more; a CPU without a load never counts.
  static int busyCount(const CoreCluster& cluster, const std::vector<std::optional<double>>& loads);
  static QString accessibilityValue(const std::vector<CoreCluster>& clusters,
                                    const std::vector<std::optional<double>>& loads);

  const std::vector<ClusterBars*>& bars() const { return bars_; }

 private:
  void rebuild();
  void apply();

  const ViewContext* context_;
  std::vector<CoreCluster> clusters_;
  std::vector<std::optional<double>> loads_;
  Style::AdaptiveColor tint_;
  std::optional<SparklineMotion> motion_;
  std::vector<ClusterBars*> bars_;
};

}  // namespace tw
