#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>

#include "history/tables/HistoryFileCopy.h"

namespace tw {

class SQLiteDatabase;
struct HistoryFileHeader;

// The history file: its name, how it identifies itself, the system tables and their columns, and
// the decision whether a file found on disk is used, migrated or refused.
namespace HistoryFileFormat {

inline constexpr const char* fileName = "UsageHistory.sqlite";
// "QLRA" as a big-endian 32-bit integer.
inline constexpr std::int64_t applicationID = 0x514C5241;
inline constexpr std::int64_t currentVersion = 4;

// Meta keys (every value REAL): 1 and 2 the recorded-through times of the system and the app
// minutes; 3 set once pending app minutes had to be dropped; 4 and 5 the start of the earliest
// workflow minute ever written; 16 to 21 and 24 to 29 what is remembered of the clocks (ClockMemory);
// 30 the time before which no row kept aside can come back (HistoryAside). 6 to 15 were the clock's
// keys of earlier versions: read once, then cleared; 22 and 23 the last version's, which are not
// needed again.
inline constexpr std::int64_t systemFrontierKey = 1;
inline constexpr std::int64_t appFrontierKey = 2;
inline constexpr std::int64_t firstWorkflowKey = 5;
inline constexpr std::int64_t clockReadAtKey = 16;
inline constexpr std::int64_t clockBelievedAtKey = 17;
inline constexpr std::int64_t clockFloorAtKey = 18;
inline constexpr std::int64_t clockContinuousAtKey = 19;
inline constexpr std::int64_t clockBootKey = 20;
inline constexpr std::int64_t clockHeldSecondsKey = 21;
inline constexpr std::int64_t clockOffsetFromStartKey = 24;
inline constexpr std::int64_t clockFurthestAtKey = 25;
inline constexpr std::int64_t clockBelievedKey = 26;
inline constexpr std::int64_t clockExactKey = 27;
inline constexpr std::int64_t clockStretchFromKey = 28;
inline constexpr std::int64_t clockUptimeAtKey = 29;
inline constexpr std::int64_t asideHeldBeforeKey = 30;
// Earlier versions. The last: while the clock was doubted, the end of what believed clocks recorded
// (14), the seconds it had held (9) and where it was last read (15). Before: while the clock was
// found far behind, the recorded-through time it had to pass (6); where a step ahead not yet held a
// day came from and how far it went (7, 8); the rest, details of that step, never read.
inline constexpr std::int64_t earlierClockBehindThroughKey = 6;
inline constexpr std::int64_t earlierClockSteppedFromKey = 7;
inline constexpr std::int64_t earlierClockSteppedByKey = 8;
inline constexpr std::int64_t earlierClockHeldSecondsKey = 9;
inline constexpr std::int64_t earlierClockDoubtedAfterKey = 14;
inline constexpr std::int64_t earlierClockSeenAtKey = 15;
inline constexpr std::int64_t firstClockKey = 6;
inline constexpr std::int64_t lastClockKey = 29;

// One figure of UsageTotals as a column of the minutes table. A sum adds when two values of the
// same minute meet; a peak keeps the larger.
struct MinuteColumn {
  const char* name;
  bool integer;
  bool peak;
};

// The 31 figures in UsageTotals order; the first part of every minute and day-summary row.
inline constexpr std::array<MinuteColumn, 31> minuteColumns{{
    {"observed_s", false, false},
    {"cpu_s", false, false},
    {"cpu_sum", false, false},
    {"cpu_high_s", false, false},
    {"cpu_peak", false, true},
    {"gpu_s", false, false},
    {"gpu_sum", false, false},
    {"gpu_high_s", false, false},
    {"gpu_peak", false, true},
    {"mem_normal_s", false, false},
    {"mem_warning_s", false, false},
    {"mem_critical_s", false, false},
    {"mem_unknown_s", false, false},
    {"mem_used_sum", false, false},
    {"mem_used_peak", false, true},
    {"mem_compressed_sum", false, false},
    {"swap_s", false, false},
    {"swap_in_bytes", true, false},
    {"swap_out_bytes", true, false},
    {"swap_active_s", false, false},
    {"swap_occupied_s", false, false},
    {"swap_occupied_sum", false, false},
    {"swap_occupied_peak", true, true},
    {"thermal_nominal_s", false, false},
    {"thermal_fair_s", false, false},
    {"thermal_serious_s", false, false},
    {"thermal_critical_s", false, false},
    {"thermal_unknown_s", false, false},
    {"temp_s", false, false},
    {"temp_sum", false, false},
    {"temp_peak", false, true},
}};

// The other fields of a DaySummary, after the 31 figures of a day_summaries row.
struct DayColumn {
  const char* name;
  const char* type;
};

inline constexpr std::array<DayColumn, 12> dayColumns{{
    {"end_minute", "INTEGER NOT NULL"},
    {"first_minute", "INTEGER NOT NULL"},
    {"last_minute", "INTEGER NOT NULL"},
    {"cpu_best_minute", "INTEGER"},
    {"cpu_best_mean", "REAL"},
    {"cpu_best_s", "REAL"},
    {"gpu_best_minute", "INTEGER"},
    {"gpu_best_mean", "REAL"},
    {"gpu_best_s", "REAL"},
    {"swap_best_minute", "INTEGER"},
    {"swap_best_bytes", "INTEGER"},
    {"swap_best_s", "REAL"},
}};

// The 31 column names, for statements that list them.
QStringList minuteColumnNames();
// The SQL condition a stored figure meets when it lies in the format's range: present, finite,
// inside the Int64 range (its maximum is where larger counts were cut off), and not negative where
// it is a duration or an amount. A row with a figure out of range is read as no reading at all,
// by the folds and the loads alike. `column` is the name as the statement refers to it.
QString figureInRange(const QString& column, bool mayBeNegative);
// The 31 minute columns and then the 12 day columns.
QStringList daySummaryColumnNames();

// The columns and key of the minutes and the day summaries tables, shared by the tables of rows
// kept aside (HistoryAside).
QString minutesTableBody();
QString daySummariesTableBody();
QString createMinutesTable();
QString createMetaTable();
QString createDaySummariesTable();
// The columns the rows of a table of minutes, days, apps or meta values are read and written with;
// none for another name.
QStringList columnsOf(const char* table);
// The parameter marks of a statement's `count` values: "?, ?, …".
QString placeholders(int count);

// Creates, migrates or refuses the file behind `database`, as the first use of a connection
// does: a new empty file gets every table, an older format is checked and migrated, anything else
// (a newer or unknown format, a missing table or column, a failed integrity check) throws
// HistoryStoreError (the file untouched). SQLite failures throw SQLiteError. Every change runs in
// an immediate transaction of its own; a file another tool switched to a write-ahead log gets its
// rollback journal back.
void prepare(SQLiteDatabase& database);

// What the header alone says, before any connection opens the file: a file that is not ours, or of a
// newer format, or something other than a file under its name, throws HistoryStoreError. A missing
// or empty file becomes a new one.
void checkHeader(const HistoryFileHeader& header);

// Opens the history file at `path` (the folder must exist) and prepares it; only the store holding
// the history's lock (HistoryFileLock) opens it so. Its header is checked before any connection
// exists, and side files beside it that it does not own are set aside, so a refused file is never
// opened. A side file that stays is applied only with a copy of the file put aside first: when the
// file it leaves is damaged or not ours, the copy goes back, the side file is set aside, and the
// file is opened as it was. Without room for the copy nothing is applied or moved and the open
// fails. Throws as prepare() does.
std::unique_ptr<SQLiteDatabase> open(const QString& path,
                                     const FreeSpace& freeSpace = HistoryFileCopy::freeSpaceOnDisk);

// Opens the file at `path` only to read it, while another copy of the program holds the history:
// nothing is written, no side file or copy is touched, and a journal waiting to be rolled back is
// left to the writer. Absent when there is no file yet. Throws HistoryStoreError for a file that is
// not ours or newer (as checkHeader), and inUse for one the writer has still to bring to the current
// format or back to its rollback journal; SQLite failures throw SQLiteError.
std::unique_ptr<SQLiteDatabase> openForReading(const QString& path);

}  // namespace HistoryFileFormat

}  // namespace tw
