#include <gtest/gtest.h>

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>
#include <tuple>

#include "RenderHarness.h"
#include "ScenarioFixture.h"
#include "monitor/SystemMonitor.h"
#include "platform/fake/FakePlatform.h"
#include "settings/Settings.h"
#include "ui/kit/Style.h"
#include "ui/kit/ViewContext.h"
#include "ui/panel/CPUSectionView.h"
#include "ui/panel/GPUSectionView.h"
#include "ui/panel/PanelSnapshot.h"
#include "ui/panel/Sparkline.h"

namespace tw {
namespace {

// The panel gives each half of its top row 337.5 points.
constexpr int kColumnWidth = 338;

// Two performance levels: 6 cores in one cluster, 4 in another.
std::vector<CoreCluster> twoClusters() {
  return CoreCluster::layout(
      {CoreType{QStringLiteral("Performance"), 6, 6}, CoreType{QStringLiteral("Efficiency"), 4, 4}}, 10);
}

// The section on the window colour with a little room around it, rendered light and dark.
void render(QWidget* view, const QString& name) {
  QWidget backdrop;
  backdrop.setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(&backdrop);
  layout->setContentsMargins(12, 10, 12, 10);
  // Fixed to the column's width as in the panel, so wrapped lines are measured at that width.
  view->setFixedWidth(kColumnWidth);
  layout->addWidget(view);
  backdrop.setFixedWidth(kColumnWidth + 24);
  backdrop.adjustSize();
  EXPECT_EQ(test::renderAll(backdrop, QStringLiteral("panel"), name).size(), 4u);
}

SparklineMotion motionOf(const test::ScenarioFixture& scenario, const PanelSnapshot& snapshot) {
  return {snapshot.uptime.value_or(0), static_cast<double>(rawValue(scenario.settings().updateInterval()))};
}

PanelSnapshot snapshotOf(const test::ScenarioFixture& scenario) {
  return PanelSnapshot::take(scenario.monitor(), scenario.platform().manualClock().now());
}

CPUSectionView::Fields cpuFields(const PanelSnapshot& s, std::vector<CoreCluster> clusters) {
  CPUSectionView::Fields fields;
  fields.usage = s.cpu;
  fields.history = s.cpuHistory;
  fields.clusters = std::move(clusters);
  fields.coreLoads = s.coreLoads;
  fields.busyCores = s.busyCores;
  fields.alert = s.cpuAlert;
  fields.sustainedFor = s.cpuSustainedFor;
  fields.sustainedCores = s.cpuSustainedCores;
  fields.onBattery = s.onBattery;
  return fields;
}

void renderCPU(const CPUSectionView::Fields& fields, std::optional<SparklineMotion> motion, const QString& name) {
  ViewContext context;
  context.setReduceMotion(true);
  auto* section = new CPUSectionView(&context);
  section->setFields(fields, motion);
  render(section, name);
}

TEST(CPUGPURenderTest, TheCPUSectionBeforeTheFirstReadingCalmWarningAndCritical) {
  ASSERT_TRUE(test::fontsResolve());
  CPUSectionView::Fields before;
  before.clusters = twoClusters();
  renderCPU(before, std::nullopt, QStringLiteral("cpu-before-first-reading"));

  test::ScenarioFixture calm(QStringLiteral("panel-calm"));
  const PanelSnapshot quiet = snapshotOf(calm);
  ASSERT_EQ(quiet.coreLoads.size(), 10u);
  EXPECT_EQ(quiet.cpuAlert, AlertLevel::none);
  renderCPU(cpuFields(quiet, twoClusters()), motionOf(calm, quiet), QStringLiteral("cpu-calm"));

  test::ScenarioFixture busy(QStringLiteral("panel-busy"));
  const PanelSnapshot hard = snapshotOf(busy);
  ASSERT_EQ(hard.cpuAlert, AlertLevel::critical);
  ASSERT_TRUE(hard.onBattery);
  renderCPU(cpuFields(hard, twoClusters()), motionOf(busy, hard), QStringLiteral("cpu-critical-on-battery"));
  // The same load two and a half minutes in, on mains power.
  CPUSectionView::Fields warning = cpuFields(hard, twoClusters());
  warning.alert = AlertLevel::warning;
  warning.sustainedFor = 150;
  warning.onBattery = false;
  renderCPU(warning, motionOf(busy, hard), QStringLiteral("cpu-warning"));
}

// A rounded square of colour standing in for an app's icon.
QImage iconOf(QColor color) {
  QImage icon(28, 28, QImage::Format_ARGB32_Premultiplied);
  icon.fill(Qt::transparent);
  QPainter painter(&icon);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(color);
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(QRectF(1, 1, 26, 26), 6, 6);
  return icon;
}

GPUSectionView::Fields gpuFields(const PanelSnapshot& s) { return {s.gpu, s.gpuHistory, s.gpuApps, s.gpuAlert}; }

TEST(CPUGPURenderTest, TheGPUSectionWithAppsAndWarningAndWithNone) {
  ASSERT_TRUE(test::fontsResolve());
  // Two apps on the GPU and one that stopped a few seconds ago, the GPU above 90 % for minutes.
  test::ScenarioFixture gpu(QStringLiteral("panel-gpu"));
  const PanelSnapshot busy = snapshotOf(gpu);
  ASSERT_EQ(busy.gpuApps.size(), 3u);
  EXPECT_TRUE(busy.gpuApps[2].isRecent);
  EXPECT_EQ(busy.gpuAlert, AlertLevel::warning);
  // The photo editor has an icon, the game none (its name stands alone), the browser one.
  const auto icons = [](const QString& id) {
    if (id == "org.darktable.darktable") return iconOf(QColor(45, 106, 168));
    if (id == "firefox-esr") return iconOf(QColor(230, 120, 40));
    return QImage();
  };
  ViewContext context;
  context.setReduceMotion(true);
  auto* busySection = new GPUSectionView(&context, icons);
  busySection->setFields(gpuFields(busy), motionOf(gpu, busy));
  render(busySection, QStringLiteral("gpu-three-apps-warning"));

  test::ScenarioFixture calm(QStringLiteral("panel-calm"));
  const PanelSnapshot quiet = snapshotOf(calm);
  EXPECT_TRUE(quiet.gpuApps.empty());
  auto* idleSection = new GPUSectionView(&context, icons);
  idleSection->setFields(gpuFields(quiet), motionOf(calm, quiet));
  render(idleSection, QStringLiteral("gpu-none"));
}

TEST(CPUGPURenderTest, StillAndFlowingSparklines) {
  ASSERT_TRUE(test::fontsResolve());
  test::ScenarioFixture busy(QStringLiteral("panel-busy"));
  const PanelSnapshot hard = snapshotOf(busy);
  ASSERT_FALSE(hard.cpuHistory.values().empty());
  // The scenario holds its load; a history that moves shows the smoothing, one not yet full
  // shows the still graph starting part-way across.
  RingBuffer<double> moving(SystemMonitor::kHistoryCapacity);
  for (int i = 0; i < 150; ++i)
    moving.append(0.45 + 0.4 * std::sin(i / 6.0) * ((i % 9) / 8.0) + (i % 23 == 0 ? 0.3 : 0));
  RingBuffer<double> starting(SystemMonitor::kHistoryCapacity);
  for (int i = 0; i < 60; ++i) starting.append(i % 10 < 5 ? 0.2 : 0.7);
  ViewContext context;
  context.setReduceMotion(true);
  auto* sheet = new QWidget;
  auto* layout = new QVBoxLayout(sheet);
  layout->setContentsMargins(0, 0, 0, 0);
  const std::vector<std::tuple<QString, RingBuffer<double>, AlertLevel>> histories{
      {QStringLiteral("busy CPU"), hard.cpuHistory, hard.cpuAlert},
      {QStringLiteral("moving"), moving, AlertLevel::none},
      {QStringLiteral("60 of 150 samples"), starting, AlertLevel::warning}};
  for (const bool flowing : {false, true}) {
    for (const auto& [title, history, alert] : histories) {
      auto* graph = new Sparkline(&context);
      graph->setHistory(history);
      graph->setTint(Style::alertColor(alert));
      graph->setMotion(flowing ? std::optional(motionOf(busy, hard)) : std::nullopt);
      layout->addWidget(
          new QLabel((flowing ? QStringLiteral("Flowing, last minute: ") : QStringLiteral("Still: ")) + title));
      layout->addWidget(graph);
    }
  }
  render(sheet, QStringLiteral("sparklines"));
}

}  // namespace
}  // namespace tw
