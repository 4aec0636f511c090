/*
 * Works out how cards and rows look and paints them in two layers. SurfaceEnvironment gathers the
 * palette and the context's flags, the surface's look() turns them into fills and a stroke, and
 * SurfaceView paints the fills itself. A child widget kept on top paints the stroke, so the
 * content lies between the two. The look is worked out again at each paint, so a new surface or a
 * changed context needs just an update().
 */
#include "ui/kit/Surfaces.h"

#include <QChildEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "ui/kit/AccessibleElement.h"
#include "ui/kit/ViewContext.h"

namespace tw {
namespace {

using Style::PaletteColor;

constexpr double kContrastWidth = 1.5;

SurfaceStroke colorStroke(const QColor& color, double width) { return {color, {}, width}; }
SurfaceStroke rimStroke(bool dark, double width) { return {std::nullopt, Style::rimGradient(dark), width}; }

QColor paletteColor(PaletteColor name, bool dark) { return Style::color(name).resolve(dark); }

// Paints the surface's stroke over the container's children.
class StrokeOverlay final : public QWidget {
 public:
  // The overlay covers the whole container, so it lets the mouse through to the children below and
  // stays out of the accessibility tree. It reads the surface as it paints and keeps no copy that
  // could go stale.
  explicit StrokeOverlay(SurfaceView& surface) : QWidget(&surface), surface_(surface) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hideFromAccessibility(*this);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const double radius = std::visit([](const auto& s) { return s.radius; }, surface_.surface());
    paintSurfaceStroke(painter, rect(), radius, surface_.currentLook());
  }

 private:
  SurfaceView& surface_;
};

}  // namespace

SurfaceEnvironment SurfaceEnvironment::of(const QWidget& widget, const ViewContext* context) {
  const QPalette& palette = widget.palette();
  QColor material = palette.color(QPalette::Window);
  material.setAlpha(255);
  // Without a context, the surface is neither flat nor in increased contrast.
  return {Style::isDarkAppearance(palette), context && context->surfacesAreFlat(),
          context && context->increasedContrast(), material};
}

SurfaceLook CardSurface::look(const SurfaceEnvironment& environment) const {
  const bool dark = environment.dark;
  SurfaceLook look;
  if (environment.flat) {
    look.fills = {fill.resolve(dark)};
  } else {
    // The opaque material goes first and the tint over it; in the other order the material would
    // hide the tint.
    look.fills = {environment.material};
    if (tint) look.fills.push_back(tint->resolve(dark));
  }
  // The first match wins: increased contrast replaces even the card's own border, and that border
  // replaces the default for flat or rimmed cards.
  if (environment.increasedContrast) {
    look.stroke = colorStroke(paletteColor(PaletteColor::contrastBorder, dark), kContrastWidth);
  } else if (border) {
    look.stroke = colorStroke(border->resolve(dark), 1);
  } else if (environment.flat) {
    look.stroke = colorStroke(paletteColor(PaletteColor::cardBorder, dark), 1);
  } else {
    look.stroke = rimStroke(dark, 1);
  }
  return look;
}

SurfaceLook RowSurface::look(const SurfaceEnvironment& environment) const {
  const bool dark = environment.dark;
  SurfaceLook look;
  if (environment.flat) {
    look.fills = {paletteColor(hovered ? PaletteColor::rowHoverFill : PaletteColor::rowFill, dark)};
  } else {
    // Unlike a card, a row lays down no opaque material: its fill is a translucent veil, so what
    // lies behind the row shows through.
    look.fills = {paletteColor(hovered ? PaletteColor::rowMaterialHoverFill : PaletteColor::rowMaterialFill, dark)};
  }
  if (environment.increasedContrast) {
    look.stroke = colorStroke(paletteColor(PaletteColor::contrastBorder, dark), kContrastWidth);
  } else if (environment.flat) {
    look.stroke = colorStroke(paletteColor(PaletteColor::rowBorder, dark), 1);
  } else {
    look.stroke = rimStroke(dark, 0.75);
  }
  return look;
}

void paintSurfaceFills(QPainter& painter, const QRectF& rect, double radius, const SurfaceLook& look) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  for (const QColor& fill : look.fills) {
    painter.setBrush(fill);
    painter.drawRoundedRect(rect, radius, radius);
  }
  painter.restore();
}

// Insetting the radius along with the rectangle keeps the stroke's outer edge on the fill's
// outline: a width of 1.5 insets by 0.75, and a radius of 12 becomes 11.25, whose outer edge is
// back at 12.
void paintSurfaceStroke(QPainter& painter, const QRectF& rect, double radius, const SurfaceLook& look) {
  const double inset = look.stroke.width / 2;
  const QRectF shape = rect.adjusted(inset, inset, -inset, -inset);
  // A radius smaller than the inset becomes a square corner instead of a negative radius.
  const double shapeRadius = std::max(radius - inset, 0.0);
  QBrush brush;
  if (look.stroke.color) {
    brush = *look.stroke.color;
  } else {
    // Runs between the corners of the full rectangle, not the inset one.
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setStops(look.stroke.gradient);
    brush = gradient;
  }
  QPen pen(brush, look.stroke.width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  pen.setMiterLimit(10);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(shape, shapeRadius, shapeRadius);
  painter.restore();
}

SurfaceView::SurfaceView(Surface surface, const ViewContext* context, QWidget* parent)
    : QWidget(parent), surface_(std::move(surface)), context_(context) {
  // Creating the overlay already sends this widget a child event, while strokeOverlay_ is still
  // null; childEvent checks for that.
  strokeOverlay_ = new StrokeOverlay(*this);
  if (context_) connect(context_, &ViewContext::changed, this, [this] { update(); });
}

void SurfaceView::setSurface(Surface surface) {
  surface_ = std::move(surface);
  // Repainting the container also repaints the overlay above it, so fills and stroke change
  // together.
  update();
}

double SurfaceView::radius() const {
  return std::visit([](const auto& s) { return s.radius; }, surface_);
}

SurfaceLook SurfaceView::currentLook() const {
  const SurfaceEnvironment environment = SurfaceEnvironment::of(*this, context_);
  return std::visit([&environment](const auto& s) { return s.look(environment); }, surface_);
}

void SurfaceView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintSurfaceFills(painter, rect(), radius(), currentLook());
}

void SurfaceView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The overlay is in no layout, so its size has to follow the container's here.
  strokeOverlay_->setGeometry(rect());
}

void SurfaceView::childEvent(QChildEvent* event) {
  QWidget::childEvent(event);
  // The stroke stays above every child added later.
  if (event->added() && strokeOverlay_ && event->child() != strokeOverlay_) strokeOverlay_->raise();
}

}  // namespace tw
