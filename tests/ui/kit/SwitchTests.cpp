/*
 * Exercises the switch as a user and a screen reader meet it, then draws it for inspection by eye.
 * The first test changes its state by key, by click and from code, comparing the signals sent and
 * the accessible state with what the control reports. The second puts switches and a checkbox in
 * one window per appearance and saves a picture of each.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "RenderHarness.h"
#include "ui/kit/Switch.h"

namespace tw {
namespace {

// Both halves are needed: a Qt button goes down on the press of Space and toggles on the release.
void pressSpace(QWidget& widget) {
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  QCoreApplication::sendEvent(&widget, &down);
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  QCoreApplication::sendEvent(&widget, &up);
}

// Space and a click on the title toggle it; it is read as a checkable control named by its title.
TEST(SwitchTest, TogglesFromKeyboardAndClickAndIsReadAsACheckableControl) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* control = new Switch(QStringLiteral("Record Usage History"));
  layout->addWidget(control);
  window.show();
  EXPECT_EQ(control->focusPolicy(), Qt::StrongFocus);
  QList<bool> seen;
  QObject::connect(control, &Switch::toggled, [&seen](bool on) { seen << on; });
  pressSpace(*control);
  EXPECT_TRUE(control->isChecked());
  control->click();
  EXPECT_FALSE(control->isChecked());
  // One signal for each change, in order; a doubled toggle would add entries even if the final
  // state were right.
  EXPECT_EQ(seen, (QList<bool>{true, false}));
  EXPECT_TRUE(control->track().right() <= control->width());

  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::CheckBox);
  EXPECT_EQ(accessible->text(QAccessible::Name), "Record Usage History");
  EXPECT_FALSE(accessible->state().checked);
  // The interface fetched earlier is asked again, so its state must be read live and not kept from
  // the first query.
  control->setChecked(true);
  EXPECT_TRUE(accessible->state().checked);
  EXPECT_TRUE(accessible->state().checkable);
}

// Drawn off and on, focused and not, in light and dark, beside the checkbox it is set apart from.
TEST(SwitchTest, Renders) {
  ASSERT_TRUE(test::fontsResolve());
  for (const test::Appearance appearance : {test::Appearance::light, test::Appearance::dark}) {
    QWidget window;
    window.setPalette(test::palette(appearance));
    window.setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(&window);
    layout->setSpacing(6);
    auto* on = new Switch(QStringLiteral("Record Usage History"));
    on->setChecked(true);
    auto* off = new Switch(QStringLiteral("Include app usage"));
    auto* focused = new Switch(QStringLiteral("Focused"));
    auto* box = new QCheckBox(QStringLiteral("Include app names and icons"));
    for (QWidget* widget : std::initializer_list<QWidget*>{on, off, focused, box}) {
      // Aligned right, a widget keeps its own width instead of being stretched across the column.
      layout->addWidget(widget, 0, Qt::AlignRight);
    }
    window.show();
    window.activateWindow();
    focused->setFocus();
    // Activation and focus may still be queued; without this the picture could be taken before the
    // focused switch shows its focus.
    QCoreApplication::processEvents();
    // Passes when the picture is saved; nothing here compares it with an earlier one.
    EXPECT_TRUE(
        test::saveArtifact(test::grab(window, 2), "kit",
                           appearance == test::Appearance::light ? "switch-light@2x.png" : "switch-dark@2x.png"));
  }
}

}  // namespace
}  // namespace tw
