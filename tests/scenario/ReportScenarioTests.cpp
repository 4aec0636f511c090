/*
 * Plays scripts with copyReport steps through the tw-scenario program and checks what comes out on
 * either side: the Markdown text in the log for a good script, the exit code and error output for
 * a bad one. The good script is a fixture, while the bad ones are built in the test around a
 * single step. Every run gets its own temporary folder, which takes the log as well, so it must
 * outlive the reading of it.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>
#include <vector>

#include "scenario/PlayScenario.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

TEST(ReportScenarioTest, CopyReportLogsTheWholeMarkdown) {
  test::TempFolder data;
  const test::ScenarioOutcome outcome =
      test::playScenario(QStringLiteral(TW_FIXTURES_DIR "/scenarios/report-copy.json"), data.path());
  ASSERT_EQ(outcome.exitCode, 0) << outcome.errors.toStdString();
  const std::vector<QJsonObject> reports = test::scenarioLog(data.file(QStringLiteral("log.jsonl")), "report");
  // An assertion that ends the test, since both entries are indexed below; the log keeps the order
  // in which the reports were copied.
  ASSERT_EQ(reports.size(), 2U);

  const QString week = reports[0].value(QStringLiteral("text")).toString();
  const QStringList lines = week.split(QLatin1Char('\n'));
  // Only the first nine lines are compared whole. The times carry U+202F, a narrow no-break space,
  // before AM, so a plain space there fails. The figures agree: a first reading at 9:00 and 20
  // recorded minutes lead to 9:20.
  EXPECT_EQ(lines.mid(0, 9), (QStringList{
                                 "# Tidewatcher Usage Advisor",
                                 "",
                                 "- Generated: Mar 2, 2026, 9:20\u202FAM (UTC+01:00)",
                                 "- Computer: Test Chip \u00B7 16 GB",
                                 "- Recording: on",
                                 "- Period: Last 7 days",
                                 "- Days shown: Mar 2, 2026 \u2013 Mar 2, 2026 (today, so far); history is kept for "
                                 "up to one year",
                                 "- Recorded: 20 min on 1 day, including idle time",
                                 "- First reading in this report: Mar 2, 2026, 9:00\u202FAM (UTC+01:00)",
                             }));
  EXPECT_TRUE(lines.contains(
      "| Memory pressure | normal 15 min (75%), warning 5 min (25%), critical 0 min (0%) of 20 min known |"));
  // Matching the end of the text also shows that nothing follows this note.
  EXPECT_TRUE(week.endsWith("\n\nApp identities are excluded from this copy.\n"));

  // A custom period has no title; its apps section is there, empty while app usage isn't recorded.
  const QString custom = reports[1].value(QStringLiteral("text")).toString();
  EXPECT_FALSE(custom.contains(QStringLiteral("- Period:")));
  EXPECT_TRUE(
      custom.contains(QStringLiteral("\n## Apps using resources\n\nScope: Whole period.\n\nApp recording is "
                                     "off. Existing observations are kept.\n")));
}

TEST(ReportScenarioTest, CopyReportNeedsAKnownPeriod) {
  // Each message is a fragment searched for in the error output. The steps fail in turn on a
  // period of 14 days, a range with no "through", and a missing "includeAppNames".
  const struct {
    const char* step;
    const char* message;
  } cases[] = {
      {R"({"event": "copyReport", "period": 14, "includeAppNames": true})", "\"period\" must be 7, 30, 90, 365"},
      {R"({"event": "copyReport", "period": {"from": "2026-03-01"}, "includeAppNames": true})",
       "\"period\" \"through\" must be an ISO 8601"},
      {R"({"event": "copyReport", "period": 7})", "\"includeAppNames\" must be true or false"},
  };
  for (const auto& c : cases) {
    test::TempFolder data;
    const QString script = data.file(QStringLiteral("script.json"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(R"({"timeZone": "UTC", "start": "2026-01-01T00:00:00", "steps": [)") + c.step + "]}");
    // Closing writes out what QFile still buffers, before the other process reads the script.
    file.close();
    const test::ScenarioOutcome outcome = test::playScenario(script, data.path());
    EXPECT_EQ(outcome.exitCode, 2) << c.step;
    EXPECT_TRUE(outcome.errors.contains(QString::fromUtf8(c.message))) << outcome.errors.toStdString();
  }
}

}  // namespace
}  // namespace tw
