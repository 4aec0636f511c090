#pragma once

#include <QDir>
#include <QFile>
#include <memory>

#include "UnsyncedFiles.h"
#include "history/ClockCases.h"
#include "history/HistoryRecorderTestSupport.h"

namespace tw::test {

// Plays clock cases through the recorder, the store and the real history file, app usage recorded
// too, with the wall clock, uptime and time asleep moved by hand.
class ClockCasePlayer : public HistoryRecorderTest {
 protected:
  void SetUp() override {
    // Days of minutes written one by one: waiting for the disk after each would take minutes.
    scenario::skipFileSyncs();
    interval_ = 5;
    makeRecorder();
    recorder_->setIncludeAppUsage(true);
  }

  // The clock of the copy that runs: the machine's, or a copy's own.
  ManualClock& clock() { return copyClock_ ? *copyClock_ : platform_.manualClock(); }

  void recordOnce() {
    HistorySample s = sample();
    s.date = clock().now();
    s.continuous = clock().continuous();
    recorder_->record(s);
    deliver();
  }

  // The program runs for `seconds`, a sample every interval.
  void run(double seconds) {
    for (double done = interval_; done <= seconds + 1e-9; done += interval_) {
      platform_.manualClock().advance(interval_);
      if (copyClock_) copyClock_->advance(interval_);
      recordOnce();
    }
  }

  void startAgain() {
    makeRecorder();
    recorder_->apps().setEnabled(settings_.includeAppUsage(), true);
    deliver();
  }

  void play(const ClockCaseStep& step) {
    using Kind = ClockCaseStep::Kind;
    ManualClock& machine = platform_.manualClock();
    switch (step.kind) {
      case Kind::run: run(step.seconds); break;
      case Kind::clockStep:
        machine.stepWall(step.seconds);
        off_ += step.seconds;
        if (step.noticeAfter == noNotice) break;
        run(step.noticeAfter);
        platform_.fakeSystemEvents().changeClock();
        break;
      case Kind::restart:
        platform_.fakeTermination().terminate();
        startAgain();
        break;
      case Kind::sleep:
        platform_.fakeSystemEvents().sleep();
        deliver();
        machine.sleep(step.seconds);
        if (step.noticeAfter == 0) platform_.fakeSystemEvents().wake();
        run(step.noticeAfter);
        if (step.noticeAfter > 0) platform_.fakeSystemEvents().wake();
        break;
      case Kind::start:
      case Kind::failedStart:
        bootAgain(step);
        if (step.kind == Kind::start) {
          startAgain();
        } else {
          startWithoutTheHistoryFolder(step.noticeAfter);
        }
        break;
      case Kind::takeover: {
        // The same machine and boot, its wall clock set apart. A copy that took over before keeps its
        // clock until it has quit.
        std::unique_ptr<ManualClock> quitting = std::move(copyClock_);
        copyClock_ = std::make_unique<ManualClock>(machine);
        copyClock_->stepWall(step.offset - off_);
        // Its start finds the history in use; this one quits, and the copy's next write takes it over.
        std::unique_ptr<HistoryRecorder> copy = startCopy(*copyClock_);
        copy->apps().setEnabled(settings_.includeAppUsage(), true);
        deliver();
        platform_.fakeTermination().terminate();
        recorder_ = std::move(copy);
        recorder_->observeSystemEvents(platform_.fakeSystemEvents(), platform_.fakeTermination());
        break;
      }
      case Kind::appUsage: recorder_->setIncludeAppUsage(step.offset != 0); break;
      case Kind::deleteHistory:
        recorder_->deleteHistory();
        deliver();
        break;
      case Kind::synchronized: machine.setSynchronized(step.offset != 0); break;
      case Kind::failedRun:
        bootAgain(step);
        withoutTheHistoryFolder([&] {
          startAgain();
          run(step.noticeAfter);
          platform_.fakeTermination().terminate();
          recorder_.reset();
        });
        startAgain();
        break;
    }
  }

  // The program quits, and the machine is off for the step's seconds; it boots again with its clock
  // the step's offset off the real time.
  void bootAgain(const ClockCaseStep& step) {
    platform_.fakeTermination().terminate();
    recorder_.reset();
    copyClock_.reset();
    ManualClock& machine = platform_.manualClock();
    machine.reboot(step.seconds);
    machine.stepWall(step.offset - off_);
    off_ = step.offset;
  }

  // Rows of any minute table, kept aside or not, in [from, to).
  std::int64_t rowsBetween(std::int64_t from, std::int64_t to) {
    std::int64_t rows = 0;
    for (const char* table : {"minutes", "app_minutes", "workflow_minutes", "aside_minutes", "aside_app_minutes",
                              "aside_workflow_minutes"}) {
      rows += integer(QStringLiteral("SELECT count(*) FROM %1 WHERE minute >= %2 AND minute < %3")
                          .arg(QLatin1StringView(table))
                          .arg(from)
                          .arg(to))
                  .value_or(0);
    }
    return rows;
  }

  // The history folder is gone from under its name (an unmounted home, say) while the program starts
  // and runs `seconds`; then it is back.
  void startWithoutTheHistoryFolder(double seconds) {
    withoutTheHistoryFolder([&] {
      startAgain();
      run(seconds);
    });
  }
  template <typename Play>
  void withoutTheHistoryFolder(Play play) {
    const QString folder = directory();
    const QString away = folder + QStringLiteral(".away");
    QDir().rename(folder, away);
    QFile blocker(folder);
    blocker.open(QIODevice::WriteOnly);
    blocker.close();
    play();
    QFile::remove(folder);
    QDir().rename(away, folder);
  }

  std::unique_ptr<ManualClock> copyClock_;
  // How far the machine's clock is off the real time.
  double off_ = 0;
};

}  // namespace tw::test
