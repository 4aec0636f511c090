/*
 * Checks how texts are put together for speech: each sentence gets one full stop, even when the
 * text already brings its own. The first test passes literal texts to spokenSentences and
 * endSentence. The second takes finished sentences from app history, the share image and the swap
 * item, and compares their endings with what ReportDates writes for the same moment and locale.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <QStringList>

#include "ReportFixtures.h"
#include "analysis/AppUsagePresentation.h"
#include "analysis/HistoryOverview.h"
#include "analysis/ReportShareContent.h"
#include "analysis/SpokenText.h"
#include "sampling/ReportDates.h"

namespace tw {
namespace {

using namespace fixtures;

// An empty list gives an empty string, and a single text comes back unchanged. The last text gets
// no stop from spokenSentences, whereas endSentence adds one unless the text already ends with it.
TEST(SpokenTextTest, ATextThatEndsItsSentenceTakesNoSecondStop) {
  const struct {
    QStringList texts;
    QString spoken;
  } cases[] = {
      {{}, QString()},
      {{QStringLiteral("Mon, Mar 3")}, QStringLiteral("Mon, Mar 3")},
      {{QStringLiteral("Mon, Mar 3"), QStringLiteral("Recorded: 2 min")},
       QStringLiteral("Mon, Mar 3. Recorded: 2 min")},
      {{QStringLiteral("Fr., 4. Dez."), QStringLiteral("Recorded: 2 min")},
       QStringLiteral("Fr., 4. Dez. Recorded: 2 min")},
      {{QStringLiteral("Swap"), QStringLiteral("Little is swapped out."), QStringLiteral("Previous day: 1 GB")},
       QStringLiteral("Swap. Little is swapped out. Previous day: 1 GB")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.texts.join(u'|').toStdString());
    EXPECT_EQ(spokenSentences(c.texts), c.spoken);
  }
  EXPECT_EQ(endSentence(QStringLiteral("Open the busy-period inspector for Mar 5")),
            "Open the busy-period inspector for Mar 5.");
  // The stop after the day number is inside the text, so it does not count as an ending and one is
  // still added.
  EXPECT_EQ(endSentence(QStringLiteral("Open the busy-period inspector for 5. März")),
            "Open the busy-period inspector for 5. März.");
  EXPECT_EQ(endSentence(QStringLiteral("Open the busy-period inspector for 18. Nov.")),
            "Open the busy-period inspector for 18. Nov.");
}

// Every sentence that ends in a date or time ends with one full stop, also where the locale's date or time itself
// ends with one: an abbreviated month ("2025. márc. 5."), a day period ("6:00 p.m.").
TEST(SpokenTextTest, ASentenceEndingInADateHasOneFullStop) {
  const QLocale hungarian(QLocale::Hungarian, QLocale::Hungary);
  const QLocale canadian(QLocale::English, QLocale::Canada);
  // Hour 18 puts the Canadian time in the afternoon, so that it ends with a day period.
  const Date moment = at(utc, 2025, 3, 5, 18);
  const Format::ReportDates inHungarian{utc, hungarian};
  const Format::ReportDates inCanada{utc, canadian};
  // The cases below prove something only if the locale's own text ends with a stop. If the locale
  // data ever changes that, the test halts here instead of passing emptily.
  ASSERT_TRUE(inHungarian.year(moment).endsWith(u'.')) << inHungarian.year(moment).toStdString();
  ASSERT_TRUE(inCanada.dayAndTime(moment).endsWith(u'.')) << inCanada.dayAndTime(moment).toStdString();

  HistoryReport report = emptyReport(utc, HistoryRange::last(7), moment);
  record(report, 6, pressure(3600));
  SwapSummary swap;
  swap.counterSeconds = 3600;
  swap.swappedIn = std::uint64_t{1} << 30;
  const struct {
    const char* what;
    QString text;
    QString ending;
  } cases[] = {
      {"app history", AppUsagePresentation::recordedSince(moment, utc, hungarian), inHungarian.year(moment)},
      {"the image's footer",
       ReportShareContent(report, std::nullopt, moment, hungarian, true, std::nullopt, QString(), false, false,
                          std::nullopt)
           .footer,
       inHungarian.year(moment)},
      {"the busiest swap minute",
       HistoryOverview::swapItem(swap, SwapMinute{moment, std::uint64_t{1} << 20, 60}, std::nullopt, QString(),
                                 inCanada)
           .sentence,
       inCanada.dayAndTime(moment)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A second stop after the date would already break this match, since the expected ending
    // includes the locale's own stop. The next check finds a doubled stop anywhere else in the
    // text.
    EXPECT_TRUE(c.text.endsWith(c.ending)) << c.text.toStdString();
    EXPECT_FALSE(c.text.contains(QStringLiteral(".."))) << c.text.toStdString();
  }
}

}  // namespace
}  // namespace tw
