/*
 * Checks that a ClockMemory stored in the meta table reads back equal, and that damaged or older
 * sets of keys still yield a usable memory. The fixture holds two connections to one temporary
 * file: StoredClock works through the first, while raw SQL on the second plants rows, damages them
 * and counts keys. A read gives an optional memory and a rewrite flag, which the tests expect to
 * be raised after damage and for older keys. The migration test follows the whole path: plant
 * rows, read, write the result back, then read again with the flag down.
 */
#include <gtest/gtest.h>

#include "history/RawSQLite.h"
#include "history/clock/StoredClock.h"
#include "history/file/SQLiteDatabase.h"
#include "history/tables/HistoryFileFormat.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

// Members are built in declaration order, and that order matters: path_ needs the folder, and both
// connections need path_. The constructor body runs after them, so the file is prepared before a
// test body starts. Destruction runs in reverse, so the connections go before the folder.
class StoredClockTest : public ::testing::Test {
 protected:
  StoredClockTest() { HistoryFileFormat::prepare(database_); }

  StoredClock::Read read() { return StoredClock::read(database_); }
  // Empties meta first, so keys left by the previous round of a loop cannot mix with the new ones.
  // An empty string stops there, because VALUES with nothing after it is not valid SQL.
  void rows(const QString& values) {
    file_.exec(QStringLiteral("DELETE FROM meta"));
    if (!values.isEmpty()) file_.exec(QStringLiteral("INSERT INTO meta (key, value) VALUES %1").arg(values));
  }

  test::TempFolder folder_;
  QString path_ = folder_.file(QStringLiteral("UsageHistory.sqlite"));
  SQLiteDatabase database_{path_};
  test::RawSQLite file_{path_};
};

// What a file remembers when only what was recorded, through `end`, tells.
ClockMemory recordedThrough(Date end) {
  // Fields not named here keep their defaults, so a comparison with this also shows that no boot,
  // uptime or held time slipped through from damaged keys.
  return {.readAt = end, .believedAt = end, .floorAt = end, .furthestAt = end, .stretchFrom = end};
}

// The four clock dates and the stretch all differ, so two swapped keys would show. The fractions
// are halves and quarters, which a double holds exactly, and boot is 2^52 - 3, still below the
// 2^53 limit for exact whole numbers, so the test can demand strict equality.
const ClockMemory remembered{.readAt = Date::fromSeconds(1'800'000'000.5),
                             .believedAt = Date::fromSeconds(1'799'990'000.25),
                             .floorAt = Date::fromSeconds(1'799'900'000),
                             .furthestAt = Date::fromSeconds(1'800'000'100),
                             .continuousAt = 12345.75,
                             .boot = (std::uint64_t{1} << 52) - 3,
                             .uptimeAt = 9000.25,
                             .heldSeconds = 3600.5,
                             .stretchFrom = Date::fromSeconds(1'799'980'000),
                             .believed = true,
                             .exact = true,
                             .offsetFromStart = true};

TEST_F(StoredClockTest, WhatIsRememberedReadsBackExactlyAndAnEmptyHistoryRemembersNothing) {
  EXPECT_EQ(read().memory, std::nullopt);
  EXPECT_FALSE(read().rewrite);
  StoredClock::write(database_, remembered);
  EXPECT_EQ(read().memory, remembered);
  EXPECT_FALSE(read().rewrite);
  // The range holds 14 keys, but 22 and 23 belong to an earlier version and are not written, which
  // leaves one row for each of the 12 fields.
  EXPECT_EQ(file_.integer(QStringLiteral("SELECT count(*) FROM meta WHERE key BETWEEN 16 AND 29")), 12);
}

// A damaged key makes the whole memory unknown: what was recorded stands in for the last reading,
// as in a file of an earlier version, and the keys are written anew.
TEST_F(StoredClockTest, DamagedKeysGiveWayToWhatWasRecorded) {
  // One kind of damage each: 1e999 overflows to infinity, held seconds are negative, the boot
  // number has a fraction, a value that is otherwise 0 or 1 is 2, and one key is missing.
  const char* damage[] = {"UPDATE meta SET value = 1e999 WHERE key = 16", "UPDATE meta SET value = -1 WHERE key = 21",
                          "UPDATE meta SET value = 2.5 WHERE key = 20", "UPDATE meta SET value = 2 WHERE key = 24",
                          "DELETE FROM meta WHERE key = 18"};
  for (const char* sql : damage) {
    SCOPED_TRACE(sql);
    // The recorded-through time is half a second before the remembered reading (1,800,000,000
    // against 1,800,000,000.5), so the result shows which of the two was used.
    rows(QStringLiteral("(1, 1800000000)"));
    StoredClock::write(database_, remembered);
    file_.exec(QString::fromLatin1(sql));
    const StoredClock::Read stored = read();
    const Date end = Date::fromSeconds(1'800'000'000);
    EXPECT_EQ(stored.memory, recordedThrough(end));
    EXPECT_TRUE(stored.rewrite);
  }
}

// Files in use keep what earlier versions remembered: the end of what believed clocks recorded
// becomes the believed time, never a time a doubted clock dated, and the next write clears their
// keys. Without any, the recorded-through time (or the newest row) is the last reading. The last
// version's memory is read whole, what it did not keep taken from its last reading.
TEST_F(StoredClockTest, TheClockKeysOfEarlierVersionsAreReadAndThenCleared) {
  struct Case {
    const char* name;
    QString values;  // (key, value) rows of an earlier version
    ClockMemory expected;
  };
  const auto at = [](double seconds) { return Date::fromSeconds(seconds); };
  // In the doubted case the believed time is the floor plus the time held: 1000 + 3600 = 4600. Of
  // the two steps ahead, 3600 s held is short of a day (86,400 s), so belief stays at 1000, while
  // 90,000 s is past it and the recorded end is believed.
  const Case cases[] = {
      {"believed", QStringLiteral("(1, 9000), (2, 9500)"), recordedThrough(at(9500))},
      {"doubted by the last version, held an hour",
       QStringLiteral("(1, 63080000), (14, 1000), (9, 3600), (15, 63075000)"),
       {.readAt = at(63075000),
        .believedAt = at(4600),
        .floorAt = at(1000),
        .furthestAt = at(63080000),
        .heldSeconds = 3600,
        .stretchFrom = at(63075000)}},
      {"a step ahead not yet held a day, over a row dated by a doubted clock",
       QStringLiteral("(1, 63080000), (6, 63079000), (7, 1000), (8, 63072000), (9, 3600)"),
       {.readAt = at(63080000),
        .believedAt = at(1000),
        .floorAt = at(1000),
        .furthestAt = at(63080000),
        .stretchFrom = at(63080000)}},
      {"a step ahead held a day is believed", QStringLiteral("(1, 63080000), (7, 1000), (8, 63072000), (9, 90000)"),
       recordedThrough(at(63080000))},
      {"found behind", QStringLiteral("(1, 5000), (6, 5000)"), recordedThrough(at(5000))},
      {"damage", QStringLiteral("(1, 7000), (6, 1e999), (7, -1), (11, 5)"), recordedThrough(at(7000))},
      {"the last version's memory, which knew neither the furthest clock nor the stretch",
       QStringLiteral("(1, 5000), (16, 5000), (17, 4000), (18, 3000), (19, 10), (20, 7), (21, 60), (22, 4000), "
                      "(23, 1), (24, 0)"),
       {.readAt = at(5000),
        .believedAt = at(4000),
        .floorAt = at(3000),
        .furthestAt = at(5000),
        .continuousAt = 10,
        .boot = 7,
        .uptimeAt = 10,
        .heldSeconds = 60,
        .stretchFrom = at(5000),
        .believed = true}},
      {"the memory of the version before the uptime was kept: the continuous clock stands in for it",
       QStringLiteral(
           "(1, 5000), (16, 5000), (17, 4000), (18, 3000), (19, 10), (20, 7), (21, 60), (24, 0), (25, 6000), "
           "(26, 0), (27, 1), (28, 4500)"),
       {.readAt = at(5000),
        .believedAt = at(4000),
        .floorAt = at(3000),
        .furthestAt = at(6000),
        .continuousAt = 10,
        .boot = 7,
        .uptimeAt = 10,
        .heldSeconds = 60,
        .stretchFrom = at(4500),
        .exact = true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rows(c.values);
    const StoredClock::Read stored = read();
    EXPECT_EQ(stored.memory, c.expected);
    EXPECT_TRUE(stored.rewrite);
    // Ends the test here if there is no memory, since the next line dereferences it.
    ASSERT_TRUE(stored.memory);
    StoredClock::write(database_, *stored.memory);
    EXPECT_EQ(file_.integer(QStringLiteral("SELECT count(*) FROM meta WHERE key BETWEEN 6 AND 15 OR key IN (22, 23)")),
              0);
    // The converted memory must survive its own round trip, otherwise each start would convert it
    // again and could drift.
    EXPECT_EQ(read().memory, c.expected);
    EXPECT_FALSE(read().rewrite);
  }
}

// Minute 160 runs up to the start of minute 161, and that is the end expected although the row
// observed only 30 of its seconds.
TEST_F(StoredClockTest, WithoutARecordedThroughTimeTheNewestRowEndsWhatWasRecorded) {
  file_.exec(QStringLiteral("INSERT INTO minutes (minute, observed_s) VALUES (100, 60), (160, 30)"));
  const Date end = Date::fromMinute(161);
  EXPECT_EQ(read().memory, recordedThrough(end));
}

}  // namespace
}  // namespace tw
