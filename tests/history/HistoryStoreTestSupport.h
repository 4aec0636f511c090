#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QTimeZone>
#include <optional>
#include <vector>

#include "history/store/HistoryStore.h"
#include "history/values/MinuteSummary.h"
#include "platform/fake/FakePlatform.h"
#include "support/TempFolder.h"

namespace tw::test {

// 2025-03-03 12:00:00 UTC, a minute boundary.
inline constexpr double noonSeconds = 1741003200.0;
inline constexpr std::int64_t noonMinute = 29016720;

// A minute with `seconds` of observed time and CPU readings at a load of `load`.
inline MinuteSummary observedMinute(std::int64_t minute, double seconds, double load = 0.5) {
  MinuteSummary summary{minute, {}};
  summary.totals.observedSeconds = seconds;
  summary.totals.cpu = {seconds, seconds * load, 0, load};
  summary.totals.thermal.nominal = seconds;
  return summary;
}

inline std::vector<MinuteSummary> observedMinutes(std::int64_t first, int count, double seconds = 60) {
  std::vector<MinuteSummary> minutes;
  for (int i = 0; i < count; ++i) minutes.push_back(observedMinute(first + i, seconds));
  return minutes;
}

// A store on the fake platform (its worker runs jobs inline; answers still come through the main
// thread's queue), with calls that deliver the answer before they return.
class HistoryStoreTest : public ::testing::Test {
 protected:
  HistoryStoreTest() : platform_(folder_.path(), Date::fromSeconds(noonSeconds), 1000) {}

  Date now() { return platform_.manualClock().now(); }
  // The machine's clocks, as the recorders read them.
  ClockReading reading() { return platform_.manualClock().reading(); }
  QString path() const { return HistoryStore::directory(platform_) + QStringLiteral("/UsageHistory.sqlite"); }

  std::optional<HistoryStoreError> submit(std::vector<MinuteSummary> minutes, std::optional<Date> frontier,
                                          std::int64_t sequence, std::int64_t generation = 0) {
    std::optional<std::optional<HistoryStoreError>> answer;
    store_.submit(HistoryBatch{std::move(minutes), frontier, sequence, generation}, reading(), calendar_, &context_,
                  [&](const HistoryStore::Written& written) { answer = written.error; });
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(answer.has_value());
    return answer.value_or(std::nullopt);
  }

  // The next batch number, for tests that do not care about numbering.
  std::optional<HistoryStoreError> submit(std::vector<MinuteSummary> minutes,
                                          std::optional<Date> frontier = std::nullopt) {
    return submit(std::move(minutes), frontier, ++sequence_, generation_);
  }

  HistoryFile::Prepared prepare() {
    std::optional<HistoryFile::Prepared> answer;
    store_.prepare(reading(), calendar_, &context_, [&](HistoryFile::Prepared prepared) { answer = prepared; });
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(answer.has_value());
    return answer.value_or(HistoryFile::Prepared{});
  }

  HistoryFile::Prepared prepareApps() {
    std::optional<HistoryFile::Prepared> answer;
    store_.prepareApps(reading(), calendar_, &context_, [&](HistoryFile::Prepared prepared) { answer = prepared; });
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(answer.has_value());
    return answer.value_or(HistoryFile::Prepared{});
  }

  HistoryFile::Deleted deleteHistory() {
    std::optional<HistoryFile::Deleted> answer;
    store_.deleteHistory(++generation_, &context_, [&](HistoryFile::Deleted deleted) { answer = deleted; });
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(answer.has_value());
    return answer.value_or(HistoryFile::Deleted{});
  }

  TempFolder folder_;
  FakePlatform platform_;
  HistoryStore store_{platform_};
  QObject context_;
  QTimeZone calendar_ = QTimeZone::utc();
  std::int64_t sequence_ = 0;
  std::int64_t generation_ = 0;
};

}  // namespace tw::test
