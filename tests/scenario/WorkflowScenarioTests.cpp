#include <gtest/gtest.h>

#include <map>

#include "history/RawSQLite.h"
#include "scenario/PlayScenario.h"

namespace tw {
namespace {

// 2026-03-02 12:00 UTC, where the scripts start.
constexpr std::int64_t noon = 29540880;

struct Row {
  QString category;
  std::int64_t session = 0;

  friend bool operator==(const Row&, const Row&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << row.category.toStdString() << " session " << row.session;
  }
};

struct Played : test::PlayedScript {
  using PlayedScript::PlayedScript;

  test::RawSQLite file() const { return test::RawSQLite(data.file(QStringLiteral("History/UsageHistory.sqlite"))); }
  // The workflow rows by minute, counted from noon.
  std::map<std::int64_t, Row> workflows() const {
    std::map<std::int64_t, Row> rows;
    auto db = file();
    for (const QString& row :
         db.texts(QStringLiteral("SELECT minute || ' ' || category || ' ' || session FROM workflow_minutes"))) {
      rows[row.section(' ', 0, 0).toLongLong() - noon] =
          Row{row.section(' ', 1, 1), row.section(' ', 2, 2).toLongLong()};
    }
    return rows;
  }
};

// `count` minutes from `first` (counted from noon) of one kind and session.
void fill(std::map<std::int64_t, Row>& rows, std::int64_t first, int count, const char* category,
          std::int64_t session) {
  for (int i = 0; i < count; ++i) rows[first + i] = Row{QString::fromLatin1(category), session};
}

// The user's override makes an unrecognised app development work. Its minutes form a session once
// three are seen, keep it across five minutes in another app, and a sixth minute ends it.
TEST(WorkflowScenarioTest, AnOverriddenAppInFrontFormsDevelopmentSessions) {
  const Played played("workflow-override-development.json");
  ASSERT_EQ(played.outcome.exitCode, 0) << played.outcome.errors.toStdString();
  std::map<std::int64_t, Row> expected;
  fill(expected, 0, 3, "development", noon);
  fill(expected, 3, 5, "none", 0);
  fill(expected, 8, 2, "development", noon);
  fill(expected, 10, 6, "none", 0);
  fill(expected, 16, 3, "development", noon + 16);
  fill(expected, 19, 1, "none", 0);
  EXPECT_EQ(played.workflows(), expected);
  auto db = played.file();
  EXPECT_EQ(db.real(QStringLiteral("SELECT value FROM meta WHERE key = 5")), noon * 60.0);
}

// With the user away, a development tool counts only from half a core.
TEST(WorkflowScenarioTest, AwayADevelopmentToolCountsFromHalfACore) {
  const Played played("workflow-away.json");
  ASSERT_EQ(played.outcome.exitCode, 0) << played.outcome.errors.toStdString();
  std::map<std::int64_t, Row> expected;
  fill(expected, 0, 5, "none", 0);
  fill(expected, 5, 5, "development", noon + 5);
  fill(expected, 10, 1, "none", 0);
  EXPECT_EQ(played.workflows(), expected);
}

}  // namespace
}  // namespace tw
