#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include "history/RawSQLite.h"
#include "history/tables/HistoryFileFormat.h"

namespace tw::test {

// The 28 system figures every format had, before the temperature columns came with format 4.
inline QStringList figuresBeforeTemperature() {
  return {QStringLiteral("observed_s"),
          QStringLiteral("cpu_s"),
          QStringLiteral("cpu_sum"),
          QStringLiteral("cpu_high_s"),
          QStringLiteral("cpu_peak"),
          QStringLiteral("gpu_s"),
          QStringLiteral("gpu_sum"),
          QStringLiteral("gpu_high_s"),
          QStringLiteral("gpu_peak"),
          QStringLiteral("mem_normal_s"),
          QStringLiteral("mem_warning_s"),
          QStringLiteral("mem_critical_s"),
          QStringLiteral("mem_unknown_s"),
          QStringLiteral("mem_used_sum"),
          QStringLiteral("mem_used_peak"),
          QStringLiteral("mem_compressed_sum"),
          QStringLiteral("swap_s"),
          QStringLiteral("swap_in_bytes"),
          QStringLiteral("swap_out_bytes"),
          QStringLiteral("swap_active_s"),
          QStringLiteral("swap_occupied_s"),
          QStringLiteral("swap_occupied_sum"),
          QStringLiteral("swap_occupied_peak"),
          QStringLiteral("thermal_nominal_s"),
          QStringLiteral("thermal_fair_s"),
          QStringLiteral("thermal_serious_s"),
          QStringLiteral("thermal_critical_s"),
          QStringLiteral("thermal_unknown_s")};
}

// The ten app figures, the same in every format.
inline QStringList appFigures() {
  return {QStringLiteral("observed"),       QStringLiteral("memory_integral"),    QStringLiteral("memory_observed"),
          QStringLiteral("memory_partial"), QStringLiteral("memory_unavailable"), QStringLiteral("memory_peak"),
          QStringLiteral("cpu_time"),       QStringLiteral("cpu_observed"),       QStringLiteral("cpu_partial"),
          QStringLiteral("cpu_unavailable")};
}

inline QString definitions(const QStringList& columns) {
  QStringList parts;
  for (const QString& column : columns) parts << column + QStringLiteral(" REAL NOT NULL DEFAULT 0");
  return parts.join(QStringLiteral(", "));
}

// A history file as an older version of the program left it, holding one minute row (minute 100,
// 60 observed seconds) and meta key 1. Format 1 has minutes and meta; 2 adds the app tables; 3
// adds the day tables; each table as that format made it. `minuteExtras` are further minute
// columns (a format-3 file that already had some temperature columns).
inline void writeOldHistoryFile(const QString& path, int version, const QStringList& minuteExtras = {}) {
  RawSQLite file(path);
  file.exec(QStringLiteral("CREATE TABLE minutes (minute INTEGER PRIMARY KEY, %1) WITHOUT ROWID")
                .arg(definitions(figuresBeforeTemperature() + minuteExtras)));
  file.exec(QStringLiteral("CREATE TABLE meta (key INTEGER PRIMARY KEY, value REAL NOT NULL)"));
  if (version >= 2) {
    file.exec(
        QStringLiteral("CREATE TABLE apps (id INTEGER PRIMARY KEY, bundle TEXT NOT NULL UNIQUE, name TEXT NOT NULL)"));
    file.exec(QStringLiteral("CREATE TABLE app_minutes (minute INTEGER NOT NULL, app INTEGER NOT NULL, %1, "
                             "PRIMARY KEY(minute,app)) WITHOUT ROWID")
                  .arg(definitions(appFigures())));
  }
  if (version >= 3) {
    file.exec(QStringLiteral("CREATE TABLE day_summaries (start_minute INTEGER PRIMARY KEY, %1, end_minute INTEGER "
                             "NOT NULL, first_minute INTEGER NOT NULL, last_minute INTEGER NOT NULL, cpu_best_minute "
                             "INTEGER, cpu_best_mean REAL, cpu_best_s REAL, gpu_best_minute INTEGER, gpu_best_mean "
                             "REAL, gpu_best_s REAL, swap_best_minute INTEGER, swap_best_bytes INTEGER, swap_best_s "
                             "REAL) WITHOUT ROWID")
                  .arg(definitions(figuresBeforeTemperature())));
    file.exec(QStringLiteral("CREATE TABLE app_days (start_minute INTEGER NOT NULL, end_minute INTEGER NOT NULL, app "
                             "INTEGER NOT NULL, %1, PRIMARY KEY(start_minute,app)) WITHOUT ROWID")
                  .arg(definitions(appFigures())));
  }
  file.exec(QStringLiteral("INSERT INTO minutes (minute, observed_s, swap_in_bytes) VALUES (100, 60, 7)"));
  file.exec(QStringLiteral("INSERT INTO meta (key, value) VALUES (1, 6060)"));
  file.exec(QStringLiteral("PRAGMA application_id = 1363956289"));
  file.exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

// Another program's database: a table of its own, no identification.
inline void writeForeignDatabase(const QString& path) {
  RawSQLite file(path);
  file.exec(QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)"));
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  file.write(bytes);
}

inline QByteArray readFile(const QString& path) {
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

// Overwrites part of an index page: the header still reads, but quick_check finds the damage.
inline void damageIndexPage(const QString& path) {
  int page = 0;
  int pageSize = 0;
  {
    RawSQLite file(path);
    file.exec(QStringLiteral("CREATE TABLE filler (k INTEGER PRIMARY KEY, v TEXT)"));
    file.exec(QStringLiteral("CREATE INDEX filler_v ON filler(v)"));
    file.exec(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                       "INSERT INTO filler SELECT i, hex(randomblob(20)) FROM n"));
    page =
        static_cast<int>(*file.integer(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'filler_v'")));
    pageSize = static_cast<int>(*file.integer(QStringLiteral("PRAGMA page_size")));
  }
  QFile file(path);
  file.open(QIODevice::ReadWrite);
  file.seek(static_cast<qint64>(page - 1) * pageSize + 8);
  file.write(QByteArray(64, '\xff'));
}

// A current history file holding `count` minutes from minute 29000001 on, each with 60 observed
// seconds at a CPU load of 0.5 that peaked at 0.75.
inline void writeHistoryFile(const QString& path, int count) {
  HistoryFileFormat::open(path);
  RawSQLite(path).exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                      "INSERT INTO minutes (minute, observed_s, cpu_s, cpu_sum, cpu_peak) "
                                      "SELECT 29000000 + i, 60, 60, 30, 0.75 FROM n")
                           .arg(count));
}

// The history file at `original` as a writer of ours leaves it when it is killed in the middle of a
// transaction, after some of its changed pages reached the file: the file and its journal, copied to
// `path` at that moment (`original` stays as committed). The transaction made every minute
// impossible: 1 observed second, a CPU mean above its peak. False when the copies failed.
inline bool copyInterruptedWrite(const QString& original, const QString& path) {
  RawSQLite writer(original);
  writer.exec(QStringLiteral("PRAGMA synchronous = OFF"));
  writer.exec(QStringLiteral("PRAGMA cache_size = 1"));
  writer.exec(QStringLiteral("BEGIN"));
  writer.exec(QStringLiteral("PRAGMA user_version = 4"));
  writer.exec(QStringLiteral("UPDATE minutes SET observed_s = 1, cpu_sum = 100"));
  const bool copied = QFile::copy(original, path) &&
                      QFile::copy(original + QStringLiteral("-journal"), path + QStringLiteral("-journal"));
  writer.exec(QStringLiteral("ROLLBACK"));
  return copied;
}

// The minutes of a file from writeHistoryFile no longer as committed: other than 60 observed
// seconds, or a CPU mean above its peak (which no recording can give).
inline std::int64_t changedMinutes(const QString& path) {
  return RawSQLite(path)
      .integer(QStringLiteral("SELECT count(*) FROM minutes WHERE observed_s > 60 OR observed_s < 60 OR "
                              "cpu_sum > cpu_s * cpu_peak + 1e-9"))
      .value_or(-1);
}

}  // namespace tw::test
