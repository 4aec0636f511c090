/*
 * Plays whole scenarios and renders what the status item and the panel's surfaces look like at the
 * end. The calm and busy tests read the monitor's final state, check its image and spoken label,
 * then pass it to renderStatusItem for pictures of the fallback window and the tray icon. A
 * separate sheet needs no scenario: it sets cards, rows and footprint bars side by side under
 * three view contexts.
 */
#include <gtest/gtest.h>

#include <QGridLayout>
#include <QLabel>
#include <QPainter>

#include "RenderHarness.h"
#include "ScenarioFixture.h"
#include "monitor/SystemMonitor.h"
#include "processes/AppUsageCollector.h"
#include "ui/kit/FootprintBar.h"
#include "ui/kit/Style.h"
#include "ui/kit/Surfaces.h"
#include "ui/kit/ViewContext.h"
#include "ui/panel/StatusWindow.h"
#include "ui/panel/TrayIconDrawing.h"

namespace tw {
namespace {

// Gathers the parts of the look from the monitor's latest state. lastLabelState() is dereferenced
// unchecked, so the scenario must have produced a label before this is called.
StatusItemLook lookOf(const SystemMonitor& monitor) {
  StatusItemLook look;
  look.image = monitor.menuBarImage();
  look.readings = monitor.lastLabelState()->readings;
  look.thermalAlert = monitor.lastLabelState()->thermalAlert;
  look.accessibilityLabel = monitor.menuBarAccessibilityLabel();
  return look;
}

void renderStatusItem(const SystemMonitor& monitor, const QString& name) {
  StatusWindow fallback;
  fallback.setLook(lookOf(monitor));
  test::renderAll(fallback.window(), QStringLiteral("panel"), QStringLiteral("fallback-window-") + name);
  for (const test::Appearance appearance : {test::Appearance::light, test::Appearance::dark}) {
    const QPalette palette = test::palette(appearance);
    // The icon is drawn at a size and at twice that size, for each appearance.
    for (const int side : {22, 44}) {
      QImage icon(side, side, QImage::Format_ARGB32_Premultiplied);
      // The background is the palette's window colour, so the icon's text colour is seen against
      // what it is meant to stand on.
      icon.fill(palette.color(QPalette::Window));
      QPainter painter(&icon);
      TrayIconDrawing{lookOf(monitor).readings, lookOf(monitor).thermalAlert, palette.color(QPalette::WindowText)}
          .paint(painter, QRectF(0, 0, side, side));
      // The painter must let go of the image before it is saved, and it would otherwise stay
      // active until the end of the loop body.
      painter.end();
      // The two-string arg call fills %1 and %2 in one go, so a percent sign in a name cannot be
      // taken for a placeholder; the size then fills %3.
      EXPECT_TRUE(test::saveArtifact(
          icon, "panel", QStringLiteral("tray-%1-%2-%3px.png").arg(name, test::name(appearance)).arg(side)));
    }
  }
}

TEST(ScenarioRenderTest, TheCalmDeskDrawsATemplatePicture) {
  ASSERT_TRUE(test::fontsResolve());
  test::ScenarioFixture calm(QStringLiteral("panel-calm"));
  const SystemMonitor& monitor = calm.monitor();
  // A fatal check, because the next line dereferences the image.
  ASSERT_TRUE(monitor.menuBarImage());
  // A template image leaves its colour to the system, which suits a state without alerts; the busy
  // desk below must not be one.
  EXPECT_TRUE(monitor.menuBarImage()->isTemplate());
  EXPECT_EQ(monitor.menuBarAccessibilityLabel(), "CPU 8%, GPU unavailable, RAM 41% used");
  ASSERT_TRUE(calm.collector().snapshot());
  // A lower bound, so a scenario may gain programs without breaking the test.
  EXPECT_GE(calm.collector().snapshot()->groups.size(), 3u);
  renderStatusItem(monitor, QStringLiteral("calm"));
}

TEST(ScenarioRenderTest, TheBusyDeskComposesItsAlerts) {
  ASSERT_TRUE(test::fontsResolve());
  test::ScenarioFixture busy(QStringLiteral("panel-busy"));
  const SystemMonitor& monitor = busy.monitor();
  ASSERT_TRUE(monitor.menuBarImage());
  EXPECT_FALSE(monitor.menuBarImage()->isTemplate());
  // A long run on battery; the runaway encoder marks the CPU reading; pressure warns; it is hot.
  EXPECT_EQ(monitor.menuBarAccessibilityLabel().toStdString(),
            "CPU 86%, very high, needs attention, GPU unavailable, RAM 83% used, memory pressure elevated, "
            "Computer is hot");
  // The label alone does not prove that a program was singled out, so the collector's notices are
  // checked too.
  EXPECT_FALSE(busy.collector().attentionNotices().empty());
  ASSERT_TRUE(busy.collector().snapshot());
  EXPECT_GE(busy.collector().snapshot()->groups.size(), 6u);
  renderStatusItem(monitor, QStringLiteral("busy"));
}

// One column of surfaces and footprint bars under one view context.
QWidget* surfaceColumn(const QString& title, ViewContext& context, const MemoryUsageSnapshot& snapshot) {
  // Returned without a parent; the caller's layout takes ownership when the column is added to the
  // sheet.
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setSpacing(10);
  auto* heading = new QLabel(title);
  heading->setFont(Style::font(Style::TextStyle::headline, *heading));
  layout->addWidget(heading);
  const auto fill = Style::color(Style::PaletteColor::cardFill);
  // Puts a labelled surface of fixed size into the column. Every view keeps to 220 by 44, the
  // width of the bars below, so the columns line up.
  const auto add = [&layout, &context](SurfaceView::Surface surface, const QString& text) {
    auto* view = new SurfaceView(std::move(surface), &context);
    auto* inner = new QVBoxLayout(view);
    inner->setContentsMargins(12, 10, 12, 10);
    auto* label = new QLabel(text);
    label->setFont(Style::font(Style::TextStyle::callout, *label));
    inner->addWidget(label);
    view->setFixedSize(220, 44);
    layout->addWidget(view);
  };
  // The two trailing optionals are the border and the tint. The next two cards set one each, so
  // their effects can be told apart.
  add(CardSurface{12, fill, std::nullopt, std::nullopt}, QStringLiteral("Card"));
  add(CardSurface{12, fill, Style::color(Style::NamedColor::orange), std::nullopt},
      QStringLiteral("Card with its own border"));
  add(CardSurface{12, fill, std::nullopt, Style::adaptive(QColor(255, 149, 0, 36), QColor(255, 159, 10, 56))},
      QStringLiteral("Card with a tint"));
  add(RowSurface{10, false}, QStringLiteral("Row"));
  add(RowSurface{10, true}, QStringLiteral("Row under the pointer"));
  for (std::size_t i = 0; i < snapshot.groups.size(); ++i) {
    auto* bar = new FootprintBar(&context);
    // The flag is set for index 2 alone, which is the "half, partial" group in the test below;
    // reordering the groups there would mark another bar.
    bar->setFraction(FootprintBar::fraction(snapshot.groups[i], snapshot), i == 2);
    bar->setFixedWidth(220);
    layout->addWidget(bar);
  }
  return column;
}

TEST(ScenarioRenderTest, ASheetOfSurfacesAndFootprintBars) {
  ASSERT_TRUE(test::fontsResolve());
  // An unsigned 64-bit constant, because 16 * GB is 2^34 and would not fit in 32 bits.
  constexpr std::uint64_t GB = 1ull << 30;
  MemoryUsageSnapshot snapshot;
  // The edge cases of a bar: the largest group, a single byte beside 16 GB, exactly half, a real
  // zero, and a footprint that is not known, which is distinct from zero.
  for (const auto& [id, footprint] : std::vector<std::pair<QString, std::optional<std::uint64_t>>>{
           {"largest", 16 * GB}, {"one byte", 1}, {"half, partial", 8 * GB}, {"zero", 0}, {"none", std::nullopt}}) {
    MemoryUsageSnapshot::Group group;
    group.app = AppIdentity{id, id};
    group.footprint = footprint;
    snapshot.groups.push_back(group);
  }
  // The contexts are declared before the sheet, so they are destroyed after the widgets that point
  // to them. Reduced motion is set on all three, which leaves flatness and contrast as the
  // differences between columns.
  ViewContext material;
  material.setReduceMotion(true);
  ViewContext flat;
  flat.setFlatSurfaces(true);
  flat.setReduceMotion(true);
  ViewContext contrast;
  contrast.setIncreasedContrast(true);
  contrast.setReduceMotion(true);
  QWidget sheet;
  auto* layout = new QHBoxLayout(&sheet);
  layout->addWidget(surfaceColumn(QStringLiteral("Not flat"), material, snapshot));
  layout->addWidget(surfaceColumn(QStringLiteral("Flat"), flat, snapshot));
  layout->addWidget(surfaceColumn(QStringLiteral("Increased contrast"), contrast, snapshot));
  sheet.setAutoFillBackground(true);
  sheet.adjustSize();
  const auto renders = test::renderAll(sheet, QStringLiteral("panel"), QStringLiteral("surfaces"));
  EXPECT_EQ(renders.size(), 4u);
}

}  // namespace
}  // namespace tw
