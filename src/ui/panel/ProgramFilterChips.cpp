/*
 * Lays out a row of filter chips and, when they do not all fit, a "More" button whose menu holds
 * the rest. The setters, a font change, and a resize or show that alters the fitting arrangement
 * lead to rebuild(), which stores the result of fitting() in shown_ and then makes, styles and
 * places the widgets from it. Measuring and painting share FilterChip::ideal(), so a chip can be
 * measured before it has a widget. A click or a menu item emits selectionChosen; the row looks the
 * same until the owner answers with setSelection().
 */
#include "ui/panel/ProgramFilterChips.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <utility>

#include "processes/ForeignText.h"
#include "ui/kit/AccessibleElement.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/KeyedViews.h"
#include "ui/kit/Style.h"
#include "ui/kit/Surfaces.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/ViewContext.h"
#include "ui/panel/ProgramBadgeLabel.h"

namespace tw {
namespace {

constexpr double horizontalPadding = 7;
constexpr double verticalChipPadding = 2;
constexpr double innerSpacing = 3;
constexpr double symbolScale = 0.85;
constexpr double maxSymbolAspect = 1.4;

// Scales the symbol to `height` and keeps its proportions up to the aspect limit: a 30 by 20
// symbol at height 10 would be 15 wide and is held to 14. A symbol with an empty natural size gets
// a square, which also avoids dividing by zero.
QSizeF glyphSize(const QString& name, double height) {
  const QSizeF natural = Symbols::naturalSize(name);
  if (natural.isEmpty()) return {height, height};
  return {std::min(height * natural.width() / natural.height(), height * maxSymbolAspect), height};
}

Style::AdaptiveColor chipTint(const ProgramFilter& filter) {
  if (const auto badge = filter.badge()) return ProgramBadgeLabel::tint(*badge);
  return Style::color(Style::PaletteColor::accent);
}

QString chipHelp(const ProgramFilter& filter) {
  if (filter.kind == ProgramFilter::Kind::all) return QStringLiteral("Show every program");
  return QStringLiteral("Show only ") + filter.title() + QStringLiteral(" programs");
}

QString chipAccessibleName(const ProgramFilter& filter) {
  return filter.kind == ProgramFilter::Kind::all ? QStringLiteral("All programs") : filter.title();
}

// One chip: a plain button drawn as a capsule.
class FilterChip final : public QAbstractButton {
 public:
  FilterChip(ProgramFilter filter, const ViewContext* context, QWidget* parent)
      : QAbstractButton(parent), filter_(filter), context_(context) {
    setCheckable(true);
    // One filter of several, as a screen reader announces a radio button.
    makeOneAccessibleElement(*this, QAccessible::RadioButton);
    setFocusPolicy(Qt::TabFocus);
    // An ampersand in a title would otherwise be taken as a shortcut marker by the button.
    // paintEvent draws the raw title, since drawing text at a point does not interpret ampersands.
    setText(ForeignText::mnemonicEscaped(filter.title()));
    setToolTip(chipHelp(filter));
    setAccessibleName(chipAccessibleName(filter));
    setCursor(Qt::PointingHandCursor);
  }

  const ProgramFilter& filter() const { return filter_; }
  bool selected() const { return selected_; }

  // Returns early when nothing changed, so rebuild() can call it for every chip on every pass
  // without causing a new layout or repaint.
  void setLook(bool selected, bool symbol, const QFont& font) {
    symbol = symbol && filter_.kind != ProgramFilter::Kind::all;
    if (selected == selected_ && symbol == symbol_ && font == font_) return;
    selected_ = selected;
    symbol_ = symbol;
    font_ = font;
    // This still works with nextCheckState() emptied: that hook runs on a click, not on a direct
    // setChecked().
    setChecked(selected);
    updateGeometry();
    update();
  }

  // The height alone is meaningful; the width comes from glyphSize(). A cap height of 8.5 gives a
  // glyph 10 high.
  static QSizeF glyph(const QFont& font) { return {0, std::round(QFontMetricsF(font).capHeight() / symbolScale)}; }

  // Static, so that the row can measure arrangements whose chips do not exist. A title 40 wide
  // with a glyph 10 wide needs 40 + 10 + 3 + 2 * 7 = 67.
  static QSizeF ideal(const ProgramFilter& filter, bool symbol, const QFont& font) {
    const QFontMetricsF fm(font);
    double width = fm.horizontalAdvance(filter.title());
    const double symbolHeight = glyph(font).height();
    if (symbol && filter.badge()) width += glyphSize(filter.badge()->symbol(), symbolHeight).width() + innerSpacing;
    return {width + 2 * horizontalPadding, std::max(fm.height(), symbolHeight) + 2 * verticalChipPadding};
  }

  QSize sizeHint() const override {
    const QSizeF size = ideal(filter_, symbol_, font_);
    return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
  }

 protected:
  void nextCheckState() override {}  // the owner decides what is selected

  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const SurfaceEnvironment environment = SurfaceEnvironment::of(*this, context_);
    const QColor tint = chipTint(filter_).resolve(environment.dark);
    const ChipSurface surface{tint, selected_, environment.increasedContrast,
                              context_ && context_->reduceTransparency(), context_ && context_->flatSurfaces()};
    paintCapsule(painter, QRectF(rect()), surface.look(Style::primaryText(palette()), environment.dark));

    const QFontMetricsF fm(font_);
    const double width = ideal(filter_, symbol_, font_).width();
    // Centres the content, so the pixels gained by rounding the width up are shared by both sides:
    // an ideal width of 67.5 in a widget 68 wide starts at 0.25 + 7 = 7.25.
    double x = (this->width() - width) / 2 + horizontalPadding;
    const double middle = height() / 2.0;
    if (symbol_ && filter_.badge()) {
      const QString name = filter_.badge()->symbol();
      const QSizeF size = glyphSize(name, glyph(font_).height());
      Symbols::paint(painter, name, QRectF(x, middle - size.height() / 2, size.width(), size.height()), tint);
      x += size.width() + innerSpacing;
    }
    painter.setFont(font_);
    painter.setPen(selected_ ? Style::primaryText(palette()) : Style::secondaryText(palette()));
    // Centres the line box, then goes down by the ascent to the baseline: height 18, line height
    // 14 and ascent 11 give 9 - 7 + 11 = 13.
    painter.drawText(QPointF(x, middle - fm.height() / 2 + fm.ascent()), filter_.title());
    if (hasFocus()) {
      const QRectF ring = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
      paintFocusRing(painter, palette(), ring, ring.height() / 2);
    }
  }

 private:
  ProgramFilter filter_;
  bool selected_ = false;
  bool symbol_ = false;
  QFont font_;
  const ViewContext* context_;
};

}  // namespace

ProgramFilterChips::ProgramFilterChips(const ViewContext* context, QWidget* parent)
    : QWidget(parent), context_(context) {
  setAccessibleName(QStringLiteral("Show programs by category"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // A repaint is enough here, because none of the row's measuring reads the context.
  if (context_) connect(context_, &ViewContext::changed, this, [this] { update(); });
  rebuild();
}

void ProgramFilterChips::setFilters(std::vector<ProgramFilter> filters) {
  if (filters_ == filters) return;
  filters_ = std::move(filters);
  updateGeometry();
  rebuild();
}

// The selection affects more than colour: its heavier font changes chip widths, and it must stay
// in view, so the arrangement is chosen again.
void ProgramFilterChips::setSelection(ProgramFilter selection) {
  if (selection_ == selection) return;
  selection_ = selection;
  updateGeometry();
  rebuild();
}

// With filters A, B, C, D, selection D and count 2, the first two are A and B, B gives way, and
// the result is A, D. A selection that is not offered leaves A, B. A negative count is raised to 0
// before the unsigned conversion, where it would become huge, and k > 0 guards back() on an empty
// vector.
std::vector<ProgramFilter> ProgramFilterChips::visibleFilters(const std::vector<ProgramFilter>& filters,
                                                              ProgramFilter selection, int count) {
  const std::size_t k = std::min<std::size_t>(std::max(count, 0), filters.size());
  std::vector<ProgramFilter> chosen(filters.begin(), filters.begin() + std::ptrdiff_t(k));
  const bool offered = std::find(filters.begin(), filters.end(), selection) != filters.end();
  if (k > 0 && offered && std::find(chosen.begin(), chosen.end(), selection) == chosen.end()) chosen.back() = selection;
  std::vector<ProgramFilter> ordered;
  for (const ProgramFilter& filter : filters) {
    if (std::find(chosen.begin(), chosen.end(), filter) != chosen.end()) ordered.push_back(filter);
  }
  return ordered;
}

// Three filters give four arrangements: all with glyphs, all without, two with "More", one with
// "More". There are at least two entries even without filters, so front() and back() are valid for
// the callers.
std::vector<ProgramFilterChips::Candidate> ProgramFilterChips::candidates() const {
  std::vector<Candidate> result{{filters_, true, false}, {filters_, false, false}};
  for (int k = int(filters_.size()) - 1; k >= 1; --k)
    result.push_back({visibleFilters(filters_, selection_, k), false, true});
  return result;
}

QFont ProgramFilterChips::chipFont(bool selected) const {
  QFont font = Style::font(Style::TextStyle::caption, *this);
  font.setWeight(selected ? QFont::DemiBold : QFont::Normal);
  return font;
}

// Rounded up to whole pixels; as the spacing is whole too, chips placed one after another in
// rebuild() stay on pixel boundaries.
double ProgramFilterChips::chipWidth(const ProgramFilter& filter, bool symbols) const {
  return std::ceil(
      FilterChip::ideal(filter, symbols && filter.kind != ProgramFilter::Kind::all, chipFont(filter == selection_))
          .width());
}

// The taller of the two weights, so the row keeps its height when the selection moves. Any filter
// would do for measuring, since the height depends on the font alone.
double ProgramFilterChips::chipHeight() const {
  return std::ceil(std::max(FilterChip::ideal(ProgramFilter::all(), true, chipFont(true)).height(),
                            FilterChip::ideal(ProgramFilter::all(), true, chipFont(false)).height()));
}

// Chips 50, 60 and 70 wide take 180 + 2 * 4 = 188; a "More" button 40 wide adds 4 + 40, making
// 232.
double ProgramFilterChips::idealWidth(const Candidate& candidate) const {
  double width = 0;
  for (const ProgramFilter& filter : candidate.chips) width += chipWidth(filter, candidate.symbols);
  if (!candidate.chips.empty()) width += spacing * double(candidate.chips.size() - 1);
  if (candidate.more) width += spacing + moreWidth();
  return width;
}

// Measures a throwaway button set up like the one in rebuild(), menu included, because a style may
// reserve room for the menu arrow. This gives the width before a real button exists.
double ProgramFilterChips::moreWidth() const {
  if (!moreWidth_) {
    QToolButton probe;
    probe.setFont(Style::font(Style::TextStyle::caption, *this));
    probe.setText(QStringLiteral("More"));
    probe.setAutoRaise(true);
    probe.setPopupMode(QToolButton::InstantPopup);
    probe.setMenu(new QMenu(&probe));
    moreWidth_ = probe.sizeHint().width();
  }
  return *moreWidth_;
}

ProgramFilterChips::Candidate ProgramFilterChips::fitting(double width) const {
  const std::vector<Candidate> all = candidates();
  for (const Candidate& candidate : all) {
    if (idealWidth(candidate) <= width) return candidate;
  }
  return all.back();
}

QSize ProgramFilterChips::sizeHint() const {
  return {int(std::ceil(idealWidth(candidates().front()))), int(chipHeight() + 2 * verticalPadding)};
}

// Lets a layout squeeze the row down to the last arrangement, which fitting() also falls back to
// when nothing fits.
QSize ProgramFilterChips::minimumSizeHint() const {
  return {int(std::ceil(idealWidth(candidates().back()))), int(chipHeight() + 2 * verticalPadding)};
}

void ProgramFilterChips::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Chips are placed from the left at their ideal widths, so a new width matters only when it
  // selects another arrangement.
  if (fitting(width()) != shown_) rebuild();
}

// A hidden row gets its resize only when shown.
void ProgramFilterChips::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (fitting(width()) != shown_) rebuild();
}

void ProgramFilterChips::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    // Must come before the two calls below, which measure again and would otherwise use the old
    // font's width.
    moreWidth_.reset();
    updateGeometry();
    rebuild();
  }
}

// Chips that stay keep their widget, so a chip chosen from the keyboard keeps its focus; only the
// ones that come or go are made or retired.
void ProgramFilterChips::rebuild() {
  // Set first, as the chips, their look and the overflow menu below are all derived from it.
  shown_ = fitting(width());
  chips_.sync(
      shown_.chips, [](const ProgramFilter& filter) { return filter.id(); },
      [this](const ProgramFilter& filter) -> QAbstractButton* {
        auto* chip = new FilterChip(filter, context_, this);
        // The filter is captured by value, so the handler does not depend on filters_, which
        // setFilters() replaces.
        connect(chip, &QAbstractButton::clicked, this, [this, filter] { emit selectionChosen(filter); });
        return chip;
      },
      [](QAbstractButton*, const ProgramFilter&) {});
  // The loop below pairs these by index with shown_.chips, so both must have the same order and
  // length.
  const std::vector<QAbstractButton*> chips = chips_.views();

  const double height = chipHeight();
  double x = 0;
  for (std::size_t i = 0; i < chips.size(); ++i) {
    const ProgramFilter& filter = shown_.chips[i];
    const bool selected = filter == selection_;
    static_cast<FilterChip*>(chips[i])->setLook(selected, shown_.symbols, chipFont(selected));
    const double width = chipWidth(filter, shown_.symbols);
    const QRect place = QRectF(x, verticalPadding, width, height).toRect();
    if (chips[i]->geometry() != place) chips[i]->setGeometry(place);
    chips[i]->show();
    // Last among the children, so they stand in the order shown, as Tab and a screen reader take them,
    // a chip made later among them too.
    chips[i]->raise();
    x += width + spacing;
  }
  if (!shown_.more) {
    retireView(std::exchange(more_, nullptr));
    // Without this, a later "More" button with the same overflow would compare equal below and
    // keep its new menu empty.
    overflow_.clear();
    return;
  }
  if (!more_) {
    more_ = new QToolButton(this);
    more_->setText(QStringLiteral("More"));
    more_->setAutoRaise(true);
    more_->setPopupMode(QToolButton::InstantPopup);
    more_->setToolTip(QStringLiteral("More categories"));
    more_->setAccessibleName(QStringLiteral("More categories"));
    more_->setMenu(new QMenu(more_));
  }
  // Set on every pass and before sizeHint() is read below, so the button follows a font change.
  more_->setFont(Style::font(Style::TextStyle::caption, *this));
  std::vector<ProgramFilter> overflow;
  for (const ProgramFilter& filter : filters_) {
    if (std::find(shown_.chips.begin(), shown_.chips.end(), filter) == shown_.chips.end()) overflow.push_back(filter);
  }
  // The menu is refilled only when its items differ, so a mere move of the button leaves it alone.
  if (overflow != overflow_) {
    overflow_ = overflow;
    QMenu* menu = more_->menu();
    menu->clear();
    for (const ProgramFilter& filter : overflow_) {
      QAction* item = menu->addAction(ForeignText::mnemonicEscaped(filter.title()));
      connect(item, &QAction::triggered, this, [this, filter] { emit selectionChosen(filter); });
    }
  }
  const QSize size = more_->sizeHint();
  // x already includes the gap after the last chip. The button is centred on the chips: height 18
  // and a button 14 high give y = 1 + 2 = 3.
  const QRect place(int(std::round(x)), int(std::round(verticalPadding + (height - size.height()) / 2)), size.width(),
                    size.height());
  if (more_->geometry() != place) more_->setGeometry(place);
  more_->show();
  more_->raise();
}

CapsuleLook ChipSurface::look(const QColor& primary, bool dark) const {
  CapsuleLook look;
  if (!selected) {
    look.fills = {withOpacity(primary, 0.05)};
    return look;
  }
  if (reduceTransparency || flat) {
    look.fills = {withOpacity(tint, 0.18)};
  } else {
    look = CapsuleLook::glass(tint, 0.24, dark);
  }
  // Set after the branches because the glass look replaces the whole value, border included.
  look.border = SurfaceStroke{withOpacity(tint, increased ? 1.0 : 0.55), {}, 1};
  return look;
}

}  // namespace tw
