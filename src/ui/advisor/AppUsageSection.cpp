/*
 * Shows the recorded apps ranked by memory and by CPU, over the whole period or one selected day.
 * A change through setInputs() or setSelectedDay() ends in refreshPicker() and refreshLists(),
 * which work out what is shown from `inputs_`, `day_` and `dayScope_`. The picker exists while the
 * report has recorded minutes; a choice in it goes through chooseDayScope(), which also tells the
 * owner by callback. Each AppList keeps its rows by app and renews their figures in place, and the
 * frame's width decides whether the two lists stand side by side.
 */
#include "ui/advisor/AppUsageSection.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "analysis/AppUsagePresentation.h"
#include "processes/ForeignText.h"
#include "ui/advisor/AdvisorSectionHeader.h"
#include "ui/advisor/AppIconView.h"
#include "ui/kit/AccessibleElement.h"
#include "ui/kit/KeepInView.h"
#include "ui/kit/KeyboardChoice.h"
#include "ui/kit/KeyedViews.h"
#include "ui/kit/Style.h"
#include "ui/kit/TextView.h"

namespace tw {
namespace {

constexpr int kIconSide = 22;

TextView* note(const QString& text, const QString& symbol, Style::TextStyle style, TextTone tone, QWidget* parent) {
  auto* view = new TextView(text, style, parent);
  view->setSymbol(symbol);
  view->setTone(tone);
  view->setWrapping(true);
  return view;
}

}  // namespace

// One ranked app: icon, name cut at its end, and the figures kept whole at the trailing side. The
// app is its key: a new report or scope hands it its new figures and rank.
class AppUsageSection::AppRow final : public QWidget {
 public:
  AppRow(const AppUsageRow& row, const ViewContext* context, QWidget* parent) : QWidget(parent) {
    // A screen reader hears the row as one list item, under the name that setRow() composes, and
    // not as separate texts.
    makeOneAccessibleElement(*this, QAccessible::ListItem);
    auto* items = new QHBoxLayout(this);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(10);
    items->addWidget(new AppIconView(row.app, kIconSide, context, this), 0, Qt::AlignVCenter);
    const QString name = ForeignText::plain(row.app.name);
    auto* nameView = new TextView(name, Style::TextStyle::body, this);
    nameView->setToolTip(name);
    // A minimum of 0 and the Ignored policy make the layout disregard the name's own width, so a
    // long name takes what is left and cannot push out the figures, which are fixed at their width
    // below.
    nameView->setMinimumWidth(0);
    nameView->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    items->addWidget(nameView, 1, Qt::AlignVCenter);
    auto* figures = new QVBoxLayout;
    figures->setSpacing(1);
    // Both figures start empty; AppList::setList() calls setRow() on new rows as well, right after
    // creating them.
    amount_ = new TextView(QString(), Style::TextStyle::body, this);
    amount_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    figures->addWidget(amount_, 0, Qt::AlignRight);
    coverage_ = new TextView(QString(), Style::TextStyle::caption, this);
    coverage_->setTone(TextTone::secondary());
    coverage_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    figures->addWidget(coverage_, 0, Qt::AlignRight);
    for (TextView* figure : {amount_, coverage_}) figure->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    items->addLayout(figures);
  }

  // The rank counts from 1 and is heard but not drawn: the first row's name starts with "1. ",
  // followed by the app, its amount and its coverage.
  void setRow(const AppUsageRow& row, AppUsageMetric metric, int rank) {
    amount_->setText(AppUsagePresentation::amount(row, metric));
    // An amount without readings for this metric is toned down, to set it apart from a measured
    // one.
    amount_->setTone(hasReadings(row.totals, metric) ? TextTone::primary() : TextTone::secondary());
    coverage_->setText(AppUsagePresentation::shortCoverage(row, metric));
    setAccessibleNameIfChanged(*this, QString::number(rank) + QStringLiteral(". ") +
                                          ForeignText::isolated(row.app.name) + QStringLiteral(", ") +
                                          AppUsagePresentation::amountLabel(row, metric) + QStringLiteral(", ") +
                                          AppUsagePresentation::coverage(row, metric));
  }

 private:
  TextView* amount_;
  TextView* coverage_;
};

// One ranked list under its heading, or the empty sentence; rows kept by app.
class AppUsageSection::AppList final : public QWidget {
 public:
  AppList(AppUsageMetric metric, const ViewContext* context, QWidget* parent)
      : QWidget(parent), metric_(metric), context_(context), column_(new QVBoxLayout(this)) {
    const bool memory = metric == AppUsageMetric::memory;
    setAccessibleName(memory ? QStringLiteral("Memory by app") : QStringLiteral("CPU by app"));
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(8);
    auto* heading = new QVBoxLayout;
    heading->setSpacing(1);
    auto* title =
        new TextView(memory ? QStringLiteral("Memory") : QStringLiteral("CPU"), Style::TextStyle::headline, this);
    // The list's name says it.
    hideFromAccessibility(*title);
    heading->addWidget(title);
    auto* caption = new TextView(AppUsagePresentation::caption(metric), Style::TextStyle::caption, this);
    caption->setTone(TextTone::secondary());
    heading->addWidget(caption);
    column_->addLayout(heading);
    empty_ = note(QString(), {}, Style::TextStyle::callout, TextTone::secondary(), this);
    column_->addWidget(empty_);
    // The column holds the heading as item 0 and the empty sentence as item 1; rows go in from
    // item 2, ahead of this stretch, which keeps them at the top when the other list is longer.
    column_->addStretch(1);
  }

  // The empty sentence and the rows exclude each other: the sentence shows just when the list has
  // no rows.
  void setList(const AppUsagePresentation::List& list, const QString& emptyText) {
    empty_->setText(emptyText);
    empty_->setVisible(list.rows.empty());
    // Rows are matched by app, so an app that stays in the list keeps its widget. The last
    // callback does nothing because a row's rank depends on its place, which the loop below
    // supplies.
    if (rows_.sync(
            list.rows, [](const AppUsageRow& row) { return row.app; },
            [this](const AppUsageRow& row) { return new AppRow(row, context_, this); },
            [](AppRow*, const AppUsageRow&) {})) {
      placeInOrder(*column_, 2, rows_.views());
    }
    // Figures and ranks in the list's order, new rows' too.
    const std::vector<AppRow*> views = rows_.views();
    // Needs the views in the same order as `list.rows`, since the figures are paired with them by
    // index.
    for (std::size_t i = 0; i < views.size(); ++i) views[i]->setRow(list.rows[i], metric_, int(i) + 1);
  }

 private:
  AppUsageMetric metric_;
  const ViewContext* context_;
  QVBoxLayout* column_;
  TextView* empty_;
  KeyedViews<AppIdentity, AppRow*> rows_;
};

AppUsageSection::AppUsageSection(Inputs inputs, SelectedDay day, bool dayScope, std::function<void(bool)> setDayScope,
                                 const ViewContext* context, QWidget* parent)
    : SectionCard(context, parent, pageCardInset),
      inputs_(std::move(inputs)),
      day_(std::move(day)),
      dayScope_(dayScope),
      setDayScope_(std::move(setDayScope)),
      context_(context) {
  // The empty subtitle is passed on purpose: it makes the header create the view that
  // refreshPicker() writes to without a null check.
  header_ = new AdvisorSectionHeader(QStringLiteral("Apps Using Resources"), QStringLiteral("square.grid.2x2"),
                                     AdvisorTint::apps, QString(), this);
  subtitle_ = header_->subtitleView();
  column()->addWidget(header_);
  pausedNote_ = note(QString(), QStringLiteral("pause.circle"), Style::TextStyle::callout, TextTone::secondary(), this);
  column()->addWidget(pausedNote_);
  frame_ = new QWidget(this);
  // The resize events of this frame, which holds the lists, are what eventFilter() measures.
  frame_->installEventFilter(this);
  auto* slot = new QVBoxLayout(frame_);
  slot->setContentsMargins(0, 0, 0, 0);
  emptyNote_ = note(QString(), {}, Style::TextStyle::callout, TextTone::secondary(), frame_);
  slot->addWidget(emptyNote_);
  lists_ = new QWidget(frame_);
  listsLayout_ = new QBoxLayout(QBoxLayout::TopToBottom, lists_);
  listsLayout_->setContentsMargins(0, 0, 0, 0);
  for (AppList*& list : appLists_) {
    // The slot's address tells which list is being made: slot 0 is memory, slot 1 CPU.
    // refreshLists() pairs them with its results by the same index.
    list = new AppList(&list == &appLists_[0] ? AppUsageMetric::memory : AppUsageMetric::cpu, context, lists_);
    listsLayout_->addWidget(list, 1);
  }
  slot->addWidget(lists_);
  column()->addWidget(frame_);
  shiftedNote_ =
      note(QStringLiteral("Some older days were summarized in a different time zone. Each is counted whole on "
                          "the day containing its midpoint, so those days' figures, a selected day's app "
                          "lists and the period's first or last day can be off by the time-zone "
                          "difference."),
           QStringLiteral("globe"), Style::TextStyle::caption, TextTone::secondary(), this);
  column()->addWidget(shiftedNote_);
  truncatedNote_ = note(AppUsagePresentation::truncatedNote(), QStringLiteral("exclamationmark.triangle"),
                        Style::TextStyle::caption, TextTone::of(Style::NamedColor::orange), this);
  column()->addWidget(truncatedNote_);
  // Both calls use the views made above, so they come last. The direction set here is provisional
  // until the frame's first resize.
  arrangeLists();
  refresh();
}

void AppUsageSection::setInputs(Inputs inputs) {
  // Equal inputs change nothing, so a repeated report leaves the widgets alone.
  if (inputs == inputs_) return;
  inputs_ = std::move(inputs);
  refresh();
}

void AppUsageSection::refresh() {
  const bool hasHistory = AppUsagePresentation::hasRecordedMinutes(inputs_.report);
  // The picker is made once, when minutes are first recorded, and retired when the history is
  // gone, so there is no choice of scope with nothing to rank.
  if (hasHistory && !picker_) {
    picker_ = new QComboBox(this);
    picker_->setAccessibleName(QStringLiteral("Apps shown for"));
    picker_->setToolTip(
        QStringLiteral("Rank apps over the whole period, or over the day selected in the day readout."));
    picker_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    picker_->addItem(QStringLiteral("Whole period"));
    // Item 1 is the day, which the handler below and refreshPicker() count on. The latter, called
    // further down, corrects its text and enabled state when no day is selected.
    picker_->addItem(day_.label);
    const auto* keys = new KeyboardChoice(*picker_);
    // The activated signal comes from the user's choice alone. currentIndexChanged would also
    // answer the setCurrentIndex() in refreshPicker() and lead back into chooseDayScope().
    connect(picker_, &QComboBox::activated, this, [this, keys](int index) {
      // Read first, because chooseDayScope() overwrites it; comparing afterwards keeps the page
      // still when the same scope is chosen again.
      const bool before = dayScope_;
      chooseDayScope(index == 1);
      // The lists a choice from the keys ranks anew may lie below the fold, under the day bar: the
      // section comes into view, its header and the picker first.
      if (keys->fromKeys() && dayScope_ != before) KeepInView::start(*this, KeepInView::margin);
    });
    header_->setAccessory(picker_);
  } else if (!hasHistory && picker_) {
    // The member is null before the widget is retired, so refreshPicker(), called below, no longer
    // touches it.
    retireView(std::exchange(picker_, nullptr));
  }
  // Paused means that there is history but app usage is either not included or not being recorded.
  // Without history the subtitle and the empty sentence speak instead.
  const bool paused = hasHistory && !(inputs_.included && inputs_.recording);
  if (paused) pausedNote_->setText(AppUsagePresentation::notRecordingNote(inputs_.included));
  pausedNote_->setVisible(paused);
  shiftedNote_->setVisible(inputs_.report.hasShiftedDays);
  truncatedNote_->setVisible(inputs_.report.truncated);
  refreshPicker();
  refreshLists();
}

// No interval stands for the whole period, also when the day scope is on but no day is selected.
std::optional<DateInterval> AppUsageSection::effectiveScope() const { return dayScope_ ? day_.interval : std::nullopt; }

// With a first recorded date it names the scope and the start, as in "Whole period · " and the
// date text; before that it says where the data stays, preceded by the request to turn app usage
// on if it is off.
QString AppUsageSection::subtitle() const {
  if (const std::optional<Date> first = AppUsagePresentation::firstDate(inputs_.report)) {
    const QString scope = dayScope_ && day_.interval ? day_.label : QStringLiteral("Whole period");
    return scope + QStringLiteral(" · ") + AppUsagePresentation::recordedSince(*first, inputs_.calendar, locale());
  }
  const QString stays = QStringLiteral("App names and totals stay on this computer for up to one year.");
  return inputs_.included
             ? stays
             : QStringLiteral("Turn on Include app usage to see which apps use the most memory and CPU. ") + stays;
}

void AppUsageSection::setSelectedDay(SelectedDay day) {
  // Compared before `day_` is overwritten. When the day being ranked disappears,
  // chooseDayScope(false) returns to the whole period, tells the owner and refreshes both parts
  // itself, hence the early return.
  const bool gone = day_.interval && !day.interval;
  day_ = std::move(day);
  if (gone && dayScope_) {
    chooseDayScope(false);
    return;
  }
  refreshPicker();
  refreshLists();
}

void AppUsageSection::chooseDayScope(bool dayScope) {
  // Asking for the day without a selected one gives false, so the callback hears the scope in
  // force and not the one asked for. It runs before the refresh, and may be unset.
  dayScope_ = dayScope && day_.interval;
  if (setDayScope_) setDayScope_(dayScope_);
  refreshPicker();
  refreshLists();
}

void AppUsageSection::refreshPicker() {
  subtitle_->setText(subtitle());
  if (!picker_) return;
  const QString dayText = day_.interval ? day_.label : QStringLiteral("Selected day");
  if (picker_->itemText(1) != dayText) picker_->setItemText(1, dayText);
  // QComboBox has no call to disable a single item, but its default model is a QStandardItemModel,
  // whose items can be. Without a day, item 1 stays in the list, greyed out.
  if (auto* model = qobject_cast<QStandardItemModel*>(picker_->model())) {
    if (model->item(1)->isEnabled() != day_.interval.has_value()) model->item(1)->setEnabled(day_.interval.has_value());
  }
  picker_->setCurrentIndex(dayScope_ && day_.interval ? 1 : 0);
}

void AppUsageSection::refreshLists() {
  const std::optional<DateInterval> scope = effectiveScope();
  const std::array<AppUsagePresentation::List, 2> lists = AppUsagePresentation::lists(inputs_.report, scope);
  const bool hasHistory = AppUsagePresentation::hasRecordedMinutes(inputs_.report);
  const QString emptyText =
      AppUsagePresentation::emptyListText(inputs_.report, scope, inputs_.recording && inputs_.included);
  // True only when both lists are empty. One shared sentence then replaces them; if just one is
  // empty, it shows the same sentence under its own heading beside the filled one.
  const bool none = std::ranges::all_of(lists, [](const auto& list) { return list.rows.empty(); });
  // Without history and with app usage off, the subtitle already asks to turn it on.
  frame_->setVisible(!(none && !hasHistory && !inputs_.included));
  emptyNote_->setText(emptyText);
  emptyNote_->setVisible(none);
  lists_->setVisible(!none);
  // Hidden lists are set too, so they hold no rows of an earlier scope when they show again.
  for (std::size_t i = 0; i < lists.size(); ++i) appLists_[i]->setList(lists[i], emptyText);
}

void AppUsageSection::arrangeLists() {
  // The threshold grows with the font, so larger text needs a wider section before the lists go
  // side by side.
  sideBySide_ = width_ >= Style::scaled(sideBySideWidth);
  listsLayout_->setDirection(sideBySide_ ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  listsLayout_->setSpacing(sideBySide_ ? 32 : 20);
}

// The lists' arrangement follows the measured content width.
bool AppUsageSection::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    width_ = static_cast<QWidget*>(watched)->width();
    // The layout is touched only when the width crosses the threshold; other resizes just record
    // it. The event is then passed on, so the frame still lays itself out.
    if (sideBySide_ != (width_ >= Style::scaled(sideBySideWidth))) arrangeLists();
  }
  return SectionCard::eventFilter(watched, event);
}

}  // namespace tw
