/*
 * Checks the memory section of the panel from its parts up to the whole. Static helpers are tested
 * on figures with known results: legend rows, captions and bar widths. The widgets are then given
 * the same kinds of figures and read back through accessible names, tool tips and size hints. The
 * last two tests put a complete section together and use shown() to see which parts it displays,
 * before the first reading and in each layout.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <QStringList>

#include "ui/kit/TextView.h"
#include "ui/kit/ViewContext.h"
#include "ui/panel/MemoryBar.h"
#include "ui/panel/MemoryLegend.h"
#include "ui/panel/MemorySectionView.h"
#include "ui/panel/MemorySegment.h"
#include "ui/panel/PressureBadge.h"
#include "ui/panel/RAMUsedFigure.h"
#include "ui/panel/Sparkline.h"
#include "ui/panel/SwapLines.h"

namespace tw {
namespace {

constexpr std::uint64_t GiB = 1ull << 30;
using enum MemorySegment;

TEST(MemoryLegendTest, RowsCutTheSegmentsInOrder) {
  // The five segments keep their order and are cut after every given number of columns, with a
  // shorter last row where they don't divide evenly: 2 gives 2, 2 and 1. Zero and negative counts
  // act as one column.
  const std::vector<std::pair<int, std::vector<std::vector<MemorySegment>>>> cases{
      {3, {{app, wired, compressed}, {other, cachedFiles}}},
      {2, {{app, wired}, {compressed, other}, {cachedFiles}}},
      {0, {{app}, {wired}, {compressed}, {other}, {cachedFiles}}},
      {-1, {{app}, {wired}, {compressed}, {other}, {cachedFiles}}},
      {5, {{app, wired, compressed, other, cachedFiles}}},
  };
  for (const auto& [columns, rows] : cases) EXPECT_EQ(MemoryLegend::rows(columns), rows) << columns << " columns";
}

TEST(MemoryLegendTest, TheFreedLineAppearsOnceItWritesAsMoreThanNothing) {
  // 0.05 GB is 53687091.2 bytes: one byte under writes "0.0 GB", the next byte "0.1 GB".
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  const QLocale german(QLocale::German, QLocale::Germany);
  const std::vector<std::tuple<std::optional<std::uint64_t>, QLocale, std::optional<QString>>> cases{
      {std::nullopt, english, std::nullopt},
      {0, english, std::nullopt},
      {53687091, english, std::nullopt},
      {53687092, english, "App includes 0.1 GB apps have freed; the system takes it back when it needs room."},
      {53687091, german, std::nullopt},
      {GiB * 3 / 2, german, "App includes 1,5 GB apps have freed; the system takes it back when it needs room."},
  };
  for (const auto& [freed, locale, caption] : cases) {
    MemoryBreakdown breakdown;
    breakdown.freed = freed;
    EXPECT_EQ(MemoryLegend::freedCaption(breakdown, locale), caption)
        << freed.value_or(0) << " bytes in " << locale.name().toStdString();
  }
}

TEST(MemoryLegendTest, OtherIsPurgeableAndReservedAndExplainsBoth) {
  MemoryBreakdown breakdown;
  breakdown.purgeable = GiB / 5;
  breakdown.reserved = GiB / 2;
  // "Other" has no figure of its own in the breakdown; it is the sum of purgeable and reserved,
  // here 0.2 and 0.5 GB.
  EXPECT_EQ(bytes(other, breakdown), GiB / 5 + GiB / 2);
  const QString caption = MemoryLegend::otherCaption(breakdown, QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(caption.toStdString(),
            "0.2 GB of purgeable app caches the system can discard instantly, and 0.5 GB the system reserves at "
            "startup. System Monitor counts both in Memory Used without listing them.");
  // help() is given no locale here, so this matches only while the default locale writes decimals
  // as English does.
  EXPECT_EQ(help(other, breakdown), caption);
}

TEST(MemoryLegendTest, EachCellIsOneElementWithItsHelpAndTheFreedLineFollowsTheFigure) {
  MemoryBreakdown breakdown;
  breakdown.app = 4 * GiB;
  breakdown.wired = GiB;
  breakdown.cachedFiles = 2 * GiB;
  MemoryLegend legend(3);
  legend.setBreakdown(breakdown);
  ASSERT_EQ(legend.cells().size(), 5u);
  // The names follow the order of allMemorySegments, which the loop uses to find the matching
  // help. Compressed and Other were left unset and appear as "0.0 GB".
  const std::vector<QString> names{"App 4.0 GB", "Wired 1.0 GB", "Compressed 0.0 GB", "Other 0.0 GB", "Cached 2.0 GB"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(legend.cells()[i]->accessibleName(), names[i]);
    EXPECT_EQ(legend.cells()[i]->toolTip(), help(allMemorySegments[i], breakdown));
    EXPECT_EQ(legend.cells()[i]->accessibleDescription(), legend.cells()[i]->toolTip());
  }
  EXPECT_EQ(legend.cells()[1]->toolTip(), "Kept in RAM by the system; can't be compressed or moved.");
  // isHidden() tells whether the line itself was hidden. The legend is never shown in this test,
  // so isVisible() would be false either way.
  EXPECT_TRUE(legend.freedLine().isHidden());
  breakdown.freed = GiB;
  // The same legend is given a second breakdown, so the line has to appear on an update and not
  // just on the first call.
  legend.setBreakdown(breakdown);
  EXPECT_FALSE(legend.freedLine().isHidden());
  EXPECT_EQ(legend.freedLine().text(), MemoryLegend::freedCaption(breakdown));
}

TEST(MemoryBarTest, SegmentsAreClampedOneByOneAndATotalOfZeroDrawsNothing) {
  MemoryBreakdown breakdown;
  breakdown.app = 8 * GiB;
  breakdown.wired = 2 * GiB;
  breakdown.compressed = GiB;
  breakdown.purgeable = GiB / 2;
  breakdown.reserved = GiB / 2;
  breakdown.cachedFiles = 4 * GiB;
  // Widths are 200 times a segment's share of the total. With 16 GiB, app is 8/16 or 100, and
  // other is 0.5 + 0.5 GiB or 12.5. With 4 GiB, app would be 400 and is cut to 200, while the rest
  // keep their own widths, so together they exceed the bar. All results are exact in binary, so
  // plain equality holds.
  const std::vector<std::tuple<std::uint64_t, std::vector<double>>> cases{
      {16 * GiB, {100, 25, 12.5, 12.5, 50}},
      {4 * GiB, {200, 100, 50, 50, 200}},  // app alone is more than the total: cut at the full width
      {0, {0, 0, 0, 0, 0}},
  };
  for (const auto& [total, widths] : cases)
    EXPECT_EQ(MemoryBar::segmentWidths(breakdown, total, 200), widths) << total << " bytes";
}

TEST(RAMUsedFigureTest, UsedLeavesCachedFilesOutAndATotalOfZeroIsNoPercent) {
  MemoryStats memory;
  memory.total = 16 * GiB;
  memory.breakdown.app = 5 * GiB;
  memory.breakdown.wired = GiB;
  memory.breakdown.compressed = GiB;
  memory.breakdown.purgeable = GiB / 2;
  memory.breakdown.reserved = GiB / 2;
  memory.breakdown.cachedFiles = 6 * GiB;
  // Used is 5 + 1 + 1 + 0.5 + 0.5 = 8 GiB; the 6 GiB of cached files would make it 14. Of 16 GiB
  // that is 50%.
  EXPECT_EQ(RAMUsedFigure::of(memory).accessibleLabel(), "RAM used 8.0 GB of 16.0 GB, 50%");
  memory.total = 0;
  // A total of zero gives 0%, without a division, while the used figure is still written out.
  EXPECT_EQ(RAMUsedFigure::of(memory).accessibleLabel(), "RAM used 8.0 GB of 0.0 GB, 0%");
  memory.total = 16 * GiB;
  RAMHeaderValue header;
  header.setMemory(memory);
  RAMUsedLine line;
  line.setMemory(memory);
  EXPECT_EQ(header.accessibleName(), "RAM used 8.0 GB of 16.0 GB, 50%");
  EXPECT_EQ(line.accessibleName(), header.accessibleName());
  EXPECT_GT(header.sizeHint().width(), 0);
  EXPECT_GT(line.sizeHint().width(), header.sizeHint().width());
  // New figures are measured again, as a new view measures them.
  memory.total = 128 * GiB;
  memory.breakdown.app = 100 * GiB;
  header.setMemory(memory);
  line.setMemory(memory);
  // Fresh widgets serve as the measure, since sizes in pixels depend on the fonts. A size hint
  // kept from the shorter figures would differ from theirs.
  RAMHeaderValue freshHeader;
  freshHeader.setMemory(memory);
  RAMUsedLine freshLine;
  freshLine.setMemory(memory);
  EXPECT_EQ(header.sizeHint(), freshHeader.sizeHint());
  EXPECT_EQ(line.sizeHint(), freshLine.sizeHint());
}

TEST(PressureBadgeTest, EachPressureHasItsWordSymbolAndColour) {
  using Style::NamedColor;
  const std::vector<std::tuple<MemoryPressure, QString, QString, TextTone>> cases{
      {MemoryPressure::normal, "Normal", "checkmark.circle.fill", TextTone::of(NamedColor::green)},
      {MemoryPressure::warning, "Elevated", "exclamationmark.triangle.fill", TextTone::of(NamedColor::orange)},
      {MemoryPressure::critical, "Critical", "exclamationmark.octagon.fill", TextTone::of(NamedColor::red)},
      {MemoryPressure::unknown, "Unknown", "questionmark.circle", TextTone::secondary()},
  };
  // One badge goes through all the pressures, so each call must replace the name left by the one
  // before.
  PressureBadge badge;
  for (const auto& [pressure, word, symbol, tone] : cases) {
    EXPECT_EQ(PressureBadge::word(pressure), word);
    EXPECT_EQ(PressureBadge::symbol(pressure), symbol);
    EXPECT_TRUE(PressureBadge::pressureTone(pressure) == tone) << word.toStdString();
    badge.setPressure(pressure);
    EXPECT_EQ(badge.accessibleName(), "Memory pressure " + word);
  }
}

TEST(SwapLinesTest, MissingFiguresReadAsDashAndMeasuring) {
  SwapLines lines;
  // The two missing values read differently: no usage gives a dash, no activity gives "measuring".
  lines.setSwap(std::nullopt, std::nullopt);
  EXPECT_EQ(lines.occupiedLine().text(), "Swap occupied \u2013 on disk");
  EXPECT_EQ(lines.activityLine().text(), "Swap activity: measuring\u2026");
  // The first number of SwapUsage is the one written as occupied; the 8 GiB don't appear in the
  // line.
  lines.setSwap(SwapUsage{3 * GiB, 8 * GiB}, SwapActivity::Reading{300, 0, 0});
  EXPECT_EQ(lines.occupiedLine().text(), "Swap occupied 3.0 GB on disk");
  EXPECT_EQ(lines.activityLine().text(), SwapActivity::summaryText(SwapActivity::Reading{300, 0, 0}));
}

// Collects the descendants of one type that would be visible if root were shown. These sections
// are never shown, so isVisible() would be false for every child; isVisibleTo() looks just at the
// hiding done below root.
template <typename View>
std::vector<const View*> shown(const QWidget& root) {
  std::vector<const View*> views;
  for (const View* view : root.findChildren<View*>())
    if (view->isVisibleTo(&root)) views.push_back(view);
  return views;
}

TEST(MemorySectionViewTest, BeforeTheFirstReadingOnlyTheHeaderTheDashAndTheGraphShow) {
  ViewContext context;
  MemorySectionView section(&context);
  section.setValues(std::nullopt, RingBuffer<double>(150), std::nullopt, true);
  // The compact layout was asked for in the last argument, but without a reading the section keeps
  // the full one.
  EXPECT_FALSE(section.showsCompactLayout());
  EXPECT_TRUE(shown<PressureBadge>(section).empty());
  EXPECT_TRUE(shown<MemoryBar>(section).empty());
  EXPECT_TRUE(shown<MemoryLegend>(section).empty());
  EXPECT_TRUE(shown<SwapLines>(section).empty());
  EXPECT_EQ(shown<Sparkline>(section).size(), 1u);
  QStringList texts;
  for (const TextView* text : shown<TextView>(section)) texts << text->text();
  // Compared as a list, so the order in which the child texts are found counts as well as their
  // wording.
  EXPECT_EQ(texts, QStringList({"Memory", "RAM used \u2013"}));
}

TEST(MemorySectionViewTest, AReadingIsCompactWhenAskedAndATotalOfZeroReadsNoPercent) {
  ViewContext context;
  MemorySectionView section(&context);
  MemoryStats memory;
  // The total is left unset and reads as "0.0 GB", which takes the section through the 0% case.
  memory.breakdown.app = GiB;
  memory.pressure = MemoryPressure::critical;
  section.setValues(memory, RingBuffer<double>(150), std::nullopt, true);
  EXPECT_TRUE(section.showsCompactLayout());
  const auto header = shown<RAMHeaderValue>(section);
  ASSERT_EQ(header.size(), 1u);
  EXPECT_EQ(header.front()->accessibleName(), "RAM used 1.0 GB of 0.0 GB, 0%");
  const auto badges = shown<PressureBadge>(section);
  ASSERT_EQ(badges.size(), 1u);
  EXPECT_EQ(badges.front()->accessibleName(), "Memory pressure Critical");

  // The same section is switched back, so the parts of the compact layout must be hidden again: a
  // second visible badge would make the count below 2.
  section.setValues(memory, RingBuffer<double>(150), std::nullopt, false);
  EXPECT_FALSE(section.showsCompactLayout());
  EXPECT_EQ(shown<RAMUsedLine>(section).size(), 1u);
  EXPECT_EQ(shown<PressureBadge>(section).size(), 1u);
  EXPECT_EQ(shown<MemoryLegend>(section).size(), 1u);
}

}  // namespace
}  // namespace tw
