#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>

#include "app/Shell.h"
#include "monitor/SystemMonitor.h"
#include "platform/fake/FakePlatform.h"
#include "settings/Settings.h"
#include "support/TempFolder.h"
#include "ui/kit/AppIconCache.h"
#include "ui/kit/AppWindows.h"
#include "ui/kit/ViewContext.h"
#include "ui/panel/ConsumerRow.h"
#include "ui/panel/MemoryConsumersView.h"
#include "ui/panel/MenuBarController.h"
#include "ui/panel/PanelWindow.h"

namespace tw {
namespace {

const QString kEditor = QStringLiteral("org.example.Editor.desktop");

MemoryUsageSnapshot editorAtWork() {
  MemoryUsageSnapshot::Group editor;
  editor.app = AppIdentity{kEditor, QStringLiteral("Editor")};
  editor.footprint = 2ull << 30;
  editor.cpu = 0.3;
  editor.processes = 1;
  MemoryUsageSnapshot snapshot;
  snapshot.groups = {editor};
  snapshot.processCount = 1;
  snapshot.inventoryComplete = true;
  snapshot.cpuInterval = 15;
  return snapshot;
}

void processEvents() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

class ShellTest : public ::testing::Test {
 protected:
  test::TempFolder data;
  FakePlatform platform{data.path(), Date{1'700'000'000}, 100};
  Settings settings{platform.userDefaults(), platform.notifications()};
  SystemMonitor monitor{false, settings, SamplingSources::of(platform)};
  Shell shell{platform, monitor, /*trayAvailable=*/false};
};

// The panel's list and a row in the memory window, each as its view makes it.
TEST_F(ShellTest, ThePanelAndEveryWindowReadTheOneViewContext) {
  AppWindows& windows = shell.controller().windows();
  const ViewContext* pageContext = nullptr;
  QPointer<ConsumerRow> windowRow;
  windows.setPageFactory(AppWindows::Window::memory, [&](const ViewContext& context) {
    pageContext = &context;
    auto* row = new ConsumerRow(&context, ConsumerRow::Geometry{});
    row->setGroup(editorAtWork().groups.front(), 1.0, false);
    windowRow = row;
    return row;
  });

  windows.showMemoryWindow();
  ASSERT_NE(windowRow, nullptr);
  EXPECT_EQ(pageContext, &shell.viewContext());
  EXPECT_EQ(&shell.controller().viewContext(), &shell.viewContext());
  EXPECT_EQ(shell.viewContext().appWindows(), &windows);

  // The panel opened while the window stays open, its list showing the same program.
  shell.controller().showPanel();
  auto* list = shell.controller().panel().findChild<MemoryConsumersView*>();
  ASSERT_NE(list, nullptr);
  list->setSnapshot(editorAtWork());
  QPointer<ConsumerRow> panelRow = list->row(kEditor);
  ASSERT_NE(panelRow, nullptr);
  ASSERT_NE(windows.memory(), nullptr);
  EXPECT_TRUE(windows.memory()->isVisible());

  // An alias set while the window is open shows in both at once. (Events stay unprocessed while the
  // panel row is looked at: the panel's own snapshot, empty here, would replace the one set above.)
  settings.setAlias(kEditor, QStringLiteral("My Editor"));
  ASSERT_NE(panelRow, nullptr);
  EXPECT_TRUE(panelRow->accessibleName().startsWith("My Editor,")) << panelRow->accessibleName().toStdString();
  EXPECT_TRUE(windowRow->accessibleName().startsWith("My Editor,")) << windowRow->accessibleName().toStdString();

  // Both rows draw the icon from the one cache: one load for the key across both.
  panelRow->grab();
  windowRow->grab();
  processEvents();
  ASSERT_NE(windowRow, nullptr);
  windowRow->grab();
  const QStringList& asked = platform.fakeAppIcons().applicationQuestions;
  EXPECT_EQ(asked.filter(QStringLiteral("org.example.Editor")).size(), 1) << asked.join(' ').toStdString();
  ASSERT_NE(shell.viewContext().appIconCache(), nullptr);
  EXPECT_TRUE(shell.viewContext().appIconCache()->icons().contains(kEditor));
}

}  // namespace
}  // namespace tw
