#include <gtest/gtest.h>

#include <QByteArray>
#include <cstdlib>
#include <ctime>

#include "history/HistoryFixtures.h"
#include "history/HistoryRecorderTestSupport.h"
#include "history/HistoryStoreTestSupport.h"
#include "history/clock/HistoryRetention.h"
#include "history/file/ImmediateTransaction.h"
#include "history/tables/HistoryFileFormat.h"
#include "history/tables/SystemHistoryTables.h"
#include "platform/LocalCalendar.h"

namespace tw {
namespace {

// The process's zone for one test; back to UTC afterwards.
class ScopedZone {
 public:
  explicit ScopedZone(const char* zone) { set(zone); }
  ~ScopedZone() { set("UTC"); }
  static void set(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }
};

// Misspelt and retired names: the C library quietly runs on UTC, and Qt has no zone for them.
const char* const unusableZones[] = {"Europe/Berln", "US/Pacific-New"};

TEST(LocalCalendarTest, AZoneQtCannotUseIsUTCAsTheCLibraryTakesIt) {
  for (const char* zone : unusableZones) {
    const ScopedZone pinned(zone);
    EXPECT_FALSE(QTimeZone::systemTimeZone().isValid()) << zone;
    EXPECT_EQ(localCalendar(), QTimeZone::utc()) << zone;
  }
  const ScopedZone berlin("Europe/Berlin");
  EXPECT_EQ(localCalendar(), QTimeZone("Europe/Berlin"));
}

TEST(HistoryRetentionZoneTest, ACalendarWithoutDaysDeletesNothing) {
  test::TempFolder folder;
  SQLiteDatabase database(folder.file(QStringLiteral("UsageHistory.sqlite")));
  HistoryFileFormat::prepare(database);
  std::map<std::int64_t, UsageTotals> rows{
      {test::noonMinute - 1, test::observedMinute(test::noonMinute - 1, 60).totals},
      {test::noonMinute - 40 * 1440, UsageTotals{}}};
  SystemHistoryTables::writeMinutes(database, rows);
  inImmediateTransaction(database,
                         [&] { HistoryRetention::apply(database, Date::fromSeconds(test::noonSeconds), QTimeZone()); });
  EXPECT_EQ(test::RawSQLite(folder.file(QStringLiteral("UsageHistory.sqlite")))
                .integer(QStringLiteral("SELECT count(*) FROM minutes")),
            2);
}

// The recorder as the program composes it, with the calendar the program hands out, while the
// zone is one Qt cannot use.
class HistoryZoneRecorderTest : public test::HistoryRecorderTest {
 protected:
  void SetUp() override {}
  void makeComposedRecorder() {
    recorder_.reset();
    recorder_ = HistoryRecorder::make(settings_, platform_, LaunchContext{});
    deliver();
  }
  std::int64_t storedMinutes() { return *integer(QStringLiteral("SELECT count(*) FROM minutes")); }
  void loadReport() {
    recorder_->loadReport();
    deliver();
  }
};

TEST_F(HistoryZoneRecorderTest, AZoneQtCannotUseKeepsEveryRecordedMinute) {
  for (const char* zone : unusableZones) {
    // Recorded in a good zone; the zone turns unusable between two writes.
    {
      const ScopedZone berlin("Europe/Berlin");
      makeComposedRecorder();
      recordFor(10 * 60);
      recorder_->flush();
      deliver();
    }
    const std::int64_t before = storedMinutes();
    ASSERT_GE(before, 10) << zone;
    const ScopedZone pinned(zone);
    recordFor(2 * 60);
    loadReport();
    EXPECT_EQ(storedMinutes(), before + 2) << zone;
    ASSERT_TRUE(recorder_->report()) << zone;
    EXPECT_FALSE(recorder_->report()->window.days.empty()) << zone;

    // Started under that zone, the program keeps them too.
    makeComposedRecorder();
    platform_.manualClock().advance(60);
    recordFor(60);
    loadReport();
    EXPECT_EQ(storedMinutes(), before + 3) << zone;
    EXPECT_EQ(recorder_->error(), std::nullopt) << zone;
    platform_.manualClock().advance(3600);
  }
}

}  // namespace
}  // namespace tw
