/*
 * Runs a scenario script inside the test process and leaves the composed program standing for the
 * test to query. The constructor first plays the earlier scripts to their end on the same data
 * folder, then composes and plays the wanted one; the accessors reach into that last runner. The
 * time zone is remembered before all this and put back after the runner is gone.
 */
#include "ScenarioFixture.h"

#include <QFile>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

#include "ScenarioRunner.h"
#include "app/Core.h"
#include "monitor/SystemMonitor.h"
#include "platform/fake/FakePlatform.h"
#include "ui/kit/AppIconCache.h"
#include "ui/kit/ViewContext.h"
#include "ui/panel/MenuBarRenderer.h"

namespace tw::test {
namespace {

IconFile tile(const QString& color, const QString& letter) {
  return IconFile{QStringLiteral("/icons/%1.svg").arg(letter),
                  QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64'>"
                                 "<rect x='4' y='4' width='56' height='56' rx='14' fill='%1'/>"
                                 "<text x='32' y='44' font-size='32' text-anchor='middle' fill='white' "
                                 "font-family='DejaVu Sans'>%2</text></svg>")
                      .arg(color, letter)
                      .toUtf8()};
}

scenario::Script readScript(const QString& script) {
  QFile file(QStringLiteral(TW_FIXTURES_DIR "/scenarios/") + script + QStringLiteral(".json"));
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read the scenario " + script.toStdString());
  return scenario::parseScript(file.readAll());
}

}  // namespace

ScenarioFixture::ZoneKeeper::ZoneKeeper() {
  // An empty optional means TZ was not set at all, which is restored by unsetting it, not by an
  // empty value.
  if (qEnvironmentVariableIsSet("TZ")) zone = qgetenv("TZ");
}

ScenarioFixture::ZoneKeeper::~ZoneKeeper() {
  if (zone)
    qputenv("TZ", *zone);
  else
    qunsetenv("TZ");
  // The C library keeps the zone it last read, so it must be made to read the changed variable
  // again.
  tzset();
}

ScenarioFixture::ScenarioFixture(const QString& script, const QStringList& earlier) {
  for (const QString& run : earlier) scenario::ScenarioRunner(readScript(run), data_.path(), QString()).run();
  runner_ = std::make_unique<scenario::ScenarioRunner>(readScript(script), data_.path(), QString());
  runner_->compose();
  // Goes between the two calls: the core is reached once composed, and the script's steps must
  // already find the renderer.
  runner_->core().monitor().setMenuBarRenderer(std::make_unique<MenuBarRenderer>());
  runner_->play();
}

ScenarioFixture::~ScenarioFixture() = default;

SystemMonitor& ScenarioFixture::monitor() const { return runner_->core().monitor(); }
AppUsageCollector& ScenarioFixture::collector() const { return monitor().appCollector(); }
Settings& ScenarioFixture::settings() const { return runner_->core().settings(); }
HistoryRecorder* ScenarioFixture::recorder() const { return runner_->core().recorder(); }
FakePlatform& ScenarioFixture::platform() const { return runner_->platform(); }

void ScenarioFixture::showAppIcons(ViewContext& context) {
  auto& icons = platform().fakeAppIcons();
  icons.applicationIcons["code"] = tile("#1f6fd6", "C");
  icons.applicationIcons["firefox-esr"] = tile("#e8830c", "F");
  icons.applicationIcons["gimp"] = tile("#98724c", "G");
  icons.applicationIcons["org.gnome.TextEditor"] = tile("#2e9e4f", "T");
  // Made once and kept for later calls. The context gets a bare pointer, so it must not use the
  // cache after the fixture is gone.
  if (!icons_) icons_ = std::make_unique<AppIconCache>(platform().appIcons(), platform().processes(), nullptr);
  context.setAppIconCache(icons_.get());
}

}  // namespace tw::test
