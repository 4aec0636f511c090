#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tw
