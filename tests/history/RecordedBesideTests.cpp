#include <gtest/gtest.h>

#include <QTimeZone>

#include "history/HistoryStoreTestSupport.h"
#include "history/RawSQLite.h"
#include "history/file/ImmediateTransaction.h"
#include "history/file/SQLiteDatabase.h"
#include "history/tables/HistoryAside.h"
#include "history/tables/HistoryFileFormat.h"
#include "history/tables/RecordedBeside.h"
#include "history/tables/SystemHistoryTables.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

using test::noonMinute;

// Rows recorded beside others and the rows the history vouches for, on a file of their own.
class RecordedBesideTest : public ::testing::Test {
 protected:
  void SetUp() override { HistoryFileFormat::prepare(database_); }
  void inTransaction(const std::function<void()>& work) { inImmediateTransaction(database_, work); }
  static UsageTotals seconds(double observed) {
    UsageTotals totals;
    totals.observedSeconds = observed;
    totals.cpu = {observed, 0.5 * observed, 0, 0.5};
    return totals;
  }
  test::RawSQLite raw() { return test::RawSQLite(path_); }
  QStringList aside() {
    return raw().texts(
        QStringLiteral(
            "SELECT (minute - %1) || ':' || observed_s || ':' || dated_wrong FROM aside_minutes ORDER BY minute, "
            "observed_s")
            .arg(noonMinute));
  }

  test::TempFolder folder_;
  QString path_ = folder_.file(QStringLiteral("UsageHistory.sqlite"));
  SQLiteDatabase database_{path_};
};

// A clock records a minute in two parts beside the row another clock recorded there; a clock of the same
// boot gave another start, and one of another boot the same. The system says the first is right: its parts
// come back as one row, whole, and what lay at the minute goes aside as dated wrong, as do the others'.
TEST_F(RecordedBesideTest, TheSystemsWordBringsBackTheRightClocksPartsAsOneRow) {
  const RecordedBeside::Clock right{7, Date::fromSeconds(1741000000)};
  const RecordedBeside::Clock slow{7, right.bootStart - 420};
  const RecordedBeside::Clock otherBoot{8, right.bootStart};
  inTransaction([&] {
    SystemHistoryTables::writeMinutes(database_, {{noonMinute, seconds(60)}, {noonMinute + 1, seconds(60)}});
    RecordedBeside::addMinutes(database_, right, {{noonMinute, seconds(20)}});
    RecordedBeside::addMinutes(database_, right, {{noonMinute, seconds(25)}});
    RecordedBeside::addMinutes(database_, slow, {{noonMinute + 1, seconds(30)}});
    RecordedBeside::addMinutes(database_, otherBoot, {{noonMinute + 1, seconds(35)}});
  });
  EXPECT_TRUE(RecordedBeside::holds(database_, {7, right.bootStart + 30}, noonMinute));
  EXPECT_FALSE(RecordedBeside::holds(database_, slow, noonMinute));

  inTransaction([&] {
    const auto freed = RecordedBeside::settle(database_, {7, right.bootStart + 30});
    ASSERT_TRUE(freed.has_value());
    EXPECT_EQ(*freed, (std::pair{noonMinute, noonMinute + 1}));
    HistoryAside::putBack(database_, noonMinute + 2, QTimeZone::utc());
  });
  EXPECT_EQ(raw().texts(QStringLiteral("SELECT (minute - %1) || ':' || observed_s || ':' || cpu_sum FROM minutes "
                                       "ORDER BY minute")
                            .arg(noonMinute)),
            (QStringList{QStringLiteral("0:45.0:22.5"), QStringLiteral("1:60.0:30.0")}));
  EXPECT_EQ(aside(), (QStringList{QStringLiteral("0:60.0:1"), QStringLiteral("1:30.0:1"), QStringLiteral("1:35.0:1")}));
}

// Rows the history vouches for, set aside for a clock behind them, come back into their free minute before
// the rows of the clock that records beside them and before a row kept aside there earlier. They hold back
// the clock they were set aside for and any clock that records beside what it finds, not another.
TEST_F(RecordedBesideTest, RowsTheHistoryVouchesForComeBackFirst) {
  const RecordedBeside::Clock behind{7, Date::fromSeconds(1741000000)};
  raw().exec(QStringLiteral("INSERT INTO aside_minutes (minute, observed_s) VALUES (%1, 40)").arg(noonMinute));
  inTransaction([&] {
    SystemHistoryTables::writeMinutes(database_, {{noonMinute, seconds(60)}});
    HistoryAside::setAside(database_, noonMinute, HistoryAside::Vouched{noonMinute, behind});
    RecordedBeside::addMinutes(database_, behind, {{noonMinute, seconds(30)}});
  });
  EXPECT_TRUE(HistoryAside::vouchedAt(database_, noonMinute, behind));
  EXPECT_TRUE(HistoryAside::vouchedAt(database_, noonMinute, std::nullopt));
  EXPECT_FALSE(HistoryAside::vouchedAt(database_, noonMinute, RecordedBeside::Clock{8, behind.bootStart}));

  inTransaction([&] { HistoryAside::putBack(database_, noonMinute + 1, QTimeZone::utc()); });
  EXPECT_EQ(raw().real(QStringLiteral("SELECT observed_s FROM minutes WHERE minute = %1").arg(noonMinute)), 60);
  EXPECT_EQ(aside(), (QStringList{QStringLiteral("0:30.0:2"), QStringLiteral("0:40.0:0")}));
}

}  // namespace
}  // namespace tw
