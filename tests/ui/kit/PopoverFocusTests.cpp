/*
 * Opens a popover over a small window, once holding three buttons and once holding text alone, and
 * checks where the keyboard lands. Focus is read from the application rather than from the
 * popover, then turned into the accessible name a screen reader would get. Tab goes to whichever
 * widget has the focus at that moment, so a step of the walk depends on the one before it.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/kit/Popover.h"

namespace tw {
namespace {

// An empty string stands for no widget or no accessible interface, so a lost stop shows as a blank
// entry when the names are compared.
QString spokenName(QWidget* widget) {
  QAccessibleInterface* element = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
  return element ? element->text(QAccessible::Name) : QString();
}

void pressTab(QWidget& widget) {
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &tab);
}

// A popover opens with the keyboard on its first control and Tab goes round its controls only, each heard by
// its name; one that only explains takes the keyboard itself, heard by its title. No stop is a nameless frame.
TEST(PopoverFocusTest, TheFirstFocusIsAControlOrThePopoverByItsTitle) {
  QWidget window;
  auto* anchor = new QPushButton(QStringLiteral("?"), &window);
  window.setGeometry(100, 100, 200, 100);
  window.show();
  for (const bool withControls : {true, false}) {
    SCOPED_TRACE(withControls ? "with controls" : "a text");
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(new QLabel(QStringLiteral("Kind of work"), content));
    std::vector<QPushButton*> rows;
    if (withControls) {
      for (const QString& name : {QStringLiteral("Automatic"), QStringLiteral("Gaming"), QStringLiteral("Video")}) {
        rows.push_back(new QPushButton(name, content));
        rows.back()->setFocusPolicy(Qt::TabFocus);
        layout->addWidget(rows.back());
      }
    }
    Popover popover(content, QStringLiteral("Kind of work"), &window);
    popover.showBelow(*anchor);
    // Showing can leave activation and focus events queued; they are delivered here, before the
    // focus is read.
    QCoreApplication::processEvents();
    ASSERT_TRUE(popover.isVisible());
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused && popover.isAncestorOf(focused))
        << (focused ? focused->metaObject()->className() : "nothing") << " has the keyboard";
    if (!withControls) {
      EXPECT_EQ(spokenName(focused), QStringLiteral("Kind of work"));
      continue;
    }
    EXPECT_EQ(focused, rows.front());
    // Three rows take three Tabs and give four names: the first stop, the two after it, then
    // Automatic again, which shows the wrap.
    QStringList heard{spokenName(focused)};
    for (std::size_t step = 0; step < rows.size(); ++step) {
      pressTab(*QApplication::focusWidget());
      heard << spokenName(QApplication::focusWidget());
    }
    EXPECT_EQ(heard, (QStringList{"Automatic", "Gaming", "Video", "Automatic"}));
  }
}

}  // namespace
}  // namespace tw
