/*
 * Sizes and paints a button with an optional symbol before its title. look() asks the view context
 * on each call, so no look is stored, and paintEvent() draws the surface for it, then the focus
 * ring, then the content. sizeHint() and paintEvent() measure symbol and text with the same
 * factors and must stay in step. Without a context the button is glass with normal contrast.
 */
#include "ui/kit/GlassControl.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "ui/kit/CapsuleSurface.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/Style.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/ViewContext.h"

namespace tw {
namespace {

constexpr double horizontalPadding = 12;
constexpr double verticalPadding = 5;
constexpr double symbolGap = 5;
constexpr double borderedRadius = 6;

}  // namespace

GlassControl::GlassControl(const QString& title, const QString& symbol, const ViewContext* context, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol), context_(context) {
  setText(title);
  setAccessibleName(title);
  setFont(Style::font(Style::TextStyle::body, *this));
  // Tab reaches the button, but a click does not move the focus to it.
  setFocusPolicy(Qt::TabFocus);
  // Makes Qt repaint when the pointer enters or leaves, which the underMouse() test in
  // paintEvent() relies on.
  setAttribute(Qt::WA_Hover);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  if (context_) {
    connect(context_, &ViewContext::changed, this, [this] {
      updateGeometry();
      update();
    });
  }
}

GlassControl::Look GlassControl::look() const {
  return context_ && context_->surfacesAreFlat() ? Look::bordered : Look::glass;
}

QSize GlassControl::sizeHint() const {
  const QFontMetricsF metrics(font());
  const double symbolWidth = symbol_.isEmpty() ? 0 : metrics.height() * 0.8 + symbolGap;
  // A pixel to spare: glyphs may come out a little wider at another scale.
  const double width = 2 * horizontalPadding + symbolWidth + metrics.horizontalAdvance(text()) + 2;
  const double height = 2 * verticalPadding + metrics.height();
  // Rounded up so no fraction is lost: a font height of 16 and a text width of 40 with a symbol
  // give 24 + 17.8 + 40 + 2 = 83.8, so 84 wide, and 26 high.
  return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

void GlassControl::changeEvent(QEvent* event) {
  QAbstractButton::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) update();
}

void GlassControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool dark = Style::isDarkAppearance(palette());
  const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const bool highlighted = isDown() || underMouse();
  const bool increased = context_ && context_->increasedContrast();
  if (look() == Look::glass) {
    const QColor tint = Style::color(Style::PaletteColor::accent).resolve(dark);
    CapsuleLook capsule = CapsuleLook::glass(tint, highlighted ? 0.2 : 0.1, dark);
    if (increased) capsule.border = SurfaceStroke{withOpacity(tint, 0.7), {}, 1};
    paintCapsule(painter, bounds, capsule);
  } else {
    QColor fill = palette().color(QPalette::Button);
    if (highlighted) fill = dark ? fill.lighter(125) : fill.darker(108);
    QColor border = Style::primaryText(palette());
    border.setAlphaF(increased ? 0.6f : 0.25f);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(bounds, borderedRadius, borderedRadius);
  }
  if (hasFocus())
    paintFocusRing(painter, palette(), bounds.adjusted(0.5, 0.5, -0.5, -0.5),
                   look() == Look::glass ? bounds.height() / 2 : borderedRadius);

  const QFontMetricsF metrics(font());
  const QColor ink = isEnabled() ? Style::primaryText(palette()) : Style::tertiaryText(palette());
  const double symbolSide = symbol_.isEmpty() ? 0 : metrics.height() * 0.8;
  const double textWidth = metrics.horizontalAdvance(text());
  const double contentWidth = symbolSide + (symbol_.isEmpty() ? 0 : symbolGap) + textWidth;
  // Centres symbol, gap and title as one group, so the spare width from sizeHint() falls half on
  // each side.
  double x = (width() - contentWidth) / 2;
  if (!symbol_.isEmpty()) {
    Symbols::paint(painter, symbol_, QRectF(x, (height() - symbolSide) / 2, symbolSide, symbolSide), ink);
    x += symbolSide + symbolGap;
  }
  painter.setFont(font());
  painter.setPen(ink);
  // The box runs to the widget's right edge, not just over the measured width, so slightly wider
  // glyphs have room.
  painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

}  // namespace tw
