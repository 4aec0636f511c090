#pragma once

#include <QColor>
#include <QWidget>
#include <optional>
#include <vector>

#include "processes/ProgramFilter.h"
#include "ui/kit/CapsuleSurface.h"
#include "ui/kit/KeyedViews.h"

class QAbstractButton;
class QToolButton;

namespace tw {

class ViewContext;

// The chip row above a program list. It shows the first arrangement that fits its width: every chip
// with its glyph, every chip without, then fewer chips followed by a "More" menu of the rest, the
// selected chip always in view. Choosing a chip only reports it; the owner keeps the selection.
class ProgramFilterChips final : public QWidget {
  Q_OBJECT

 public:
  static constexpr double spacing = 4;
  static constexpr double verticalPadding = 1;

  // One arrangement: the chips shown, whether with glyphs, and whether "More" holds the rest.
  struct Candidate {
    std::vector<ProgramFilter> chips;
    bool symbols = false;
    bool more = false;

    friend bool operator==(const Candidate&, const Candidate&) = default;
  };

  explicit ProgramFilterChips(const ViewContext* context, QWidget* parent = nullptr);

  const std::vector<ProgramFilter>& filters() const { return filters_; }
  void setFilters(std::vector<ProgramFilter> filters);
  ProgramFilter selection() const { return selection_; }
  void setSelection(ProgramFilter selection);

  // The first k filters, the k-th giving way to the selection when the selection is offered but not
  // among them, in the order of `filters`.
  static std::vector<ProgramFilter> visibleFilters(const std::vector<ProgramFilter>& filters, ProgramFilter selection,
                                                   int count);
  // The arrangements in the order they are tried.
  std::vector<Candidate> candidates() const;
  // The ideal width of an arrangement.
  double idealWidth(const Candidate& candidate) const;
  // The first arrangement that fits `width`, else the narrowest one.
  Candidate fitting(double width) const;
  const Candidate& shown() const { return shown_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  // A chip or a menu item was chosen.
  void selectionChosen(tw::ProgramFilter filter);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QFont chipFont(bool selected) const;
  double chipWidth(const ProgramFilter& filter, bool symbols) const;
  double chipHeight() const;
  double moreWidth() const;
  void rebuild();

  const ViewContext* context_;
  std::vector<ProgramFilter> filters_;
  ProgramFilter selection_ = ProgramFilter::all();
  Candidate shown_;
  KeyedViews<QString, QAbstractButton*> chips_;
  QToolButton* more_ = nullptr;
  std::vector<ProgramFilter> overflow_;      // the More menu's items
  mutable std::optional<double> moreWidth_;  // measured once per font
};

// The capsule behind a chip: a border in the tint when selected (0.55, 1.0 under increased
// contrast); unselected, the primary colour at 0.05; selected, glass tinted at 0.24, or the tint at
// 0.18 on flat surfaces or under reduced transparency.
struct ChipSurface {
  QColor tint;
  bool selected = false;
  bool increased = false;
  bool reduceTransparency = false;
  bool flat = false;

  CapsuleLook look(const QColor& primary, bool dark) const;
};

}  // namespace tw
