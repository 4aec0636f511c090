#pragma once

#include <QColor>
#include <QGradientStops>
#include <QRectF>
#include <QWidget>
#include <optional>
#include <variant>
#include <vector>

#include "ui/kit/Style.h"

class QPainter;

namespace tw {

class ViewContext;

// The appearance a surface is drawn in. Materials have no analog here: the material is the
// window colour, opaque, under the surface's veils, tints and rims.
struct SurfaceEnvironment {
  bool dark = false;
  bool flat = false;
  bool increasedContrast = false;
  QColor material;

  // From the widget's palette and the context's flat-surface and accessibility flags.
  static SurfaceEnvironment of(const QWidget& widget, const ViewContext* context);

  friend bool operator==(const SurfaceEnvironment&, const SurfaceEnvironment&) = default;
};

// A border drawn inside the shape: a colour, or the rim gradient from the top-leading to the
// bottom-trailing corner.
struct SurfaceStroke {
  std::optional<QColor> color;
  QGradientStops gradient;  // when there is no colour
  double width = 1;

  friend bool operator==(const SurfaceStroke&, const SurfaceStroke&) = default;
};

// What a surface draws: fills behind the content (bottom first) and one stroke over it.
struct SurfaceLook {
  std::vector<QColor> fills;
  SurfaceStroke stroke;

  friend bool operator==(const SurfaceLook&, const SurfaceLook&) = default;
};

// The rounded container of every section and card. `fill` shows only when flat, `tint` only when not.
struct CardSurface {
  double radius = 12;
  Style::AdaptiveColor fill;
  std::optional<Style::AdaptiveColor> border;
  std::optional<Style::AdaptiveColor> tint;

  SurfaceLook look(const SurfaceEnvironment& environment) const;
};

// The surface of a list row, brighter under the pointer.
struct RowSurface {
  double radius = 10;
  bool hovered = false;

  SurfaceLook look(const SurfaceEnvironment& environment) const;
};

// Rounded rectangles with circular corners (the continuous corner style has no analog).
void paintSurfaceFills(QPainter& painter, const QRectF& rect, double radius, const SurfaceLook& look);
// The shape inset by half the stroke's width, then stroked, so the border lies wholly inside.
void paintSurfaceStroke(QPainter& painter, const QRectF& rect, double radius, const SurfaceLook& look);

// A container drawn as a card or a row: the fills behind its children, the stroke over them.
class SurfaceView final : public QWidget {
  Q_OBJECT

 public:
  using Surface = std::variant<CardSurface, RowSurface>;

  SurfaceView(Surface surface, const ViewContext* context, QWidget* parent = nullptr);

  const Surface& surface() const { return surface_; }
  void setSurface(Surface surface);
  SurfaceLook currentLook() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void childEvent(QChildEvent* event) override;

 private:
  double radius() const;

  Surface surface_;
  const ViewContext* context_;
  QWidget* strokeOverlay_ = nullptr;
};

}  // namespace tw
