/*
 * Exercises a Disclosure through its button, its setter, the accessibility interface and the
 * keyboard, and checks that the expanded state, the content's visibility and the arrow agree each
 * time. The tests share a fixture that shows a real window with reduce motion on, so a toggle has
 * its final state as soon as the call returns. One test turns motion back on to see the animation
 * start, and the last renders both states to images.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "RenderHarness.h"
#include "ui/kit/Disclosure.h"
#include "ui/kit/ReturnKey.h"
#include "ui/kit/ViewContext.h"

namespace tw {
namespace {

// Sends the key straight to the widget, so window activation plays no part. Space also needs its
// release, because Qt buttons click when Space comes up; for the other keys the press alone must
// do the work.
void press(QWidget &widget, int key) {
  QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
  QCoreApplication::sendEvent(&widget, &event);
  if (key != Qt::Key_Space) return;
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QStringLiteral(" "));
  QCoreApplication::sendEvent(&widget, &release);
}

// The context is declared before the window, so it is destroyed after the window and the
// disclosure that the window owns. The disclosure was given a pointer to it and must not outlive
// it.
struct Fixture {
  ViewContext context;
  QWidget window;
  Disclosure *disclosure;
  QLabel *content;

  Fixture() {
    context.setReduceMotion(true);
    disclosure = new Disclosure(QStringLiteral("RAM breakdown"), Style::TextStyle::callout, &context, &window);
    content = new QLabel(QStringLiteral("Wired 2.0 GB"));
    disclosure->setContent(content, 6);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(disclosure);
    window.show();
  }
};

// Closed at first; each toggle shows or hides the content, and the spacing
// above it goes with it.
TEST(DisclosureTest, TogglingShowsAndHidesTheContent) {
  Fixture f;
  EXPECT_FALSE(f.disclosure->isExpanded());
  EXPECT_FALSE(f.content->isVisible());
  const int closedHeight = f.disclosure->sizeHint().height();
  EXPECT_EQ(closedHeight, f.disclosure->button()->sizeHint().height());

  int told = 0;
  QObject::connect(f.disclosure, &Disclosure::expandedChanged, [&told](bool) { ++told; });
  f.disclosure->button()->click();
  EXPECT_TRUE(f.disclosure->isExpanded());
  EXPECT_TRUE(f.content->isVisible());
  // The open height must cover the header, the 6 pixels of spacing given to setContent and the
  // label. It is a lower bound, so extra room is accepted.
  EXPECT_GE(f.disclosure->sizeHint().height(), closedHeight + 6 + f.content->sizeHint().height());

  f.disclosure->setExpanded(false);
  EXPECT_FALSE(f.content->isVisible());
  f.disclosure->setExpanded(false);
  // Three requests give two signals: the click opens, the first setExpanded(false) closes, and the
  // second finds it already closed and tells nobody.
  EXPECT_EQ(told, 2);
}

// Spoken as a button with its title, expandable, and whether it is open.
TEST(DisclosureTest, IsSpokenAsAButtonWithItsTitleAndState) {
  Fixture f;
  QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(f.disclosure->button());
  ASSERT_NE(spoken, nullptr);
  EXPECT_EQ(spoken->role(), QAccessible::Button);
  EXPECT_EQ(spoken->text(QAccessible::Name), "RAM breakdown");
  EXPECT_TRUE(spoken->state().expandable);
  EXPECT_TRUE(spoken->state().collapsed);
  EXPECT_FALSE(spoken->state().expanded);

  ASSERT_NE(spoken->actionInterface(), nullptr);
  spoken->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_TRUE(f.disclosure->isExpanded());
  EXPECT_TRUE(spoken->state().expanded);
  EXPECT_FALSE(spoken->state().collapsed);
}

// Reached with Tab; Space, Return and Enter toggle it, Right opens and Left
// closes.
TEST(DisclosureTest, IsOperableByKeyboard) {
  const ReturnPressesFocus returnKey;
  Fixture f;
  DisclosureButton &button = *f.disclosure->button();
  EXPECT_TRUE(button.focusPolicy() & Qt::TabFocus);
  button.setFocus();
  // The steps run on one disclosure, each starting from the state the last one left. Right and
  // Left come twice to show that they set a state where Space, Return and Enter flip it: the
  // second Right leaves it open.
  const struct {
    int key;
    bool expanded;
  } steps[] = {{Qt::Key_Space, true}, {Qt::Key_Space, false}, {Qt::Key_Return, true}, {Qt::Key_Enter, false},
               {Qt::Key_Right, true}, {Qt::Key_Right, true},  {Qt::Key_Left, false},  {Qt::Key_Left, false}};
  for (const auto &step : steps) {
    press(button, step.key);
    EXPECT_EQ(f.disclosure->isExpanded(), step.expanded) << "key " << step.key;
    EXPECT_EQ(f.content->isVisible(), step.expanded) << "key " << step.key;
  }
}

// The arrow turns from right to down with a short animation, at once under
// reduce motion.
TEST(DisclosureTest, TheArrowTurnsAtOnceUnderReduceMotion) {
  Fixture f;
  EXPECT_EQ(f.disclosure->button()->arrowAngle(), 0);
  f.disclosure->setExpanded(true);
  EXPECT_FALSE(f.disclosure->isAnimating());
  EXPECT_EQ(f.disclosure->button()->arrowAngle(), 90);

  f.context.setReduceMotion(false);
  f.disclosure->setExpanded(false);
  // No events are processed between the call and this check, so the animation cannot have run to
  // its end yet.
  EXPECT_TRUE(f.disclosure->isAnimating());
  // The content does not wait for the arrow.
  EXPECT_FALSE(f.content->isVisible());
}

TEST(DisclosureTest, Renders) {
  ASSERT_TRUE(test::fontsResolve());
  Fixture f;
  f.window.resize(220, 60);
  test::renderAll(f.window, QStringLiteral("kit"), QStringLiteral("disclosure-closed"));
  f.disclosure->setExpanded(true);
  f.window.resize(220, 60);
  test::renderAll(f.window, QStringLiteral("kit"), QStringLiteral("disclosure-open"));
}

}  // namespace
}  // namespace tw
