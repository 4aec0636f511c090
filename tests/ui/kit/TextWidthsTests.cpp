#include <gtest/gtest.h>

#include <QFontMetricsF>

#include "ui/kit/Style.h"
#include "ui/kit/TextWidths.h"

namespace tw {
namespace {

// A width kept for one font is never given for another, and many texts stay right when the kept
// ones are let go.
TEST(TextWidthsTest, WidthsAreTheFontsAndStayRightPastTheKeptOnes) {
  const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
  const QFont small = Style::systemFont(11, QFont::Normal, device);
  const QFont large = Style::systemFont(20, QFont::Bold, device);
  TextWidths widths;
  for (int round = 0; round < 2; ++round) {
    for (int n = 0; n < 600; n += 7) {
      const QString text = QStringLiteral("User %1% \u00B7 System %2%").arg(n).arg(n / 3);
      for (const QFont& font : {small, large})
        EXPECT_DOUBLE_EQ(widths.of(font, text, &device), QFontMetricsF(font, &device).horizontalAdvance(text))
            << text.toStdString() << " at " << font.pointSizeF();
    }
  }
}

}  // namespace
}  // namespace tw
