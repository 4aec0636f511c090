/*
 * Checks when a receiver is told whether the window around a widget is visible, by collecting the
 * reports in a vector. With ordinary windows the event queue is pumped before the reports are
 * read, since the first one does not come from inside the constructor. The panel's reports are
 * expected at once, straight after `orderFront` and `orderOut`.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/panel/PanelWindow.h"
#include "ui/panel/WindowVisibilityObserver.h"

namespace tw {
namespace {

void processEvents() {
  // Handling one event can post another, so a single round might end before the report has come.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

TEST(WindowVisibilityObserverTest, AnOrdinaryWindowReportsItsShownState) {
  QWidget window;
  std::vector<bool> reports;
  new WindowVisibilityObserver([&reports](bool visible) { reports.push_back(visible); }, &window);
  EXPECT_TRUE(reports.empty());  // not from inside the move
  processEvents();
  EXPECT_EQ(reports, std::vector<bool>{false});

  window.show();
  processEvents();
  ASSERT_FALSE(reports.empty());
  EXPECT_TRUE(reports.back());
  window.hide();
  processEvents();
  EXPECT_FALSE(reports.back());
}

TEST(WindowVisibilityObserverTest, MovingToAnotherWindowFollowsItAndLeavingStopsReports) {
  QWidget first;
  QWidget second;
  auto* holder = new QWidget(&first);
  std::vector<bool> reports;
  auto* observer = new WindowVisibilityObserver([&reports](bool visible) { reports.push_back(visible); }, holder);
  first.show();
  processEvents();
  ASSERT_TRUE(reports.back());

  // The holder, not the observer, moves: the observer follows to the hidden window.
  holder->setParent(&second);
  processEvents();
  EXPECT_FALSE(reports.back());
  const std::size_t count = reports.size();
  // The holder has left this window, so neither call may add a report.
  first.hide();
  first.show();
  processEvents();
  EXPECT_EQ(reports.size(), count);

  observer->setParent(nullptr);
  second.show();
  second.hide();
  processEvents();
  EXPECT_EQ(reports.size(), count);
  delete observer;
}

TEST(WindowVisibilityObserverTest, ThePanelIsBelievedOnEveryShowAndHideAndRepeatsReachTheReceiver) {
  auto* content = new QLabel(QStringLiteral("content"));
  PanelWindow panel(content);
  std::vector<bool> reports;
  // Declared after the panel, so it is destroyed first and leaves its parent `content` before the
  // panel is torn down.
  WindowVisibilityObserver observer([&reports](bool visible) { reports.push_back(visible); }, content);
  panel.orderFront();  // before the deferred first report runs
  processEvents();
  // One comes from `orderFront`, the other from the deferred first report, which finds the panel
  // already shown.
  EXPECT_EQ(reports, (std::vector<bool>{true, true}));
  panel.orderOut();
  panel.orderOut();
  EXPECT_EQ(reports, (std::vector<bool>{true, true, false, false}));

  // A replaced closure is the one called.
  std::vector<bool> later;
  observer.setOnChange([&later](bool visible) { later.push_back(visible); });
  panel.orderFront();
  EXPECT_EQ(later, std::vector<bool>{true});
}

}  // namespace
}  // namespace tw
