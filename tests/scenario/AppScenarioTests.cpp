#include <gtest/gtest.h>

#include "history/RawSQLite.h"
#include "scenario/PlayScenario.h"

namespace tw {
namespace {

// 2026-03-02 12:00 UTC, where the script starts.
constexpr std::int64_t noon = 29540880;

TEST(AppScenarioTest, OneAppWithTwoProcessesIsStoredAsOneAppRowAMinuteBesideTheCoverageRow) {
  const test::PlayedScript played("apps-one-app-two-processes.json");
  ASSERT_EQ(played.outcome.exitCode, 0) << played.outcome.errors.toStdString();
  test::RawSQLite db(played.data.file(QStringLiteral("History/UsageHistory.sqlite")));

  // The background executable outside any app is never stored under its own identity.
  EXPECT_EQ(db.texts(QStringLiteral("SELECT bundle FROM apps ORDER BY bundle")),
            (QStringList{QString(), QStringLiteral("org.example.Editor")}));
  EXPECT_EQ(db.integer(QStringLiteral("SELECT count(*) FROM apps WHERE bundle LIKE 'process:%'")), 0);

  // Both processes' footprints (300 + 100 MiB) and CPU (0.5 + 0.25 of a core) in one row a minute.
  const QStringList expectedEditor(5, QStringLiteral("60|25165824000|60|0|0|419430400|45|60|0|0"));
  const QStringList expectedCoverage(5, QStringLiteral("60|0|0|0|0|0|0|0|0|0"));
  const QString columns = QStringLiteral(
      "printf('%g|%.0f|%g|%g|%g|%.0f|%g|%g|%g|%g', m.observed, m.memory_integral, m.memory_observed, "
      "m.memory_partial, m.memory_unavailable, m.memory_peak, m.cpu_time, m.cpu_observed, m.cpu_partial, "
      "m.cpu_unavailable)");
  const auto rows = [&](const char* bundle) {
    return db.texts(QStringLiteral("SELECT %1 FROM app_minutes m JOIN apps a ON a.id = m.app WHERE a.bundle = '%2' "
                                   "AND m.minute BETWEEN %3 AND %4 ORDER BY m.minute")
                        .arg(columns, QLatin1String(bundle))
                        .arg(noon)
                        .arg(noon + 4));
  };
  EXPECT_EQ(rows("org.example.Editor"), expectedEditor);
  EXPECT_EQ(rows(""), expectedCoverage);
  EXPECT_EQ(db.integer(QStringLiteral("SELECT count(*) FROM app_minutes")), 10);
  // The app frontier ends where the last pass was taken.
  EXPECT_EQ(db.real(QStringLiteral("SELECT value FROM meta WHERE key = 2")), (noon + 5) * 60.0);
}

// A game that its launcher started from its library, inside the launcher's unit, is recorded and
// reported under its own name.
TEST(AppScenarioTest, AGameStartedByItsLauncherIsReportedUnderItsOwnName) {
  const test::PlayedScript played("apps-game-from-launcher.json");
  ASSERT_EQ(played.outcome.exitCode, 0) << played.outcome.errors.toStdString();
  const std::vector<QJsonObject> reports = test::scenarioLog(played.data.file(QStringLiteral("log.jsonl")), "report");
  ASSERT_EQ(reports.size(), 1U);
  const QString report = reports[0].value(QStringLiteral("text")).toString();
  EXPECT_TRUE(
      report.contains(QStringLiteral("| Big Game | 4.0 GB average | 5 min observed |\n"
                                     "| Steam | 400 MB average | 5 min observed |\n")))
      << report.toStdString();
  EXPECT_TRUE(report.contains(QStringLiteral("| Big Game | 13 min CPU time | 5 min observed |\n")))
      << report.toStdString();
}

}  // namespace
}  // namespace tw
