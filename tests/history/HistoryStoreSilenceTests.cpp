#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <memory>

#include "history/HeldHistoryDisk.h"
#include "history/HistoryRecorderTestSupport.h"
#include "platform/fake/ReadGate.h"

namespace tw {
namespace {

using test::HeldOperation;

// A recorder whose store writes the real file on a thread of its own, where a write or a sync of the
// history file can be held as a disk that does not answer holds it. Recording starts at second 17 of a
// minute, as a user's start may.
class HistoryStoreSilenceTest : public test::HistoryRecorderTest {
 protected:
  void SetUp() override {
    test::holdHistoryFile(HeldOperation::write, &gate_);
    platform_.manualClock().advance(17);
    started_ = now();
    ManualClock& clock = platform_.manualClock();
    recorder_ = std::make_unique<HistoryRecorder>(
        std::make_unique<HistoryStore>(directory(), std::make_unique<GatedWorker>(), clock,
                                       platform_.manualScheduler()),
        settings_, clock, [] { return QTimeZone::utc(); }, makeCollector(), std::uint64_t{16} << 30);
    deliver();
    QObject::connect(recorder_.get(), &HistoryRecorder::errorChanged, [this] { ++errorChanges_; });
  }
  void TearDown() override {
    gate_.open();
    recorder_.reset();
    test::holdHistoryFile(HeldOperation::write, nullptr);
  }

  double uptime() { return platform_.manualClock().uptime(); }
  void recordNext() {
    platform_.manualClock().advance(interval_);
    recordNow();
  }
  // Closes the gate and records on until the store's worker waits at it; answers the uptime of the sample
  // whose minute it was writing.
  double holdUntilAWriteWaits(HeldOperation operation) {
    test::holdHistoryFile(operation, &gate_);
    gate_.close();
    for (int samples = 0; gate_.waiting() == 0 && samples < 40; ++samples) recordNext();
    EXPECT_EQ(gate_.waiting(), 1u) << "no write reached the held file";
    return uptime();
  }

  // Each stored minute as "minute:observed seconds", in order.
  QStringList storedMinutes() {
    return file().texts(QStringLiteral("SELECT printf('%d:%g', minute, observed_s) FROM minutes ORDER BY minute"));
  }
  // What recording every sample from the start through now stores: each minute's share of that time.
  QStringList recordedMinutes() {
    QStringList minutes;
    for (std::int64_t minute = started_.minuteFloor(); 60.0 * double(minute) < now().secondsSince1970; ++minute) {
      const double from = std::max(started_.secondsSince1970, 60.0 * double(minute));
      const double to = std::min(now().secondsSince1970, 60.0 * double(minute + 1));
      minutes << QStringLiteral("%1:%2").arg(minute).arg(to - from);
    }
    return minutes;
  }

  ReadGate gate_;
  Date started_;
  int errorChanges_ = 0;
};

class HistoryStoreHeldTest : public HistoryStoreSilenceTest, public ::testing::WithParamInterface<HeldOperation> {};

// A write or sync that never returns: recording goes on in memory, the user is told once the store has
// not answered for a minute of running time, and once the disk answers the line goes and every minute
// that waited is stored, once.
TEST_P(HistoryStoreHeldTest, AStoreThatDoesNotAnswerForAMinuteIsToldAndEveryMinuteIsStoredOnceItAnswers) {
  recordFor(150);
  ASSERT_EQ(recorder_->error(), std::nullopt);
  ASSERT_EQ(storedMinutes().size(), 2);

  const double heldAt = holdUntilAWriteWaits(GetParam());
  while (uptime() - heldAt < 60 - interval_) {
    recordNext();
    ASSERT_EQ(recorder_->error(), std::nullopt) << uptime() - heldAt << " s after the write was held";
  }
  recordNext();
  EXPECT_EQ(recorder_->error(), HistoryRecorder::storeNotAnswering());
  EXPECT_EQ(recorder_->error()->message(),
            QStringLiteral("History couldn't be saved: the disk holding the history file isn't answering"));
  EXPECT_EQ(errorChanges_, 1);

  // Minutes go on closing for minutes; nothing else is asked of the store meanwhile.
  for (int samples = 0; samples < 150; ++samples) recordNext();
  EXPECT_EQ(recorder_->error(), HistoryRecorder::storeNotAnswering());
  EXPECT_EQ(errorChanges_, 1);
  EXPECT_EQ(gate_.waiting(), 1u);

  gate_.open();
  deliver();
  EXPECT_EQ(recorder_->error(), std::nullopt);
  EXPECT_EQ(errorChanges_, 2);
  recordNext();
  recorder_->flush();
  deliver();
  EXPECT_EQ(storedMinutes(), recordedMinutes());
}

INSTANTIATE_TEST_SUITE_P(HeldWriteAndSync, HistoryStoreHeldTest,
                         ::testing::Values(HeldOperation::write, HeldOperation::sync),
                         [](const auto& held) { return held.param == HeldOperation::write ? "Write" : "Sync"; });

// Only running time counts: a write held across a sleep of hours is told a minute of running after it
// began, not as the machine wakes, when a disk takes its moment to answer.
TEST_F(HistoryStoreSilenceTest, TimeAsleepDoesNotCountAsTheStoreNotAnswering) {
  recordFor(90);
  const double heldAt = holdUntilAWriteWaits(HeldOperation::sync);
  platform_.manualClock().sleep(3 * 3600);
  deliver();
  EXPECT_EQ(recorder_->error(), std::nullopt);

  while (uptime() - heldAt < 60 - interval_) {
    recordNext();
    ASSERT_EQ(recorder_->error(), std::nullopt) << uptime() - heldAt << " s of running after the write was held";
  }
  recordNext();
  EXPECT_EQ(recorder_->error(), HistoryRecorder::storeNotAnswering());
}

}  // namespace
}  // namespace tw
