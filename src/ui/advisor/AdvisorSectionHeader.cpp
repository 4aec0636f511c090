/*
 * Lays out a section's heading as one row: a painted symbol tile, then the title over an optional
 * wrapping subtitle. The constructor builds all of it; setAccessory() later appends to the same
 * row, and subtitleView() lets a section change the subtitle's text afterwards.
 */
#include "ui/advisor/AdvisorSectionHeader.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "ui/kit/AccessibleElement.h"
#include "ui/kit/Style.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/TextView.h"

namespace tw {
namespace {

// The white symbol on a rounded tile shaded down from a lighter tint; no accessible name of its own.
class SymbolTile final : public QWidget {
 public:
  SymbolTile(QString name, Style::NamedColor tint, QWidget* parent)
      : QWidget(parent), name_(std::move(name)), tint_(tint) {
    setFixedSize(Style::scaled(QSize(AdvisorSectionHeader::tileSide, AdvisorSectionHeader::tileSide)));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Resolved at each paint from the current palette, so a switch between light and dark needs no
    // stored colour renewed.
    const QColor tint = Style::color(tint_).resolve(Style::isDarkAppearance(palette()));
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, tint.lighter(125));
    gradient.setColorAt(1, tint);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(tile, gradient);
    // Centred by moving centre onto centre: unscaled, a 32 tile and a 16 glyph have theirs at 16
    // and 8, so the glyph moves by 8 both ways.
    const QRectF glyph(QPointF(0, 0), Style::scaled(QSizeF(16, 16)));
    Symbols::paint(painter, name_, glyph.translated(QRectF(rect()).center() - glyph.center()), Qt::white);
  }

 private:
  QString name_;
  Style::NamedColor tint_;
};

}  // namespace

AdvisorSectionHeader::AdvisorSectionHeader(const QString& title, const QString& symbol, Style::NamedColor tint,
                                           const std::optional<QString>& subtitle, QWidget* parent)
    : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(11);
  auto* tile = new SymbolTile(symbol, tint, this);
  hideFromAccessibility(*tile);
  row->addWidget(tile, 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(1);
  auto* heading = new TextView(title, Style::TextStyle::title2, this);
  heading->setWeight(QFont::Bold);
  makeAccessibleHeading(*heading);
  texts->addWidget(heading);
  // An empty string still creates the view, for a section that fills it later; only nullopt leaves
  // `subtitle_` null.
  if (subtitle) {
    subtitle_ = new TextView(*subtitle, Style::TextStyle::callout, this);
    subtitle_->setTone(TextTone::secondary());
    subtitle_->setWrapping(true);
    texts->addWidget(subtitle_);
  }
  // The stretch gives the texts the spare width, which puts an accessory added later at the
  // trailing edge.
  row->addLayout(texts, 1);
}

// The row's spacing keeps the accessory more than 8 away from a wrapped subtitle.
void AdvisorSectionHeader::setAccessory(QWidget* accessory) {
  // The cast below holds because the constructor sets a QHBoxLayout. An accessory added earlier is
  // not removed here.
  accessory->setParent(this);
  static_cast<QHBoxLayout*>(layout())->addWidget(accessory, 0, Qt::AlignVCenter);
}

}  // namespace tw
