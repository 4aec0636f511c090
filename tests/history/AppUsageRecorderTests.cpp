#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "history/HistoryFixtures.h"
#include "history/HistoryRecorderTestSupport.h"
#include "history/store/HistoryFile.h"
#include "processes/AppUsageSampler.h"
#include "processes/DesktopSession.h"
#include "processes/GPUAppRecency.h"
#include "processes/ProgramClassification.h"

namespace tw {
namespace {

using test::noonMinute;
using test::noonSeconds;

const HistoryStoreError diskOnFire = HistoryStoreError::failed(QStringLiteral("disk on fire"));

// The app-usage recorder inside a history recorder, with "Include app usage" on.
class AppUsageRecorderTest : public test::HistoryRecorderTest {
 protected:
  void SetUp() override {
    makeRecorder();
    recorder_->setIncludeAppUsage(true);
  }

  AppUsageRecorder& apps() { return recorder_->apps(); }
  ManualClock& clock() { return platform_.manualClock(); }

  // What the recorder answers the collector before a pass.
  std::optional<int> askEpoch() {
    std::optional<std::optional<int>> answer;
    apps().wantsSamples([&](std::optional<int> epoch) { answer = epoch; });
    deliver();
    return answer.value();
  }
  // Hands the recorder a pass taken now; true once it has taken it in (after any flush it started).
  bool ingestNow(int epoch) {
    bool done = false;
    apps().ingest(test::editorSample(clock()), epoch, [&] { done = true; });
    deliver();
    return done;
  }
  // Passes every 15 s for `seconds`, the first one now.
  void ingestFor(int epoch, double seconds) {
    ingestNow(epoch);
    for (double done = 15; done <= seconds + 1e-9; done += 15) {
      clock().advance(15);
      ingestNow(epoch);
    }
  }

  double appSeconds(const QString& id) {
    return real(QStringLiteral("SELECT coalesce(sum(m.observed), 0) FROM app_minutes m JOIN apps a ON a.id = m.app "
                               "WHERE a.bundle = '%1'")
                    .arg(id))
        .value();
  }
  double coveredSeconds() { return appSeconds(QString()); }
  double largestAppMinute() {
    return real(QStringLiteral("SELECT coalesce(max(observed), 0) FROM app_minutes")).value();
  }
  void failAppWrites(const QString& message) {
    file().exec(QStringLiteral("CREATE TRIGGER fail_apps BEFORE INSERT ON app_minutes BEGIN SELECT RAISE(ABORT, '%1'); "
                               "END")
                    .arg(message));
  }
};

class AppUsageFlushTimingTest : public AppUsageRecorderTest,
                                public ::testing::WithParamInterface<std::pair<double, bool>> {};

TEST_P(AppUsageFlushTimingTest, ASampleSixtySecondsAfterTheFirstOneFlushes) {
  collectorSamples_ = false;
  const auto [after, flushes] = GetParam();
  const int epoch = askEpoch().value();
  const Date first = clock().now();
  ingestFor(epoch, 45);
  EXPECT_EQ(apps().lastFlush(), first);
  EXPECT_EQ(apps().sequence(), 0);

  clock().advance(after - 45);
  EXPECT_TRUE(ingestNow(epoch));
  EXPECT_EQ(apps().sequence(), flushes ? 1 : 0);
  EXPECT_EQ(apps().lastFlush(), flushes ? clock().now() : first);
  if (flushes) {
    EXPECT_DOUBLE_EQ(coveredSeconds(), after);
    EXPECT_DOUBLE_EQ(appSeconds(QStringLiteral("org.example.Editor")), after);
    EXPECT_TRUE(apps().accumulator().buckets.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Edges, AppUsageFlushTimingTest,
                         ::testing::Values(std::pair{59.9, false}, std::pair{60.0, true}));

TEST_F(AppUsageRecorderTest, FlushesAskedForAtOnceSendConsecutiveBatchesEachAfterTheOneBefore) {
  collectorSamples_ = false;
  const int epoch = askEpoch().value();
  ingestFor(epoch, 30);
  worker_->hold();
  std::vector<std::string> done;
  apps().flush([&] { done.push_back("first"); });
  apps().flush([&] { done.push_back("second"); });
  deliver();
  EXPECT_EQ(apps().sequence(), 1);
  EXPECT_EQ(worker_->queued(), 1U);

  worker_->release();
  deliver();
  EXPECT_EQ(apps().sequence(), 2);
  EXPECT_EQ(done, (std::vector<std::string>{"first", "second"}));
  EXPECT_FALSE(apps().isWriting());
  EXPECT_DOUBLE_EQ(coveredSeconds(), 30);

  // A flush with nothing open still sends its batch and restarts the flush clock.
  clock().advance(5);
  apps().flush();
  deliver();
  EXPECT_EQ(apps().sequence(), 3);
  EXPECT_EQ(apps().lastFlush(), clock().now());
}

TEST_F(AppUsageRecorderTest, RecordsOnlyWhileBothSwitchesAreOnAndASwitchDropsSamplesTakenBefore) {
  collectorSamples_ = false;
  struct Case {
    bool record;
    bool include;
  };
  for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
    recorder_->setRecordHistory(c.record);
    recorder_->setIncludeAppUsage(c.include);
    const bool on = c.record && c.include;
    EXPECT_EQ(apps().enabled(), on) << c.record << c.include;
    EXPECT_EQ(apps().collecting(), on) << c.record << c.include;
    EXPECT_EQ(askEpoch().has_value(), on) << c.record << c.include;
  }

  recorder_->setRecordHistory(true);
  recorder_->setIncludeAppUsage(true);
  const int before = askEpoch().value();
  ingestNow(before);
  // Sleep, wake and clock changes restart the pairing the same way.
  platform_.fakeSystemEvents().wake();
  EXPECT_GT(apps().epoch(), before);
  clock().advance(15);
  EXPECT_TRUE(ingestNow(before));
  EXPECT_FALSE(apps().accumulator().previous.has_value());
  EXPECT_TRUE(apps().accumulator().buckets.empty());
}

// Every occasion that must write the open app minutes, with 45 s of passes recorded (no flush due).
struct Occasion {
  const char* name;
  std::function<void(HistoryRecorder&, FakePlatform&)> happen;
};

class AppUsageFlushOccasionTest : public AppUsageRecorderTest, public ::testing::WithParamInterface<Occasion> {};

TEST_P(AppUsageFlushOccasionTest, WritesTheOpenAppMinutes) {
  platform_.manualScheduler().advance(50);  // the collector's passes at 0, 15, 30 and 45 s
  EXPECT_EQ(recorder_->apps().collector().collections(), 4);
  EXPECT_EQ(apps().sequence(), 0);
  GetParam().happen(*recorder_, platform_);
  deliver();
  EXPECT_EQ(apps().sequence(), 1);
  EXPECT_DOUBLE_EQ(coveredSeconds(), 45);
  EXPECT_DOUBLE_EQ(appSeconds(QStringLiteral("org.example.Editor")), 45);
  EXPECT_EQ(apps().error(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Occasions, AppUsageFlushOccasionTest,
    ::testing::Values(Occasion{"ReportLoad", [](HistoryRecorder& r, FakePlatform&) { r.loadReport(); }},
                      Occasion{"Sleep", [](HistoryRecorder&, FakePlatform& p) { p.fakeSystemEvents().sleep(); }},
                      Occasion{"AppUsageOff", [](HistoryRecorder& r, FakePlatform&) { r.setIncludeAppUsage(false); }},
                      Occasion{"RecordingOff", [](HistoryRecorder& r, FakePlatform&) { r.setRecordHistory(false); }},
                      Occasion{"Termination",
                               [](HistoryRecorder&, FakePlatform& p) { p.fakeTermination().terminate(); }}),
    [](const ::testing::TestParamInfo<Occasion>& info) { return std::string(info.param.name); });

TEST_F(AppUsageRecorderTest, AnUnusableFileIsPreparedAgainOnEveryPassAndItsMinutesWaitForIt) {
  recorder_.reset();
  test::writeFile(path(), "not a history file");
  makeRecorder();
  apps().setEnabled(true, true);  // as start-up does with both switches on
  platform_.manualScheduler().advance(50);
  EXPECT_EQ(recorder_->apps().collector().collections(), 4);
  EXPECT_FALSE(apps().isReady());
  EXPECT_EQ(apps().error(), HistoryStoreError::unrecognizedFile());
  EXPECT_EQ(test::readFile(path()), QByteArray("not a history file"));

  // The file goes away: the next pass prepares a new one, and the minute recorded meanwhile goes
  // out with the first write.
  ASSERT_TRUE(QFile::remove(path()));
  platform_.manualScheduler().advance(15);
  EXPECT_TRUE(apps().isReady());
  EXPECT_EQ(apps().error(), std::nullopt);
  EXPECT_EQ(recorder_->apps().collector().collections(), 5);
  EXPECT_DOUBLE_EQ(appSeconds(QStringLiteral("org.example.Editor")), 60);
}

TEST_F(AppUsageRecorderTest, MinutesRecordedWhileTheFolderCannotBeMadeAreWrittenOnceItCan) {
  recorder_.reset();
  // A file stands where the history folder belongs, as a full disk keeps it from being made.
  ASSERT_TRUE(QDir(directory()).removeRecursively());
  test::writeFile(directory(), "in the way");
  makeRecorder();
  apps().setEnabled(true, true);
  for (int step = 0; step < 90; ++step) {  // three minutes of samples and app passes
    platform_.manualScheduler().advance(2);
    recordNow();
  }
  EXPECT_FALSE(apps().isReady());
  ASSERT_TRUE(apps().error().has_value());
  EXPECT_EQ(apps().error()->kind(), HistoryStoreError::Kind::failed);
  ASSERT_TRUE(recorder_->writeError().has_value());

  // Space is freed; recording goes on a little, then everything is written.
  ASSERT_TRUE(QFile::remove(directory()));
  platform_.manualScheduler().advance(2);
  recordNow();
  recorder_->flush();
  deliver();
  EXPECT_EQ(recorder_->writeError(), std::nullopt);
  EXPECT_EQ(apps().error(), std::nullopt);
  EXPECT_NEAR(storedSeconds(), 182, 2);
  EXPECT_NEAR(appSeconds(QStringLiteral("org.example.Editor")), 182, 15);
}

TEST_F(AppUsageRecorderTest, TheShownErrorIsTheWriteErrorThenTheAppErrorThenTheReadError) {
  collectorSamples_ = false;
  const int epoch = askEpoch().value();
  failAppWrites(QStringLiteral("app disk on fire"));
  ingestFor(epoch, 60);
  const HistoryStoreError appError = HistoryStoreError::failed(QStringLiteral("app disk on fire"));
  EXPECT_EQ(apps().error(), appError);
  EXPECT_EQ(recorder_->error(), appError);

  breakMinuteWrites();
  recordFor(70);
  EXPECT_EQ(recorder_->writeError(), diskOnFire);
  EXPECT_EQ(recorder_->error(), diskOnFire);

  // Healed, the app minutes kept pending by the store go out whole with the next batch.
  healMinuteWrites();
  file().exec(QStringLiteral("DROP TRIGGER fail_apps"));
  recorder_->flush();
  deliver();
  EXPECT_EQ(recorder_->error(), std::nullopt);
  EXPECT_DOUBLE_EQ(coveredSeconds(), 60);
  EXPECT_DOUBLE_EQ(largestAppMinute(), 60);
}

TEST_F(AppUsageRecorderTest, AfterDeleteHistoryTheOldBatchAnswersIntoTheVoidAndTheNewFileIsWrittenAtOnce) {
  collectorSamples_ = false;
  const int epoch = askEpoch().value();
  ingestFor(epoch, 45);
  failAppWrites(QStringLiteral("disk on fire"));
  worker_->hold();
  apps().flush();
  ASSERT_TRUE(apps().isWriting());

  // Nothing changes before the file has gone.
  recorder_->deleteHistory();
  EXPECT_TRUE(apps().isWriting());
  EXPECT_EQ(askEpoch(), epoch);

  worker_->release();
  deliver();
  // App recording started afresh once the file was gone.
  const int afterDelete = askEpoch().value();
  EXPECT_GT(afterDelete, epoch);
  // The failed old write is said no more; the reload after the deletion wrote the new file.
  EXPECT_EQ(apps().error(), std::nullopt);
  EXPECT_EQ(apps().sequence(), 2);
  EXPECT_DOUBLE_EQ(coveredSeconds(), 0);

  // The reload's flush restarted the flush clock: a minute later the pairs since go out.
  clock().advance(15);
  ingestFor(afterDelete, 45);
  EXPECT_DOUBLE_EQ(coveredSeconds(), 45);
}

// A delete refused while another copy holds the history leaves the app recorder as it was: its open
// minutes are written once the history is free.
TEST_F(AppUsageRecorderTest, ARefusedDeleteKeepsTheOpenAppMinutes) {
  recorder_.reset();
  auto other = std::make_unique<HistoryFile>(directory());
  ASSERT_EQ(other->prepare(clock().now(), QTimeZone::utc()).error, std::nullopt);
  collectorSamples_ = false;
  makeRecorder();
  apps().setEnabled(true, true);
  const int epoch = askEpoch().value();
  ingestFor(epoch, 45);
  recorder_->deleteHistory();
  deliver();
  ASSERT_TRUE(recorder_->error().has_value());
  EXPECT_EQ(recorder_->error()->kind(), HistoryStoreError::Kind::inUse);

  other.reset();
  clock().advance(15);
  ingestNow(epoch);
  EXPECT_EQ(apps().error(), std::nullopt);
  EXPECT_DOUBLE_EQ(coveredSeconds(), 60);
}

TEST_F(AppUsageRecorderTest, TerminationWritesTheBatchInFlightAgainUnderItsOwnNumberThenTheRest) {
  collectorSamples_ = false;
  const int epoch = askEpoch().value();
  ingestFor(epoch, 45);
  worker_->hold();
  apps().flush();
  clock().advance(15);
  ingestNow(epoch);
  clock().advance(10);
  platform_.fakeTermination().terminate();
  EXPECT_EQ(apps().sequence(), 2);
  EXPECT_DOUBLE_EQ(coveredSeconds(), 60);
  EXPECT_DOUBLE_EQ(largestAppMinute(), 60);
  EXPECT_EQ(real(QStringLiteral("SELECT value FROM meta WHERE key = 2")), noonSeconds + 60);

  worker_->release();
  deliver();
  EXPECT_DOUBLE_EQ(coveredSeconds(), 60);
  EXPECT_EQ(apps().error(), std::nullopt);
}

// Set back by less than a day, the clock is believed: a write goes at once, what lies more than an
// hour ahead of it goes, and with nothing recorded within that hour recording goes on at once.
// The live passes that close kinds of work come about once a minute, apart from the passes that
// write the app rows: here each minute's live pass comes at :50 and the writes at :05, so the app
// rows of a minute are stored before the live pass closes the minute before. Every whole minute the
// user typed into the editor in front is stored as its kind of work all the same.
TEST_F(AppUsageRecorderTest, KindsOfWorkAreStoredForEveryMinuteWhateverPassWritesTheAppRowsFirst) {
  collectorSamples_ = false;
  apps().setPresence([](const AppUsageSample& sample) {
    return std::optional(WorkflowPresence{sample.date, AppIdentity{QStringLiteral("org.example.Editor"), {}}, 2.0});
  });
  apps().setClassify(
      [](const AppIdentity&, const std::optional<ProgramHint>&) { return WorkflowCategory::development; });
  const int epoch = askEpoch().value();
  clock().advance(5);
  for (int pass = 0; pass < 4 * 10 + 1; ++pass) {
    if (pass % 4 == 3) apps().record(test::editorSample(clock()), epoch);
    ingestNow(epoch);
    clock().advance(15);
  }
  recorder_->flush();
  deliver();
  // The first live pass, at 0:50, only starts the pairing; minute 9 closes at 10:50.
  QStringList expected;
  for (std::int64_t minute = 1; minute <= 8; ++minute) expected << QString::number(noonMinute + minute);
  EXPECT_EQ(file().texts(
                QStringLiteral("SELECT minute FROM workflow_minutes WHERE category = 'development' ORDER BY minute")),
            expected);
}

TEST_F(AppUsageRecorderTest, AClockSetBackTwoHoursDropsTheRowsAheadAtOnceAndNoMinuteCountsTwice) {
  collectorSamples_ = false;
  const int epoch = askEpoch().value();
  ingestFor(epoch, 180);
  const std::int64_t sent = apps().sequence();
  ASSERT_DOUBLE_EQ(coveredSeconds(), 180);

  clock().stepWall(-7200);
  clock().advance(15);
  ingestNow(epoch);
  // A write went at once: what lies beyond the clock's hour is gone, and so is the app frontier.
  EXPECT_EQ(apps().sequence(), sent + 1);
  EXPECT_EQ(apps().accumulator().frontier, clock().now());
  EXPECT_DOUBLE_EQ(coveredSeconds(), 0);
  EXPECT_EQ(real(QStringLiteral("SELECT value FROM meta WHERE key = 2")), clock().now().secondsSince1970);

  for (int pass = 0; pass < 4 * 5; ++pass) {
    clock().advance(15);
    ingestNow(epoch);
  }
  recorder_->flush();
  deliver();
  EXPECT_DOUBLE_EQ(coveredSeconds(), 5 * 60);
  EXPECT_LE(largestAppMinute(), 60 + 1e-6);
  EXPECT_LE(*real(QStringLiteral("SELECT max(s) FROM (SELECT sum(observed) AS s FROM app_minutes m JOIN apps a ON "
                                 "a.id = m.app WHERE a.bundle = '' GROUP BY minute)")),
            60 + 1e-6);
}

// The system recorder sees a step back first, as it does in the program: the app recorder, never told of
// the step, still writes each minute at the clock set back, not only once the clock has passed its last write.
TEST_F(AppUsageRecorderTest, AClockSetBackSeenFirstBySystemRecordingStillWritesAppMinutesEachMinute) {
  collectorSamples_ = false;
  const int epoch = askEpoch().value();
  ingestFor(epoch, 180);
  const std::int64_t sent = apps().sequence();

  clock().stepWall(-2 * 86400.0);
  clock().advance(15);
  recordNow();
  deliver();
  ingestNow(epoch);
  for (int pass = 0; pass < 3 * 4; ++pass) {
    clock().advance(15);
    recordNow();
    ingestNow(epoch);
  }
  EXPECT_GE(apps().sequence(), sent + 3);
  EXPECT_GE(real(QStringLiteral("SELECT value FROM meta WHERE key = 2")).value_or(0),
            (clock().now() - 75).secondsSince1970);
}

// A step back that only the readings show (no clock-change notice), seen first by system recording,
// whose samples come every 5 s: the store answers its write from the app minutes it holds, not those
// the app recorder still has open, and no app minute takes the same time twice. App recording goes on
// as system recording does.
struct UnnoticedStepBack {
  double startSecond;  // of the minute
  double before;       // seconds recorded before the step
  double step;
};

void PrintTo(const UnnoticedStepBack& c, std::ostream* os) {
  *os << c.step << " s at second " << c.startSecond << " after " << c.before << " s";
}

class AppUsageUnnoticedStepTest : public AppUsageRecorderTest,
                                  public ::testing::WithParamInterface<UnnoticedStepBack> {};

TEST_P(AppUsageUnnoticedStepTest, NoAppMinuteHoldsMoreThanSixtySeconds) {
  const UnnoticedStepBack c = GetParam();
  collectorSamples_ = false;
  interval_ = 5;
  clock().advance(c.startSecond);
  const int epoch = askEpoch().value();
  int tick = 0;
  const auto runFor = [&](double seconds) {
    for (double done = 0; done < seconds; done += interval_) {
      recordNow();
      if (tick++ % 3 == 0) ingestNow(epoch);
      clock().advance(interval_);
    }
  };
  runFor(c.before);
  clock().stepWall(c.step);
  // Ten minutes more once the clock is back where it was.
  runFor(600 - c.step);
  recorder_->flush();
  deliver();

  EXPECT_LE(*real(QStringLiteral("SELECT max(max(observed, memory_observed + memory_unavailable, cpu_observed + "
                                 "cpu_unavailable)) FROM app_minutes")),
            60 + 1e-6);
  EXPECT_LE(largestMinute(), 60 + 1e-9);
  const std::int64_t end = now().minuteFloor();
  EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM minutes s WHERE s.minute >= %1 AND s.minute < %2 AND "
                                   "s.observed_s >= 59.9 AND NOT EXISTS (SELECT 1 FROM app_minutes m JOIN apps a ON "
                                   "a.id = m.app WHERE a.bundle = '' AND m.minute = s.minute AND m.observed >= 59.9)")
                        .arg(end - 6)
                        .arg(end - 1)),
            0);
}

INSTANTIATE_TEST_SUITE_P(Steps, AppUsageUnnoticedStepTest,
                         ::testing::Values(UnnoticedStepBack{0, 150, -61}, UnnoticedStepBack{0, 150, -150},
                                           UnnoticedStepBack{20, 170, -150}, UnnoticedStepBack{40, 150, -600},
                                           UnnoticedStepBack{55, 205, -90}, UnnoticedStepBack{10, 235, -3600}));

// As on the clock-change notice, a step that system recording sees first has the app minutes recorded
// before it written at once: app recording goes on from the store's answer, not a minute later.
TEST_F(AppUsageRecorderTest, AStepSeenFirstBySystemRecordingWritesTheAppMinutesAtOnce) {
  collectorSamples_ = false;
  const int epoch = askEpoch().value();
  ingestFor(epoch, 30);
  ASSERT_FALSE(apps().accumulator().buckets.empty());
  const std::int64_t sent = apps().sequence();

  clock().stepWall(-150);
  clock().advance(2);
  recordNow();
  EXPECT_EQ(apps().sequence(), sent + 1);
  EXPECT_TRUE(apps().accumulator().buckets.empty());
  EXPECT_DOUBLE_EQ(coveredSeconds(), 30);
}

// Set two days back while running, the clock is doubted: what lies ahead of it is kept aside, not
// deleted, and app recording goes on at once at the clock.
TEST_F(AppUsageRecorderTest, AClockSetDaysBackKeepsWhatLiesAheadAsideAndRecordsAtOnce) {
  collectorSamples_ = false;
  const int epoch = askEpoch().value();
  ingestFor(epoch, 180);
  ASSERT_DOUBLE_EQ(coveredSeconds(), 180);

  clock().stepWall(-2 * 86400.0);
  for (int pass = 0; pass < 9; ++pass) {
    clock().advance(15);
    ingestNow(epoch);
  }
  recorder_->loadReport();
  deliver();
  EXPECT_DOUBLE_EQ(*real(QStringLiteral("SELECT sum(m.observed) FROM aside_app_minutes m JOIN apps a ON a.id = m.app "
                                        "WHERE a.bundle = ''")),
                   180);
  EXPECT_DOUBLE_EQ(coveredSeconds(), 120);
  EXPECT_LE(real(QStringLiteral("SELECT value FROM meta WHERE key = 2")), clock().now().secondsSince1970);
}

TEST_F(AppUsageRecorderTest, AGameStartedByItsLauncherIsRecordedAndOwnsItsGPUTimeUnderItsOwnName) {
  test::DesktopSession session;
  const QString steam = session.installProgram("steam");
  const QString game = session.path("home/.local/share/Steam/steamapps/common/Big Game/bin/game.x86_64");
  session.write("home/.local/share/Steam/steamapps/common/Big Game/bin/game.x86_64", "");
  session.write("home/.local/share/Steam/steamapps/appmanifest_1850570.acf",
                "\"AppState\"\n{\n\t\"appid\"\t\t\"1850570\"\n\t\"name\"\t\t\"Big Game\"\n"
                "\t\"installdir\"\t\t\"Big Game\"\n}\n");
  session.write("share/applications/steam.desktop", "[Desktop Entry]\nType=Application\nName=Steam\nExec=steam %U\n");
  const QByteArray steamUnit =
      "0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-steam-5000.scope\n";
  session.addProcess(5000, 200000, steam, steamUnit);
  session.addProcess(5002, 210000, game, steamUnit, 5000);
  const auto source = session.source();
  AppUsageSampler sampler(*source, clock());
  passes_ = [&sampler](bool live) { return sampler.sample(live); };

  platform_.manualScheduler().advance(75);
  const AppIdentity bigGame{QStringLiteral("game:steam:1850570"), QStringLiteral("Big Game")};
  EXPECT_GT(appSeconds(bigGame.id), 0);
  EXPECT_EQ(file().text(QStringLiteral("SELECT name FROM apps WHERE bundle = 'game:steam:1850570'")), bigGame.name);
  EXPECT_GT(appSeconds(QStringLiteral("steam")), 0);

  const std::vector<AppUsageCollector::Reading>& readings = apps().collector().recentReadings();
  ASSERT_FALSE(readings.empty());
  const AppUsageSample& pass = readings.back().sample;
  const GPUAppRecency::Lineages lineages{{5000, GPUAppRecency::lineage(*source, 5000)},
                                         {5002, GPUAppRecency::lineage(*source, 5002)}};
  EXPECT_EQ(
      GPUAppRecency::apps({{5000, 0.05}, {5002, 0.8}}, lineages, GPUAppRecency::owningApplications(pass), 3, 0.01),
      (std::vector<AppGPUUsage>{{bigGame.id, bigGame.name, 0.8, false}, {"steam", "Steam", 0.05, false}}));

  const auto gameReading = std::find_if(pass.processes.begin(), pass.processes.end(),
                                        [](const auto& entry) { return entry.first.pid == 5002; });
  ASSERT_NE(gameReading, pass.processes.end());
  EXPECT_EQ(gameReading->second.app, bigGame);
  EXPECT_EQ(ProgramClassification::make(gameReading->second.app, gameReading->second.hint, std::nullopt).category,
            WorkflowCategory::gaming);
}

// Games run by their launcher through compatibility tools and a runtime container, as the machine
// shows them (steam-session): each is recorded under its own name and id, two games run by one tool
// stay two apps, and each owns the GPU time of the tool's loader that runs it. No tool is ever an
// app of its own; their programs that work for no game stay with the launcher.
TEST_F(AppUsageRecorderTest, GamesRunThroughACompatibilityToolAreRecordedAndOwnTheirGPUTimeUnderTheirOwnNames) {
  test::DesktopSession session(QStringLiteral("steam-session"));
  const auto source = session.source();
  AppUsageSampler sampler(*source, clock());
  passes_ = [&sampler](bool live) { return sampler.sample(live); };

  platform_.manualScheduler().advance(75);
  const QStringList games{"game:steam:1850570", "game:steam:2050001", "game:steam:2050002", "game:steam:2050003"};
  EXPECT_EQ(file().texts(QStringLiteral("SELECT bundle FROM apps ORDER BY bundle")),
            QStringList{""} + games + QStringList{"steam"});
  EXPECT_EQ(file().texts(QStringLiteral("SELECT name FROM apps WHERE bundle LIKE 'game:%' ORDER BY bundle")),
            (QStringList{"Big Game", "Harbour Lights", "Puzzle Quest", "Skyline Rally"}));
  for (const QString& game : games) EXPECT_GT(appSeconds(game), 0) << game.toStdString();

  const std::vector<AppUsageCollector::Reading>& readings = apps().collector().recentReadings();
  ASSERT_FALSE(readings.empty());
  // The games' loaders and the launcher's web helper hold GPU time.
  const std::map<std::int32_t, double> shares{{5105, 0.4}, {5201, 0.3}, {5301, 0.1}, {5401, 0.05}, {5001, 0.02}};
  GPUAppRecency::Lineages lineages;
  for (const auto& [pid, share] : shares) lineages[pid] = GPUAppRecency::lineage(*source, pid);
  EXPECT_EQ(GPUAppRecency::apps(shares, lineages, GPUAppRecency::owningApplications(readings.back().sample), 10, 0.01),
            (std::vector<AppGPUUsage>{{"game:steam:1850570", "Big Game", 0.4, false},
                                      {"game:steam:2050001", "Harbour Lights", 0.3, false},
                                      {"game:steam:2050002", "Puzzle Quest", 0.1, false},
                                      {"game:steam:2050003", "Skyline Rally", 0.05, false},
                                      {"steam", "Steam", 0.02, false}}));
}

}  // namespace
}  // namespace tw
