#include <gtest/gtest.h>

#include <QApplication>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "ui/kit/FocusedWheel.h"

namespace tw {
namespace {

// A wheel turn over the field reaches its holder until the field has the focus, then changes it.
TEST(FocusedWheelTest, TheWheelChangesTheFieldOnlyWhileItHasTheFocus) {
  QWidget holder;
  auto* field = new QSpinBox(&holder);
  field->setRange(0, 10);
  (new QVBoxLayout(&holder))->addWidget(field);
  takeWheelOnlyWithFocus(*field);
  holder.show();
  // Left unaccepted, the application hands a real wheel turn on to the holder.
  const auto turn = [&] {
    const QPointF at = QRectF(field->rect()).center();
    QWheelEvent wheel(at, field->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(field, &wheel);
    return wheel.isAccepted();
  };
  EXPECT_FALSE(turn());
  EXPECT_EQ(field->value(), 0);
  EXPECT_FALSE(field->hasFocus());

  QApplication::setActiveWindow(&holder);
  field->setFocus();
  ASSERT_TRUE(field->hasFocus());
  EXPECT_TRUE(turn());
  EXPECT_EQ(field->value(), 1);
}

}  // namespace
}  // namespace tw
