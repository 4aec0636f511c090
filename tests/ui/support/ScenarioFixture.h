#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "support/TempFolder.h"

namespace tw {
class AppIconCache;
class AppUsageCollector;
class FakePlatform;
class HistoryRecorder;
class Settings;
class SystemMonitor;
class ViewContext;
namespace scenario {
class ScenarioRunner;
}
}  // namespace tw

namespace tw::test {

// Plays one of the runner's scripts in-process, the runner's own composition under the manual
// clock, with the menu-bar picture drawn as the program draws it, and keeps the composed program
// for the test: renders then show realistic readings. Scripts live in tests/fixtures/scenarios/.
// The process runs in the script's time zone while the fixture lives, and in its own again after.
class ScenarioFixture {
 public:
  // `earlier`: scripts played before it on the same data folder, each a run of the program that ends.
  explicit ScenarioFixture(const QString& script, const QStringList& earlier = {});
  ~ScenarioFixture();

  SystemMonitor& monitor() const;
  AppUsageCollector& collector() const;
  Settings& settings() const;
  // None under the test and preview switches.
  HistoryRecorder* recorder() const;
  FakePlatform& platform() const;
  // Coloured letter tiles for the busy desk's apps, served to `context` by a synchronous cache, so
  // rows show icons rather than placeholders.
  void showAppIcons(ViewContext& context);

 private:
  // Goes last, after the program that ran in the script's zone.
  struct ZoneKeeper {
    ZoneKeeper();
    ~ZoneKeeper();
    std::optional<QByteArray> zone;
  } zone_;
  TempFolder data_;
  std::unique_ptr<scenario::ScenarioRunner> runner_;
  std::unique_ptr<AppIconCache> icons_;
};

}  // namespace tw::test
