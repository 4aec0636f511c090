#include <gtest/gtest.h>

#include <QApplication>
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

}  // namespace
}  // namespace tw
