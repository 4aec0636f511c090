/*
 * Lays out one column per core cluster and feeds each column its share of a flat, CPU-indexed load
 * list. setInputs() stores everything first, rebuilds the columns only if the clusters differ,
 * then calls apply(), which also runs when the context changes. Bars and clusters are matched by
 * index, so both lists must keep the same order.
 */
#include "ui/panel/CoreGridView.h"

#include <QHBoxLayout>
#include <QStringList>
#include <QVBoxLayout>
#include <cmath>

#include "ui/kit/AccessibleElement.h"
#include "ui/kit/TextView.h"
#include "ui/kit/ViewContext.h"
#include "ui/panel/ClusterBars.h"

namespace tw {
namespace {

// The range excludes its upper bound: 4 to 8 is four cores. A reversed range counts as 0, not as a
// negative number.
int coreCount(const CoreCluster& cluster) { return std::max(cluster.cores.upperBound - cluster.cores.lowerBound, 0); }

}  // namespace

CoreGridView::CoreGridView(const ViewContext* context, QWidget* parent) : QWidget(parent), context_(context) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(columnSpacing);
  row->setAlignment(Qt::AlignTop);
  setAccessibleName(QStringLiteral("Cores"));
  makeOneAccessibleElement(*this, QAccessible::Graphic);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Reduced motion is read from the context in apply(), so a change there has to reach the bars
  // without waiting for new loads.
  if (context_) connect(context_, &ViewContext::changed, this, [this] { apply(); });
}

std::vector<std::optional<double>> CoreGridView::clusterLoads(const CoreCluster& cluster,
                                                              const std::vector<std::optional<double>>& loads) {
  std::vector<std::optional<double>> result;
  for (int cpu = cluster.cores.lowerBound; cpu < cluster.cores.upperBound; ++cpu) {
    // Keeps one entry per CPU even where there is no load, so positions stay aligned with the
    // cores: a cluster from 2 to 6 with four loads gives loads 2 and 3, then two empty entries.
    if (cpu >= 0 && static_cast<std::size_t>(cpu) < loads.size())
      result.emplace_back(loads[static_cast<std::size_t>(cpu)]);
    else
      result.emplace_back(std::nullopt);
  }
  return result;
}

int CoreGridView::busyCount(const CoreCluster& cluster, const std::vector<std::optional<double>>& loads) {
  int busy = 0;
  for (const std::optional<double>& load : clusterLoads(cluster, loads)) {
    if (load && *load >= busyFrom) ++busy;
  }
  return busy;
}

QString CoreGridView::accessibilityValue(const std::vector<CoreCluster>& clusters,
                                         const std::vector<std::optional<double>>& loads) {
  QStringList parts;
  for (const CoreCluster& cluster : clusters) {
    parts
        << QStringLiteral("%1: %2 of %3 busy").arg(cluster.name).arg(busyCount(cluster, loads)).arg(coreCount(cluster));
  }
  return parts.join(QStringLiteral(", "));
}

void CoreGridView::setInputs(const std::vector<CoreCluster>& clusters, const std::vector<std::optional<double>>& loads,
                             const Style::AdaptiveColor& tint, std::optional<SparklineMotion> motion) {
  // Compared before the members are overwritten; afterwards the two would always be equal and the
  // columns never rebuilt.
  const bool newClusters = clusters != clusters_;
  clusters_ = clusters;
  loads_ = loads;
  tint_ = tint;
  motion_ = motion;
  // Keeping the columns for unchanged clusters lets the same bar widgets receive one sample after
  // another.
  if (newClusters) rebuild();
  apply();
}

void CoreGridView::rebuild() {
  auto* row = static_cast<QHBoxLayout*>(layout());
  while (QLayoutItem* item = row->takeAt(0)) {
    // A layout item does not own its widget, so both are deleted. The column takes its bars and
    // name with it as children, which leaves the pointers in bars_ dangling until the clear below.
    if (QWidget* column = item->widget()) delete column;
    delete item;
  }
  bars_.clear();
  for (const CoreCluster& cluster : clusters_) {
    auto* column = new QWidget(this);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(nameSpacing);
    auto* bars = new ClusterBars(context_, column);
    bars->setFixedHeight(barHeight);
    stack->addWidget(bars);
    auto* name = new TextView(cluster.name, Style::TextStyle::caption2, column);
    name->setTone(TextTone::secondary());
    stack->addWidget(name, 0, Qt::AlignHCenter);
    // Columns share the row by their core counts, so every bar comes out about as wide.
    row->addWidget(column, std::max(coreCount(cluster), 1));
    // Added in cluster order, which apply() relies on.
    bars_.push_back(bars);
  }
}

void CoreGridView::apply() {
  // Before the first sample the bars stand still; so they do with motion reduced.
  const bool animated = motion_ && !(context_ && context_->reduceMotion());
  // Without motion the bars are not animated, and 2 merely fills the argument.
  const double interval = motion_ ? motion_->interval : 2;
  for (std::size_t i = 0; i < clusters_.size() && i < bars_.size(); ++i)
    bars_[i]->setInputs(clusterLoads(clusters_[i], loads_), tint_, interval, animated);
  // Derived from the same loads as the bars, so what is read out matches what is drawn.
  setAccessibleDescription(accessibilityValue(clusters_, loads_));
}

}  // namespace tw
