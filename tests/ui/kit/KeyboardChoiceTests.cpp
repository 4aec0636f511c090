/*
 * Checks that KeyboardChoice can say, while a combo box reports a choice, whether the keys made
 * it. Each case builds a fresh box with two entries, first sends an input that chooses nothing,
 * then picks the second entry by key, click or wheel. The answer is read inside the activated
 * signal, which is when a user of the class needs it.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <functional>

#include "KeyPresses.h"
#include "ui/kit/KeyboardChoice.h"

namespace tw {
namespace {

// The release reports no buttons held, since the left one is already up by then, as in a real
// click.
void clickAt(QWidget& widget, QPoint at) {
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
  }
}

// One notch is 120: a positive delta turns up towards the previous entry, a negative one down
// towards the next.
void turnWheel(QWidget& widget, int delta) {
  const QPointF at = QRectF(widget.rect()).center();
  QWheelEvent wheel(at, widget.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(&widget, &wheel);
}

// Each way to choose the second entry, as the box reports the choice: the keys on the box and in its open
// list are told from the pointer's click in the list and the wheel, whatever came before.
TEST(KeyboardChoiceTest, TellsAChoiceFromTheKeysFromThePointers) {
  struct Case {
    const char* how;
    std::function<void(QComboBox&)> choose;
    bool fromKeys;
  };
  // ASSERT_TRUE returns from this lambda only, not from the test. If the popup does not open, the
  // choice is skipped and the later checks on index and report fail.
  const auto inList = [](QComboBox& box, const std::function<void(QAbstractItemView&)>& then) {
    box.showPopup();
    ASSERT_TRUE(box.view()->isVisible());
    then(*box.view());
  };
  const std::vector<Case> cases{
      {"Down on the box", [](QComboBox& box) { test::press(box, Qt::Key_Down); }, true},
      {"End on the box", [](QComboBox& box) { test::press(box, Qt::Key_End); }, true},
      {"Down and Return in the open list",
       [&](QComboBox& box) {
         inList(box, [](QAbstractItemView& list) {
           // The list opens on entry 0, so Down moves to entry 1 and Return commits it.
           test::press(list, Qt::Key_Down);
           test::press(list, Qt::Key_Return);
         });
       },
       true},
      {"a click on the entry in the open list",
       [&](QComboBox& box) {
         inList(box, [&box](QAbstractItemView& list) {
           clickAt(*list.viewport(), list.visualRect(box.model()->index(1, 0)).center());
         });
       },
       false},
      {"the wheel on the box", [](QComboBox& box) { turnWheel(box, -120); }, false},
  };
  // Every case runs after both kinds of idle input, so an answer left over from the earlier input
  // would show up as a failure.
  for (const bool keysBefore : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.how << (keysBefore ? ", after the keys" : ", after the pointer"));
      QWidget window;
      auto* box = new QComboBox(&window);
      box->addItems({QStringLiteral("Whole period"), QStringLiteral("Nov 14")});
      (new QVBoxLayout(&window))->addWidget(box);
      const auto* keys = new KeyboardChoice(*box);
      std::vector<bool> reported;
      QObject::connect(box, &QComboBox::activated, box, [&reported, keys] { reported.push_back(keys->fromKeys()); });
      window.show();
      QApplication::setActiveWindow(&window);
      box->setFocus();
      // A key or a turn of the wheel that chose nothing, up from the first entry.
      if (keysBefore) {
        test::press(*box, Qt::Key_Up);
      } else {
        turnWheel(*box, 120);
      }
      // The idle input must not have reported a choice, or the single expected report below would
      // be counted wrongly.
      ASSERT_TRUE(reported.empty());
      c.choose(*box);
      EXPECT_EQ(box->currentIndex(), 1);
      // Compares the whole list, so a choice reported twice fails as well as one told wrongly.
      EXPECT_EQ(reported, std::vector<bool>{c.fromKeys});
      box->hidePopup();
    }
  }
}

}  // namespace
}  // namespace tw
