#include <gtest/gtest.h>

#include "scenario/PlayScenario.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

struct Notice {
  double t;
  QString event;
  QString kind;
  QString text;

  friend bool operator==(const Notice&, const Notice&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Notice& notice) {
    return out << notice.t << " " << notice.event.toStdString() << " " << notice.kind.toStdString() << " "
               << notice.text.toStdString();
  }
};

struct Played : test::PlayedScript {
  using PlayedScript::PlayedScript;

  std::vector<Notice> notices() const {
    std::vector<Notice> found;
    for (const QJsonObject& line : test::scenarioLog(data.file(QStringLiteral("log.jsonl")), QStringLiteral("notice")))
      found.push_back({line.value("t").toDouble(), line.value("event").toString(), line.value("notice").toString(),
                       line.value("text").toString()});
    return found;
  }
  // The spoken menu-bar label in effect at `t`.
  QString labelAt(double t) const {
    QString label;
    for (const QJsonObject& line : test::scenarioLog(data.file(QStringLiteral("log.jsonl")), QStringLiteral("label"))) {
      if (line.value("t").toDouble() > t) break;
      label = line.value("text").toString();
    }
    return label;
  }
};

// A process keeps one of eight cores busy: the once-a-minute check raises a notice when its run has
// lasted ten minutes, the menu bar marks the CPU reading, and both go when the process ends.
TEST(AttentionScenarioTest, ARunawayProcessRaisesACPUNoticeAfterTenMinutes) {
  const Played played("attention-runaway.json");
  ASSERT_EQ(played.outcome.exitCode, 0) << played.outcome.errors.toStdString();
  EXPECT_EQ(played.notices(),
            (std::vector<Notice>{{600, "appeared", "cpu", "\u2068render\u2069 has used about 100% CPU for 10 min."},
                                 {780, "ended", "cpu", "\u2068render\u2069 has used about 100% CPU for 12 min."}}));
  EXPECT_EQ(played.labelAt(599), "CPU 13%, GPU unavailable, RAM 0% used");
  EXPECT_EQ(played.labelAt(600), "CPU 13%, needs attention, GPU unavailable, RAM 0% used");
  EXPECT_EQ(played.labelAt(780), "CPU 3%, GPU unavailable, RAM 0% used");
}

// With the panel open every pass is checked: an editor's footprint growing by 1 GiB in even steps
// over 15 minutes raises a memory notice; closed, the check goes back to once a minute, and the
// footprint falling back below the midpoint of its growth ends the notice.
TEST(AttentionScenarioTest, SteadyGrowthRaisesAMemoryNoticeThatEndsWhenTheGrowthIsLost) {
  const Played played("attention-growth.json");
  ASSERT_EQ(played.outcome.exitCode, 0) << played.outcome.errors.toStdString();
  const QString sentence = "\u2068Editor\u2069's measured footprint grew from 1.0 GB to 2.0 GB over ";
  EXPECT_EQ(played.notices(), (std::vector<Notice>{{903, "appeared", "memory", sentence + "15 min."},
                                                   {1023, "ended", "memory", sentence + "16 min."}}));
  EXPECT_EQ(played.labelAt(903), "CPU 0%, GPU unavailable, RAM 0% used, needs attention");
}

TEST(AttentionScenarioTest, APanelEventNeedsItsVisibility) {
  test::TempFolder data;
  const QString script = data.file(QStringLiteral("script.json"));
  QFile file(script);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"({"timeZone": "UTC", "start": "2026-01-01T00:00:00", "steps": [{"event": "panel", "visible": "yes"}]})");
  file.close();
  const test::ScenarioOutcome outcome = test::playScenario(script, data.path());
  EXPECT_EQ(outcome.exitCode, 2);
  EXPECT_TRUE(outcome.errors.contains("steps[0]: \"visible\" must be true or false")) << outcome.errors.toStdString();
}

}  // namespace
}  // namespace tw
