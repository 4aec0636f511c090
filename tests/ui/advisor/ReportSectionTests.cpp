/*
 * Checks how a report section of the advisor reads and lays out: its optional coverage line, its
 * title and figure rows as assistive technology meets them, and the closed block of further
 * details. The first two tests build a section and never show it, looking children up by object
 * name or through the accessibility tree. The last one needs a shown window, because visibility
 * and the gap under the label depend on a real layout.
 */
#include <gtest/gtest.h>

#include <QVBoxLayout>
#include <functional>

#include "AccessibleTree.h"
#include "ui/advisor/Figures.h"
#include "ui/advisor/MoreDetails.h"
#include "ui/advisor/ReportSection.h"
#include "ui/kit/Disclosure.h"
#include "ui/kit/TextView.h"
#include "ui/kit/ViewContext.h"

namespace tw {
namespace {

TEST(ReportSectionTest, TheCoverageLineShowsOnlyWhenThereIsOne) {
  ViewContext context;
  for (const std::optional<QString>& coverage : {std::optional<QString>(), std::optional<QString>("No CPU readings")}) {
    SCOPED_TRACE(coverage.value_or("none").toStdString());
    ReportSection section(QStringLiteral("CPU"), QStringLiteral("cpu"), coverage, &context);
    const auto* line = section.findChild<TextView*>(QStringLiteral("coverage"));
    EXPECT_EQ(line != nullptr, coverage.has_value());
    // EXPECT_EQ above does not stop the test, so the text is compared only when the line exists.
    if (line) {
      EXPECT_EQ(line->text(), *coverage);
    }
  }
}

TEST(ReportSectionTest, TheTitleIsAHeadingAndEachFigureRowIsReadOnce) {
  ViewContext context;
  ReportSection section(QStringLiteral("CPU"), QStringLiteral("cpu"), std::nullopt, &context);
  auto* grid = new FigureGrid(Style::TextStyle::callout, &section);
  section.column()->addWidget(grid);
  grid->setFigures(
      {{QStringLiteral("Average"), QStringLiteral("12%")}, {QStringLiteral("Peak"), QStringLiteral("95%")}});

  QAccessibleInterface* title = findAccessible(section, QStringLiteral("CPU"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->role(), QAccessible::Heading);
  const QStringList names = accessibleNames(section);
  // Label and value are joined with a comma into one name per row, and order counts, so a value
  // exposed a second time as its own element would lengthen the list.
  EXPECT_EQ(names, QStringList({"CPU", "Average, 12%", "Peak, 95%"}));
  QAccessibleInterface* row = findAccessible(section, QStringLiteral("Peak, 95%"));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->childCount(), 0);
  // No nameless leaf is left for the symbol.
  QAccessibleInterface* card = QAccessible::queryAccessibleInterface(&section);
  // Walks the tree depth first and counts leaves with an empty name; a std::function is used
  // because the lambda has to call itself.
  std::function<int(QAccessibleInterface*)> nameless = [&](QAccessibleInterface* element) {
    int count = element->childCount() == 0 && element->text(QAccessible::Name).isEmpty() ? 1 : 0;
    for (int i = 0; i < element->childCount(); ++i) count += nameless(element->child(i));
    return count;
  };
  EXPECT_EQ(nameless(card), 0);

  // Updated in place, the row keeps one element with the new figure.
  grid->setFigures(
      {{QStringLiteral("Average"), QStringLiteral("12%")}, {QStringLiteral("Peak"), QStringLiteral("97%")}});
  EXPECT_EQ(accessibleNames(section), QStringList({"CPU", "Average, 12%", "Peak, 97%"}));
}

// Closed each time it is built; opened, its entries show 4 below the label, 6 apart, in the
// callout font like the label.
TEST(ReportSectionTest, MoreDetailsStartsClosedAndShowsItsEntriesInTheCalloutFont) {
  ViewContext context;
  // Visibility is read straight after the click below, with no time given for an animation to run.
  context.setReduceMotion(true);
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* details = new MoreDetails(QStringLiteral("More CPU figures"), &context, &window);
  layout->addWidget(details);
  auto* grid = new FigureGrid(MoreDetails::textStyle, &window);
  grid->setFigures({{QStringLiteral("Busiest minute"), QStringLiteral("95%")}});
  details->column()->addWidget(grid);
  auto* note = new TextView(QStringLiteral("A note"), MoreDetails::textStyle, &window);
  details->column()->addWidget(note);
  window.resize(400, 300);
  window.show();

  Disclosure* disclosure = details->disclosure();
  EXPECT_FALSE(disclosure->isExpanded());
  EXPECT_FALSE(note->isVisible());
  EXPECT_EQ(disclosure->button()->text(), "More CPU figures");
  EXPECT_EQ(details->column()->spacing(), 6);

  disclosure->button()->click();
  EXPECT_TRUE(note->isVisible());
  const QFont callout = Style::font(Style::TextStyle::callout, window);
  EXPECT_EQ(disclosure->button()->font().pointSizeF(), callout.pointSizeF());
  TextView* value = grid->valueAt(0);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->font().pointSizeF(), callout.pointSizeF());
  // Callout and body must differ in size, or the comparisons above would pass with the wrong font.
  EXPECT_NE(callout.pointSizeF(), Style::font(Style::TextStyle::body, window).pointSizeF());
  // Forces the pending layout now, as no events are processed between the click and the
  // measurement.
  window.layout()->activate();
  // QRect::bottom() is the last row inside the button, hence the + 1 before the gap is taken.
  EXPECT_EQ(
      details->column()->parentWidget()->mapTo(details, QPoint()).y() - (disclosure->button()->geometry().bottom() + 1),
      4);

  // Built afresh, it is closed again.
  MoreDetails rebuilt(QStringLiteral("More CPU figures"), &context);
  EXPECT_FALSE(rebuilt.disclosure()->isExpanded());
}

}  // namespace
}  // namespace tw
