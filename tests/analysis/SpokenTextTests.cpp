#include <gtest/gtest.h>

#include <QStringList>

#include "analysis/SpokenText.h"

namespace tw {
namespace {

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
}

}  // namespace
}  // namespace tw
