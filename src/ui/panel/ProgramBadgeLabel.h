#pragma once

#include <QSizeF>
#include <QWidget>

#include "processes/ProgramBadge.h"
#include "ui/kit/CapsuleSurface.h"
#include "ui/kit/Style.h"

namespace tw {

class ViewContext;

// A program's badge: its glyph and title in a capsule of its tint, with a chevron when it is the
// face of a control that changes the kind, and the focus ring round the capsule while that control
// has the keyboard. It sets no tooltip or accessible name: its users do.
class ProgramBadgeLabel final : public QWidget {
  Q_OBJECT

 public:
  enum class Style { row, large };

  ProgramBadgeLabel(ProgramBadge badge, Style style, bool editable, const ViewContext* context,
                    QWidget* parent = nullptr);

  const ProgramBadge& badge() const { return badge_; }
  void setBadge(ProgramBadge badge);
  Style style() const { return style_; }
  bool editable() const { return editable_; }
  // Drawn over the capsule, as every button's ring is over its face.
  void setFocusRingShown(bool shown);

  // The tints of the table: the standard colours, and the system's own slate blue.
  static tw::Style::AdaptiveColor tint(const ProgramBadge& badge);
  // Glass only for an editable large badge while surfaces are not flat.
  bool showsGlass() const;
  // Distance from the top to the title's baseline, for rows that align on text baselines.
  double baseline() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QFont titleFont() const;
  QSizeF symbolSize() const;
  QSizeF idealSize() const;

  ProgramBadge badge_;
  Style style_;
  bool editable_;
  const ViewContext* context_;
  bool focusRing_ = false;
};

// The capsule behind a badge: glass tinted at 0.22, else the tint at 0.15 (large) or 0.12 (row);
// a border in the tint, 1 wide at 0.35, or 1.5 wide at 0.9 under increased contrast.
struct BadgeSurface {
  QColor tint;
  ProgramBadgeLabel::Style style = ProgramBadgeLabel::Style::row;
  bool glass = false;
  bool increased = false;

  CapsuleLook look(bool dark) const;
};

}  // namespace tw
