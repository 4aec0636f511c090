/*
 * Loads a named JSON scenario and plays it through a ScenarioRunner, then gives tests access to
 * the parts of the composed program. The accessors return references and pointers into what the
 * runner holds, so they must not outlive the fixture.
 */
#include "ScenarioFixture.h"

#include <QFile>
#include <stdexcept>

#include "ScenarioRunner.h"
#include "app/Core.h"
#include "platform/fake/FakePlatform.h"
#include "sampling/SystemMonitor.h"
#include "ui/panel/MenuBarRenderer.h"

namespace tw::test {

ScenarioFixture::ScenarioFixture(const QString& script) {
  QFile file(QStringLiteral(TW_FIXTURES_DIR "/scenarios/") + script + QStringLiteral(".json"));
  // An unreadable script throws, so no test goes on with a half-built fixture.
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read the scenario " + script.toStdString());
  runner_ = std::make_unique<scenario::ScenarioRunner>(scenario::parseScript(file.readAll()), data_.path(), QString());
  runner_->compose();
  // The renderer needs the core that compose() sets up, and is installed before play() so that the
  // played samples can be drawn.
  runner_->core().monitor().setMenuBarRenderer(std::make_unique<MenuBarRenderer>());
  runner_->play();
}

// Defined here, where ScenarioRunner is a complete type, as the unique_ptr needs in order to
// delete it.
ScenarioFixture::~ScenarioFixture() = default;

SystemMonitor& ScenarioFixture::monitor() const { return runner_->core().monitor(); }
AppUsageCollector& ScenarioFixture::collector() const { return monitor().appCollector(); }
Settings& ScenarioFixture::settings() const { return runner_->core().settings(); }
HistoryRecorder* ScenarioFixture::recorder() const { return runner_->core().recorder(); }
FakePlatform& ScenarioFixture::platform() const { return runner_->platform(); }

}  // namespace tw::test
