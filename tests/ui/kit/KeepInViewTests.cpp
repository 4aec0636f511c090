#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <functional>

#include "ui/kit/KeepInView.h"

namespace tw {
namespace {

void processEvents() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// A short view over a column of rows with, at its end, a part that opens: taller than the view, or not.
struct Column {
  QWidget window;
  QScrollArea* area = new QScrollArea(&window);
  QWidget* page = new QWidget;
  QVBoxLayout* rows = new QVBoxLayout(page);
  std::vector<QPushButton*> buttons;
  QWidget* part = new QWidget(page);

  Column(int partHeight, Qt::FocusPolicy partFocus) {
    area->setWidgetResizable(true);
    for (int i = 0; i < 8; ++i) {
      buttons.push_back(new QPushButton(QStringLiteral("Row %1").arg(i), page));
      buttons.back()->setFixedHeight(60);
      rows->addWidget(buttons.back());
    }
    part->setFixedHeight(partHeight);
    part->setFocusPolicy(partFocus);
    rows->addWidget(part);
    area->setWidget(page);
    area->setGeometry(0, 0, 300, 240);
    window.resize(300, 240);
    window.show();
    QApplication::setActiveWindow(&window);
    processEvents();
  }
  int top(const QWidget& widget) const { return widget.mapTo(area->viewport(), QPoint()).y(); }
  bool wholeInView(const QWidget& widget) const {
    return area->viewport()->rect().contains(QRect(widget.mapTo(area->viewport(), QPoint()), widget.size()));
  }
};

// What opens comes into view, its top first with the margin above it, and stays there as the column round it
// grows, until the user scrolls or moves the focus elsewhere. The focus never stays out of view: it goes to the
// part when the part takes it.
TEST(KeepInViewTest, WhatOpensComesIntoViewWithTheFocus) {
  struct Case {
    const char* what;
    int partHeight;
    Qt::FocusPolicy partFocus;
    bool focusMoves;  // from the first row, scrolled out of view
  };
  for (const Case& c : {Case{"a part taller than the view, which takes the focus", 400, Qt::TabFocus, true},
                        Case{"a part that fits, at the column's end", 100, Qt::TabFocus, true},
                        Case{"a part that takes no focus", 400, Qt::NoFocus, false}}) {
    SCOPED_TRACE(c.what);
    Column column(c.partHeight, c.partFocus);
    column.buttons.front()->setFocus(Qt::TabFocusReason);
    KeepInView::start(*column.part, 10);
    EXPECT_EQ(column.area->verticalScrollBar()->value(), 0) << "it waits for the part to be laid out";
    const auto shown = [&column] {
      // All of it, or its top 10 down the view.
      return column.wholeInView(*column.part) || column.top(*column.part) == 10;
    };
    processEvents();
    EXPECT_TRUE(shown()) << column.top(*column.part);
    EXPECT_EQ(QApplication::focusWidget() == column.part, c.focusMoves);

    // The column grows above the part: it is brought back.
    column.buttons[2]->setFixedHeight(120);
    processEvents();
    EXPECT_TRUE(shown()) << "after the column grew: " << column.top(*column.part);
  }
}

TEST(KeepInViewTest, AScrollOrAFocusElsewhereEndsIt) {
  for (const bool byScroll : {true, false}) {
    SCOPED_TRACE(byScroll ? "the user scrolled" : "the focus went elsewhere");
    Column column(100, Qt::TabFocus);
    KeepInView::start(*column.part, 10);
    processEvents();
    ASSERT_TRUE(column.wholeInView(*column.part));
    QScrollBar* bar = column.area->verticalScrollBar();
    if (byScroll) {
      bar->setValue(0);
    } else {
      column.buttons[7]->setFocus(Qt::TabFocusReason);
    }
    const int value = bar->value();
    column.buttons[2]->setFixedHeight(120);
    processEvents();
    EXPECT_EQ(bar->value(), value) << "the view was moved back to the part";
  }
}

// A span (a field and the note under it) comes into view as little as it needs: its nearer edge on the view's, its top
// where it is taller than the view; a span in view leaves the view where it is. It is kept so as the column grows,
// until the user scrolls.
TEST(KeepInViewTest, ASpanComesIntoViewAsLittleAsItNeeds) {
  enum class Lands { bottomOnBottom, topOnTop, unmoved };
  struct Case {
    const char* what;
    int first;
    int last;
    bool scrolledDown;  // the view at the column's end, else at its top
    Lands lands;
  };
  for (const Case& c :
       {Case{"below the view", 5, 6, false, Lands::bottomOnBottom}, Case{"above the view", 1, 2, true, Lands::topOnTop},
        Case{"in view", 0, 1, false, Lands::unmoved}, Case{"taller than the view", 1, 6, false, Lands::topOnTop}}) {
    SCOPED_TRACE(c.what);
    Column column(100, Qt::TabFocus);
    QScrollBar& bar = *column.area->verticalScrollBar();
    if (c.scrolledDown) bar.setValue(bar.maximum());
    const int before = bar.value();
    QWidget& first = *column.buttons[std::size_t(c.first)];
    QWidget& last = *column.buttons[std::size_t(c.last)];
    KeepInView::startSpan(first, last);
    processEvents();
    const auto bottom = [&column, &last] { return column.top(last) + last.height(); };
    const auto shown = [&] {
      const int height = column.area->viewport()->height();
      return bottom() - column.top(first) > height ? column.top(first) == 0
                                                   : column.top(first) >= 0 && bottom() <= height;
    };
    switch (c.lands) {
      case Lands::bottomOnBottom: EXPECT_EQ(bottom(), column.area->viewport()->height()); break;
      case Lands::topOnTop: EXPECT_EQ(column.top(first), 0); break;
      case Lands::unmoved: EXPECT_EQ(bar.value(), before); break;
    }
    EXPECT_TRUE(shown()) << column.top(first) << ".." << bottom();
    // The column grows above it, out of the view's top or pushing it past the view's bottom.
    column.buttons.front()->setFixedHeight(c.first > 0 ? 160 : 60);
    column.buttons[std::size_t(c.first)]->setFixedHeight(80);
    processEvents();
    EXPECT_TRUE(shown()) << "after the column grew: " << column.top(first) << ".." << bottom();

    bar.setValue(bar.value() + (c.scrolledDown ? -30 : 30));
    const int scrolled = bar.value();
    column.part->setFixedHeight(300);
    column.buttons.front()->setFixedHeight(200);
    processEvents();
    EXPECT_EQ(bar.value(), scrolled) << "the view was moved back after the user scrolled";
  }
}

// A span asked for as a control is left with Tab (a field's note, said as the field is left) comes into view though
// the focus moves on and the area scrolls to the control focused; the user's next focus move ends it.
TEST(KeepInViewTest, ASpanAskedForAsTheFocusMovesOnStillComesIntoView) {
  Column column(100, Qt::TabFocus);
  QWidget& left = *column.buttons[4];
  QWidget& first = *column.buttons[5];
  QWidget& last = *column.buttons[6];
  struct AskOnLeaving : QObject {
    QWidget& first;
    QWidget& last;
    AskOnLeaving(QWidget& first, QWidget& last) : first(first), last(last) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::FocusOut) KeepInView::startSpan(first, last);
      return false;
    }
  } ask(first, last);
  left.installEventFilter(&ask);
  left.setFocus(Qt::TabFocusReason);
  ASSERT_EQ(column.area->verticalScrollBar()->value(), 0);
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QCoreApplication::sendEvent(&left, &tab);
  ASSERT_EQ(QApplication::focusWidget(), &first);
  processEvents();
  EXPECT_EQ(column.top(last) + last.height(), column.area->viewport()->height());

  column.buttons[1]->setFocus(Qt::TabFocusReason);
  column.area->ensureWidgetVisible(column.buttons[1]);
  const int value = column.area->verticalScrollBar()->value();
  column.part->setFixedHeight(300);
  processEvents();
  EXPECT_EQ(column.area->verticalScrollBar()->value(), value) << "the view was moved back after the focus moved";
}

}  // namespace
}  // namespace tw
