/*
 * Checks the picture of the report twice over: first as a list of laid out items with frames in
 * points, then as pixels rendered at two per point. The helpers pick items out of the layout by
 * text, shape, height or corner radius, so the tests lean on those values being distinct. The page
 * is 720 points wide with a 648 point column from 36 to 684, and the expected positions are sums
 * built from that. The last test writes the encoded images to disk as artifacts.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <algorithm>
#include <functional>
#include <vector>

#include "RenderHarness.h"
#include "ReportShareTestContent.h"
#include "ui/advisor/ReportImageEncoding.h"
#include "ui/advisor/ReportShareApps.h"
#include "ui/advisor/ReportShareImage.h"

namespace tw {
namespace {

using Item = ReportImageItem;
using State = PressureTimeline::State;

// Returns the first text item with exactly this text, or null when there is none, so a text that
// occurs twice yields the earlier one. The pointer leads into the image's own layout and is good
// only while that image lives.
const Item* textItem(const ReportShareImage& image, const QString& text) {
  for (const Item& item : image.layout().items) {
    if (item.kind == Item::Kind::text && item.text == text) return &item;
  }
  return nullptr;
}

std::vector<const Item*> itemsWhere(const ReportShareImage& image, const std::function<bool(const Item&)>& test) {
  std::vector<const Item*> found;
  for (const Item& item : image.layout().items) {
    if (test(item)) found.push_back(&item);
  }
  return found;
}

// A cell is told from other shapes by its height of 22 and a width below 640. Even the cell of a
// one day report, 636 wide, passes, while a shape as wide as the 648 point column does not.
std::vector<const Item*> stripCells(const ReportShareImage& image) {
  return itemsWhere(image, [](const Item& item) {
    return item.kind == Item::Kind::shape && item.frame.height() == 22 && item.frame.width() < 640;
  });
}

// Counts exact matches. rgb() leaves alpha out, and QRect's bottom() and right() are the last row
// and column inside the area, hence the <= in both loops.
int countColor(const QImage& image, const QColor& color, const QRect& area) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) count += image.pixelColor(x, y).rgb() == color.rgb();
  }
  return count;
}

// Turns points into the pixels of a render at scale 2, cutting fractions off: an 18 point icon
// becomes a 36 pixel square.
QRect pixels(const QRectF& points) {
  return QRect(QPoint(static_cast<int>(points.left() * 2), static_cast<int>(points.top() * 2)),
               QSize(static_cast<int>(points.width() * 2), static_cast<int>(points.height() * 2)));
}

TEST(ReportShareImageTest, StripCellsFollowTheDayCount) {
  struct Case {
    int count;
    double spacing;
    double width;
    double radius;
  };
  // Width is what remains of 636 after the gaps, shared by the cells: for 7 days (636 - 6 * 4) / 7
  // = 87.43. The radius is a third of the width, at most 3, so 60 days give 8.63 / 3 = 2.88. Going
  // from 60 to 61 days widens the cells, since the gap falls from 2 to 0.5.
  const Case cases[] = {{1, 4, 636, 3},         {7, 4, 87.43, 3},      {14, 4, 41.71, 3},  {15, 2, 40.53, 3},
                        {30, 2, 19.27, 3},      {60, 2, 8.63, 2.88},   {61, 0.5, 9.93, 3}, {90, 0.5, 6.57, 2.19},
                        {365, 0.5, 1.24, 0.41}, {366, 0.5, 1.24, 0.41}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    const ReportShareImage::StripCells cells = ReportShareImage::stripCells(c.count);
    EXPECT_EQ(cells.spacing, c.spacing);
    EXPECT_NEAR(cells.width, c.width, 0.005);
    EXPECT_NEAR(cells.radius, c.radius, 0.005);
    // The cells fill the strip's 636 points.
    EXPECT_NEAR(c.count * cells.width + (c.count - 1) * cells.spacing, 636, 1e-9);
  }
  // Every count up to a year leap fills the strip exactly, with the spacing's steps at 15 and 61.
  for (int count = 1; count <= 366; ++count) {
    const ReportShareImage::StripCells cells = ReportShareImage::stripCells(count);
    EXPECT_EQ(cells.spacing, count <= 14 ? 4 : count <= 60 ? 2 : 0.5) << count;
    EXPECT_NEAR(count * cells.width + (count - 1) * cells.spacing, 636, 1e-9) << count;
    EXPECT_EQ(cells.radius, std::min(cells.width / 3, 3.0)) << count;
  }
  // Past 489 days the cells keep a visible width.
  EXPECT_EQ(ReportShareImage::stripCells(900).width, 0.8);
}

// Follows the column from top to bottom, placing items by the bottom of the one before, so a
// changed gap fails at the place where it sits.
TEST(ReportShareImageTest, ColumnSpacings) {
  const ReportShareImage image(test::tightMonthContent(), {});
  const auto& items = image.layout().items;
  ASSERT_EQ(items.front().kind, Item::Kind::wordmark);
  EXPECT_EQ(items.front().frame.topLeft(), QPointF(36, 36));
  EXPECT_EQ(items.front().frame.height(), 22);
  const Item* title = textItem(image, "Usage Advisor");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->frame.top(), 36 + 22 + 2 + 4);
  const Item* hardware = textItem(image, "Ryzen 7 7840U · 32 GB RAM");
  const Item* period = textItem(image, "Feb 4 – Mar 5, 2025");
  ASSERT_TRUE(hardware && period);
  EXPECT_EQ(hardware->frame.top(), title->frame.bottom() + 4);
  EXPECT_EQ(period->frame.top(), hardware->frame.bottom() + 4 + 6);

  const Item* scope = textItem(image, "Memory pressure, swap and CPU cover the whole system.");
  // The corner radius tells the shapes apart: 12 for the card, 10 for the fact tiles.
  const auto cards =
      itemsWhere(image, [](const Item& item) { return item.kind == Item::Kind::shape && item.radius == 12; });
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards[0]->frame.top(), scope->frame.bottom() + 18);
  EXPECT_EQ(cards[0]->frame.width(), 648);

  const auto tiles =
      itemsWhere(image, [](const Item& item) { return item.kind == Item::Kind::shape && item.radius == 10; });
  ASSERT_EQ(tiles.size(), 3u);
  for (const Item* tile : tiles) {
    EXPECT_EQ(tile->frame.top(), cards[0]->frame.bottom() + 10);
    EXPECT_EQ(tile->frame.height(), tiles[0]->frame.height());
    // Three tiles share the column less two gaps of 10: 628 / 3 = 209.33.
    EXPECT_NEAR(tile->frame.width(), (648 - 20) / 3.0, 1e-9);
  }
  const Item* heading = textItem(image, "Memory pressure by day");
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(heading->frame.top(), tiles[0]->frame.bottom() + 18);

  // The footer closes the page 36 points above its bottom.
  EXPECT_EQ(items.back().text, "Made with Tidewatcher on Mar 5, 2025");
  EXPECT_EQ(image.layout().height, items.back().frame.bottom() + 36);
  for (const Item& item : items) EXPECT_LE(item.frame.right(), 684 + 1e-9) << item.text.toStdString();
}

TEST(ReportShareImageTest, WithoutAnAssessmentNoCardStripOrMethodLine) {
  const ReportShareImage bare(test::bareShareContent(), {});
  EXPECT_TRUE(itemsWhere(bare, [](const Item& item) { return item.kind == Item::Kind::shape; }).empty());
  EXPECT_EQ(textItem(bare, "Does the RAM fit?"), nullptr);
  EXPECT_EQ(textItem(bare, "Memory pressure by day"), nullptr);
  EXPECT_EQ(textItem(bare, "Based on the system's memory pressure, not RAM used. Describes the recorded use only."),
            nullptr);

  const QImage pixels = bare.render(2);
  const QRect all = pixels.rect();
  EXPECT_EQ(countColor(pixels, QColor(238, 244, 251), all), 0);
  EXPECT_EQ(countColor(pixels, QColor(244, 248, 252), all), 0);
  // The same two fills are looked for in a report that has an assessment, which shows that the
  // zero counts above are not due to colours nothing ever uses.
  const QImage month = ReportShareImage(test::tightMonthContent(), {}).render(2);
  EXPECT_GT(countColor(month, QColor(238, 244, 251), month.rect()), 1000);
  EXPECT_GT(countColor(month, QColor(244, 248, 252), month.rect()), 1000);
}

TEST(ReportShareImageTest, AssessmentWithoutFactsHasNoTiles) {
  ReportShareContent content = test::tightMonthContent();
  content.assessment->facts.clear();
  const ReportShareImage image(content, {});
  EXPECT_TRUE(
      itemsWhere(image, [](const Item& item) { return item.kind == Item::Kind::shape && item.radius == 10; }).empty());
  const auto cards =
      itemsWhere(image, [](const Item& item) { return item.kind == Item::Kind::shape && item.radius == 12; });
  ASSERT_EQ(cards.size(), 1u);
  // With no tiles the heading hangs from the card, at the same 18 points it otherwise keeps below
  // the tiles.
  EXPECT_EQ(textItem(image, "Memory pressure by day")->frame.top(), cards[0]->frame.bottom() + 18);
}

TEST(ReportShareImageTest, PageMarginsAndStripPixels) {
  const ReportShareImage image(test::tightMonthContent(), {});
  const QImage pixels = image.render(2);
  ASSERT_EQ(pixels.width(), 1440);
  // The top margin is 36 points, 72 pixels. At the sides the check stops two pixels short of the
  // column, which runs from pixel 72 to 1368. ASSERT ends the test at the first stray pixel
  // instead of reporting each one.
  for (int y = 0; y < pixels.height(); ++y) {
    for (int x = 0; x < pixels.width(); ++x) {
      if (y < 72 || x < 70 || x >= 1370) {
        ASSERT_EQ(pixels.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
      }
    }
  }
  const auto cells = stripCells(image);
  ASSERT_EQ(cells.size(), 30u);
  // The strip sits 6 points inside the column: 42 + 636 = 678.
  EXPECT_EQ(cells.back()->frame.right(), 678);
  // The days repeat in tens, so cell 17 is compared with entry 7. Entry 6, the missing day, has
  // the track's own colour.
  const QColor expected[] = {{140, 204, 153}, {140, 204, 153}, {242, 166, 64},  {140, 204, 153}, {219, 77, 69},
                             {140, 204, 153}, {230, 237, 246}, {204, 204, 204}, {140, 204, 153}, {242, 166, 64}};
  for (std::size_t index = 0; index < cells.size(); ++index) {
    const QPointF centre = cells[index]->frame.center() * 2;
    EXPECT_EQ(pixels.pixelColor(centre.toPoint()), expected[index % 10]) << index;
  }
  // The missing day: grey dashes on its edge, gaps showing the track.
  const QRectF missing = cells[6]->frame;
  const int edgeX = static_cast<int>(missing.left() * 2);
  int grey = 0;
  int track = 0;
  // Skips 8 pixels at each end, more than the 6 pixels of a corner radius of 3 points, and leaves
  // about 28 of the 44 rows.
  for (int y = static_cast<int>(missing.top() * 2) + 8; y < static_cast<int>(missing.bottom() * 2) - 8; ++y) {
    const QColor pixel = pixels.pixelColor(edgeX, y);
    // The track's red 230 and green 237 fail both limits, so only pixels clearly darker than it
    // count as dash.
    grey += pixel.red() < 222 && pixel.green() < 228;
    track += pixel == QColor(230, 237, 246);
  }
  EXPECT_GT(grey, 3);
  EXPECT_GT(track, 3);
  // The last cell ends at the strip's inset: 1356 pixels.
  const int row = static_cast<int>(cells.back()->frame.center().y() * 2);
  // The edge at 1356 falls between the two sampled columns: 1354 lies in the cell, 1357 on the
  // track. Cell 29 takes entry 9 of the colours.
  EXPECT_EQ(pixels.pixelColor(1354, row), expected[9]);
  EXPECT_EQ(pixels.pixelColor(1357, row), QColor(230, 237, 246));
}

TEST(ReportShareImageTest, AYearOfCellsEndsAtTheInset) {
  const ReportShareImage image(test::tightMonthContent(365), {});
  const auto cells = stripCells(image);
  ASSERT_EQ(cells.size(), 365u);
  EXPECT_NEAR(cells.back()->frame.right(), 678, 1e-9);
  EXPECT_NEAR(cells[1]->frame.left() - cells[0]->frame.right(), 0.5, 1e-9);
}

TEST(ReportShareAppsTest, ExcludedIsOneLine) {
  ReportShareContent::Excluded excluded{QStringLiteral("Apps: whole period"), {QStringLiteral("A note")}};
  std::vector<Item> items;
  const double height = ReportShareApps::append(items, excluded, {36, 100}, 648);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].text, "App names and icons aren't included in this image.");
  EXPECT_EQ(items[0].color, QColor(102, 102, 102));
  EXPECT_EQ(height, items[0].frame.height());
}

TEST(ReportShareAppsTest, NoteWrapsUnderTheHeading) {
  const QString note = QString("No app observations yet in this scope. ").repeated(6);
  std::vector<Item> items;
  const double height = ReportShareApps::append(items, ReportShareContent::Note{note}, {36, 100}, 648);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].text, "Apps using resources");
  EXPECT_EQ(items[1].frame.top(), items[0].frame.bottom() + 8);
  // Two lines less one point is the bar, so the note must have wrapped rather than been cut to a
  // single line.
  EXPECT_GT(items[1].frame.height(), 2 * ReportImageText::height("X", 13, QFont::Normal, 0) - 1);
  EXPECT_EQ(height, items[1].frame.bottom() - 100);
}

TEST(ReportShareAppsTest, ListsShareTheWidth) {
  ReportShareContent content = test::tightMonthContent();
  // A reference into content, so the edits here and the pop_back further down change what the next
  // image is built from.
  auto& lists = std::get<ReportShareContent::Lists>(content.apps);
  lists.lists[1].rows.clear();
  lists.lists[1].empty = QStringLiteral("No CPU readings in this scope.");
  const ReportShareImage image(content, {});
  const Item* memory = textItem(image, "Memory");
  const Item* cpu = textItem(image, "CPU");
  ASSERT_TRUE(memory && cpu);
  EXPECT_EQ(memory->frame.left(), 36);
  EXPECT_EQ(memory->frame.width(), 312);
  EXPECT_EQ(cpu->frame.left(), 36 + 312 + 24);
  EXPECT_EQ(cpu->frame.top(), memory->frame.top());
  EXPECT_EQ(textItem(image, "Apps: whole period")->frame.bottom() + 12, memory->frame.top());
  const Item* empty = textItem(image, "No CPU readings in this scope.");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->frame.top(), textItem(image, "Share of one core while running")->frame.bottom() + 6);

  // A long name is cut to one line; the figures keep their natural width at the column's edge.
  const Item* longName = textItem(image, "A Very Long Integrated Development Environment Name That Does Not Fit");
  ASSERT_NE(longName, nullptr);
  EXPECT_TRUE(longName->elided);
  const Item* amount = textItem(image, "1.8 GB");
  EXPECT_TRUE(amount->trailing);
  EXPECT_EQ(amount->frame.right(), 36 + 312);
  EXPECT_LE(longName->frame.right(), amount->frame.left() - 8 + 1e-9);
  EXPECT_EQ(textItem(image, "Unavailable")->color, QColor(102, 102, 102));
  EXPECT_EQ(textItem(image, "3.1 GB")->color, QColor(28, 28, 28));

  // A single list spans the column.
  lists.lists.pop_back();
  EXPECT_EQ(textItem(ReportShareImage(content, {}), "Memory")->frame.width(), 648);
}

TEST(ReportShareAppsTest, IconsFillTheirSquareOrFallBack) {
  const QColor magenta(255, 0, 255);
  const ReportShareImage image(test::tightMonthContent(), {{"org.example.Browser", test::solidIcon(magenta)},
                                                           {"org.example.Editor", test::solidIcon(magenta)}});
  const QImage drawn = image.render(2);
  const auto icons = itemsWhere(image, [](const Item& item) { return item.kind == Item::Kind::icon; });
  ASSERT_EQ(icons.size(), 5u);
  for (const Item* icon : icons) {
    SCOPED_TRACE(icon->text.toStdString());
    const QRect square = pixels(icon->frame);
    ASSERT_EQ(square.size(), QSize(36, 36));
    const int inside = countColor(drawn, magenta, square);
    // This app has no icon in the map. None of the magenta may appear, and fewer than 1296 white
    // pixels shows that something was drawn in its place.
    if (icon->text == "org.example.Mail") {
      EXPECT_EQ(inside, 0);
      EXPECT_LT(countColor(drawn, Qt::white, square), 36 * 36);
    } else {
      EXPECT_EQ(inside, 36 * 36);
      // Widened by two pixels on each side, the count must not grow, so the icon does not spill
      // over its square.
      EXPECT_EQ(countColor(drawn, magenta, square.adjusted(-2, -2, 2, 2)), 36 * 36);
    }
  }
}

// The PNG bytes exactly as Copy Image puts them on the clipboard.
void saveAsCopied(const ReportShareImage& image, const QString& file) {
  const std::optional<ReportShareImageOutput> output = ReportImageEncoding::flattenedPNG(image.render(2));
  // ASSERT leaves only this helper, which is why it returns void; the caller goes on with its next
  // image.
  ASSERT_TRUE(output);
  EXPECT_EQ(output->pixelWidth, 1440);
  QFile out(test::artifactPath("advisor", file));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(output->png);
}

TEST(ReportShareImageTest, RendersAsCopied) {
  saveAsCopied(
      ReportShareImage(test::tightMonthContent(), {{"org.example.Browser", test::solidIcon(QColor(40, 120, 220))},
                                                   {"org.example.Editor", test::solidIcon(QColor(60, 170, 90))}}),
      "report-image-tight-month.png");
  saveAsCopied(ReportShareImage(test::bareShareContent(), {}), "report-image-no-assessment.png");
  saveAsCopied(ReportShareImage(test::tightMonthContent(365), {}), "report-image-365-days.png");
}

}  // namespace
}  // namespace tw
