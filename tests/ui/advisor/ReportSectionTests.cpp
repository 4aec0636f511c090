#include <gtest/gtest.h>

#include <QVBoxLayout>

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
    if (line) {
      EXPECT_EQ(line->text(), *coverage);
    }
  }
}

// Closed each time it is built; opened, its entries show 4 below the label, 6 apart, in the
// callout font like the label.
TEST(ReportSectionTest, MoreDetailsStartsClosedAndShowsItsEntriesInTheCalloutFont) {
  ViewContext context;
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
  EXPECT_NE(callout.pointSizeF(), Style::font(Style::TextStyle::body, window).pointSizeF());
  window.layout()->activate();
  EXPECT_EQ(details->column()->parentWidget()->mapTo(details, QPoint()).y() -
                (disclosure->button()->geometry().bottom() + 1),
            4);

  // Built afresh, it is closed again.
  MoreDetails rebuilt(QStringLiteral("More CPU figures"), &context);
  EXPECT_FALSE(rebuilt.disclosure()->isExpanded());
}

}  // namespace
}  // namespace tw
