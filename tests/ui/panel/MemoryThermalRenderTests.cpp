/*
 * Renders the panel's memory section and thermal row to named pictures and checks the layout each
 * picks for its readings. The scenario fixtures supply monitor readings, which the tests copy and
 * change one aspect at a time before handing them to a fresh widget. A Backdrop then lays the
 * widget out at a fixed width and passes it to the shared render harness, which must return four
 * renders for each name. The help popover is the exception: it is opened by a click and rendered
 * directly.
 */
#include <gtest/gtest.h>

#include <QVBoxLayout>

#include "RenderHarness.h"
#include "ScenarioFixture.h"
#include "monitor/SystemMonitor.h"
#include "ui/kit/Glyphs.h"
#include "ui/kit/Popover.h"
#include "ui/kit/ViewContext.h"
#include "ui/panel/MemorySectionView.h"
#include "ui/panel/ThermalRow.h"

namespace tw {
namespace {

// Unsigned 64-bit, so that products such as 7 GiB don't overflow 32 bits.
constexpr std::uint64_t GiB = 1ull << 30;
// The memory band spans both panel columns; the thermal row sits in the right one.
constexpr int sectionWidth = 692;
constexpr int columnWidth = 338;

// The view on the window colour with a little room around it, as the panel shows it.
class Backdrop {
 public:
  // The layout makes the view a child of widget_, which deletes it, so the view must come from new
  // and must not be deleted by the caller.
  explicit Backdrop(QWidget* view, int width) {
    widget_.setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(&widget_);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addWidget(view);
    // The side margins of 12 each are added back, so the view gets exactly the width asked for:
    // 692 makes a backdrop of 716.
    widget_.setFixedWidth(width + 24);
    widget_.adjustSize();
  }

  std::vector<test::Render> render(const QString& name) {
    return test::renderAll(widget_, QStringLiteral("panel"), name);
  }

 private:
  QWidget widget_;
};

// The context is declared before the backdrop, so the section, which holds a pointer to it, is
// destroyed first. The compact layout is expected exactly when there is a reading.
void renderMemory(const std::optional<MemoryStats>& memory, const SystemMonitor& monitor, const QString& name) {
  ViewContext context;
  context.setReduceMotion(true);
  auto* section = new MemorySectionView(&context);
  section->setValues(memory, monitor.memoryHistory(), monitor.swapActivity(), true);
  EXPECT_EQ(section->showsCompactLayout(), memory.has_value()) << name.toStdString();
  Backdrop backdrop(section, sectionWidth);
  EXPECT_EQ(backdrop.render(name).size(), 4u);
}

TEST(MemoryThermalRenderTest, TheMemorySectionCompactAndBeforeTheFirstReading) {
  ASSERT_TRUE(test::fontsResolve());
  test::ScenarioFixture calm(QStringLiteral("panel-calm"));
  test::ScenarioFixture busy(QStringLiteral("panel-busy"));
  ASSERT_TRUE(calm.monitor().memory());
  ASSERT_TRUE(busy.monitor().memory());
  renderMemory(calm.monitor().memory(), calm.monitor(), QStringLiteral("memory-compact-normal"));

  // The kernel here does not say what apps have freed; a reading that does shows the line.
  MemoryStats warning = *busy.monitor().memory();
  // The picture's name promises this pressure, so a scenario that no longer yields it stops the
  // test here.
  ASSERT_EQ(warning.pressure, MemoryPressure::warning);
  // 1.4 GiB; multiplying before dividing keeps the integer loss below one byte.
  warning.breakdown.freed = GiB * 7 / 5;
  renderMemory(warning, busy.monitor(), QStringLiteral("memory-compact-warning-freed"));

  MemoryStats unknown = *calm.monitor().memory();
  unknown.pressure = MemoryPressure::unknown;
  renderMemory(unknown, calm.monitor(), QStringLiteral("memory-compact-unknown"));

  ViewContext context;
  context.setReduceMotion(true);
  auto* section = new MemorySectionView(&context);
  // Built by hand because renderMemory would pass along the history and swap activity of a monitor
  // that already has readings.
  section->setValues(std::nullopt, RingBuffer<double>(150), std::nullopt, true);
  Backdrop backdrop(section, sectionWidth);
  EXPECT_EQ(backdrop.render(QStringLiteral("memory-full-before-reading")).size(), 4u);
}

ThermalRowValues busyThermal(const SystemMonitor& monitor) {
  ThermalRowValues values;
  values.state = monitor.thermalState().value_or(ThermalState::unknown);
  values.celsius = 91.6;
  values.fanRPM = std::vector<std::optional<double>>{4200.4, 4611.7};
  return values;
}

// The width is both pinned on the row and given to the backdrop. The row is read again after
// rendering, while the backdrop that owns it is still alive.
void renderThermal(const ThermalRowValues& values, int width, bool wide, const QString& name) {
  auto* row = new ThermalRow;
  row->setValues(values);
  row->setFixedWidth(width);
  Backdrop backdrop(row, width);
  EXPECT_EQ(backdrop.render(name).size(), 4u);
  // The variant is chosen when the row gets its width, as the render lays it out.
  EXPECT_EQ(row->isWide(), wide) << name.toStdString();
}

TEST(MemoryThermalRenderTest, TheThermalRowWideNarrowInFahrenheitAndWithStaleFans) {
  ASSERT_TRUE(test::fontsResolve());
  test::ScenarioFixture busy(QStringLiteral("panel-busy"));
  ASSERT_EQ(busy.monitor().thermalState(), ThermalState::serious);
  const ThermalRowValues values = busyThermal(busy.monitor());

  ThermalRow measure;
  measure.setValues(values);
  // A little more than the narrow variant needs; the assertion below makes sure it is still too
  // little for the wide one, whatever the font measures.
  const int narrow = measure.idealWidth(false) + 4;
  ASSERT_LT(narrow, measure.idealWidth(true));
  renderThermal(values, columnWidth, true, QStringLiteral("thermal-wide"));
  renderThermal(values, narrow, false, QStringLiteral("thermal-narrow"));

  ThermalRowValues fahrenheit = values;
  fahrenheit.unit = TemperatureUnit::fahrenheit;
  renderThermal(fahrenheit, columnWidth, true, QStringLiteral("thermal-fahrenheit"));

  ThermalRowValues stale = values;
  stale.celsius.reset();
  // Two fans that are present but have no reading, which differs from an empty list and from a fan
  // at 0.
  stale.fanRPM = std::vector<std::optional<double>>{std::nullopt, std::nullopt};
  renderThermal(stale, columnWidth, true, QStringLiteral("thermal-stale"));

  // A desktop without thermal zones: the die sensors and fans, no state.
  ThermalRowValues stateless = values;
  // No state at all, unlike ThermalState::unknown, which busyThermal fills in when the monitor has
  // none.
  stateless.state.reset();
  stateless.celsius = 48.2;
  stateless.fanRPM = std::vector<std::optional<double>>{812, 1034, 1507};
  renderThermal(stateless, columnWidth, true, QStringLiteral("thermal-no-state"));

  // A board chip with seven headers and an embedded controller with two: the first fans that fit.
  ThermalRowValues manyFans = stateless;
  // Nine entries, five of them at 0. The width that holds three fans in the wide variant is
  // expected to fall back to the narrow one here.
  manyFans.fanRPM = std::vector<std::optional<double>>{1180, 874, 0, 0, 1420, 0, 0, 2115, 0};
  renderThermal(manyFans, columnWidth, false, QStringLiteral("thermal-many-fans"));
}

TEST(MemoryThermalRenderTest, TheThermalHelpPopover) {
  ASSERT_TRUE(test::fontsResolve());
  test::ScenarioFixture busy(QStringLiteral("panel-busy"));
  ThermalRow row;
  row.setValues(busyThermal(busy.monitor()));
  // No backdrop lays this row out, so it gets its size by hand before the click.
  row.resize(columnWidth, row.sizeHint().height());
  row.helpButton().click();
  ASSERT_TRUE(row.showsHelp());
  Popover* popover = row.helpPopover();
  ASSERT_NE(popover, nullptr);
  EXPECT_EQ(test::renderAll(*popover, QStringLiteral("panel"), QStringLiteral("thermal-help")).size(), 4u);
  popover->hide();
}

}  // namespace
}  // namespace tw
