#include "history/clock/MinutePlacement.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "history/tables/AppHistoryTables.h"
#include "history/tables/HistoryAside.h"
#include "history/tables/SystemHistoryTables.h"
#include "history/tables/WorkflowHistoryTables.h"

namespace tw {

namespace {

// App minutes are written a minute or so after the reading before: as far back, a clock's minutes may
// wait to be written.
constexpr std::int64_t unwrittenMinutes = 2;

}  // namespace

std::optional<MinutePlacement::Before> MinutePlacement::Before::of(const WallClockTrust::Judgement& judgement) {
  if (!judgement.stepped) return std::nullopt;
  const ClockMemory& last = judgement.last;
  const double since = judgement.memory.continuousAt - last.continuousAt;
  return Before{.clock = {last.boot, last.readAt - last.continuousAt},
                .recordsBeside = !last.believed && last.readAt < last.believedAt,
                .first = last.readAt.minuteFloor() - unwrittenMinutes,
                .last = (last.readAt + since).minuteFloor(),
                .laterFrom = (judgement.wall - since).minuteFloor()};
}

MinutePlacement::MinutePlacement(SQLiteDatabase& database, const WallClockTrust::Judgement& judgement,
                                 const std::optional<Before>& before)
    : database_(database),
      clock_{judgement.memory.boot, judgement.bootStart()},
      recordsBeside_(judgement.recordsBeside()),
      nowMinute_(judgement.wall.minuteFloor()),
      before_(before) {}

std::optional<RecordedBeside::Clock> MinutePlacement::besideFor(std::int64_t minute) {
  // A minute ahead of the clock is none of its own: it goes into the tables, and the retention pass sets
  // it aside as what lies ahead.
  if (minute > nowMinute_) return std::nullopt;
  const auto known = placed_.find(minute);
  if (known != placed_.end()) return known->second;
  // A minute the clock before the step dated, and the clock after it cannot have.
  const bool earlier = before_ && minute >= before_->first && minute <= before_->last && minute < before_->laterFrom;
  const RecordedBeside::Clock& clock = earlier ? before_->clock : clock_;
  // What the history vouches for holds back the clock it was set aside for, and any clock that records
  // beside what it finds; another clock records over it.
  const bool recordsBeside = earlier ? before_->recordsBeside : recordsBeside_;
  std::optional<RecordedBeside::Clock> placed;
  if (RecordedBeside::holds(database_, clock, minute) ||
      HistoryAside::vouchedAt(database_, minute,
                              recordsBeside ? std::nullopt : std::optional<RecordedBeside::Clock>(clock))) {
    placed = clock;
  }
  placed_.emplace(minute, placed);
  return placed;
}

template <typename Key, typename Row, typename MinuteOf, typename Main, typename Beside>
void MinutePlacement::write(const std::map<Key, Row>& minutes, MinuteOf minuteOf, Main main, Beside beside) {
  std::map<Key, Row> inTables;
  // At most the clocks before and after a step.
  std::vector<std::pair<RecordedBeside::Clock, std::map<Key, Row>>> besideOthers;
  for (const auto& [key, row] : minutes) {
    const std::optional<RecordedBeside::Clock> clock = besideFor(minuteOf(key));
    if (!clock) {
      inTables.emplace(key, row);
      continue;
    }
    auto rows = std::find_if(besideOthers.begin(), besideOthers.end(),
                             [&clock](const auto& each) { return each.first == *clock; });
    if (rows == besideOthers.end()) rows = besideOthers.insert(besideOthers.end(), {*clock, {}});
    rows->second.emplace(key, row);
  }
  main(inTables);
  for (const auto& [clock, rows] : besideOthers) {
    beside(clock, rows);
    // Kept aside there: the look for what comes back reaches them.
    HistoryAside::keptAt(database_, minuteOf(rows.begin()->first));
  }
}

void MinutePlacement::writeMinutes(const std::map<std::int64_t, UsageTotals>& minutes) {
  write(
      minutes, [](std::int64_t minute) { return minute; },
      [this](const auto& rows) { SystemHistoryTables::writeMinutes(database_, rows); },
      [this](const auto& clock, const auto& rows) { RecordedBeside::addMinutes(database_, clock, rows); });
}

void MinutePlacement::writeAppMinutes(const std::map<AppUsageKey, AppUsageMinute>& minutes) {
  write(
      minutes, [](const AppUsageKey& key) { return key.minute; },
      [this](const auto& rows) { AppHistoryTables::writeAppMinutes(database_, rows); },
      [this](const auto& clock, const auto& rows) { RecordedBeside::addAppMinutes(database_, clock, rows); });
}

void MinutePlacement::writeWorkflowMinutes(const std::map<std::int64_t, WorkflowMinute>& minutes) {
  write(
      minutes, [](std::int64_t minute) { return minute; },
      [this](const auto& rows) { WorkflowHistoryTables::writeWorkflowMinutes(database_, rows); },
      [this](const auto& clock, const auto& rows) { RecordedBeside::addWorkflowMinutes(database_, clock, rows); });
}

}  // namespace tw
