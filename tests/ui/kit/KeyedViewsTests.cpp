/*
 * Runs KeyedViews through two rounds of items and checks which views are reused, made and retired.
 * List plays the part of a caller: sync matches items to views by key, and its result decides
 * whether the layout is rebuilt in the new order.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include "ui/kit/KeyedViews.h"

namespace tw {
namespace {

struct Item {
  int key;
  QString text;
};

struct List {
  QWidget root;
  QVBoxLayout* layout = new QVBoxLayout(&root);
  KeyedViews<int> views;
  int made = 0;

  // Returns what sync returned: true when views came, went or moved, false for the same keys in
  // the same order. The layout is touched only in the first case.
  bool show(const std::vector<Item>& items) {
    const bool moved = views.sync(
        items, [](const Item& item) { return item.key; },
        [this](const Item& item) {
          ++made;
          auto* view = new QWidget(&root);
          view->setAccessibleName(item.text);
          return view;
        },
        [](QWidget* view, const Item& item) { setAccessibleNameIfChanged(*view, item.text); });
    if (moved) placeInOrder(*layout, 0, views.views());
    return moved;
  }

  QStringList order() const {
    QStringList names;
    for (int i = 0; i < layout->count(); ++i) names << layout->itemAt(i)->widget()->accessibleName();
    return names;
  }
};

TEST(KeyedViewsTest, KeepsViewsByKeyMakesNewOnesAndRetiresThoseGoneLater) {
  List list;
  EXPECT_TRUE(list.show({{1, "a"}, {2, "b"}, {3, "c"}}));
  // QPointer turns null if its view is deleted, so the comparisons below also prove that these
  // views survived.
  const QPointer<QWidget> a = list.views.views()[0];
  const QPointer<QWidget> c = list.views.views()[2];
  EXPECT_FALSE(list.show({{1, "a"}, {2, "b"}, {3, "c"}}));
  EXPECT_EQ(list.made, 3);

  // 2 goes, 4 comes, 3 moves before 1 and 1 takes its new text.
  EXPECT_TRUE(list.show({{3, "c"}, {1, "a2"}, {4, "d"}}));
  EXPECT_EQ(list.made, 4);
  EXPECT_EQ(list.views.views()[0], c.data());
  EXPECT_EQ(list.views.views()[1], a.data());
  EXPECT_EQ(list.order(), (QStringList{"c", "a2", "d"}));
  // The view of 2 is hidden at once and deleted only once the event loop runs.
  EXPECT_EQ(list.root.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 4);
  // Delivers the pending deletions directly, as no event loop runs here: four children, with the
  // retired view of 2, become three.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(list.root.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 3);
}

}  // namespace
}  // namespace tw
