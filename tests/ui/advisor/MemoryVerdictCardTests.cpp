/*
 * Checks how a memory verdict becomes a card, first through the card's static rules and then
 * through the built widget. The static checks force level and pattern with verdictAt, so a rule
 * can be tried without a report that would lead there. The widget checks go the longer way: a
 * report is filled in, a MemoryVerdict is derived from it, RamFitSection turns both into inputs,
 * and the card is built from those. Changes to a report must therefore come before the verdict is
 * made from it. Dates are formatted in UTC around one fixed moment.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <QPushButton>
#include <QTimeZone>

#include "AccessibleTree.h"
#include "FakeReportRecorder.h"
#include "ui/advisor/MemoryVerdictCard.h"
#include "ui/kit/Glyphs.h"
#include "ui/kit/Popover.h"
#include "ui/kit/Surfaces.h"
#include "ui/kit/TextView.h"
#include "ui/kit/ViewContext.h"

namespace tw {
namespace {

constexpr Date kNow{1'700'000'000};

using test::utcDates;

// The one-day report with no known time only serves to construct the verdict; level and pattern
// are then overwritten, and the other fields keep what the constructor gave them.
MemoryVerdict verdictAt(MemoryVerdict::Level level, MemoryVerdict::Pattern pattern) {
  MemoryVerdict verdict(test::makeReport(1, kNow, 0, HistoryRange::last(1)));
  verdict.level = level;
  verdict.pattern = pattern;
  return verdict;
}

TEST(MemoryVerdictCardTest, ToneTable) {
  using L = MemoryVerdict::Level;
  using P = MemoryVerdict::Pattern;
  using enum Style::NamedColor;
  struct Case {
    L level;
    P pattern;
    MemoryVerdictCard::ToneLook look;
  };
  // Neutral carries no colour: its last field is empty and its text tone is secondary.
  const MemoryVerdictCard::ToneLook neutral{"hourglass", TextTone::secondary(), std::nullopt};
  const MemoryVerdictCard::ToneLook good{"checkmark.circle.fill", TextTone::of(green), green};
  const MemoryVerdictCard::ToneLook caution{"exclamationmark.circle.fill", TextTone::of(orange), orange};
  const MemoryVerdictCard::ToneLook serious{"exclamationmark.triangle.fill", TextTone::of(red), red};
  // At the frequent level the pattern decides: recurring makes it serious, none and concentrated
  // keep it at caution. Too little history stays neutral even with a recurring pattern.
  const std::vector<Case> cases{
      {L::notEnoughHistory, P::none, neutral},  {L::notEnoughHistory, P::recurring, neutral},
      {L::comfortable, P::none, good},          {L::comfortable, P::concentrated, good},
      {L::tightAtPeaks, P::recurring, caution}, {L::frequent, P::recurring, serious},
      {L::frequent, P::none, caution},          {L::frequent, P::concentrated, caution},
  };
  for (const Case& c : cases) {
    // Level and pattern fold into one number for the trace, with the level in the tens: level 2
    // with pattern 1 shows as 21.
    SCOPED_TRACE(int(c.level) * 10 + int(c.pattern));
    EXPECT_EQ(MemoryVerdictCard::toneLook(verdictAt(c.level, c.pattern).tone()), c.look);
  }
}

TEST(MemoryVerdictCardTest, FactSymbolsByTitle) {
  // The symbol is looked up by the fact's title, so a renamed title falls back to chart.bar, as
  // the last case does.
  const std::vector<std::pair<QString, QString>> cases{{"Elevated pressure", "memorychip"},
                                                       {"Days with pressure", "calendar"},
                                                       {"Busy CPU time", "cpu"},
                                                       {"Something else", "chart.bar"}};
  for (const auto& [title, symbol] : cases) EXPECT_EQ(MemoryVerdictCard::factSymbol(title), symbol);
}

TEST(MemoryVerdictCardTest, ReviewButtonRulesAndHelps) {
  using L = MemoryVerdict::Level;
  const Date peak = kNow;
  const QString day = test::utcDates().day(peak);
  struct Case {
    const char* name;
    L level;
    bool hasPeak;
    bool hasMinutes;
    bool hasReview;
    std::optional<MemoryVerdictCard::ReviewButton> button;
  };
  // A button needs three things together: a tight or frequent level, a peak day and a review
  // action. Whether minutes are kept for that day does not withhold it; it picks the help text,
  // the inspector or the day readout.
  const std::vector<Case> cases{
      {"tight, minutes kept", L::tightAtPeaks, true, true, true,
       MemoryVerdictCard::ReviewButton{"Review " + day + "…", "Open the busy-period inspector for " + day + "."}},
      {"frequent, a summarised day", L::frequent, true, false, true,
       MemoryVerdictCard::ReviewButton{"Review " + day + "…",
                                       "Show " + day + " in the day readout. Older days keep daily figures only."}},
      {"no review action", L::frequent, true, true, false, std::nullopt},
      {"no peak day", L::frequent, false, false, true, std::nullopt},
      {"comfortable", L::comfortable, true, true, true, std::nullopt},
      {"not enough history", L::notEnoughHistory, true, true, true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryVerdict verdict = verdictAt(c.level, MemoryVerdict::Pattern::recurring);
    // Without a peak day the field stays as the empty report's verdict left it, which the "no peak
    // day" case relies on.
    if (c.hasPeak) verdict.peakDay = peak;
    verdict.peakDayHasMinutes = c.hasMinutes;
    EXPECT_EQ(MemoryVerdictCard::reviewButton(verdict, c.hasReview, test::utcDates()), c.button);
  }
}

// In German the day ends with its abbreviation's full stop ("14. Nov."): the help that ends with it has that one.
TEST(MemoryVerdictCardTest, TheReviewHelpEndsWithOneFullStop) {
  const Format::ReportDates german{QTimeZone::utc(), QLocale(QLocale::German, QLocale::Germany)};
  const QString day = german.day(kNow);
  // Guards the premise: if the locale's day did not end with a full stop, the comparison below
  // would say nothing about a doubled one.
  ASSERT_TRUE(day.endsWith(u'.')) << day.toStdString();
  MemoryVerdict verdict = verdictAt(MemoryVerdict::Level::tightAtPeaks, MemoryVerdict::Pattern::recurring);
  verdict.peakDay = kNow;
  verdict.peakDayHasMinutes = true;
  const std::optional<MemoryVerdictCard::ReviewButton> button = MemoryVerdictCard::reviewButton(verdict, true, german);
  ASSERT_TRUE(button);
  // The expected text adds no full stop of its own, so a second one after the day fails the match.
  EXPECT_EQ(button->help.toStdString(), ("Open the busy-period inspector for " + day).toStdString());
}

struct Built {
  HistoryReport report;
  MemoryVerdict verdict;
  RamFitSection::VerdictCardInputs inputs;
};

// Ten days of two known hours; `warningDays` of them with half an hour of warning each.
Built built(int warningDays, PressureDurations extra = {}) {
  HistoryReport report = test::makeReport(10, kNow, 7200, HistoryRange::last(10));
  // Indexes the days unchecked, so `warningDays` must not exceed the ten built above. The time
  // goes into both the day and the report's totals to keep them in step: built(4) adds 4 × 1800 =
  // 7200 seconds, two hours of warning, to the totals.
  for (int i = 0; i < warningDays; ++i) {
    report.days[std::size_t(i)].totals.memory.pressure.warning = 1800;
    report.totals.memory.pressure.warning += 1800;
  }
  // Unknown time from `extra` reaches the totals alone, not a day. It must be added before the
  // verdict is derived from the report.
  report.totals.memory.pressure.unknown += extra.unknown;
  const MemoryVerdict verdict(report);
  RamFitSection::VerdictCardInputs inputs =
      RamFitSection::verdictCardInputs(report, verdict, std::nullopt, true, test::utcDates());
  return {report, verdict, inputs};
}

TEST(MemoryVerdictCardTest, TheCardShowsOnlyWhatItsInputsHold) {
  ViewContext context;
  {
    SCOPED_TRACE("an assessed period with a review action");
    const Built b = built(4);
    // The level comes out of the report here and is not forced, so it is checked first: with too
    // little history the card would show the progress grid in place of the ring.
    ASSERT_NE(b.verdict.level, MemoryVerdict::Level::notEnoughHistory);
    // Declared before the card, because the review callback holds a reference to it.
    bool reviewed = false;
    MemoryVerdictCard card(
        b.verdict, b.inputs, test::utcDates(), [&reviewed] { reviewed = true; }, false, &context);
    EXPECT_EQ(card.progressGrid(), nullptr);
    EXPECT_NE(card.ring(), nullptr);
    ASSERT_NE(card.factRow(), nullptr);
    ASSERT_NE(card.reviewPushButton(), nullptr);
    // click() emits its signal synchronously, so the flag can be read at once without running the
    // event loop.
    card.reviewPushButton()->click();
    EXPECT_TRUE(reviewed);
  }
  {
    SCOPED_TRACE("too little history, no known pressure, no facts");
    HistoryReport report = test::makeReport(1, kNow, 0, HistoryRange::last(1));
    // An hour of unknown time counts as nothing known, so the level stays at not enough history.
    report.totals.memory.pressure.unknown = 3600;
    const MemoryVerdict verdict(report);
    ASSERT_EQ(verdict.level, MemoryVerdict::Level::notEnoughHistory);
    RamFitSection::VerdictCardInputs inputs =
        RamFitSection::verdictCardInputs(report, verdict, {}, true, test::utcDates());
    // With the list empty the card must build no row at all, not an empty one.
    inputs.facts.clear();
    MemoryVerdictCard card(
        verdict, inputs, test::utcDates(), [] {}, false, &context);
    EXPECT_NE(card.progressGrid(), nullptr);
    EXPECT_EQ(card.ring(), nullptr);
    EXPECT_EQ(card.factRow(), nullptr);
    // Passing a review callback is not enough to get the button: this verdict's level rules it
    // out.
    EXPECT_EQ(card.reviewPushButton(), nullptr);
  }
}

TEST(MemoryVerdictCardTest, EachProgressTowardAnAssessmentIsHeardOnce) {
  ViewContext context;
  HistoryReport report = test::makeReport(1, kNow, 0, HistoryRange::last(1));
  report.totals.memory.pressure.unknown = 3600;
  const MemoryVerdict verdict(report);
  const RamFitSection::VerdictCardInputs inputs =
      RamFitSection::verdictCardInputs(report, verdict, {}, true, test::utcDates());
  MemoryVerdictCard card(
      verdict, inputs, test::utcDates(), [] {}, false, &context);
  ASSERT_NE(card.progressGrid(), nullptr);
  // The bar speaks its title: the title beside it is not read again.
  const QStringList names = accessibleNames(*card.progressGrid());
  for (const QString& title : {QStringLiteral("Known memory pressure"), QStringLiteral("Days with known pressure")}) {
    // Zero would leave the progress unnamed; two would mean that the visible title is exposed
    // beside the bar.
    EXPECT_EQ(names.count(title), 1) << names.join(u" | ").toStdString();
  }
}

TEST(MemoryVerdictCardTest, TilesAreAsTallAsTheTallest) {
  ViewContext context;
  Built b = built(4);
  // The long caption goes to the second fact, so a shorter list would be indexed past its end.
  ASSERT_GE(b.inputs.facts.size(), 2u);
  b.inputs.facts[1].caption = QString("a long caption that wraps over several lines ").repeated(4);
  MemoryVerdictCard card(b.verdict, b.inputs, test::utcDates(), {}, false, &context);
  // heightForWidth gives -1 for a widget whose height does not depend on its width; the size
  // hint's height then stands in.
  card.resize(700, card.heightForWidth(700) > 0 ? card.heightForWidth(700) : card.sizeHint().height());
  // Showing the card activates its layouts; before that the tiles need not have their final sizes.
  card.show();
  // Direct children only, so that a surface nested inside a tile is not counted as a tile.
  const QList<SurfaceView*> tiles = card.factRow()->findChildren<SurfaceView*>(Qt::FindDirectChildrenOnly);
  ASSERT_EQ(tiles.size(), qsizetype(b.inputs.facts.size()));
  for (SurfaceView* tile : tiles) {
    // The second tile holds the long caption and sets the height for the others. Widths may differ
    // by a pixel, since the row's width need not divide evenly.
    EXPECT_EQ(tile->height(), tiles[1]->height());
    EXPECT_NEAR(tile->width(), tiles[0]->width(), 1);
  }
  EXPECT_EQ(tiles[0]->accessibleName(),
            b.inputs.facts[0].title + ": " + b.inputs.facts[0].figure + ", " + b.inputs.facts[0].caption);
}

TEST(MemoryVerdictCardTest, TheMethodPopoverOpensInitiallyAndToggles) {
  ViewContext context;
  const Built b = built(4);
  // The fifth argument asks for the method popover to be open from the start; the other cards here
  // pass false.
  MemoryVerdictCard card(b.verdict, b.inputs, test::utcDates(), {}, true, &context);
  card.show();
  EXPECT_TRUE(card.showsMethod());
  EXPECT_TRUE(card.methodPopover()->isVisible());
  EXPECT_EQ(card.methodPopover()->content()->width(), 380);
  QStringList texts;
  for (const TextView* text : card.methodPopover()->findChildren<TextView*>()) texts << text->text();
  ASSERT_EQ(texts.size(), 7);
  EXPECT_EQ(texts[0], "How this is assessed");
  card.methodButton()->click();
  EXPECT_FALSE(card.showsMethod());
  EXPECT_FALSE(card.methodPopover()->isVisible());
  card.methodButton()->click();
  // Hiding the popover directly, not through the button, must also clear the card's state, or the
  // next click would try to close what is already closed.
  card.methodPopover()->hide();
  EXPECT_FALSE(card.showsMethod());
}

}  // namespace
}  // namespace tw
