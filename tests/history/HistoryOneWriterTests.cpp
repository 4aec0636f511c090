#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <functional>
#include <latch>
#include <memory>
#include <thread>

#include "history/HistoryFixtures.h"
#include "history/HistoryRecorderTestSupport.h"
#include "history/HistoryStoreTestSupport.h"
#include "history/RawSQLite.h"
#include "history/store/HistoryFile.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

using test::noonMinute;
using test::noonSeconds;
using test::observedMinutes;

const Date noon = Date::fromSeconds(noonSeconds);
const QTimeZone utc = QTimeZone::utc();
const QString inUseSentence = QStringLiteral("History is in use by another copy of Tidewatcher.");

// A History folder whose file a write of ours, killed half-way, left with its journal: 2400 minutes
// as committed, most of them changed on the disk by the transaction the journal undoes.
struct HotJournal {
  HotJournal() {
    QDir().mkpath(directory);
    test::writeHistoryFile(folder.file(QStringLiteral("original.sqlite")), 2400);
    ready = test::copyInterruptedWrite(folder.file(QStringLiteral("original.sqlite")), path);
  }

  // Every row as committed, the journal played back and nothing left beside the file but the lock.
  void expectAsCommitted() const {
    test::RawSQLite file(path);
    EXPECT_EQ(file.text(QStringLiteral("PRAGMA quick_check")), QStringLiteral("ok"));
    EXPECT_EQ(file.integer(QStringLiteral("SELECT count(*) FROM minutes")), 2400);
    EXPECT_EQ(test::changedMinutes(path), 0);
    EXPECT_EQ(QDir(directory).entryList(QDir::Files | QDir::Hidden | QDir::System),
              (QStringList{QStringLiteral("UsageHistory.lock"), QStringLiteral("UsageHistory.sqlite")}));
  }

  test::TempFolder folder;
  QString directory = folder.file(QStringLiteral("History"));
  QString path = directory + QStringLiteral("/UsageHistory.sqlite");
  bool ready = false;
};

AppUsageMinute appMinute(std::int64_t minute) {
  AppUsageTotals totals;
  totals.observedSeconds = 60;
  return {minute, {QStringLiteral("org.example.Editor"), QStringLiteral("Editor")}, totals};
}

double observedInReport(HistoryFile& file) {
  return file.loadReport(HistoryRange::last(30), noon, utc).report.totals.observedSeconds;
}

TEST(HistoryOneWriterTest, TwoStoresOpenedTogetherOnAHotJournalPlayItBackOnceAndKeepEveryRowAsCommitted) {
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    const HotJournal folder;
    ASSERT_TRUE(folder.ready);
    HistoryFile first(folder.directory);
    HistoryFile second(folder.directory);
    HistoryFile::Prepared answers[2];
    std::latch together(2);
    const auto start = [&](HistoryFile& file, HistoryFile::Prepared& answer) {
      together.arrive_and_wait();
      answer = file.prepare(noon, utc);
    };
    std::thread one(start, std::ref(first), std::ref(answers[0]));
    std::thread other(start, std::ref(second), std::ref(answers[1]));
    one.join();
    other.join();

    // One of them is the writer; the other touched nothing and says so.
    ASSERT_NE(answers[0].error.has_value(), answers[1].error.has_value());
    HistoryFile& writer = answers[0].error ? second : first;
    HistoryFile& reader = answers[0].error ? first : second;
    EXPECT_EQ(answers[0].error.value_or(*answers[1].error), HistoryStoreError::inUse());
    folder.expectAsCommitted();
    EXPECT_DOUBLE_EQ(observedInReport(reader), 2400 * 60);

    // The writer goes on; the other copy's minutes never reach the file.
    EXPECT_EQ(writer.submit(HistoryBatch{observedMinutes(noonMinute - 10, 10), noon, 1, 0}, noon, utc), std::nullopt);
    EXPECT_EQ(reader.submit(HistoryBatch{observedMinutes(noonMinute - 10, 10), noon, 1, 0}, noon, utc),
              HistoryStoreError::inUse());
    EXPECT_EQ(
        test::RawSQLite(folder.path).integer(QStringLiteral("SELECT count(*) FROM minutes WHERE observed_s = 60")),
        2410);
  }
}

TEST(HistoryOneWriterTest, AReadThatMeetsAJournalTheWriterHasStillToPlayBackLeavesItAndSaysSo) {
  const HotJournal folder;
  ASSERT_TRUE(folder.ready);
  const QByteArray file = test::readFile(folder.path);
  const QByteArray journal = test::readFile(folder.path + QStringLiteral("-journal"));
  HistoryFile second(folder.directory);
  std::optional<HistoryStoreError> readError;
  // The writer holds the lock and has not touched the journal yet when it asks for room.
  HistoryFile first(folder.directory, [&](const QString&) {
    readError = second.loadReport(HistoryRange::last(30), noon, utc).error;
    EXPECT_EQ(second.prepare(noon, utc).error, HistoryStoreError::inUse());
    EXPECT_EQ(test::readFile(folder.path), file);
    EXPECT_EQ(test::readFile(folder.path + QStringLiteral("-journal")), journal);
    return qint64{-1};
  });

  EXPECT_EQ(first.prepare(noon, utc).error, std::nullopt);
  EXPECT_EQ(readError, HistoryStoreError::inUse());
  folder.expectAsCommitted();
  const HistoryFile::LoadedReport loaded = second.loadReport(HistoryRange::last(30), noon, utc);
  EXPECT_EQ(loaded.error, std::nullopt);
  EXPECT_DOUBLE_EQ(loaded.report.totals.observedSeconds, 2400 * 60);
}

TEST(HistoryOneWriterTest, ASecondStoreWritesNothingUntilTheFirstHasEndedAndThenKeepsWhatTheFirstWrote) {
  test::TempFolder folder;
  const QString directory = folder.file(QStringLiteral("History"));
  const QString path = directory + QStringLiteral("/UsageHistory.sqlite");
  // Both copies run on one machine and read its clocks.
  const auto onMachine = [](Date wall) { return ClockReading(wall, wall - noon + 1000, 7, false); };
  auto first = std::make_unique<HistoryFile>(directory);
  // Ten minutes recorded through noon.
  ASSERT_EQ(first->submit(HistoryBatch{observedMinutes(noonMinute - 10, 10), noon, 1, 0}, onMachine(noon), utc),
            std::nullopt);
  // Something under a copy's name: only the writer settles it.
  test::writeFile(path + QStringLiteral(".before-open"), "not a copy");
  const QByteArray written = test::readFile(path);

  HistoryFile second(directory);
  const HistoryFile::Prepared prepared = second.prepare(onMachine(noon), utc);
  ASSERT_TRUE(prepared.error.has_value());
  EXPECT_EQ(prepared.error->message(), inUseSentence);
  // The same minutes, as a second copy records them beside the first.
  EXPECT_EQ(second.submit(HistoryBatch{observedMinutes(noonMinute - 10, 10), noon, 1, 0}, onMachine(noon), utc),
            HistoryStoreError::inUse());
  EXPECT_EQ(second.submitApps(AppHistoryBatch{{appMinute(noonMinute - 1)}, {}, noon, 1, 0}, onMachine(noon), utc),
            HistoryStoreError::inUse());
  EXPECT_EQ(second.deleteHistory(1), (HistoryFile::Deleted{false, HistoryStoreError::inUse()}));
  EXPECT_EQ(test::readFile(path), written);
  EXPECT_EQ(test::readFile(path + QStringLiteral(".before-open")), "not a copy");
  EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".before-open.stray")));
  // Its windows still read the history.
  const HistoryFile::LoadedReport loaded = second.loadReport(HistoryRange::last(30), onMachine(noon), utc);
  EXPECT_EQ(loaded.error, std::nullopt);
  EXPECT_DOUBLE_EQ(loaded.report.totals.observedSeconds, 600);

  // The first copy records on and ends halfway into the third minute after noon. The second takes
  // over at its next write, once the first has ended, and goes on with the minutes it recorded
  // meanwhile.
  const Date end = noon + 150;
  ASSERT_EQ(first->submit(HistoryBatch{{test::observedMinute(noonMinute, 60), test::observedMinute(noonMinute + 1, 60),
                                        test::observedMinute(noonMinute + 2, 30)},
                                       end,
                                       2,
                                       0},
                          onMachine(end), utc),
            std::nullopt);
  ASSERT_EQ(first->submitApps(AppHistoryBatch{{appMinute(noonMinute), appMinute(noonMinute + 1)}, {}, end, 1, 0},
                              onMachine(end), utc),
            std::nullopt);
  first.reset();
  // Its refused delete changed nothing: it goes on in the same generation of the history.
  for (std::int64_t minute = 0; minute < 4; ++minute) {
    const Date closed = noon + 60.0 * static_cast<double>(minute + 1);
    EXPECT_EQ(second.submit(HistoryBatch{observedMinutes(noonMinute + minute, 1), closed, minute + 2, 0},
                            onMachine(std::max(closed, end)), utc),
              std::nullopt);
  }
  EXPECT_EQ(
      second.submitApps(AppHistoryBatch{{appMinute(noonMinute + 1), appMinute(noonMinute + 3)}, {}, end + 90, 2, 0},
                        onMachine(end + 90), utc),
      std::nullopt);
  test::RawSQLite file(path);
  EXPECT_EQ(file.texts(QStringLiteral("SELECT observed FROM app_minutes ORDER BY minute")),
            (QStringList{QStringLiteral("60.0"), QStringLiteral("60.0"), QStringLiteral("60.0")}));
  EXPECT_EQ(
      file.texts(QStringLiteral("SELECT observed_s FROM minutes WHERE minute >= %1").arg(noonMinute)),
      (QStringList{QStringLiteral("60.0"), QStringLiteral("60.0"), QStringLiteral("30.0"), QStringLiteral("60.0")}));
  EXPECT_EQ(file.integer(QStringLiteral("SELECT count(*) FROM minutes")), 14);
  // Now the writer, it settles what lay under the copy's name.
  EXPECT_EQ(test::readFile(path + QStringLiteral(".before-open.stray")), "not a copy");

  // Past the first copy's minutes, what this one records before them is its own again (a clock set
  // right records there): it is written.
  const Date later = noon + 600;
  EXPECT_EQ(second.submit(HistoryBatch{observedMinutes(noonMinute - 20, 1), later, 6, 0}, onMachine(later), utc),
            std::nullopt);
  EXPECT_EQ(second.submitApps(AppHistoryBatch{{appMinute(noonMinute + 4)}, {}, later, 3, 0}, onMachine(later), utc),
            std::nullopt);
  EXPECT_EQ(second.submitApps(AppHistoryBatch{{appMinute(noonMinute - 20)}, {}, later, 4, 0}, onMachine(later), utc),
            std::nullopt);
  EXPECT_EQ(file.integer(QStringLiteral("SELECT count(*) FROM minutes")), 15);
  EXPECT_EQ(file.integer(QStringLiteral("SELECT count(*) FROM app_minutes")), 5);
}

using HistoryOneWriterRecorderTest = test::HistoryRecorderTest;

TEST_F(HistoryOneWriterRecorderTest, ASecondCopySaysTheHistoryIsInUseUntilTheFirstHasEnded) {
  recordFor(300);
  recorder_->flush();
  deliver();
  std::unique_ptr<HistoryRecorder> first = std::move(recorder_);
  makeRecorder();
  ASSERT_TRUE(recorder_->error().has_value());
  EXPECT_EQ(recorder_->error()->message(), inUseSentence);

  // Both copies record the same two minutes; only the first writes them.
  for (double elapsed = 0; elapsed <= 120; elapsed += interval_) {
    platform_.manualClock().advance(interval_);
    first->record(sample());
    recorder_->record(sample());
    deliver();
  }
  first->flush();
  deliver();
  ASSERT_TRUE(recorder_->error().has_value());
  EXPECT_EQ(recorder_->error()->message(), inUseSentence);
  const double firstSeconds = storedSeconds();
  EXPECT_NEAR(firstSeconds, 422, 2);

  first.reset();
  recordFor(120);
  recorder_->flush();
  deliver();
  EXPECT_EQ(recorder_->error(), std::nullopt);
  // The minute the first copy ended in stays as it wrote it; the later ones are the second's.
  EXPECT_GT(storedSeconds(), firstSeconds + 60);
  EXPECT_LE(largestMinute(), 60);
}

// A delete refused while another copy held the history is said until this copy records again:
// once the history takes its minutes, the refusal is no longer its state, and Delete History
// would delete them.
TEST_F(HistoryOneWriterRecorderTest, ADeleteRefusedWhileAnotherCopyHeldTheHistoryIsSaidUntilAWriteGoesThrough) {
  recordFor(120);
  recorder_->flush();
  deliver();
  std::unique_ptr<HistoryRecorder> first = std::move(recorder_);
  makeRecorder();
  recorder_->deleteHistory();
  deliver();
  ASSERT_TRUE(recorder_->error().has_value());
  EXPECT_EQ(recorder_->error()->message(), inUseSentence);
  EXPECT_GT(storedSeconds(), 100);

  first.reset();
  platform_.manualClock().advance(60);
  recordFor(120);
  recorder_->flush();
  deliver();
  EXPECT_EQ(recorder_->error(), std::nullopt);
  EXPECT_GT(storedSeconds(), 200);

  recorder_->deleteHistory();
  deliver();
  EXPECT_EQ(recorder_->error(), std::nullopt);
  EXPECT_EQ(storedSeconds(), 0);
}

// Another copy holds the history: a Delete History asked for meanwhile deletes nothing, and nothing
// goes. The overrides stay, and the minute open at the time is written whole once the history is
// free, as the lock rules say.
TEST_F(HistoryOneWriterRecorderTest, ADeleteRefusedWhileAnotherCopyHoldsTheHistoryKeepsTheOverridesAndEveryMinute) {
  recorder_.reset();
  auto other = std::make_unique<HistoryFile>(directory());
  ASSERT_EQ(other->prepare(now(), utc).error, std::nullopt);
  makeRecorder();
  settings_.setAlias(QStringLiteral("org.kde.kate"), QStringLiteral("Editor"));
  platform_.manualClock().advance(2);
  recordFor(40);
  recorder_->deleteHistory();
  deliver();
  ASSERT_TRUE(recorder_->error().has_value());
  EXPECT_EQ(recorder_->error()->message(), inUseSentence);
  EXPECT_EQ(recorder_->generation(), 0);
  EXPECT_EQ(settings_.programOverrides().size(), 1u);

  other.reset();
  platform_.manualClock().advance(2);
  recordFor(86);
  recorder_->flush();
  deliver();
  EXPECT_DOUBLE_EQ(storedSeconds(), 128);
  EXPECT_EQ(real(QStringLiteral("SELECT observed_s FROM minutes WHERE minute = %1").arg(noonMinute)), 58);
  EXPECT_EQ(settings_.programOverrides().size(), 1u);
}

// A copy that took the history over goes by what the file remembers of the clock, as a start does:
// the first copy saw the clock step two years ahead, and setting it right records again at once.
TEST_F(HistoryOneWriterRecorderTest, ACopyThatTookTheHistoryOverGoesByTheClockTheFileRemembers) {
  constexpr double twoYears = 2 * 365 * 86400.0;
  recordFor(300);
  std::unique_ptr<HistoryRecorder> first = std::move(recorder_);
  platform_.manualClock().stepWall(twoYears);
  platform_.fakeSystemEvents().changeClock();
  for (double elapsed = 0; elapsed < 660; elapsed += interval_) {
    platform_.manualClock().advance(interval_);
    first->record(sample());
    deliver();
  }
  first->flush();
  deliver();
  makeRecorder();
  ASSERT_TRUE(recorder_->error().has_value());
  EXPECT_EQ(recorder_->error()->message(), inUseSentence);

  first.reset();
  recordFor(120);
  recorder_->flush();
  deliver();
  ASSERT_EQ(recorder_->error(), std::nullopt);

  platform_.manualClock().stepWall(-twoYears);
  platform_.fakeSystemEvents().changeClock();
  const Date setRight = now();
  recordFor(300);
  recorder_->flush();
  deliver();
  EXPECT_EQ(recorder_->error(), std::nullopt);
  EXPECT_GE(integer(QStringLiteral("SELECT count(*) FROM minutes WHERE minute >= %1 AND minute < %2")
                        .arg(setRight.minuteFloor())
                        .arg(setRight.minuteFloor() + 10))
                .value(),
            4);
  // The real minutes from before the step stay.
  EXPECT_GE(integer(QStringLiteral("SELECT count(*) FROM minutes WHERE minute < %1").arg(noonMinute + 6)).value(), 5);
}

}  // namespace
}  // namespace tw
