#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <optional>

namespace tw {

// Where the panel goes next to the status button B within the visible area V of B's screen (Qt's
// y axis points down). Under B, its top 6 below B and 6 inside V; when B lies in the lower half of
// V (trays often sit at the bottom), above B, its bottom 6 above B: where there is more room.
// Horizontally centred on B and kept 6 inside V; a panel wider than V less 12 keeps its right edge
// inside. A panel taller than the room beside B is moved inside V, its top kept when even V is too
// short. A status item that is a window of its own lies in V where the user left it: where neither
// under nor above it holds the panel at the height it has under a tray icon (its whole height, up to
// V's less 12), and V has that room beside it, the panel goes right or left of it, 6 from it, its top
// by its top; where V has no such room either and the panel, its list at the least, would still lie
// over the window under or above it, it takes the height it has under a tray icon there.
struct PanelPlacement {
  // The edge that stays still while the panel's content changes height.
  enum class Edge { top, bottom };
  enum class Side { under, above, right, left };

  static constexpr double gap = 6;
  static constexpr double tolerance = 0.5;

  QPointF origin;
  Edge edge = Edge::top;
  double anchor = 0;  // y of the anchored edge
  // V, when B's screen is known.
  std::optional<QRectF> bounds;

  friend bool operator==(const PanelPlacement&, const PanelPlacement&) = default;

  // The side the panel goes to and the most height it may take there (none: no limit).
  struct Fit {
    Side side = Side::under;
    std::optional<double> heightLimit;

    friend bool operator==(const Fit&, const Fit&) = default;
  };
  // The panel's size laid out within a height limit; none: its list at its full height.
  using Measure = std::function<QSizeF(std::optional<double> heightLimit)>;

  // Without a screen, B itself stands for V. Under or above B, where there is more room.
  static PanelPlacement place(const QRectF& button, const std::optional<QRectF>& visible, const QSizeF& panel);
  static PanelPlacement place(const QRectF& button, const std::optional<QRectF>& visible, const QSizeF& panel,
                              Side side);
  // The side for a panel of `natural` size, its list at its full height; `besideToo`: B is a window in V.
  static Side side(const QRectF& button, const std::optional<QRectF>& visible, const QSizeF& natural, bool besideToo);
  // The side and height limit for the panel that `measure` lays out; `besideToo`: B is a window in V.
  static Fit fit(const QRectF& button, const std::optional<QRectF>& visible, bool besideToo, const Measure& measure);
  // B when the host tells nothing of where the click was: the corner of V nearest the edge that the
  // desktop's bar reserves on the screen S (a top bar: top right; a bottom bar: bottom right), the
  // top right when no edge is reserved.
  static QRectF unknownButton(const QRectF& screen, const QRectF& visible);
  // The height the panel has beside B, from the anchored edge to 6 inside V; none without a screen.
  static std::optional<double> room(const QRectF& button, const std::optional<QRectF>& visible);
  static std::optional<double> room(const QRectF& button, const std::optional<QRectF>& visible, Side side);

  // After a resize, or a move by the window manager: the origin that puts the panel back at its
  // place (its left edge where it was placed, its anchored edge at the anchor, kept inside V), or
  // none when it lies within half a point of it.
  std::optional<QPointF> keptInPlace(const QRectF& frame) const;

 private:
  // The top for a panel `height` tall: at the anchor, moved inside V where it must.
  double top(double height) const;
  // The most height a panel has under a tray icon, whose bar lies outside V: V's less 12.
  static double wholeHeight(const QRectF& visible);
};

}  // namespace tw
