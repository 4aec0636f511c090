/*
 * Checks the row that shows thermal state, chip temperature and fan speeds, first through its
 * static text and alignment functions and then as a widget. A ThermalRowValues goes in through
 * setValues; what is missing from it decides which groups are hidden, what is spoken and which
 * help paragraphs appear. Width is a separate input: narrowing drops the label first and then fans
 * from the drawing, while the spoken text keeps them. The widget tests change one set of values
 * step by step, so their order matters.
 */
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <cmath>
#include <limits>

#include "sampling/Format.h"
#include "ui/kit/Glyphs.h"
#include "ui/kit/Popover.h"
#include "ui/kit/Style.h"
#include "ui/kit/WidthReservingText.h"
#include "ui/panel/ThermalRow.h"

namespace tw {
namespace {

using Speeds = std::vector<std::optional<double>>;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Fans are left absent here, and tests that need them set fanRPM on the result.
ThermalRowValues values(std::optional<ThermalState> state, std::optional<double> celsius, TemperatureUnit unit,
                        bool showsTemperature = true) {
  return {state, celsius, std::nullopt, unit, showsTemperature};
}

TEST(ThermalRowTest, StatesHaveTheirWordsAndColours) {
  using Style::NamedColor;
  // The unknown state has a word of its own; it differs from an absent state, for which nothing is
  // said.
  const std::vector<std::tuple<ThermalState, QString, TextTone>> cases{
      {ThermalState::nominal, "Normal", TextTone::of(NamedColor::green)},
      {ThermalState::fair, "Fair", TextTone::of(NamedColor::yellow)},
      {ThermalState::serious, "Serious", TextTone::of(NamedColor::orange)},
      {ThermalState::critical, "Critical", TextTone::of(NamedColor::red)},
      {ThermalState::unknown, "Unknown", TextTone::secondary()},
  };
  for (const auto& [state, word, tone] : cases) {
    EXPECT_EQ(ThermalRow::stateWord(state), word);
    EXPECT_TRUE(ThermalRow::stateTone(state) == tone) << word.toStdString();
  }
}

TEST(ThermalRowTest, TheSpokenStateCarriesTheTemperatureInTheUsersUnit) {
  // The conversion comes before rounding: 64.4 °C is 147.92 °F and shows as 148, where rounding to
  // 64 first would give 147. A NaN reading is treated like a missing one. Turning the temperature
  // off silences it even though a reading is present.
  const std::vector<std::tuple<ThermalRowValues, QString, QString>> cases{
      {values(ThermalState::nominal, 64.4, TemperatureUnit::celsius), "64\u00B0C",
       "Thermal: Normal, chip sensor maximum 64 degrees Celsius"},
      {values(ThermalState::nominal, 64.4, TemperatureUnit::fahrenheit), "148\u00B0F",
       "Thermal: Normal, chip sensor maximum 148 degrees Fahrenheit"},
      {values(ThermalState::serious, std::nullopt, TemperatureUnit::celsius), "\u2013",
       "Thermal: Serious, chip sensor temperature unavailable"},
      {values(ThermalState::fair, nan, TemperatureUnit::celsius), "\u2013",
       "Thermal: Fair, chip sensor temperature unavailable"},
      {values(ThermalState::critical, 64.4, TemperatureUnit::celsius, false), "64\u00B0C", "Thermal: Critical"},
      {values(std::nullopt, 64.4, TemperatureUnit::celsius), "64\u00B0C",
       "Thermal: chip sensor maximum 64 degrees Celsius"},
      {values(std::nullopt, std::nullopt, TemperatureUnit::celsius), "\u2013",
       "Thermal: chip sensor temperature unavailable"},
  };
  for (const auto& [given, shown, spoken] : cases) {
    EXPECT_EQ(Format::temperature(given.celsius, given.unit), shown);
    EXPECT_EQ(ThermalRow::spokenStateText(given), spoken);
  }
}

TEST(ThermalRowTest, FansAreWrittenGroupedAndSpokenOneByOne) {
  // A missing speed and a NaN look the same on screen, as a dash, but are spoken differently: the
  // first is "speed unavailable", the second a dash followed by RPM.
  const std::vector<std::tuple<Speeds, std::vector<QString>, QString>> cases{
      {{1200.4, 2400.6}, {"1,200", "2,401"}, "Fans: fan 1 1,200 RPM, fan 2 2,401 RPM"},
      {{std::nullopt, std::nullopt}, {"\u2013", "\u2013"}, "Fans: fan 1 speed unavailable, fan 2 speed unavailable"},
      {{nan}, {"\u2013"}, "Fans: fan 1 \u2013 RPM"},
  };
  for (const auto& [rpm, shown, spoken] : cases) {
    for (std::size_t i = 0; i < rpm.size(); ++i) EXPECT_EQ(Format::integer(rpm[i]), shown[i]);
    EXPECT_EQ(ThermalRow::spokenFanText(rpm), spoken);
  }
  EXPECT_EQ(ThermalRow::fanPlaceholder(), "88,888");
  EXPECT_EQ(ThermalRow::temperaturePlaceholder(TemperatureUnit::fahrenheit), "888\u00B0F");
  EXPECT_EQ(ThermalRow::temperaturePlaceholder(TemperatureUnit::celsius), "888\u00B0C");
}

TEST(ThermalRowTest, FanSpeedsAlignTowardsTheirSeparators) {
  // The first fan is pushed right and the last left, so the spare room of their fixed-width slots
  // falls on the outer sides; those between are centred. A lone fan is both first and last, and
  // counts as first.
  const std::vector<std::tuple<std::size_t, std::size_t, Qt::Alignment>> cases{
      {0, 1, Qt::AlignRight}, {0, 2, Qt::AlignRight},   {1, 2, Qt::AlignLeft},
      {0, 3, Qt::AlignRight}, {1, 3, Qt::AlignHCenter}, {2, 3, Qt::AlignLeft},
  };
  for (const auto& [index, count, alignment] : cases)
    EXPECT_EQ(ThermalRow::fanAlignment(index, count), alignment) << index << " of " << count;

  // 1,200 sits at the right end of the room of 88,888; 2,401 at its left end.
  const QFontMetricsF metrics(QFont(QStringLiteral("DejaVu Sans"), 11));
  const WidthReservingText first{{ThermalRow::fanPlaceholder()}, Qt::AlignRight};
  const WidthReservingText last{{ThermalRow::fanPlaceholder()}, Qt::AlignLeft};
  // Width is reserved for the widest placeholder, so the row does not shift when a speed gains or
  // loses digits. The offset is the unused part of that room for right alignment and 0 for left.
  EXPECT_DOUBLE_EQ(first.width(metrics, "1,200"), metrics.horizontalAdvance("88,888"));
  EXPECT_DOUBLE_EQ(first.offset(metrics, "1,200"),
                   metrics.horizontalAdvance("88,888") - metrics.horizontalAdvance("1,200"));
  EXPECT_DOUBLE_EQ(last.offset(metrics, "2,401"), 0);
  // A text wider than every placeholder takes its own width.
  EXPECT_DOUBLE_EQ(last.width(metrics, "888,888,888"), metrics.horizontalAdvance("888,888,888"));
}

TEST(ThermalRowTest, TheHelpNamesTheDieSensorsAndExplainsFansOnlyWithFans) {
  const QString without = ThermalRow::helpText(false);
  EXPECT_TRUE(without.contains("the chip's available die sensors"));
  EXPECT_TRUE(without.startsWith("Thermal is the state the system reports;"));
  EXPECT_TRUE(without.contains("not a CPU or whole-computer temperature"));
  EXPECT_FALSE(without.contains("fan figures"));
  // Comparing the whole text shows that fans only append a paragraph after a blank line and leave
  // the first part unchanged.
  EXPECT_EQ(ThermalRow::helpText(true),
            without +
                "\n\nThe fan figures are each fan's current speed in the computer's own fan order, read with "
                "the temperature; \u2013 means that fan couldn't be read.");
}

TEST(ThermalRowTest, TheRowLeavesOutWhatItIsNotGivenAndDropsItsLabelWhenNarrow) {
  ThermalRow row;
  ThermalRowValues given = values(ThermalState::serious, 71.0, TemperatureUnit::celsius);
  given.fanRPM = Speeds{1200.4, 2400.6};
  row.setValues(given);
  // isHidden() reports whether a widget was itself hidden, so it works before the row is shown,
  // when isVisible() would be false throughout.
  EXPECT_FALSE(row.helpButton().isHidden());
  EXPECT_FALSE(row.fanGroup().isHidden());
  EXPECT_EQ(row.stateGroup().accessibleName(), "Thermal: Serious, chip sensor maximum 71 degrees Celsius");
  EXPECT_EQ(row.fanGroup().accessibleName(), "Fans: fan 1 1,200 RPM, fan 2 2,401 RPM");
  EXPECT_EQ(row.helpButton().accessibleName(), "About Thermal");
  EXPECT_EQ(row.helpButton().toolTip(), "About Thermal");

  // This is the exact threshold: at this width the label still fits, and one pixel less drops it.
  const int wide = row.idealWidth(true);
  EXPECT_LT(row.idealWidth(false), wide);
  // Qt holds back the resize event of a hidden widget, so the row is shown before its reaction to
  // a new width is checked.
  row.show();
  row.resize(wide, row.sizeHint().height());
  EXPECT_TRUE(row.isWide());
  row.resize(wide - 1, row.sizeHint().height());
  EXPECT_FALSE(row.isWide());
  // Only the label goes: the spoken state stays the same.
  EXPECT_EQ(row.stateGroup().accessibleName(), "Thermal: Serious, chip sensor maximum 71 degrees Celsius");
  row.resize(wide + 40, row.sizeHint().height());
  EXPECT_TRUE(row.isWide());
  // The fans sit at the trailing end.
  EXPECT_EQ(row.fanGroup().geometry().right(), row.width() - 1);

  // Without a state: no dot and no word, so the group narrows.
  const int withState = row.stateGroup().sizeHint().width();
  given.state.reset();
  row.setValues(given);
  EXPECT_LT(row.stateGroup().sizeHint().width(), withState);
  EXPECT_FALSE(row.helpButton().isHidden());
  EXPECT_FALSE(row.fanGroup().isHidden());
  EXPECT_EQ(row.stateGroup().accessibleName(), "Thermal: chip sensor maximum 71 degrees Celsius");

  // Only the state is left now. With neither a temperature nor fans to explain, the help button
  // goes too, which it did not when the state alone was missing.
  given.state = ThermalState::serious;
  given.showsTemperature = false;
  given.fanRPM.reset();
  row.setValues(given);
  EXPECT_TRUE(row.helpButton().isHidden());
  EXPECT_TRUE(row.fanGroup().isHidden());
  EXPECT_EQ(row.stateGroup().accessibleName(), "Thermal: Serious");
}

TEST(ThermalRowTest, FansBeyondTheRowsWidthAreLeftOutOfTheDrawingButSpoken) {
  ThermalRow row;
  ThermalRowValues given = values(ThermalState::nominal, 48.0, TemperatureUnit::celsius);
  // Zero is a real reading, a fan standing still, and is spoken as "0 RPM" and counted like the
  // others.
  given.fanRPM = Speeds{1180, 874, 0, 0, 1420, 0, 0, 2115, 0};
  row.setValues(given);
  constexpr int column = 338;
  // These two set up the case: nine fans do not fit even without the label, yet the row accepts
  // being squeezed this far. Its minimum width therefore must not demand room for them all.
  EXPECT_GT(row.idealWidth(false), column);
  EXPECT_LE(row.minimumSizeHint().width(), column);
  row.show();
  row.resize(column, row.sizeHint().height());
  EXPECT_FALSE(row.isWide());
  const std::size_t shown = row.fanGroup().shownCount();
  // The exact number depends on the font, so the test asks only that at least one fan is drawn and
  // at least one is left out.
  EXPECT_GE(shown, 1u);
  EXPECT_LT(shown, 9u);
  // Nothing overlaps: the fans start after the help button and end at the row's end.
  EXPECT_GT(row.fanGroup().geometry().left(), row.helpButton().geometry().right());
  // QRect::right() is the last column inside, hence the 1 taken off.
  EXPECT_EQ(row.fanGroup().geometry().right(), column - 1);
  EXPECT_TRUE(row.fanGroup().accessibleName().endsWith("fan 8 2,115 RPM, fan 9 0 RPM"));

  // With room again every fan shows.
  row.resize(row.idealWidth(true), row.sizeHint().height());
  EXPECT_EQ(row.fanGroup().shownCount(), 9u);
}

TEST(ThermalRowTest, TheHelpButtonTogglesThePopover) {
  ThermalRow row;
  ThermalRowValues given = values(ThermalState::nominal, 55.0, TemperatureUnit::celsius);
  // One fan that could not be read is still a fan, so the fan paragraph stays. An absent list, as
  // set at the end, removes it.
  given.fanRPM = Speeds{std::nullopt};
  row.setValues(given);
  row.resize(row.sizeHint());
  EXPECT_FALSE(row.showsHelp());
  row.helpButton().click();
  EXPECT_TRUE(row.showsHelp());
  ASSERT_NE(row.helpPopover(), nullptr);
  EXPECT_TRUE(row.helpPopover()->isVisible());
  EXPECT_EQ(row.helpParagraphs().join("\n\n"), ThermalRow::helpText(true));
  EXPECT_EQ(row.helpParagraphs().size(), 2);
  row.helpPopover()->hide();
  // The popover was hidden directly and not through the button, so the row has to take its state
  // from the popover; otherwise the two would disagree.
  EXPECT_FALSE(row.showsHelp());
  // Without a fan reading the fan paragraph goes.
  given.fanRPM.reset();
  row.setValues(given);
  // New values are reflected even while the popover is closed.
  EXPECT_EQ(row.helpParagraphs(), QStringList{ThermalRow::helpText(false)});
}

}  // namespace
}  // namespace tw
