#include <gtest/gtest.h>

#include "scenario/PlayScenario.h"

namespace tw {
namespace {

std::vector<std::pair<double, QString>> alerts(const std::vector<QJsonObject>& lines, const char* alert) {
  std::vector<std::pair<double, QString>> levels;
  for (const QJsonObject& line : lines)
    if (line.value(QStringLiteral("alert")).toString() == QLatin1String(alert))
      levels.emplace_back(line.value(QStringLiteral("t")).toDouble(), line.value(QStringLiteral("level")).toString());
  return levels;
}

// Eight cores with five busy on battery: the first tick with a per-core reading (2 s) starts the load,
// and 120 s later the CPU alert is critical on any power source. The user asked for the notification.
TEST(AlertScenarioTest, HeavyLoadOnBatteryNotifiesOncePerEpisode) {
  const test::PlayedScript played("alerts-drain-battery.json");
  ASSERT_EQ(played.outcome.exitCode, 0) << played.outcome.errors.toStdString();
  const QString log = played.data.file(QStringLiteral("log.jsonl"));

  const std::vector<std::pair<double, QString>> cpu = alerts(test::scenarioLog(log, QStringLiteral("alert")), "cpu");
  ASSERT_GE(cpu.size(), 3u);
  EXPECT_EQ(cpu[0], (std::pair<double, QString>{122, QStringLiteral("critical")}));
  // The light minute ends the episode; the load that follows is a new one.
  EXPECT_EQ(cpu[1].second, QStringLiteral("none"));
  EXPECT_GT(cpu[1].first, 300);
  EXPECT_LT(cpu[1].first, 360);
  EXPECT_EQ(cpu.back().second, QStringLiteral("critical"));
  EXPECT_GE(cpu.back().first, cpu[1].first + 120);

  const std::vector<QJsonObject> notifications = test::scenarioLog(log, QStringLiteral("notification"));
  ASSERT_EQ(notifications.size(), 2u);
  EXPECT_EQ(notifications[0].value(QStringLiteral("t")).toDouble(), 122);
  EXPECT_EQ(notifications[1].value(QStringLiteral("t")).toDouble(), cpu.back().first);
  for (const QJsonObject& notification : notifications) {
    EXPECT_EQ(notification.value(QStringLiteral("title")).toString(),
              QStringLiteral("Your computer is working hard on battery"));
    EXPECT_EQ(notification.value(QStringLiteral("body")).toString(),
              QStringLiteral("The CPU has been busy for several minutes, which drains the battery faster. System "
                             "Monitor shows what's running."));
  }
  EXPECT_TRUE(alerts(test::scenarioLog(log, QStringLiteral("alert")), "gpu").empty());
}

}  // namespace
}  // namespace tw
