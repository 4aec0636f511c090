#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cctype>
#include <string>

#include "history/HistoryFixtures.h"
#include "history/HistoryRecorderTestSupport.h"

namespace tw {
namespace {

using test::noonMinute;
using test::noonSeconds;

class HistoryRecorderFlowTest : public test::HistoryRecorderTest {};

TEST_F(HistoryRecorderFlowTest, ClosedMinutesGoOutAsTheyCloseAndAFlushedMinuteIsCompletedLater) {
  recordFor(150);
  EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM minutes")), 2);
  EXPECT_DOUBLE_EQ(storedSeconds(), 120);
  EXPECT_DOUBLE_EQ(*real(QStringLiteral("SELECT cpu_sum FROM minutes WHERE minute = %1").arg(noonMinute)), 24);

  bool flushed = false;
  recorder_->flush([&] { flushed = true; });
  deliver();
  EXPECT_TRUE(flushed);
  EXPECT_DOUBLE_EQ(storedSeconds(), 150);

  // The rest of the running minute is written as its second part; the minute is stored once, whole.
  platform_.manualClock().advance(2);
  recordFor(28);
  EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM minutes")), 3);
  EXPECT_DOUBLE_EQ(*real(QStringLiteral("SELECT observed_s FROM minutes WHERE minute = %1").arg(noonMinute + 2)), 60);
  EXPECT_DOUBLE_EQ(*real(QStringLiteral("SELECT cpu_peak FROM minutes WHERE minute = %1").arg(noonMinute + 2)), 0.4);
}

TEST_F(HistoryRecorderFlowTest, AReportLoadInTheMiddleOfAMinuteCountsItAndLeavesItWholeInTheFile) {
  recordFor(90);
  recorder_->loadReport();
  deliver();
  ASSERT_TRUE(recorder_->report());
  EXPECT_DOUBLE_EQ(recorder_->report()->totals.observedSeconds, 90);
  EXPECT_EQ(recorder_->report()->range, HistoryRange::last(30));

  platform_.manualClock().advance(2);
  recordFor(58);
  EXPECT_DOUBLE_EQ(*real(QStringLiteral("SELECT observed_s FROM minutes WHERE minute = %1").arg(noonMinute + 1)), 60);
  recorder_->loadReport();
  deliver();
  EXPECT_DOUBLE_EQ(recorder_->report()->totals.observedSeconds, 150);
}

TEST_F(HistoryRecorderFlowTest, AStoreThatFailsKeepsEveryMinuteAndLosesOrRepeatsNoneWhenItRecovers) {
  int errorChanges = 0;
  QObject::connect(recorder_.get(), &HistoryRecorder::errorChanged, [&] { ++errorChanges; });
  recordFor(60);
  breakMinuteWrites();
  platform_.manualClock().advance(2);
  recordFor(298);
  const HistoryStoreError expected = HistoryStoreError::failed(QStringLiteral("disk on fire"));
  EXPECT_EQ(recorder_->writeError(), expected);
  EXPECT_EQ(recorder_->error(), expected);
  EXPECT_DOUBLE_EQ(storedSeconds(), 60);

  healMinuteWrites();
  platform_.manualClock().advance(2);
  recordFor(58);
  EXPECT_EQ(recorder_->writeError(), std::nullopt);
  EXPECT_EQ(errorChanges, 2);
  EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM minutes")), 7);
  EXPECT_DOUBLE_EQ(storedSeconds(), 420);
  EXPECT_DOUBLE_EQ(largestMinute(), 60);
}

TEST_F(HistoryRecorderFlowTest, SamplesBeforeStartUpHasFinishedAreIgnored) {
  recorder_.reset();
  auto worker = std::make_unique<test::HeldWorker>();
  worker->hold();
  test::HeldWorker* held = worker.get();
  ManualClock& clock = platform_.manualClock();
  recorder_ = std::make_unique<HistoryRecorder>(
      std::make_unique<HistoryStore>(directory(), std::move(worker), clock, platform_.manualScheduler()), settings_,
      clock, [] { return QTimeZone::utc(); }, makeCollector(), 0);
  recordFor(30);
  held->release();
  deliver();

  // The first sample afterwards starts a pair.
  platform_.manualClock().advance(2);
  recordFor(60);
  recorder_->flush();
  deliver();
  EXPECT_DOUBLE_EQ(storedSeconds(), 60);
}

TEST_F(HistoryRecorderFlowTest, RecordingSwitchedOffWritesAtOnceAndRecordsNothingUntilSwitchedOn) {
  recordFor(90);
  recorder_->setRecordHistory(false);
  deliver();
  EXPECT_FALSE(settings_.recordHistory());
  EXPECT_DOUBLE_EQ(storedSeconds(), 90);

  platform_.manualClock().advance(2);
  recordFor(58);
  recorder_->flush();
  deliver();
  EXPECT_DOUBLE_EQ(storedSeconds(), 90);

  // Switched on again, the next sample starts a new pair.
  recorder_->setRecordHistory(true);
  platform_.manualClock().advance(2);
  recordFor(60);
  recorder_->flush();
  deliver();
  EXPECT_DOUBLE_EQ(storedSeconds(), 150);

  // "Include app usage" is stored as chosen.
  recorder_->setIncludeAppUsage(true);
  EXPECT_TRUE(settings_.includeAppUsage());
}

// Set back by less than a day, the clock is believed: what lies more than an hour ahead of it goes,
// and recording waits until it has passed what is still recorded within that hour.
TEST_F(HistoryRecorderFlowTest, AClockSetBackTwoHoursDropsTheLastHourAtOnceAndPausesForAnHour) {
  interval_ = 5;
  worker_->hold();  // two writes instead of 150
  recordFor(150 * 60 + 30);
  worker_->release();
  deliver();
  ASSERT_EQ(integer(QStringLiteral("SELECT count(*) FROM minutes")), 150);

  platform_.manualClock().stepWall(-7200);
  const Date pulledBack = Date::fromMinute((now() + 3600).minuteFloor());
  recordNow();
  EXPECT_EQ(recorder_->resumesAfter(), pulledBack);
  // Rows from the minute holding the new frontier on are gone before anything is recorded again.
  EXPECT_EQ(integer(QStringLiteral("SELECT max(minute) FROM minutes")), pulledBack.minuteFloor() - 1);
  EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM minutes")), 90);
  EXPECT_EQ(real(QStringLiteral("SELECT value FROM meta WHERE key = 1")), pulledBack.secondsSince1970);

  // Nothing is recorded for an hour.
  const double before = storedSeconds();
  platform_.manualClock().advance(interval_);
  recordFor(pulledBack - now() - interval_);
  recorder_->flush();
  deliver();
  EXPECT_DOUBLE_EQ(storedSeconds(), before);
  EXPECT_EQ(recorder_->resumesAfter(), pulledBack);

  platform_.manualClock().advance(interval_);
  recordFor(15 * 60);
  EXPECT_EQ(recorder_->resumesAfter(), std::nullopt);
  recorder_->flush();
  deliver();
  EXPECT_LE(largestMinute(), 60.0 + 1e-9);
  EXPECT_DOUBLE_EQ(
      *real(QStringLiteral("SELECT observed_s FROM minutes WHERE minute = %1").arg(pulledBack.minuteFloor())), 60);
  EXPECT_DOUBLE_EQ(storedSeconds(), before + 15 * 60);
}

// A write still on its way when a step back shows in the readings answers from before the step, while
// the minutes closed at the step wait behind it: recording does not go back over them, so no minute
// takes the same time twice once the clock has come round to them again.
TEST_F(HistoryRecorderFlowTest, AWriteAnsweredAfterAStepBackNeverTakesRecordingBackOverMinutesNotWritten) {
  interval_ = 5;
  recordFor(10 * 60 + 55);
  worker_->hold();
  platform_.manualClock().advance(interval_);
  recordFor(interval_);
  ASSERT_EQ(worker_->queued(), 1U);

  platform_.manualClock().stepWall(-150);
  platform_.manualClock().advance(interval_);
  recordNow();
  worker_->release();
  deliver();
  platform_.manualClock().advance(interval_);
  recordFor(10 * 60);
  recorder_->flush();
  deliver();
  EXPECT_LE(largestMinute(), 60 + 1e-9);
  // 11 min 5 s before the step, and from there on once the clock has passed it again.
  EXPECT_DOUBLE_EQ(storedSeconds(), 11 * 60 + 5 + 7 * 60 + 40);
}

// A clock set right between the program's start and its first sample, with no notice (a virtual
// machine restored): the samples show the step against the clock the start read, the store judges it
// at once, and recording goes on at the right time.
TEST_F(HistoryRecorderFlowTest, AClockSetRightJustAfterTheStartWithoutNoticeIsRecordedAtOnce) {
  interval_ = 5;
  recordFor(10 * 60);
  recorder_->flush();
  deliver();
  platform_.manualClock().stepWall(2 * 86400.0);
  makeRecorder();
  platform_.manualClock().advance(interval_);
  recordFor(30 * 60);
  recorder_->flush();
  deliver();
  ASSERT_GE(integer(QStringLiteral("SELECT count(*) FROM minutes WHERE minute > %1").arg(now().minuteFloor() - 60)),
            30);

  makeRecorder();
  platform_.manualClock().stepWall(-2 * 86400.0);
  const std::int64_t setRight = now().minuteCeil();
  platform_.manualClock().advance(interval_);
  recordFor(30 * 60);
  recorder_->flush();
  deliver();
  EXPECT_GE(integer(QStringLiteral("SELECT count(*) FROM minutes WHERE minute >= %1 AND minute < %2")
                        .arg(setRight)
                        .arg(setRight + 30)),
            29);
  EXPECT_EQ(recorder_->resumesAfter(), std::nullopt);
}

// Set two years back while running, the clock is doubted: it deletes nothing, keeps what lies ahead
// aside and records at once, asleep or awake. Asleep it holds nothing, so it is still doubted after a
// night: set right, the clock reads the believed time and records at once, what was kept aside comes
// back, and what the clock behind recorded two years back is folded into day rows.
TEST_F(HistoryRecorderFlowTest, AClockSetBackTwoYearsDeletesNothingAndRecordsAtOnce) {
  recordFor(10 * 60);
  platform_.manualClock().stepWall(-2 * 365 * 86400.0);
  recordNow();
  platform_.manualClock().advance(2);
  recordFor(600);
  EXPECT_EQ(recorder_->resumesAfter(), std::nullopt);
  platform_.fakeSystemEvents().sleep();
  deliver();
  platform_.manualClock().sleep(12 * 3600);
  platform_.fakeSystemEvents().wake();
  platform_.manualClock().advance(2);
  recordFor(13 * 3600);
  recorder_->flush();
  deliver();
  EXPECT_EQ(recorder_->writeError(), std::nullopt);
  EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM aside_minutes")), 10);
  EXPECT_GE(integer(QStringLiteral("SELECT count(*) FROM minutes")), 13 * 60);

  platform_.manualClock().stepWall(2 * 365 * 86400.0);
  platform_.manualClock().advance(2);
  recordFor(20 * 60);
  recorder_->flush();
  deliver();
  EXPECT_EQ(recorder_->resumesAfter(), std::nullopt);
  EXPECT_GE(integer(QStringLiteral("SELECT count(*) FROM minutes WHERE observed_s > 0")), 10 + 19);
  EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM aside_minutes")), 0);
  EXPECT_GE(real(QStringLiteral("SELECT sum(observed_s) FROM day_summaries")), 13 * 3600 + 600 - 60);
}

TEST_F(HistoryRecorderFlowTest, ADamagedRecordedThroughTimeDoesNotStopRecording) {
  recordFor(10 * 60);
  recorder_->flush();
  deliver();
  // Year 2100, far beyond every stored minute.
  file().exec(QStringLiteral("UPDATE meta SET value = 4102444800 WHERE key IN (1, 2)"));

  makeRecorder();
  platform_.manualClock().advance(2);
  recordFor(60);
  recorder_->flush();
  deliver();
  EXPECT_DOUBLE_EQ(storedSeconds(), 660);
  EXPECT_EQ(recorder_->resumesAfter(), std::nullopt);
  EXPECT_EQ(recorder_->error(), std::nullopt);
}

// A wall clock stepped while the program runs, after three hours recorded through T. Samples come
// every 5 s; the clock is held at its step for `held` seconds (then stepped back when `back`), and
// ten more minutes follow.
struct ClockStepCase {
  const char* name;
  double step;
  double held;
  bool back;
  bool untrusted;        // the error line says the clock is too far ahead
  int keptMinutes;       // of the 180 minutes recorded before, stored or kept aside
  double storedSeconds;  // all told at the end, stored or kept aside
};

void PrintTo(const ClockStepCase& c, std::ostream* os) { *os << c.name; }

class HistoryClockStepTest : public test::HistoryRecorderTest, public ::testing::WithParamInterface<ClockStepCase> {};

TEST_P(HistoryClockStepTest, TheHistoryIsKeptAndRecordingFollowsTheClockOnlyOnceItIsBelievable) {
  const ClockStepCase& c = GetParam();
  interval_ = 5;
  worker_->hold();
  recordFor(180 * 60);
  worker_->release();
  deliver();
  const std::int64_t first = now().minuteFloor() - 180;
  ASSERT_EQ(integer(QStringLiteral("SELECT count(*) FROM minutes")), 180);

  platform_.manualClock().stepWall(c.step);
  platform_.manualClock().advance(interval_);
  recordNow();
  EXPECT_EQ(recorder_->error() == HistoryStoreError::clockAhead(), c.untrusted);
  recordFor(c.held);

  if (c.back) platform_.manualClock().stepWall(-c.step);
  platform_.manualClock().advance(interval_);
  recordFor(600);
  recorder_->flush();
  deliver();

  EXPECT_EQ(integer(QStringLiteral("SELECT count(DISTINCT minute) FROM (SELECT minute FROM minutes UNION ALL SELECT "
                                   "minute FROM aside_minutes) WHERE minute >= %1 AND minute < %2")
                        .arg(first)
                        .arg(first + 180)),
            c.keptMinutes);
  EXPECT_DOUBLE_EQ(
      storedSeconds() + real(QStringLiteral("SELECT coalesce(sum(observed_s), 0) FROM aside_minutes")).value(),
      c.storedSeconds);
  EXPECT_LE(largestMinute(), 60 + 1e-9);
  EXPECT_EQ(recorder_->error(), std::nullopt);
  EXPECT_EQ(recorder_->resumesAfter(), std::nullopt);
}

constexpr double year = 365 * 86400.0;

INSTANTIATE_TEST_SUITE_P(
    Steps, HistoryClockStepTest,
    ::testing::Values(
        // Ahead for a moment: nothing is recorded or trimmed against it, and recording goes on.
        ClockStepCase{"two years ahead for 10 s", 2 * year, 10, true, true, 180, 10800 + 600},
        ClockStepCase{"thirty days ahead for a minute", 30 * 86400.0, 60, true, true, 180, 10800 + 600},
        // Held for ten minutes, the new time is recorded against from the last sample held; however
        // long it holds, nothing is aged against it.
        ClockStepCase{"two years ahead and held", 2 * year, 600, false, true, 180, 10800 + 610},
        ClockStepCase{"two years ahead and held a day", 2 * year, 86400, false, true, 180, 10800 + 86410},
        // A day ahead is still believed.
        ClockStepCase{"23 hours ahead", 23 * 3600.0, 10, false, false, 180, 10800 + 615},
        // More than a day behind: doubted, the clock gives up nothing and records at once, what lies
        // ahead of it kept aside, however long it holds.
        ClockStepCase{"25 hours behind for two hours", -25 * 3600.0, 7200, false, false, 180, 10800 + 7805},
        ClockStepCase{"48 hours behind for a day and an hour", -48 * 3600.0, 25 * 3600.0, false, false, 180,
                      10800 + 90605},
        // Set right again, the clock is recorded against at once; what it recorded behind stays.
        ClockStepCase{"48 hours behind, then set right", -48 * 3600.0, 600, true, false, 180, 10800 + 1200}),
    [](const ::testing::TestParamInfo<ClockStepCase>& info) {
      std::string name = info.param.name;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST_F(HistoryRecorderFlowTest, ClosedMinutesQueuedBehindAWriteThatDoesNotFinishAreCappedAtTwoDays) {
  interval_ = 5;
  recordFor(65);  // minute 0 closes and goes out
  worker_->hold();
  platform_.manualClock().advance(interval_);
  // Minute 1 goes out and stays in the worker; minutes 2 to 2882 close behind it.
  recordFor(2883 * 60 - 65 - interval_);
  ASSERT_EQ(worker_->queued(), 1u);
  worker_->release();
  deliver();

  EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM minutes")), 2882);
  EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM minutes WHERE minute = %1").arg(noonMinute + 2)), 0);
  EXPECT_EQ(integer(QStringLiteral("SELECT max(minute) FROM minutes")), noonMinute + 2882);
}

TEST_F(HistoryRecorderFlowTest, QuittingWhileAWriteIsInFlightStoresEveryMinuteOnce) {
  worker_->hold();
  recordFor(150);  // minute 0 waits in the worker, minute 1 behind it
  platform_.fakeTermination().terminate();
  EXPECT_DOUBLE_EQ(storedSeconds(), 150);
  EXPECT_DOUBLE_EQ(largestMinute(), 60);
  EXPECT_EQ(real(QStringLiteral("SELECT value FROM meta WHERE key = 1")), now().secondsSince1970);

  worker_->release();
  deliver();
  EXPECT_DOUBLE_EQ(storedSeconds(), 150);
  EXPECT_EQ(recorder_->writeError(), std::nullopt);
}

TEST_F(HistoryRecorderFlowTest, APowerOffWritesTheRunningMinuteAtOnceAndRecordingGoesOn) {
  recordFor(90);
  platform_.fakeSystemEvents().powerOff();
  EXPECT_DOUBLE_EQ(storedSeconds(), 90);

  // The shutdown was cancelled: the running minute is completed as a second part.
  platform_.manualClock().advance(2);
  recordFor(30);
  EXPECT_DOUBLE_EQ(*real(QStringLiteral("SELECT observed_s FROM minutes WHERE minute = %1").arg(noonMinute + 1)), 60);
}

TEST_F(HistoryRecorderFlowTest, SleepIsHeldBackUntilTheOpenMinutesAreWritten) {
  recordFor(90);
  worker_->hold();
  platform_.fakeSystemEvents().sleep();
  deliver();
  EXPECT_TRUE(platform_.fakeSystemEvents().sleepDelayHeld());

  worker_->release();
  deliver();
  EXPECT_FALSE(platform_.fakeSystemEvents().sleepDelayHeld());
  EXPECT_DOUBLE_EQ(storedSeconds(), 90);

  // Asleep for an hour: the first sample after wake only starts a pair.
  platform_.manualClock().sleep(3600);
  platform_.fakeSystemEvents().wake();
  recordFor(60);
  recorder_->flush();
  deliver();
  EXPECT_DOUBLE_EQ(storedSeconds(), 150);
}

TEST_F(HistoryRecorderFlowTest, AClockChangeWithinTheAgreementLimitStillStartsANewPair) {
  recordFor(30);
  // One second forward: the next pair would still pass the clocks' agreement.
  platform_.manualClock().stepWall(1);
  platform_.fakeSystemEvents().changeClock();
  platform_.manualClock().advance(2);
  recordFor(28);
  recorder_->flush();
  deliver();
  EXPECT_DOUBLE_EQ(storedSeconds(), 58);
}

TEST_F(HistoryRecorderFlowTest, DeleteHistoryStartsANewFileAndClearsTheProgramOverrides) {
  settings_.setAlias(QStringLiteral("org.kde.kate"), QStringLiteral("Editor"));
  recordFor(90);
  int reports = 0;
  QObject::connect(recorder_.get(), &HistoryRecorder::reportChanged, [&] { ++reports; });
  bool done = false;
  recorder_->deleteHistory([&] { done = true; });
  deliver();
  EXPECT_TRUE(done);
  EXPECT_EQ(recorder_->generation(), 1);
  EXPECT_TRUE(settings_.programOverrides().empty());
  ASSERT_EQ(reports, 1);
  EXPECT_DOUBLE_EQ(recorder_->report()->totals.observedSeconds, 0);
  EXPECT_DOUBLE_EQ(storedSeconds(), 0);

  // Recording goes on: the first sample afterwards starts a pair.
  platform_.manualClock().advance(2);
  recordFor(90);
  recorder_->flush();
  deliver();
  EXPECT_DOUBLE_EQ(storedSeconds(), 90);
  EXPECT_EQ(integer(QStringLiteral("SELECT min(minute) FROM minutes")), noonMinute + 1);
}

TEST_F(HistoryRecorderFlowTest, AWriteThatEndsAfterDeleteHistoryDoesNotChangeTheError) {
  recordFor(30);
  breakMinuteWrites();
  worker_->hold();
  platform_.manualClock().advance(2);
  recordFor(40);  // minute 0 goes out, and will fail
  recorder_->deleteHistory();
  // Minute 1 closes while the delete waits behind the write: it goes with the history.
  platform_.manualClock().advance(2);
  recordFor(60);
  worker_->release();
  deliver();
  EXPECT_EQ(recorder_->writeError(), std::nullopt);
  EXPECT_EQ(recorder_->generation(), 1);
  EXPECT_DOUBLE_EQ(storedSeconds(), 0);

  platform_.manualClock().advance(2);
  recordFor(60);
  recorder_->flush();
  deliver();
  EXPECT_DOUBLE_EQ(storedSeconds(), 60);
}

// A delete that cannot remove the history file (a folder with something in it has its name) changes
// nothing but the error shown: the overrides stay, and the minutes failing to be written, the batch
// being written and those recorded while the delete waited are each written once the file can be.
TEST_F(HistoryRecorderFlowTest, ADeleteThatCannotRemoveTheFileChangesNothingButTheErrorShown) {
  recorder_.reset();
  ASSERT_TRUE(QFile::remove(path()));
  ASSERT_TRUE(QDir().mkpath(path() + QStringLiteral("/inside")));
  makeRecorder();
  settings_.setAlias(QStringLiteral("org.kde.kate"), QStringLiteral("Editor"));
  platform_.manualClock().advance(2);
  recordFor(70);  // minute 0 fails and waits in the store
  worker_->hold();
  platform_.manualClock().advance(2);
  recordFor(50);  // minute 1 goes out behind the held worker
  recorder_->deleteHistory();
  platform_.manualClock().advance(2);
  recordFor(70);  // minute 2 closes while the delete waits
  worker_->release();
  deliver();
  ASSERT_TRUE(recorder_->writeError().has_value());
  EXPECT_TRUE(recorder_->writeError()->message().startsWith(
      QStringLiteral("History couldn't be saved: UsageHistory.sqlite couldn't be removed (")))
      << recorder_->writeError()->message().toStdString();
  EXPECT_EQ(recorder_->generation(), 0);
  EXPECT_EQ(settings_.programOverrides().size(), 1u);

  ASSERT_TRUE(QDir(path()).removeRecursively());
  platform_.manualClock().advance(2);
  recordFor(20);
  recorder_->flush();
  deliver();
  EXPECT_DOUBLE_EQ(storedSeconds(), 216);
  EXPECT_DOUBLE_EQ(largestMinute(), 60);
}

// A delete that failed is shown until the file takes minutes again: the next write that goes
// through clears it, so it never points at Delete History once the history records again.
TEST_F(HistoryRecorderFlowTest, AFailedDeleteIsShownUntilAWriteGoesThrough) {
  const QString sideFile = path() + QStringLiteral("-shm");
  ASSERT_TRUE(QDir().mkpath(sideFile + QStringLiteral("/inside")));
  recorder_->deleteHistory();
  deliver();
  ASSERT_TRUE(recorder_->writeError());
  EXPECT_EQ(recorder_->writeError()->kind(), HistoryStoreError::Kind::failed);

  recordFor(50);
  EXPECT_TRUE(recorder_->writeError());
  recordFor(80);
  EXPECT_DOUBLE_EQ(storedSeconds(), 120);
  EXPECT_EQ(recorder_->writeError(), std::nullopt);

  ASSERT_TRUE(QDir(sideFile).removeRecursively());
  recorder_->deleteHistory();
  deliver();
  EXPECT_EQ(recorder_->writeError(), std::nullopt);
}

TEST_F(HistoryRecorderFlowTest, AReportLoadOvertakenByAPeriodChangePublishesNothing) {
  recordFor(90);
  int reports = 0;
  QObject::connect(recorder_.get(), &HistoryRecorder::reportChanged, [&] { ++reports; });
  worker_->hold();
  recorder_->loadReport();
  recorder_->setRange(HistoryRange::last(7));
  recorder_->loadReport();
  worker_->release();
  deliver();
  ASSERT_EQ(reports, 1);
  EXPECT_EQ(recorder_->report()->range, HistoryRange::last(7));
  EXPECT_EQ(recorder_->report()->window.days.size(), 7u);
}

TEST_F(HistoryRecorderFlowTest, ErrorsShowTheWriteErrorBeforeTheReadError) {
  recorder_.reset();
  ASSERT_TRUE(QFile::remove(path()));
  test::writeFile(path(), "not a history file");
  makeRecorder();
  EXPECT_EQ(recorder_->readError(), HistoryStoreError::unrecognizedFile());
  EXPECT_EQ(recorder_->error(), HistoryStoreError::unrecognizedFile());

  recordFor(70);
  EXPECT_EQ(recorder_->writeError(), HistoryStoreError::unrecognizedFile());

  // The file goes away: the write succeeds, the read error stays until a load succeeds.
  ASSERT_TRUE(QFile::remove(path()));
  platform_.manualClock().advance(2);
  recordFor(60);
  EXPECT_EQ(recorder_->writeError(), std::nullopt);
  EXPECT_EQ(recorder_->error(), HistoryStoreError::unrecognizedFile());
  recorder_->loadReport();
  deliver();
  EXPECT_EQ(recorder_->error(), std::nullopt);
  EXPECT_DOUBLE_EQ(storedSeconds(), 132);
}

TEST_F(HistoryRecorderFlowTest, AStartThatFailedAsAnOperationIsClearedByTheFirstWriteThatGoesThrough) {
  recorder_.reset();
  ASSERT_TRUE(QDir(directory()).removeRecursively());
  // A file where the History folder belongs: the folder cannot be made, for root too.
  test::writeFile(directory(), "in the way");
  makeRecorder();
  ASSERT_TRUE(recorder_->readError());
  EXPECT_EQ(recorder_->readError()->kind(), HistoryStoreError::Kind::failed);
  recordFor(70);
  EXPECT_TRUE(recorder_->writeError());

  // Given back: the next write opens the file anew, and nothing says it isn't saved any more.
  ASSERT_TRUE(QFile::remove(directory()));
  platform_.manualClock().advance(2);
  recordFor(60);
  EXPECT_EQ(recorder_->writeError(), std::nullopt);
  EXPECT_EQ(recorder_->error(), std::nullopt);
  EXPECT_GT(storedSeconds(), 0);
}

TEST_F(HistoryRecorderFlowTest, TheInspectorReadsTheStoreAndAnswersNothingOnceTheRecorderIsGone) {
  recordFor(150);
  const HistoryInspectionSource source = recorder_->inspectionSource();
  const DateInterval today{Date::fromSeconds(noonSeconds - 43'200), Date::fromSeconds(noonSeconds + 43'200)};
  QObject context;
  std::optional<InspectedDayResult> answer;
  source.day(today, &context, [&](InspectedDayResult result) { answer = std::move(result); });
  deliver();
  ASSERT_TRUE(answer && answer->day);
  EXPECT_EQ(answer->error, std::nullopt);
  EXPECT_EQ(answer->day->minutes.size(), 2U);

  recorder_.reset();
  answer.reset();
  source.day(today, &context, [&](InspectedDayResult result) { answer = std::move(result); });
  deliver();
  EXPECT_EQ(answer, InspectedDayResult{});
}

TEST(HistoryRecorderMakeTest, ThereIsNoRecorderUnderATestOrPreviewSwitch) {
  test::TempFolder folder;
  FakePlatform platform(folder.path(), Date::fromSeconds(noonSeconds), 1000);
  Settings settings(platform.userDefaults(), platform.notifications());
  LaunchContext preview;
  preview.environment.insert(QStringLiteral("XCODE_RUNNING_FOR_PREVIEWS"), QStringLiteral("1"));
  EXPECT_EQ(HistoryRecorder::make(settings, platform, preview), nullptr);

  const auto recorder = HistoryRecorder::make(settings, platform, LaunchContext{});
  ASSERT_NE(recorder, nullptr);
  platform.manualScheduler().runDue();
  EXPECT_TRUE(QFile::exists(HistoryStore::directory(platform) + QStringLiteral("/UsageHistory.sqlite")));
}

}  // namespace
}  // namespace tw
