#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "history/file/SQLiteDatabase.h"
#include "history/values/DaySummary.h"
#include "history/values/MinuteSummary.h"
#include "history/values/UsageTotals.h"
#include "platform/Date.h"

namespace tw {

// The system rows of the history file: minutes, day summaries and the recorded-through time (meta
// key 1). Every operation throws SQLiteError on the first failing call; writers run inside a
// transaction their caller opened.
namespace SystemHistoryTables {

// The 31 figures in column order, starting at parameter `firstIndex`. Byte counts above the Int64
// maximum are written as that maximum.
void bindTotals(SQLiteDatabase::Statement& statement, const UsageTotals& totals, int firstIndex);
// The 31 figures in column order, starting at `firstColumn`; a negative byte count reads as 0.
UsageTotals readTotals(const SQLiteDatabase::Statement& statement, int firstColumn);

// Adds each minute into its stored row: sums add, peaks keep the larger value.
void writeMinutes(SQLiteDatabase& database, const std::map<std::int64_t, UsageTotals>& minutes);
// Minute rows of [from, to) whose figures lie in the format's range, ascending. Others are read as
// no reading: not shown, not folded, and gone with their minute's deletion.
std::vector<MinuteSummary> minutes(SQLiteDatabase& database, std::int64_t from, std::int64_t to);
// The SQL condition a minute row in the format's range meets; `prefix` qualifies the columns ("m.").
QString minuteInRangeCondition(QLatin1StringView prefix = {});

// Day rows whose start lies in [from, to), ascending; as with minutes, only rows in the format's
// range (which also end after they start). A fold replaces a row left out.
std::vector<DaySummary> daySummaries(SQLiteDatabase& database, std::int64_t from, std::int64_t to);
// Replaces the row with the same start minute.
void writeDaySummary(SQLiteDatabase& database, const DaySummary& summary);

// Meta key 1: raised to `frontier` (the larger value stays).
void raiseFrontier(SQLiteDatabase& database, Date frontier);
std::optional<Date> frontier(SQLiteDatabase& database);

}  // namespace SystemHistoryTables

}  // namespace tw
