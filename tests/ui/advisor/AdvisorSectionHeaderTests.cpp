/*
 * Checks how a section header lays out its tile, title, optional subtitle and accessory, what it
 * tells assistive technology, and which colour each tint stands for. The layout tests size the
 * header, show it and activate its layout before they read any geometry, because positions mean
 * nothing earlier.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLayout>
#include <QPushButton>

#include "ui/advisor/AdvisorSectionHeader.h"
#include "ui/kit/TextView.h"

namespace tw {
namespace {

// Index 0 is the title and index 1 the subtitle, so the tests rely on the order in which the
// header creates its text views. value() gives null instead of asserting when there is none.
TextView* title(const QWidget& header) { return header.findChildren<TextView*>().value(0); }

// The title reads as a heading; a long subtitle wraps instead of being cut and keeps the accessory
// at its own size, more than 8 away.
TEST(AdvisorSectionHeaderTest, HeadingSubtitleAndAccessory) {
  QWidget window;
  auto* button = new QPushButton(QStringLiteral("?"));
  const QString subtitle = QString(QStringLiteral("A long explanation of the section. ")).repeated(8);
  auto* header = new AdvisorSectionHeader(QStringLiteral("Your Workflows"), QStringLiteral("square.stack.3d.up"),
                                          AdvisorTint::workflows, subtitle, &window);
  header->setAccessory(button);
  header->resize(400, header->heightForWidth(400));
  window.resize(400, 300);
  window.show();
  header->layout()->activate();
  QAccessibleInterface* heading = QAccessible::queryAccessibleInterface(title(*header));
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(heading->role(), QAccessible::Heading);
  EXPECT_EQ(heading->text(QAccessible::Name), "Your Workflows");
  auto* line = header->findChildren<TextView*>().value(1);
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->wraps());
  // Taller than two lines proves that the 280 characters really wrapped, which the flag alone
  // would not.
  EXPECT_GT(line->height(), line->fontMetrics().height() * 2);
  // QRect::right() is the last column inside the line, so a difference of 8 leaves 7 free columns.
  EXPECT_GE(button->x() - line->geometry().right(), 8);
  EXPECT_EQ(button->size(), button->sizeHint());
}

// Without a subtitle the title alone stands centred beside the 32-square tile.
TEST(AdvisorSectionHeaderTest, TitleAloneIsCentredOnTheTile) {
  AdvisorSectionHeader header(QStringLiteral("Day by Day"), QStringLiteral("calendar"), AdvisorTint::days,
                              std::nullopt);
  header.resize(500, header.sizeHint().height());
  header.show();
  header.layout()->activate();
  ASSERT_EQ(header.findChildren<TextView*>().size(), 1);
  EXPECT_EQ(header.height(), AdvisorSectionHeader::tileSide);
  EXPECT_NEAR(title(header)->geometry().center().y(), header.rect().center().y(), 1);
}

TEST(AdvisorSectionHeaderTest, TintsOfTheFourHeaders) {
  EXPECT_EQ(AdvisorTint::workflows, Style::NamedColor::indigo);
  EXPECT_EQ(AdvisorTint::memory, Style::NamedColor::blue);
  EXPECT_EQ(AdvisorTint::apps, Style::NamedColor::cyan);
  EXPECT_EQ(AdvisorTint::days, Style::NamedColor::gray);
}

}  // namespace
}  // namespace tw
