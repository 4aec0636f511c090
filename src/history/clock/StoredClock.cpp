#include "history/clock/StoredClock.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "history/clock/HistoryRetention.h"
#include "history/clock/WallClockTrust.h"
#include "history/file/SQLiteDatabase.h"
#include "history/tables/HistoryFileFormat.h"

namespace tw::StoredClock {

namespace {

using Keys = std::map<std::int64_t, double>;

// A time a clock could show: from 1970 to the end of the year 9999.
bool plausibleDate(double seconds) { return seconds >= 0 && seconds <= 253402300799.0; }

// Whole numbers a REAL keeps exactly.
constexpr double exactIntegers = 9007199254740992.0;

std::array<std::pair<std::int64_t, double>, 12> rows(const ClockMemory& memory) {
  return {{
      {HistoryFileFormat::clockReadAtKey, memory.readAt.secondsSince1970},
      {HistoryFileFormat::clockBelievedAtKey, memory.believedAt.secondsSince1970},
      {HistoryFileFormat::clockFloorAtKey, memory.floorAt.secondsSince1970},
      {HistoryFileFormat::clockContinuousAtKey, memory.continuousAt},
      {HistoryFileFormat::clockBootKey, static_cast<double>(memory.boot)},
      {HistoryFileFormat::clockHeldSecondsKey, memory.heldSeconds},
      {HistoryFileFormat::clockOffsetFromStartKey, memory.offsetFromStart ? 1.0 : 0.0},
      {HistoryFileFormat::clockFurthestAtKey, memory.furthestAt.secondsSince1970},
      {HistoryFileFormat::clockBelievedKey, memory.believed ? 1.0 : 0.0},
      {HistoryFileFormat::clockExactKey, memory.exact ? 1.0 : 0.0},
      {HistoryFileFormat::clockStretchFromKey, memory.stretchFrom.secondsSince1970},
      {HistoryFileFormat::clockUptimeAtKey, memory.uptimeAt},
  }};
}

std::optional<double> number(const Keys& keys, std::int64_t key) {
  const auto found = keys.find(key);
  if (found == keys.end() || !std::isfinite(found->second)) return std::nullopt;
  return found->second;
}

std::optional<Date> date(const Keys& keys, std::int64_t key) {
  const std::optional<double> value = number(keys, key);
  if (!value || !plausibleDate(*value)) return std::nullopt;
  return Date::fromSeconds(*value);
}

bool flag(const std::optional<double>& value) { return value && (*value == 0 || *value == 1); }

std::optional<ClockMemory> remembered(const Keys& keys) {
  const auto readAt = date(keys, HistoryFileFormat::clockReadAtKey);
  const auto believedAt = date(keys, HistoryFileFormat::clockBelievedAtKey);
  const auto floorAt = date(keys, HistoryFileFormat::clockFloorAtKey);
  const auto continuousAt = number(keys, HistoryFileFormat::clockContinuousAtKey);
  const auto boot = number(keys, HistoryFileFormat::clockBootKey);
  const auto held = number(keys, HistoryFileFormat::clockHeldSecondsKey);
  const auto fromStart = number(keys, HistoryFileFormat::clockOffsetFromStartKey);
  if (!readAt || !believedAt || !floorAt || !continuousAt || *continuousAt < 0 || !boot || *boot < 0 ||
      *boot >= exactIntegers || *boot != std::floor(*boot) || !held || *held < 0 || !flag(fromStart)) {
    return std::nullopt;
  }
  ClockMemory memory{.readAt = *readAt,
                     .believedAt = *believedAt,
                     .floorAt = *floorAt,
                     .furthestAt = std::max(*readAt, *believedAt),
                     .continuousAt = *continuousAt,
                     .boot = static_cast<std::uint64_t>(*boot),
                     // The last version kept no uptime: the continuous clock, never below it, stands in,
                     // so the next reading counts no more running time than there was.
                     .uptimeAt = number(keys, HistoryFileFormat::clockUptimeAtKey).value_or(*continuousAt),
                     .heldSeconds = *held,
                     .stretchFrom = *readAt,
                     .believed = !*fromStart && std::abs(*readAt - *believedAt) <= WallClockTrust::daySeconds,
                     .offsetFromStart = *fromStart == 1};
  // The last version kept none of the rest: what it left stands in for them. Its floor is not taken as
  // the system's word: it also took an empty history's first reading for it.
  const auto furthestAt = date(keys, HistoryFileFormat::clockFurthestAtKey);
  const auto believed = number(keys, HistoryFileFormat::clockBelievedKey);
  const auto exact = number(keys, HistoryFileFormat::clockExactKey);
  const auto stretchFrom = date(keys, HistoryFileFormat::clockStretchFromKey);
  if (furthestAt && flag(believed) && flag(exact) && stretchFrom) {
    memory.furthestAt = std::max(*furthestAt, memory.believedAt);
    memory.believed = *believed == 1;
    memory.exact = *exact == 1;
    memory.stretchFrom = *stretchFrom;
  }
  return memory;
}

// What an earlier version remembered of the end of what believed clocks recorded, if it doubted the
// clock: the last version's; before it, where a step ahead not yet held a day came from, else the
// recorded-through time a clock found far behind had to pass. Never the time a doubted clock dated.
std::optional<Date> earlierBelievedEnd(const Keys& keys) {
  if (const auto after = date(keys, HistoryFileFormat::earlierClockDoubtedAfterKey)) return after;
  const auto by = number(keys, HistoryFileFormat::earlierClockSteppedByKey);
  const double held = number(keys, HistoryFileFormat::earlierClockHeldSecondsKey).value_or(0);
  if (by && *by > WallClockTrust::daySeconds && held < WallClockTrust::daySeconds) {
    if (const auto from = date(keys, HistoryFileFormat::earlierClockSteppedFromKey)) return from;
  }
  return date(keys, HistoryFileFormat::earlierClockBehindThroughKey);
}

// An earlier version's file, or damaged keys: the end of what was recorded is the last reading,
// taken at a start with no running clock to compare.
std::optional<ClockMemory> fromWhatWasRecorded(SQLiteDatabase& database, const Keys& keys) {
  std::optional<Date> recorded;
  auto query = database.reuse("SELECT max(value) FROM meta WHERE key IN (?, ?)");
  query.bind(HistoryFileFormat::systemFrontierKey, 1);
  query.bind(HistoryFileFormat::appFrontierKey, 2);
  if (query.step() && !query.isNull(0) && plausibleDate(query.real(0))) recorded = Date::fromSeconds(query.real(0));
  if (!recorded) recorded = HistoryRetention::newestRowEnd(database);
  const std::optional<Date> believedEnd = earlierBelievedEnd(keys);
  const std::optional<Date> seenAt = date(keys, HistoryFileFormat::earlierClockSeenAtKey);
  if (!recorded && !believedEnd && !seenAt) return std::nullopt;

  const Date end = believedEnd.value_or(recorded.value_or(*seenAt));
  const Date readAt = std::max({recorded.value_or(end), seenAt.value_or(end), end});
  ClockMemory memory{.readAt = readAt, .believedAt = end, .floorAt = end, .furthestAt = readAt, .stretchFrom = readAt};
  if (believedEnd && seenAt) {
    // The last version's doubted clock goes on from where it was read, with the time it had held.
    memory.readAt = *seenAt;
    memory.heldSeconds = std::max(0.0, number(keys, HistoryFileFormat::earlierClockHeldSecondsKey).value_or(0));
    memory.believedAt = end + memory.heldSeconds;
    memory.furthestAt = std::max({readAt, memory.readAt, memory.believedAt});
    memory.stretchFrom = memory.readAt;
  }
  return memory;
}

}  // namespace

Read read(SQLiteDatabase& database) {
  auto query = database.reuse("SELECT key, value FROM meta WHERE key BETWEEN ? AND ?");
  query.bind(HistoryFileFormat::firstClockKey, 1);
  query.bind(HistoryFileFormat::lastClockKey, 2);
  Keys keys;
  while (query.step()) keys.emplace(query.int64(0), query.real(1));

  Read result;
  result.memory = remembered(keys);
  if (!result.memory) result.memory = fromWhatWasRecorded(database, keys);
  Keys written;
  if (result.memory) {
    for (const auto& [key, value] : rows(*result.memory)) written.emplace(key, value);
  }
  result.rewrite = written != keys;
  return result;
}

void write(SQLiteDatabase& database, const ClockMemory& memory) {
  // The whole range goes first, so that no key of an earlier version outlives its reading.
  auto clear = database.reuse("DELETE FROM meta WHERE key BETWEEN ? AND ?");
  clear.bind(HistoryFileFormat::firstClockKey, 1);
  clear.bind(HistoryFileFormat::lastClockKey, 2);
  clear.step();
  for (const auto& [key, value] : rows(memory)) {
    auto insert = database.reuse("INSERT INTO meta (key, value) VALUES (?, ?)");
    insert.bind(key, 1);
    insert.bind(value, 2);
    insert.step();
  }
}

}  // namespace tw::StoredClock
