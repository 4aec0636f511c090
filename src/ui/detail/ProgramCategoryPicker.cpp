/*
 * Builds the list in which the user picks a program's kind of work: one row for the automatic
 * choice and a grid of rows for the fixed options. The rows get their check mark when they are
 * built and hold on to it, so a click changes nothing here; it only reaches the owner through
 * `onSelect`. An owner who wants to show another choice builds a new picker. The grid, the check
 * marks and `selectedOption` all work from positions in the one list that `options` returns.
 */
#include "ui/detail/ProgramCategoryPicker.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/kit/AccessibleElement.h"
#include "ui/kit/CapsuleSurface.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/ReturnKey.h"
#include "ui/kit/Style.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/TextView.h"
#include "ui/panel/ProgramBadgeLabel.h"

namespace tw {
namespace {

using TextStyle = Style::TextStyle;
constexpr double radius = 7;
constexpr int horizontalPadding = 8;
constexpr int verticalPadding = 5;
// The check mark grows with the title beside it.
int checkSide() { return Style::scaled(12); }

}  // namespace

PickerRow::PickerRow(QWidget* label, ProgramBadge tint, bool selected, QWidget* parent)
    : QAbstractButton(parent), tint_(tint) {
  // A click flips the checked state first, which fires `toggled`; the handler below puts it back,
  // and `clicked` follows after that, so a listener sees the row as it was built. Setting the
  // state it already has emits nothing, so the handler does not loop.
  setCheckable(true);
  setChecked(selected);
  // A click reports; it never unchecks the current choice.
  connect(this, &QAbstractButton::toggled, this, [this, selected] { setChecked(selected); });
  setFocusPolicy(Qt::TabFocus);
  setCursor(Qt::PointingHandCursor);
  // Heard by its name as one of the picker's choices, chosen or not (a screen reader tells a button's state
  // only as a choice's or a check box's); it chooses at once, so Return presses it as Space does.
  makeOneAccessibleElement(*this, QAccessible::RadioButton);
  pressWithReturn(*this);
  auto* layout = new QHBoxLayout(this);
  // A selected row keeps room for its check mark: with a check side of 12 the right margin is 8 +
  // 12 + 4 = 24, otherwise 8. The mark is painted by hand, so the layout would not know of it.
  layout->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding + (selected ? checkSide() + 4 : 0),
                             verticalPadding);
  layout->setSpacing(6);
  label->setParent(this);
  // The label covers most of the row; letting the mouse through makes clicks on it land on the
  // button.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  layout->addWidget(label);
  layout->addStretch(1);
}

QSize PickerRow::sizeHint() const { return layout()->sizeHint(); }

void PickerRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool dark = Style::isDarkAppearance(palette());
  const QColor tint = ProgramBadgeLabel::tint(tint_).resolve(dark);
  // Half a pixel in on each side, so the one-pixel outline lies on whole pixels and is not cut off
  // at the widget's edge.
  const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setBrush(isChecked() ? withOpacity(tint, 0.14) : withOpacity(Style::primaryText(palette()), 0.04));
  painter.setPen(isChecked() ? QPen(withOpacity(tint, 0.6), 1) : Qt::NoPen);
  painter.drawRoundedRect(bounds, radius, radius);
  if (isChecked()) {
    const QRectF check(width() - horizontalPadding - checkSide(), (height() - checkSide()) / 2.0, checkSide(),
                       checkSide());
    Symbols::paint(painter, QStringLiteral("checkmark"), check,
                   Style::color(Style::PaletteColor::accent).resolve(dark));
  }
  if (hasFocus()) paintFocusRing(painter, palette(), bounds.adjusted(0.5, 0.5, -0.5, -0.5), radius);
}

// The order is the order on screen, filled row by row, and the index is what `selectedOption`
// returns. The list is built once and lives as long as the program, so the reference stays valid.
const std::vector<ProgramBadge>& ProgramCategoryPicker::options() {
  static const std::vector<ProgramBadge> list{
      ProgramBadge::of(WorkflowCategory::gaming),
      ProgramBadge::of(WorkflowCategory::photoDesign),
      ProgramBadge::of(WorkflowCategory::video),
      ProgramBadge::of(WorkflowCategory::development),
      ProgramBadge::of(WorkflowCategory::localAI),
      ProgramBadge::of(WorkflowCategory::everyday),
      ProgramBadge::utilities(),
      ProgramBadge::of(WorkflowCategory::none),
  };
  return list;
}

// Utilities, for example, gives 6, which is the fourth row's left cell.
std::optional<std::size_t> ProgramCategoryPicker::selectedOption(const std::optional<ProgramBadge>& chosen) {
  if (!chosen) return std::nullopt;
  const std::vector<ProgramBadge>& list = options();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] == *chosen) return i;
  }
  return std::nullopt;
}

ProgramCategoryPicker::ProgramCategoryPicker(ProgramBadge automatic, std::optional<ProgramBadge> chosen,
                                             const ViewContext* context, QWidget* parent)
    : QWidget(parent) {
  setFixedWidth(Style::scaled(width));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(14, 14, 14, 14);
  layout->setSpacing(10);
  layout->addWidget(new TextView(QStringLiteral("Kind of work"), TextStyle::headline, this));

  auto* automaticLabel = new QWidget;
  auto* automaticLayout = new QHBoxLayout(automaticLabel);
  automaticLayout->setContentsMargins(0, 0, 0, 0);
  automaticLayout->setSpacing(4);
  auto* word = new TextView(QStringLiteral("Automatic"), TextStyle::callout, automaticLabel);
  word->setWeight(QFont::Medium);
  auto* current =
      new TextView(QStringLiteral("(") + automatic.title() + QStringLiteral(")"), TextStyle::callout, automaticLabel);
  current->setTone(TextTone::secondary());
  automaticLayout->addWidget(word);
  automaticLayout->addWidget(current);
  // Checked only when nothing was chosen. A choice that has no row in the grid leaves this one
  // unchecked too, so then no row carries a mark.
  automaticRow_ = new PickerRow(automaticLabel, automatic, !chosen, this);
  automaticRow_->setAccessibleName(QStringLiteral("Automatic, currently ") + automatic.title());
  connect(automaticRow_, &QAbstractButton::clicked, this, [this] {
    // `onSelect` is looked up at the click, so the owner can set it after the picker is built.
    if (onSelect) onSelect(std::nullopt);
  });
  layout->addWidget(automaticRow_);

  auto* divider = new QFrame(this);
  divider->setFrameShape(QFrame::HLine);
  divider->setFrameShadow(QFrame::Plain);
  divider->setForegroundRole(QPalette::Mid);
  layout->addWidget(divider);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(6);
  const std::optional<std::size_t> selected = selectedOption(chosen);
  const std::vector<ProgramBadge>& list = options();
  for (std::size_t i = 0; i < list.size(); ++i) {
    const ProgramBadge option = list[i];
    auto* label = new ProgramBadgeLabel(option, ProgramBadgeLabel::Style::row, false, context);
    // An empty `selected` equals no index, so with Automatic every grid row is built unchecked.
    auto* row = new PickerRow(label, option, selected == i, this);
    row->setAccessibleName(option.title());
    connect(row, &QAbstractButton::clicked, this, [this, option] {
      if (onSelect) onSelect(option);
    });
    optionRows_.push_back(row);
    // Two columns: option 0 goes to row 0, column 0, and option 7 to row 3, column 1.
    grid->addWidget(row, int(i / 2), int(i % 2));
  }
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);

  auto* note = new TextView(
      QStringLiteral(
          "Applies from now on; recorded time isn't relabelled. System origin can't be set or removed here."),
      TextStyle::caption, this);
  note->setTone(TextTone::secondary());
  note->setWrapping(true);
  layout->addWidget(note);
}

}  // namespace tw
