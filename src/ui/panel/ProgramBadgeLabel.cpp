/*
 * Draws a program's badge as a tinted capsule with a symbol, a title and, when editable, a
 * chevron. The badge gives the tint, symbol and title; the style gives the font and padding; the
 * view context and palette settle the surface when it is painted. Sizes are measured afresh on
 * each call rather than stored, so a change needs only a new layout pass and a repaint. idealSize
 * and paintEvent step through the same widths and must stay in agreement.
 */
#include "ui/panel/ProgramBadgeLabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "ui/kit/FocusRing.h"
#include "ui/kit/Surfaces.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/ViewContext.h"

namespace tw {
namespace {

using Style::NamedColor;

// A small-scale glyph stands about as high as the text's capitals.
constexpr double symbolScale = 0.85;
constexpr double maxSymbolAspect = 1.4;
const QString chevron = QStringLiteral("chevron.down");

struct Metrics {
  double horizontalPadding;
  double verticalPadding;
  double spacing;
};

Metrics metrics(ProgramBadgeLabel::Style style) {
  return style == ProgramBadgeLabel::Style::large ? Metrics{10, 4, 5} : Metrics{6, 1, 3};
}

// Scales a symbol to the given height, its width capped at 1.4 times that: a natural 20 by 10 at
// height 10 would be 20 wide and is held to 14. A symbol without a natural size gets a square,
// which also avoids dividing by zero.
QSizeF glyphSize(const QString& name, double height) {
  const QSizeF natural = Symbols::naturalSize(name);
  if (natural.isEmpty()) return {height, height};
  return {std::min(height * natural.width() / natural.height(), height * maxSymbolAspect), height};
}

}  // namespace

ProgramBadgeLabel::ProgramBadgeLabel(ProgramBadge badge, Style style, bool editable, const ViewContext* context,
                                     QWidget* parent)
    : QWidget(parent), badge_(badge), style_(style), editable_(editable), context_(context) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // The context affects only the surface, not the size, so a repaint is enough. Without a context
  // the label still works, but hears of no such changes.
  if (context_) connect(context_, &ViewContext::changed, this, [this] { update(); });
}

// The ring is drawn inside the capsule's bounds, so showing it leaves the size alone.
void ProgramBadgeLabel::setFocusRingShown(bool shown) {
  if (focusRing_ == shown) return;
  focusRing_ = shown;
  update();
}

void ProgramBadgeLabel::setBadge(ProgramBadge badge) {
  if (badge_ == badge) return;
  badge_ = badge;
  updateGeometry();
  update();
}

// The kind decides first; the category counts only for Kind::category. Mixed and none fall through
// to gray.
Style::AdaptiveColor ProgramBadgeLabel::tint(const ProgramBadge& badge) {
  switch (badge.kind) {
    case ProgramBadge::Kind::macOS: {
      const QColor slate = QColor::fromRgbF(0.40f, 0.47f, 0.56f);
      return {slate, slate};
    }
    case ProgramBadge::Kind::utilities: return tw::Style::color(NamedColor::cyan);
    case ProgramBadge::Kind::category: break;
  }
  switch (badge.category) {
    case WorkflowCategory::gaming: return tw::Style::color(NamedColor::purple);
    case WorkflowCategory::photoDesign: return tw::Style::color(NamedColor::pink);
    case WorkflowCategory::video: return tw::Style::color(NamedColor::teal);
    case WorkflowCategory::development: return tw::Style::color(NamedColor::blue);
    case WorkflowCategory::localAI: return tw::Style::color(NamedColor::indigo);
    case WorkflowCategory::everyday: return tw::Style::color(NamedColor::brown);
    case WorkflowCategory::mixed:
    case WorkflowCategory::none: break;
  }
  return tw::Style::color(NamedColor::gray);
}

// Glass marks only the large, editable badge, and gives way when the context asks for flat
// surfaces. With no context, glass is allowed.
bool ProgramBadgeLabel::showsGlass() const {
  return editable_ && style_ == Style::large && !(context_ && context_->surfacesAreFlat());
}

// Within this class plain Style is the badge's own size choice, so the shared text styles need the
// tw:: prefix.
QFont ProgramBadgeLabel::titleFont() const {
  QFont font =
      tw::Style::font(style_ == Style::large ? tw::Style::TextStyle::callout : tw::Style::TextStyle::caption, *this);
  font.setWeight(style_ == Style::large ? QFont::DemiBold : QFont::Medium);
  return font;
}

QSizeF ProgramBadgeLabel::symbolSize() const {
  // A cap height of 7 gives 7 / 0.85 = 8.2, rounded to a glyph 8 high.
  return glyphSize(badge_.symbol(), std::round(QFontMetricsF(titleFont()).capHeight() / symbolScale));
}

QSizeF ProgramBadgeLabel::idealSize() const {
  const Metrics m = metrics(style_);
  const QFontMetricsF fm(titleFont());
  const QSizeF symbol = symbolSize();
  // A large editable badge with a 10 wide symbol, a 60 wide title and a 7 wide chevron needs 10 +
  // 5 + 60 + 5 + 7 = 87, and 107 with the padding.
  double width = symbol.width() + m.spacing + fm.horizontalAdvance(badge_.title());
  if (editable_) width += m.spacing + glyphSize(chevron, symbol.height() * 0.7).width();
  const double height = std::max(fm.height(), symbol.height());
  return {width + 2 * m.horizontalPadding, height + 2 * m.verticalPadding};
}

QSize ProgramBadgeLabel::sizeHint() const {
  const QSizeF ideal = idealSize();
  return {int(std::ceil(ideal.width())), int(std::ceil(ideal.height()))};
}

double ProgramBadgeLabel::baseline() const {
  // Measured from the actual height, so the title stays centred if the label is given another
  // height than its hint.
  const QFontMetricsF fm(titleFont());
  return (height() - fm.height()) / 2 + fm.ascent();
}

void ProgramBadgeLabel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
    updateGeometry();
    update();
  }
  QWidget::changeEvent(event);
}

void ProgramBadgeLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const SurfaceEnvironment environment = SurfaceEnvironment::of(*this, context_);
  const QColor tintColor = tint(badge_).resolve(environment.dark);
  const BadgeSurface surface{tintColor, style_, showsGlass(), environment.increasedContrast};
  const QRectF bounds = QRectF(rect());
  paintCapsule(painter, bounds, surface.look(environment.dark));

  const Metrics m = metrics(style_);
  const QFont font = titleFont();
  const QFontMetricsF fm(font);
  const QSizeF symbol = symbolSize();
  // x moves right past each part by the same widths and gaps that idealSize adds up.
  double x = m.horizontalPadding;
  const double middle = bounds.height() / 2;
  Symbols::paint(painter, badge_.symbol(), QRectF(x, middle - symbol.height() / 2, symbol.width(), symbol.height()),
                 tintColor);
  x += symbol.width() + m.spacing;
  painter.setFont(font);
  painter.setPen(tw::Style::primaryText(palette()));
  const double titleWidth = fm.horizontalAdvance(badge_.title());
  painter.drawText(QPointF(x, baseline()), badge_.title());
  x += titleWidth;
  if (editable_) {
    x += m.spacing;
    const QSizeF glyph = glyphSize(chevron, symbol.height() * 0.7);
    Symbols::paint(painter, chevron, QRectF(x, middle - glyph.height() / 2, glyph.width(), glyph.height()),
                   tw::Style::secondaryText(palette()));
  }
  if (focusRing_) {
    // Pulled in by one pixel on each side, as painting is clipped to the widget. A capsule 24 high
    // gets a ring 22 high with radius 11.
    const QRectF ring = bounds.adjusted(1, 1, -1, -1);
    paintFocusRing(painter, palette(), ring, ring.height() / 2);
  }
}

CapsuleLook BadgeSurface::look(bool dark) const {
  CapsuleLook look;
  if (glass) {
    look = CapsuleLook::glass(tint, 0.22, dark);
  } else {
    look.fills = {withOpacity(tint, style == ProgramBadgeLabel::Style::large ? 0.15 : 0.12)};
  }
  // Set after the fill is chosen, because the glass branch replaces the whole look. Both surfaces
  // thus get the same border, stronger and wider under increased contrast.
  look.border =
      increased ? SurfaceStroke{withOpacity(tint, 0.9), {}, 1.5} : SurfaceStroke{withOpacity(tint, 0.35), {}, 1};
  return look;
}

}  // namespace tw
