#pragma once

#include <gtest/gtest.h>

#include <QTimeZone>
#include <functional>
#include <memory>

#include "history/HistoryStoreTestSupport.h"
#include "history/RawSQLite.h"
#include "history/recording/HistoryRecorder.h"
#include "platform/fake/FakePlatform.h"
#include "processes/AppUsageCollector.h"
#include "settings/Settings.h"
#include "support/HeldWorker.h"
#include "support/TempFolder.h"

namespace tw::test {

// An editor with two processes, each using a quarter of a core and a steady footprint.
inline AppUsageSample editorSample(const Clock& clock) {
  AppUsageSample sample;
  sample.date = clock.now();
  sample.uptime = clock.uptime();
  sample.continuous = clock.continuous();
  sample.inventoryComplete = true;
  for (const std::int32_t pid : {501, 502}) {
    AppProcessReading reading;
    reading.identity = {pid, 1741000000000000ull};
    reading.app = {QStringLiteral("org.example.Editor"), QStringLiteral("Editor")};
    reading.footprint = pid == 501 ? 300'000'000ull : 100'000'000ull;
    reading.resident = reading.footprint;
    reading.cpuSeconds = (sample.uptime - 900) * 0.25;
    reading.ownershipGeneration = 1;
    sample.processes.emplace(reading.identity, reading);
  }
  return sample;
}

// A recorder on the fake platform with a store whose worker the test holds and releases. Samples
// come every `interval` seconds at a steady 40 % CPU load. The app-usage collector's passes read
// the editor, or what `passes` reads when set, unless `collectorSamples` is off: then its passes
// never end and the test hands samples to the app recorder itself.
class HistoryRecorderTest : public ::testing::Test {
 protected:
  HistoryRecorderTest()
      : platform_(folder_.path(), Date::fromSeconds(noonSeconds), 1000),
        settings_(platform_.userDefaults(), platform_.notifications()) {}

  void SetUp() override { makeRecorder(); }

  // A start of the program; one that ran before has ended (only one copy holds the history).
  void makeRecorder() {
    recorder_.reset();
    recorder_ = startCopy(platform_.manualClock());
    recorder_->observeSystemEvents(platform_.fakeSystemEvents(), platform_.fakeTermination());
    deliver();
  }

  // A copy of the program over the same history that reads the time from `clock`; it observes no
  // system event yet.
  std::unique_ptr<HistoryRecorder> startCopy(const ManualClock& clock) {
    auto worker = std::make_unique<HeldWorker>();
    worker_ = worker.get();
    return std::make_unique<HistoryRecorder>(
        std::make_unique<HistoryStore>(directory(), std::move(worker), clock, platform_.manualScheduler()), settings_,
        clock, [] { return QTimeZone::utc(); }, makeCollector(clock), std::uint64_t{16} << 30);
  }

  std::unique_ptr<AppUsageCollector> makeCollector() { return makeCollector(platform_.manualClock()); }
  std::unique_ptr<AppUsageCollector> makeCollector(const ManualClock& clock) {
    return std::make_unique<AppUsageCollector>(clock, platform_.manualScheduler(), AppUsageCollector::defaultInterval,
                                               AppUsageCollector::defaultAttentionInterval,
                                               [this, &clock](bool live, std::function<void(AppUsageSample)> done) {
                                                 if (!collectorSamples_) return;
                                                 done(passes_ ? passes_(live) : editorSample(clock));
                                               });
  }

  QString directory() const { return HistoryStore::directory(platform_); }
  QString path() const { return directory() + QStringLiteral("/UsageHistory.sqlite"); }
  Date now() { return platform_.manualClock().now(); }
  // Answers of the store reach the main thread.
  void deliver() { platform_.manualScheduler().runDue(); }

  HistorySample sample() {
    HistorySample s;
    s.date = now();
    s.uptime = platform_.manualClock().uptime();
    s.continuous = platform_.manualClock().continuous();
    s.interval = interval_;
    const auto t = static_cast<std::uint32_t>(s.uptime * 100);
    s.cpuTicks = CPUTicks{3 * t, t, 6 * t, 0};  // 40 % busy
    s.memory = HistorySample::Memory{MemoryPressure::normal, 0.5, 1'000'000};
    s.thermal = ThermalLevel::nominal;
    s.gpuUtilization = gpu_;
    return s;
  }
  void recordNow() {
    recorder_->record(sample());
    deliver();
  }
  // Time passes with a sample every interval, the first one at once.
  void recordFor(double seconds) {
    recordNow();
    for (double done = 0; done + interval_ <= seconds + 1e-9; done += interval_) {
      platform_.manualClock().advance(interval_);
      recordNow();
    }
  }

  RawSQLite file() { return RawSQLite(path()); }
  std::optional<std::int64_t> integer(const QString& sql) { return file().integer(sql); }
  std::optional<double> real(const QString& sql) { return file().real(sql); }
  double storedSeconds() { return real(QStringLiteral("SELECT coalesce(sum(observed_s), 0) FROM minutes")).value(); }
  double largestMinute() { return real(QStringLiteral("SELECT coalesce(max(observed_s), 0) FROM minutes")).value(); }

  // Every write of a system minute fails with "disk on fire" until healed; reads still work.
  void breakMinuteWrites() {
    RawSQLite db(path());
    db.exec(
        QStringLiteral("CREATE TRIGGER fail_insert BEFORE INSERT ON minutes BEGIN SELECT RAISE(ABORT, 'disk on "
                       "fire'); END"));
    db.exec(
        QStringLiteral("CREATE TRIGGER fail_update BEFORE UPDATE ON minutes BEGIN SELECT RAISE(ABORT, 'disk on "
                       "fire'); END"));
  }
  void healMinuteWrites() {
    RawSQLite db(path());
    db.exec(QStringLiteral("DROP TRIGGER fail_insert"));
    db.exec(QStringLiteral("DROP TRIGGER fail_update"));
  }

  TempFolder folder_;
  FakePlatform platform_;
  Settings settings_;
  HeldWorker* worker_ = nullptr;
  std::unique_ptr<HistoryRecorder> recorder_;
  double interval_ = 2;
  // The GPU's busy share the samples carry: a figure that tells which clock recorded a minute.
  std::optional<double> gpu_;
  bool collectorSamples_ = true;
  std::function<AppUsageSample(bool live)> passes_;
};

}  // namespace tw::test
