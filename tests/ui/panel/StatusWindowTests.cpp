// QPixmapCache declares its usage figure (in MiB, rounded up) only for tests.
#define Q_TEST_QPIXMAPCACHE
#include <QPixmapCache>
//
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "platform/UserDefaults.h"
#include "platform/fake/FakePlatform.h"
#include "support/TempFolder.h"
#include "ui/kit/ReturnKey.h"
#include "ui/panel/PaintedIconEngine.h"
#include "ui/panel/StatusWindow.h"

namespace tw {
namespace {

// A template picture at scale 2 whose ink covers `filled` columns, as a changing reading would; wide
// enough that a hundred of them fill megabytes.
StatusItemLook lookShowing(int filled) {
  QImage plain(400, 88, QImage::Format_ARGB32_Premultiplied);
  plain.setDevicePixelRatio(2);
  plain.fill(Qt::transparent);
  for (int x = 0; x < filled; ++x)
    for (int y = 0; y < plain.height(); ++y) plain.setPixelColor(x, y, Qt::black);
  return StatusItemLook{MenuBarImage{plain, QImage()}, {}, AlertLevel::none, true, {}, QStringLiteral("CPU")};
}

// The picture changes every tick for months: old ones must not pile up in Qt's pixmap cache.
TEST(StatusWindowTest, OldPicturesLeaveNothingBehind) {
  StatusWindow status;
  status.setLook(lookShowing(1));
  status.window().grab();
  const int afterFirst = QPixmapCache::totalUsed();
  for (int filled = 2; filled <= 100; ++filled) {
    status.setLook(lookShowing(filled));
    status.window().grab();
  }
  QCoreApplication::processEvents();
  EXPECT_LE(QPixmapCache::totalUsed(), afterFirst);
}

// Where nothing is drawn a painted icon is clear, whatever the memory under its pixmap held before.
TEST(StatusWindowTest, APaintedIconIsClearWhereNothingIsDrawn) {
  const QSize size(44, 22);
  for (int i = 0; i < 8; ++i) QImage(size, QImage::Format_ARGB32_Premultiplied).fill(Qt::magenta);
  const QIcon icon(new PaintedIconEngine([](QPainter& painter, const QRectF& rect) {
    painter.fillRect(rect.adjusted(0, 0, -rect.width() / 2, 0), Qt::black);
  }));
  const QImage drawn = icon.pixmap(size).toImage();
  ASSERT_EQ(drawn.size(), size);
  EXPECT_EQ(drawn.pixelColor(0, 0), QColor(Qt::black));
  EXPECT_EQ(drawn.pixelColor(size.width() - 1, size.height() - 1).alpha(), 0);
}

// The one button is a button to a screen reader, named by what the menu bar would say, checked while the panel
// is open; Return and Enter press it, as Space does, to open and close the panel.
TEST(StatusWindowTest, ReturnPressesTheButtonHeardAsAButton) {
  const ReturnPressesFocus returnKey;
  StatusWindow status;
  int clicks = 0;
  QObject::connect(&status, &StatusItem::clicked, [&clicks] { ++clicks; });
  StatusItemLook look;
  look.title = QStringLiteral("Tidewatcher");
  status.setLook(look);
  QPushButton& button = status.button();
  button.setFocus();
  const QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(&button);
  ASSERT_TRUE(heard);
  EXPECT_EQ(heard->role(), QAccessible::Button);
  EXPECT_EQ(heard->text(QAccessible::Name), "Tidewatcher");
  QKeyEvent returnKeyPress(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(&button, &returnKeyPress);
  EXPECT_EQ(clicks, 1);
  status.setHighlighted(true);
  EXPECT_TRUE(heard->state().checked);
  QKeyEvent enterKeyPress(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
  QCoreApplication::sendEvent(&button, &enterKeyPress);
  EXPECT_EQ(clicks, 2);
  status.setLook(lookShowing(10));
  EXPECT_EQ(heard->text(QAccessible::Name), "CPU");
}

// A key, or a screen reader's action, presses the button from the keyboard; the pointer does not.
TEST(StatusWindowTest, TheClickSaysWhetherTheKeyboardPressedIt) {
  const ReturnPressesFocus returnKey;
  StatusWindow status;
  std::vector<bool> byKeyboard;
  QObject::connect(&status, &StatusItem::clicked, [&byKeyboard](bool key) { byKeyboard.push_back(key); });
  QPushButton& button = status.button();
  button.setFocus();
  QKeyEvent returnKeyPress(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(&button, &returnKeyPress);
  const QPointF middle = QRectF(button.rect()).center();
  QMouseEvent press(QEvent::MouseButtonPress, middle, button.mapToGlobal(middle), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, middle, button.mapToGlobal(middle), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(&button, &press);
  QCoreApplication::sendEvent(&button, &release);
  QCoreApplication::processEvents();
  QAccessible::queryAccessibleInterface(&button)->actionInterface()->doAction(
      QAccessibleActionInterface::pressAction());
  EXPECT_EQ(byKeyboard, (std::vector<bool>{true, false, true}));
}

// It first opens where a tray icon would be, its frame in the top right corner of the work area, and later where
// the user left it.
TEST(StatusWindowTest, ItOpensInTheCornerAndThenWhereItWasLeft) {
  test::TempFolder data;
  FakePlatform platform{data.path(), Date{1'700'000'000}, 100};
  UserDefaults& frames = platform.userDefaults();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QPoint left;
  {
    StatusWindow status(&frames);
    QCoreApplication::processEvents();
    const QRect placed = status.window().frameGeometry();
    EXPECT_EQ(placed.right(), area.right());
    EXPECT_EQ(placed.top(), area.top());
    left = QPoint(200, 150);
    status.window().move(left);
  }
  ASSERT_TRUE(frames.dataValue(StatusWindow::frameName));
  StatusWindow again(&frames);
  EXPECT_EQ(again.window().pos(), left);
}

}  // namespace
}  // namespace tw
