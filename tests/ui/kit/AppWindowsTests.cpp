#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include "RenderHarness.h"
#include "monitor/SystemMonitor.h"
#include "platform/fake/FakePlatform.h"
#include "settings/Settings.h"
#include "support/TempFolder.h"
#include "ui/kit/AppWindows.h"
#include "ui/kit/ViewContext.h"
#include "ui/kit/WindowFit.h"

namespace tw {
namespace {

class AppWindowsTest : public ::testing::Test {
 protected:
  test::TempFolder data;
  FakePlatform platform{data.path(), Date{1'700'000'000}, 100};
  Settings settings{platform.userDefaults(), platform.notifications()};
  SystemMonitor monitor{false, settings, SamplingSources::of(platform)};
  ViewContext context;
  AppWindows windows{monitor, platform.userDefaults(), context};

  static QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }
  // Before a window shows, its frame is not known: room is left for a typical one.
  static QSize room() { return available().marginsRemoved(WindowFit::kTypicalFrame).size(); }
};

// A page with an edit under way refuses to let its window close.
class EditingPage final : public QWidget {
 public:
  bool editing = true;

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (editing) {
      event->ignore();
    } else {
      event->accept();
    }
  }
};

TEST_F(AppWindowsTest, EachWindowIsMadeOnceWithItsTitleAndSize) {
  int hooks = 0;
  windows.willShowWindow = [&hooks] { ++hooks; };
  windows.showUsageAdvisor();
  QWidget* advisor = windows.advisor();
  ASSERT_NE(advisor, nullptr);
  EXPECT_EQ(advisor->windowTitle(), "Usage Advisor");
  // Shrunk to the screen, with room for the frame the window system adds, where it is smaller.
  EXPECT_EQ(advisor->size(), QSize(780, 900).boundedTo(room()));
  EXPECT_TRUE(available().contains(advisor->frameGeometry()));
  EXPECT_TRUE(advisor->isVisible());
  // Until its own views exist, the page shows the window's title.
  EXPECT_NE(advisor->findChild<QLabel*>(), nullptr);
  EXPECT_EQ(advisor->findChild<QLabel*>()->text(), "Usage Advisor");

  windows.showUsageAdvisor();  // a second show only brings it forward
  EXPECT_EQ(windows.advisor(), advisor);
  EXPECT_EQ(hooks, 2);

  windows.showMemoryWindow();
  ASSERT_NE(windows.memory(), nullptr);
  EXPECT_EQ(windows.memory()->windowTitle(), "What's Using RAM and CPU?");
  EXPECT_EQ(windows.memory()->size(), QSize(760, 780).boundedTo(room()));
  EXPECT_EQ(hooks, 3);
}

// The windows hold text: under a larger desktop font they open as much larger.
TEST_F(AppWindowsTest, TheWindowsOpenAsMuchLargerAsTheDesktopsFont) {
  using Window = AppWindows::Window;
  EXPECT_EQ(AppWindows::idealSize(Window::usageAdvisor), QSize(780, 900));
  EXPECT_EQ(AppWindows::idealSize(Window::memory), QSize(760, 780));
  test::DesktopFont font(12);
  EXPECT_EQ(AppWindows::idealSize(Window::usageAdvisor), QSize(1040, 1200));
  EXPECT_EQ(AppWindows::idealSize(Window::memory), QSize(1013, 1040));
}

TEST_F(AppWindowsTest, AClosedWindowIsRebuiltFreshAtItsSavedFrame) {
  windows.showMemoryWindow();
  QPointer<QWidget> first = windows.memory();
  const QRect saved = QRect(available().topLeft() + QPoint(40, 60), QSize(500, 400));
  first->setGeometry(saved);
  auto* state = new QLabel(QStringLiteral("view state"), first);
  state->setObjectName(QStringLiteral("state"));
  first->close();
  EXPECT_EQ(windows.memory(), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());  // dropped with all its content
  EXPECT_TRUE(platform.userDefaults().contains(QStringLiteral("MemoryList")));

  windows.showMemoryWindow();
  QWidget* second = windows.memory();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->findChild<QLabel*>(QStringLiteral("state")), nullptr);
  EXPECT_EQ(second->geometry(), saved);
  // The request object outlives the window.
  windows.memoryFocus().showProgram(QStringLiteral("code"));
  EXPECT_EQ(windows.memoryFocus().token(), 1);
}

TEST_F(AppWindowsTest, WithoutASavedFrameAWindowOpensCentred) {
  windows.showUsageAdvisor();
  const QRect area = available();
  QWidget& advisor = *windows.advisor();
  EXPECT_LE((advisor.geometry().marginsAdded(WindowFit::kTypicalFrame).center() - area.center()).manhattanLength(), 1);
}

// Ctrl+W, the platform's close-window key, closes either window as its close button does.
TEST_F(AppWindowsTest, TheCloseKeyClosesEitherWindow) {
  EXPECT_TRUE(QKeySequence::keyBindings(QKeySequence::Close).contains(QKeySequence(Qt::CTRL | Qt::Key_W)));
  const auto pressCloseKey = [](QWidget& window) {
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_W, Qt::ControlModifier);
    QCoreApplication::sendEvent(&window, &press);
  };
  windows.showMemoryWindow();
  pressCloseKey(*windows.memory());
  EXPECT_EQ(windows.memory(), nullptr);
  windows.showUsageAdvisor();
  pressCloseKey(*windows.advisor());
  EXPECT_EQ(windows.advisor(), nullptr);
  EXPECT_TRUE(platform.userDefaults().contains(QStringLiteral("UsageAdvisor")));
}

TEST_F(AppWindowsTest, AWindowShowsThePlaceholderUntilItsPageIsRegistered) {
  windows.showMemoryWindow();
  ASSERT_NE(windows.memory()->findChild<QLabel*>(), nullptr);
  EXPECT_EQ(windows.memory()->findChild<QLabel*>()->text(), "What's Using RAM and CPU?");

  const ViewContext* given = nullptr;
  windows.setPageFactory(AppWindows::Window::memory, [&given](const ViewContext& pageContext) {
    given = &pageContext;
    auto* page = new QLabel(QStringLiteral("memory page"));
    page->setObjectName(QStringLiteral("page"));
    return page;
  });
  // The open window keeps its page; the next one is made by the factory, with the keeper's context.
  EXPECT_EQ(windows.memory()->findChild<QLabel*>(QStringLiteral("page")), nullptr);
  windows.memory()->close();
  windows.showMemoryWindow();
  EXPECT_NE(windows.memory()->findChild<QLabel*>(QStringLiteral("page")), nullptr);
  EXPECT_EQ(given, &context);
  // The other window still has its placeholder.
  windows.showUsageAdvisor();
  EXPECT_EQ(windows.advisor()->findChild<QLabel*>()->text(), "Usage Advisor");
}

TEST_F(AppWindowsTest, APageThatRefusesTheCloseKeepsItsWindow) {
  QPointer<EditingPage> page;
  windows.setPageFactory(AppWindows::Window::usageAdvisor, [&page](const ViewContext&) {
    page = new EditingPage;
    return page.data();
  });
  windows.showUsageAdvisor();
  QPointer<QWidget> window = windows.advisor();
  EXPECT_FALSE(window->close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(windows.advisor(), window.data());
  ASSERT_FALSE(page.isNull());
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(platform.userDefaults().contains(QStringLiteral("UsageAdvisor")));

  page->editing = false;
  EXPECT_TRUE(window->close());
  EXPECT_EQ(windows.advisor(), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
}

TEST_F(AppWindowsTest, AWindowOpensInsideTheScreenWhateverItsSavedFrameOrMinimum) {
  windows.setPageFactory(AppWindows::Window::memory, [](const ViewContext&) {
    auto* page = new QWidget;
    page->setMinimumSize(5000, 4000);  // more than any screen
    return page;
  });
  // A frame saved on a screen that is gone, far to the right.
  windows.showMemoryWindow();
  windows.memory()->setMinimumSize(0, 0);
  windows.memory()->setGeometry(QRect(available().topLeft() + QPoint(4000, 30), QSize(400, 300)));
  windows.memory()->close();
  windows.showMemoryWindow();
  QWidget* window = windows.memory();
  EXPECT_TRUE(available().contains(window->frameGeometry()))
      << window->frameGeometry().x() << "," << window->frameGeometry().y() << " " << window->frameGeometry().width()
      << "x" << window->frameGeometry().height();
  EXPECT_LE(window->minimumWidth(), available().width());
  EXPECT_LE(window->minimumHeight(), available().height());
}

}  // namespace
}  // namespace tw
