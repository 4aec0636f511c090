/*
 * Checks the order in which Tab visits a page's controls, which has to follow the layouts and not
 * the order the widgets were created in. Widgets carry their label as object name, so a walk can
 * be compared as a list of words. The walk asks for one stop after another, starting from none,
 * until it is back at its first.
 */
#include <gtest/gtest.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ui/kit/ReadingOrder.h"

namespace tw {
namespace {

QPushButton* button(const QString& name, QWidget* parent) {
  auto* made = new QPushButton(name, parent);
  made->setObjectName(name);
  return made;
}

QStringList names(const std::vector<QWidget*>& widgets) {
  QStringList result;
  for (const QWidget* widget : widgets) result << widget->objectName();
  return result;
}

// The stops Tab reaches from nothing, once round.
std::vector<QWidget*> walk(QWidget& root, bool forward) {
  std::vector<QWidget*> stops;
  // The limit of 20 ends a walk that circles without ever meeting its first stop again; the
  // largest page here has nine stops.
  for (QWidget* stop = nextTabStop(root, nullptr, forward); stop && stops.size() < 20;
       stop = nextTabStop(root, stop, forward)) {
    if (!stops.empty() && stop == stops.front()) break;
    stops.push_back(stop);
  }
  return stops;
}

// A page made out of order: its footer first, then a grid filled from its last cell, a row added at
// the top, and a button no layout places.
TEST(ReadingOrderTest, FollowsTheLayoutsNotTheOrderWidgetsWereMadeIn) {
  QWidget page;
  auto* column = new QVBoxLayout(&page);
  QPushButton* footer = button("footer", &page);
  auto* grid = new QGridLayout;
  QPushButton* lowerRight = button("lower right", &page);
  QPushButton* lowerLeft = button("lower left", &page);
  QPushButton* upperRight = button("upper right", &page);
  QPushButton* upperLeft = button("upper left", &page);
  grid->addWidget(lowerRight, 1, 1);
  grid->addWidget(lowerLeft, 1, 0);
  grid->addWidget(upperRight, 0, 1);
  grid->addWidget(upperLeft, 0, 0);
  auto* top = new QWidget(&page);
  auto* row = new QHBoxLayout(top);
  QPushButton* second = button("second", top);
  QPushButton* first = button("first", top);
  row->addWidget(first);
  row->addWidget(second);
  column->addWidget(top);
  column->addLayout(grid);
  column->addWidget(footer);
  button("floating", &page);
  // A field's editor stands at its field's place; a hidden or disabled control is passed over.
  auto* field = new QSpinBox(&page);
  field->setObjectName("field");
  // Index 1 lies between the top row and the grid, so the field is expected after "second"
  // although it was made after nearly everything else.
  column->insertWidget(1, field);
  button("hidden", &page)->hide();
  button("disabled", &page)->setEnabled(false);
  page.show();

  const QStringList forward{"first",      "second",      "field",  "upper left", "upper right",
                            "lower left", "lower right", "footer", "floating"};
  EXPECT_EQ(names(walk(page, true)), forward);
  // The full reverse: "floating" is written out, so the reversed list starts one further on to
  // avoid naming it twice.
  EXPECT_EQ(names(walk(page, false)), QStringList({"floating"}) + QStringList(forward.rbegin() + 1, forward.rend()));
  auto* editor = field->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  // Asked from the spin box's inner editor, the next stop is the one after the field, not the
  // field itself or the start of the page.
  EXPECT_EQ(nextTabStop(page, editor, true), upperLeft);
  EXPECT_EQ(nextTabStop(page, footer, true)->objectName(), "floating");
  EXPECT_EQ(nextTabStop(page, page.findChild<QWidget*>("floating"), true), first);
  EXPECT_EQ(nextTabStop(page, first, false)->objectName(), "floating");
}

TEST(ReadingOrderTest, NoStopWithoutAControlThatTakesTab) {
  QWidget page;
  auto* column = new QVBoxLayout(&page);
  // A plain QWidget has no focus policy, so Tab cannot stop at it.
  column->addWidget(new QWidget(&page));
  page.show();
  EXPECT_EQ(nextTabStop(page, nullptr, true), nullptr);
  // The page and its child are the only widgets here, so a count of 2 includes the page itself.
  EXPECT_EQ(widgetsInReadingOrder(page).size(), 2);
}

}  // namespace
}  // namespace tw
