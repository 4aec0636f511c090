#pragma once

#include <optional>

#include "history/clock/ClockMemory.h"

namespace tw {

class SQLiteDatabase;

// What the history file remembers of the clocks, in its meta keys (HistoryFileFormat). Runs inside
// the caller's transaction; throws SQLiteError on the first failing call.
namespace StoredClock {

struct Read {
  // Absent for a history no clock has been read against: no keys, nothing recorded.
  std::optional<ClockMemory> memory;
  // The keys hold something besides the memory (an earlier version's keys, a damaged value), so they
  // are written anew with the next judgement.
  bool rewrite = false;
};

// The memory the keys hold. Without it (an earlier version's file, or damaged keys) what was recorded
// stands in: its end as the last reading, and the end of what believed clocks recorded, as the
// earlier keys tell it, as the believed time.
Read read(SQLiteDatabase& database);
// Replaces every clock key, those of earlier versions included.
void write(SQLiteDatabase& database, const ClockMemory& memory);

}  // namespace StoredClock

}  // namespace tw
