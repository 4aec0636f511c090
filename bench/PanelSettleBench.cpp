// What the open panel's window now does on each layout request before it takes its size: the content
// is laid out innermost first and its list fitted to the room by the icon. Measured on a settled panel
// (nothing moved: the usual tick) and on one whose room changed each time (the list is fitted again).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "monitor/SystemMonitor.h"
#include "platform/fake/FakePlatform.h"
#include "settings/Settings.h"
#include "ui/kit/Backdrop.h"
#include "ui/kit/ViewContext.h"
#include "ui/panel/LaunchAtLogin.h"
#include "ui/panel/PanelView.h"
#include "ui/panel/PanelWindow.h"

namespace {

using namespace tw;

// A panel as the controller makes it, shown offscreen with its list fitted to a small laptop's room.
class OpenPanel {
 public:
  OpenPanel() {
    auto* backdrop = new Backdrop(Backdrop::Kind::panel, &context_);
    auto* layout = new QVBoxLayout(backdrop);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new PanelView(PanelView::Services{monitor_, launchAtLogin_, platform_.clock(), [] {}}, &context_, false,
                          backdrop);
    layout->addWidget(view_);
    window_ = std::make_unique<PanelWindow>(backdrop);
    view_->setHeightLimit(708);
    view_->settle();
    window_->setFrame(QRect(QPoint(6, 30), window_->sizeHint()));
    window_->orderFront();
    QCoreApplication::processEvents();
  }

  PanelView& view() { return *view_; }

 private:
  QTemporaryDir folder_;
  FakePlatform platform_{folder_.path(), Date{1'700'000'000}, 100};
  Settings settings_{platform_.userDefaults(), platform_.notifications()};
  SystemMonitor monitor_{false, settings_, SamplingSources::of(platform_)};
  LaunchAtLogin launchAtLogin_{platform_.fakeAutostart()};
  ViewContext context_;
  PanelView* view_ = nullptr;
  std::unique_ptr<PanelWindow> window_;
};

void BM_SettleASettledPanel(benchmark::State& state) {
  OpenPanel panel;
  for (auto _ : state) panel.view().settle();
}
BENCHMARK(BM_SettleASettledPanel)->Unit(benchmark::kMicrosecond);

void BM_SettleAfterTheLimitChanged(benchmark::State& state) {
  OpenPanel panel;
  int limit = 0;
  for (auto _ : state) {
    panel.view().setHeightLimit(420 + 40 * (++limit % 2));
    panel.view().settle();
  }
}
BENCHMARK(BM_SettleAfterTheLimitChanged)->Unit(benchmark::kMicrosecond);

}  // namespace
