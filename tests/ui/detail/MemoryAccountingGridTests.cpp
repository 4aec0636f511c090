/*
 * Checks how a memory reading and an optional snapshot of measured processes become the rows of
 * the accounting grid. The figures split App into measured, freed and remaining bytes, the rows
 * put labels and captions to them, and the widget shows those rows and keeps its child widgets as
 * long as the same rows are needed. The rule behind most cases is that the parts add up to App and
 * the segments to RAM used, however far the inputs disagree.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "AccessibleTree.h"
#include "WidgetTree.h"
#include "ui/detail/MemoryAccountingGrid.h"
#include "ui/kit/TextView.h"

namespace tw {
namespace {

using Row = MemoryAccountingGrid::Row;
constexpr std::uint64_t GB = 1ull << 30;

// The breakdown gives App 6 GB, Wired 2, Compressed 1 and Cached 3. The half and the quarter GB
// together make Other, 0.75, written as 0.8 GB. RAM used is then 6 + 2 + 1 + 0.75 = 9.75, written
// as 9.8 GB.
MemoryStats reading(std::optional<std::uint64_t> freed, std::optional<std::uint64_t> compressorContent = {}) {
  MemoryStats memory;
  memory.total = 16 * GB;
  memory.breakdown = MemoryBreakdown{6 * GB, 2 * GB, GB, 3 * GB, GB / 2, GB / 4, freed};
  memory.compressorContent = compressorContent;
  return memory;
}

std::optional<MemoryUsageSnapshot> snapshotOf(std::uint64_t footprint, std::uint64_t resident) {
  MemoryUsageSnapshot snapshot;
  snapshot.footprintTotal = footprint;
  snapshot.residentTotal = resident;
  return snapshot;
}

// A divider has neither label nor value to write, so a dash stands in its place and its position
// is compared too.
QStringList labels(const std::vector<Row> &rows) {
  QStringList out;
  for (const Row &row : rows)
    out << (row.kind == Row::Kind::divider ? QStringLiteral("—") : row.label + u'=' + row.value);
  return out;
}

struct GridCase {
  const char *name;
  MemoryStats memory;
  std::optional<MemoryUsageSnapshot> snapshot;
  QStringList expected;
};

// App, its parts in order, then the other segments, RAM used below the divider
// and Cached last.
TEST(MemoryAccountingGridTest, RowsFollowTheReadingAndTheSnapshot) {
  const QStringList tail = {"Wired=2.0 GB",    "Compressed=1.0 GB", "Other=0.8 GB", "—",
                            "RAM used=9.8 GB", "Cached=3.0 GB"};
  // Freed is limited first, to App: 8 GB become 6 and leave nothing in use. Measured is then
  // limited to what remains: with 1 GB freed, 7 GB resident become 5. An empty snapshot is not the
  // same as none, as it still gives a measured row of 0.0 GB and leaves all of App to the system.
  // Without a freed figure there is no freed row, rather than one of zero.
  const GridCase cases[] = {
      {"freed above app: all of App is freed", reading(8 * GB), std::nullopt,
       QStringList{"App=6.0 GB", "Freed by apps=6.0 GB", "In use=0.0 GB"} + tail},
      {"resident above in-use: nothing left for the system", reading(GB), snapshotOf(9 * GB, 7 * GB),
       QStringList{"App=6.0 GB", "Measured apps and processes=5.0 GB", "Freed by apps=1.0 GB",
                   "System and other users=0.0 GB"} +
           tail},
      {"no snapshot, with freed", reading(GB), std::nullopt,
       QStringList{"App=6.0 GB", "Freed by apps=1.0 GB", "In use=5.0 GB"} + tail},
      {"no snapshot, no freed: Wired follows App", reading(std::nullopt), std::nullopt,
       QStringList{"App=6.0 GB"} + tail},
      {"an empty snapshot: nothing measured, the rest is the system's", reading(std::nullopt), snapshotOf(0, 0),
       QStringList{"App=6.0 GB", "Measured apps and processes=0.0 GB", "System and other users=6.0 GB"} + tail},
  };
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  for (const GridCase &c : cases) {
    const std::vector<Row> rows = MemoryAccountingGrid::rows(c.memory, c.snapshot, english);
    EXPECT_EQ(labels(rows), c.expected) << c.name;
    // The parts of App add up to App, and the four segments to RAM used; Cached
    // is outside.
    std::uint64_t parts = 0;
    std::uint64_t segments = 0;
    for (const Row &row : rows) {
      if (row.kind == Row::Kind::part) parts += row.bytes;
      if (row.kind == Row::Kind::segment) segments += row.bytes;
    }
    // A reading with neither freed nor snapshot has no part rows, and their sum of 0 is then not
    // held against App.
    EXPECT_EQ(parts == 0 ? c.memory.breakdown.app : parts, c.memory.breakdown.app) << c.name;
    EXPECT_EQ(segments, c.memory.usedBytes()) << c.name;
    // The last row but one is RAM used, just ahead of Cached, and its bytes must equal the sum of
    // the segments exactly, not merely after rounding.
    EXPECT_EQ(rows[rows.size() - 2].bytes, segments) << c.name;
  }
}

// The sum holds for any clamping: measured + freed + remainder = App.
TEST(MemoryAccountingGridTest, ThePartsOfAppAlwaysAddUpToApp) {
  // The values go below, up to and beyond the 6 GB of App. With 1 GB freed and 3 GB resident the
  // remainder is 2; with 1 and 40, measured is cut to 5 and the remainder is 0.
  for (std::uint64_t freed : {std::uint64_t(0), GB, 6 * GB, 20 * GB}) {
    for (std::uint64_t resident : {std::uint64_t(0), 3 * GB, 5 * GB, 40 * GB}) {
      const MemoryAccountingGrid::Figures f =
          MemoryAccountingGrid::figures(reading(freed), snapshotOf(resident + GB, resident));
      // Both optionals hold a value here because a freed figure and a snapshot are always passed
      // in.
      EXPECT_EQ(*f.freed + *f.measured + f.remainder, 6 * GB) << freed << " " << resident;
    }
  }
}

TEST(MemoryAccountingGridTest, CaptionsAreBuiltFromTheFigures) {
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  struct {
    std::uint64_t footprint, resident;
    QString expected;
  } measured[] = {
      {5 * GB, 4 * GB,
       "In RAM. Their footprints below total 5.0 GB; 1.0 GB of that is "
       "compressed or swapped out."},
      {4 * GB + GB / 40, 4 * GB, "In RAM. Their footprints below total 4.0 GB."},
      // A footprint total below the resident total counts nothing as outside
      // RAM.
      {3 * GB, 4 * GB, "In RAM. Their footprints below total 3.0 GB."},
  };
  for (const auto &c : measured) {
    EXPECT_EQ(MemoryAccountingGrid::measuredCaption(c.footprint, c.resident, english), c.expected);
  }
  EXPECT_EQ(MemoryAccountingGrid::compressedCaption(3 * GB, english), "Holds 3.0 GB of app memory, compressed to fit.");
  // Without a figure for the compressed content the caption explains the row in general words and
  // names no amount.
  EXPECT_EQ(MemoryAccountingGrid::compressedCaption(std::nullopt, english),
            "App memory the system compressed to make room. Still in use, just "
            "smaller.");
}

TEST(MemoryAccountingGridTest, TheWidgetShowsTheRowsOfItsReadings) {
  MemoryAccountingGrid grid;
  grid.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  grid.setReadings(reading(GB), snapshotOf(5 * GB, 4 * GB));
  // App and its three parts make four rows, and the six from Wired to Cached bring them to ten.
  // Without a snapshot, In use replaces the measured and the system row, which leaves nine.
  EXPECT_EQ(grid.shownRows().size(), 10u);
  grid.setReadings(reading(GB), std::nullopt);
  EXPECT_EQ(grid.shownRows().size(), 9u);
}

// Every tick brings new figures: the rows keep their widgets and take the new texts.
TEST(MemoryAccountingGridTest, NewFiguresChangeTheTextsInPlace) {
  MemoryAccountingGrid grid;
  grid.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  grid.setReadings(reading(GB), snapshotOf(5 * GB, 4 * GB));
  grid.show();
  const auto before = test::widgetsUnder(grid);
  const auto texts = [&] {
    QStringList shown;
    for (const TextView *text : grid.findChildren<TextView *>()) shown << text->text();
    return shown;
  };
  MemoryStats next = reading(GB);
  // No other row comes to 11 GB, so finding that text below shows that the Wired row took its new
  // value.
  next.breakdown.wired = 11 * GB;
  grid.setReadings(next, snapshotOf(5 * GB, 4 * GB));
  EXPECT_TRUE(test::sameWidgets(before, grid));
  EXPECT_TRUE(texts().contains("11.0 GB"));

  // Without a snapshot the measured rows go: the rows are made again.
  grid.setReadings(next, std::nullopt);
  EXPECT_FALSE(test::sameWidgets(before, grid));
  // Each row but the divider has three views, for label, value and caption. Views of the old rows
  // would be counted too, so they must have left the grid by the time setReadings returns.
  EXPECT_EQ(grid.findChildren<TextView *>().size(), 3 * (grid.shownRows().size() - 1));  // the divider has none
}

// Each row is one element: label, value and caption read together, none of them again; the swatches and the
// divider are not in the tree.
TEST(MemoryAccountingGridTest, EachRowIsReadOnce) {
  MemoryAccountingGrid grid;
  grid.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  grid.setReadings(reading(GB), snapshotOf(5 * GB, 4 * GB));
  QStringList expected;
  for (const Row &row : grid.shownRows()) {
    // The expected names are built from the shown rows themselves, in their order, so the
    // comparison covers the reading order as well as the words.
    if (row.kind != Row::Kind::divider) expected << row.label + ", " + row.value + ". " + row.caption;
  }
  EXPECT_EQ(accessibleNames(grid), expected);
  QAccessibleInterface *tree = QAccessible::queryAccessibleInterface(&grid);
  ASSERT_EQ(tree->childCount(), expected.size());
  for (int i = 0; i < tree->childCount(); ++i) {
    SCOPED_TRACE(i);
    // A child below a row would let its label or value be read a second time.
    EXPECT_EQ(tree->child(i)->childCount(), 0);
  }
}

}  // namespace
}  // namespace tw
