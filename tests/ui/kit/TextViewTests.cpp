#include <gtest/gtest.h>

#include <QFontMetricsF>

#include "ui/kit/PlainToolTip.h"
#include "ui/kit/TextView.h"

namespace tw {
namespace {

// The glyph before the text takes room from every line: it widens the one-line size and makes the
// text wrap sooner.
TEST(TextViewTest, ALeadingSymbolTakesRoomFromTheText) {
  const QString text = QStringLiteral("Above 90% for over 2 minutes.");
  TextView plain(text, Style::TextStyle::caption);
  TextView marked(text, Style::TextStyle::caption);
  marked.setSymbol(QStringLiteral("exclamationmark.triangle.fill"));
  EXPECT_GT(marked.sizeHint().width(), plain.sizeHint().width());
  EXPECT_EQ(marked.sizeHint().height(), plain.sizeHint().height());

  const int width = plain.sizeHint().width() + 1;
  for (TextView* view : {&plain, &marked}) view->setWrapping(true);
  EXPECT_EQ(plain.linesAt(width), QStringList{text});
  EXPECT_EQ(marked.linesAt(width).size(), 2);
  EXPECT_GT(marked.heightForWidth(width), plain.heightForWidth(width));
}

struct ElisionCase {
  const char* name;
  QString text;
  // How much narrower than the text the view is: none, or the text without its last character.
  bool oneCharacterShort;
  QString expectedStart;
};

// On one line a text that does not fit ends in "…" within the view's width, and shows in full as
// its tooltip; one that fits is left whole, with no tooltip.
TEST(TextViewTest, AOneLineTextTooWideEndsInAnEllipsisAndShowsInFullAsItsTooltip) {
  const QString hebrew = QStringLiteral("\u05DE\u05D7\u05E9\u05D1 \u05E0\u05D9\u05D9\u05D3");
  const ElisionCase cases[] = {
      {"fits", QStringLiteral("Up 4 h 12 min"), false, QStringLiteral("Up 4 h 12 min")},
      {"one character too long", QStringLiteral("Up 4 h 12 min · Example Chip"), true, QStringLiteral("Up 4 h")},
      {"a right-to-left name inside a left-to-right line", QStringLiteral("Up 3 days · ") + hebrew + u' ' + hebrew,
       true, QStringLiteral("Up 3 days · ")},
  };
  for (const ElisionCase& c : cases) {
    TextView view(c.text, Style::TextStyle::caption);
    const QFontMetricsF metrics(view.font());
    const double width = c.oneCharacterShort ? metrics.horizontalAdvance(c.text.chopped(1)) : view.sizeHint().width();
    view.resize(int(width), view.sizeHint().height());
    view.show();
    const QStringList lines = view.linesAt(view.width());
    ASSERT_EQ(lines.size(), 1) << c.name;
    EXPECT_TRUE(lines.front().startsWith(c.expectedStart)) << c.name << ": " << lines.front().toStdString();
    EXPECT_LE(metrics.horizontalAdvance(lines.front()), view.width()) << c.name;
    if (c.oneCharacterShort) {
      EXPECT_TRUE(lines.front().endsWith(u'…')) << c.name;
      EXPECT_EQ(view.toolTip(), plainToolTip(c.text)) << c.name;
    } else {
      EXPECT_EQ(lines.front(), c.text) << c.name;
      EXPECT_TRUE(view.toolTip().isEmpty()) << c.name;
    }
    // Widened to fit, the text is whole again and its tooltip goes.
    view.resize(view.sizeHint());
    EXPECT_EQ(view.linesAt(view.width()).front(), c.text) << c.name;
    EXPECT_TRUE(view.toolTip().isEmpty()) << c.name;
  }
}

}  // namespace
}  // namespace tw
