/*
 * Builds the cards that hold the report page's content. A card is a surface filling the widget,
 * with a column layout inside it for callers to add entries to; the titled kind puts a heading row
 * first in that column. The coverage line under the title is the part that changes later: it is
 * created, updated and retired on demand through one setter, which the constructor also uses for
 * its starting state.
 */
#include "ui/advisor/ReportSection.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <utility>

#include "ui/kit/AccessibleElement.h"
#include "ui/kit/KeyedViews.h"
#include "ui/kit/Style.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/TextView.h"

namespace tw {
namespace {

// The section's symbol at 13 points in the accent colour, in a 26-point well of radius 7, both growing
// with the title beside them.
class SymbolWell final : public QWidget {
 public:
  SymbolWell(QString name, QWidget* parent) : QWidget(parent), name_(std::move(name)) {
    setFixedSize(Style::scaled(QSize(26, 26)));
    hideFromAccessibility(*this);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Style::isDarkAppearance(palette());
    QPainterPath well;
    well.addRoundedRect(QRectF(rect()), 7, 7);
    // The shared accent well, the same faint fill as the rows'.
    painter.fillPath(well, Style::color(Style::PaletteColor::rowFill).resolve(dark));
    // A quarter off each side leaves the symbol half the well's width: 26 gives an inset of 6.5
    // and a symbol of 13, and the ratio holds at scaled sizes.
    const double inset = width() / 4.0;
    Symbols::paint(painter, name_, QRectF(rect()).adjusted(inset, inset, -inset, -inset),
                   Style::color(Style::PaletteColor::accent).resolve(dark));
  }

 private:
  QString name_;
};

}  // namespace

// The column is the surface's own layout, so the surface must be initialised before it. The outer
// layout has no margins, which leaves `inset` as the only space between the card's edge and its
// entries.
SectionCard::SectionCard(const ViewContext* context, QWidget* parent, int inset)
    : QWidget(parent),
      surface_(new SurfaceView(CardSurface{12, Style::color(Style::PaletteColor::cardFill), std::nullopt, std::nullopt},
                               context, this)),
      column_(new QVBoxLayout(surface_)) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(surface_);
  column_->setContentsMargins(inset, inset, inset, inset);
  column_->setSpacing(12);
}

ReportSection::ReportSection(const QString& title, const QString& symbol, const std::optional<QString>& coverage,
                             const ViewContext* context, QWidget* parent)
    : SectionCard(context, parent), texts_(new QVBoxLayout) {
  auto* heading = new QHBoxLayout;
  heading->setSpacing(9);
  heading->addWidget(new SymbolWell(symbol, this), 0, Qt::AlignVCenter);
  texts_->setSpacing(1);
  auto* titleView = new TextView(title, Style::TextStyle::title3, this);
  titleView->setWeight(QFont::Bold);
  titleView->setAccessibleName(title);
  makeAccessibleHeading(*titleView);
  texts_->addWidget(titleView);
  heading->addLayout(texts_, 1);
  column()->addLayout(heading);
  // Comes after the title is in `texts_`, because the coverage line is appended there and has to
  // land below it.
  setCoverage(coverage);
}

void ReportSection::setCoverage(const std::optional<QString>& coverage) {
  // Also covers construction without coverage: both sides are empty, so no line is made.
  if (coverage == coverage_) return;
  coverage_ = coverage;
  if (!coverage_) {
    // The pointer is cleared as the view is retired, so a later coverage text builds a new line
    // instead of writing to the old one.
    retireView(std::exchange(coverageLine_, nullptr));
    return;
  }
  if (!coverageLine_) {
    coverageLine_ = new TextView(*coverage_, Style::TextStyle::callout, this);
    coverageLine_->setTone(TextTone::secondary());
    coverageLine_->setWrapping(true);
    coverageLine_->setObjectName(QStringLiteral("coverage"));
    texts_->addWidget(coverageLine_);
  }
  coverageLine_->setText(*coverage_);
}

}  // namespace tw
