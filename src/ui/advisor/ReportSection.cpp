#include "ui/advisor/ReportSection.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "ui/kit/Symbols.h"
#include "ui/kit/TextView.h"

namespace tw {
namespace {

// The section's symbol at 13 points in the accent colour, in a 26-point well of radius 7.
class SymbolWell final : public QWidget {
 public:
  SymbolWell(QString name, QWidget* parent) : QWidget(parent), name_(std::move(name)) {
    setFixedSize(26, 26);
    setAccessibleName({});
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Style::isDarkAppearance(palette());
    QPainterPath well;
    well.addRoundedRect(QRectF(rect()), 7, 7);
    // The accent at 0.035 (light) or 0.05 (dark), the shared accent well.
    QColor fill = Style::color(Style::PaletteColor::accent).resolve(dark);
    fill.setAlphaF(dark ? 0.05f : 0.035f);
    painter.fillPath(well, fill);
    Symbols::paint(painter, name_, QRectF(6.5, 6.5, 13, 13), Style::color(Style::PaletteColor::accent).resolve(dark));
  }

 private:
  QString name_;
};

}  // namespace

SectionCard::SectionCard(const ViewContext* context, QWidget* parent)
    : QWidget(parent),
      surface_(new SurfaceView(CardSurface{12, Style::color(Style::PaletteColor::cardFill), std::nullopt, std::nullopt},
                               context, this)),
      column_(new QVBoxLayout(surface_)) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(surface_);
  column_->setContentsMargins(16, 16, 16, 16);
  column_->setSpacing(12);
}

ReportSection::ReportSection(const QString& title, const QString& symbol, const std::optional<QString>& coverage,
                             const ViewContext* context, QWidget* parent)
    : SectionCard(context, parent), coverage_(coverage) {
  auto* heading = new QHBoxLayout;
  heading->setSpacing(9);
  heading->addWidget(new SymbolWell(symbol, this), 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(1);
  auto* titleView = new TextView(title, Style::TextStyle::title3, this);
  titleView->setWeight(QFont::Bold);
  titleView->setAccessibleName(title);
  texts->addWidget(titleView);
  if (coverage_) {
    auto* line = new TextView(*coverage_, Style::TextStyle::callout, this);
    line->setTone(TextTone::secondary());
    line->setWrapping(true);
    line->setObjectName(QStringLiteral("coverage"));
    texts->addWidget(line);
  }
  heading->addLayout(texts, 1);
  column()->addLayout(heading);
}

QGridLayout* makeFigureGrid() {
  auto* grid = new QGridLayout;
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(24);
  grid->setVerticalSpacing(4);
  grid->setColumnStretch(1, 1);
  return grid;
}

void figureRow(QGridLayout& grid, const QString& label, const QString& value, QWidget* parent,
               Style::TextStyle style) {
  // An empty grid still counts one row.
  const int row = grid.count() == 0 ? 0 : grid.rowCount();
  auto* labelView = new TextView(label, style, parent);
  labelView->setTone(TextTone::secondary());
  auto* valueView = new TextView(value, style, parent);
  valueView->setWrapping(true);
  // The pair is read as one item: the label names it, the value is its description.
  labelView->setAccessibleName(label + QStringLiteral(", ") + value);
  valueView->setAccessibleName(label + QStringLiteral(", ") + value);
  grid.addWidget(labelView, row, 0, Qt::AlignLeft | Qt::AlignTop);
  grid.addWidget(valueView, row, 1, Qt::AlignTop);
}

}  // namespace tw
