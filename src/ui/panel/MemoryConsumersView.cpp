/*
 * Shows the programs using RAM and CPU as a list that can be searched, filtered and sorted, with a
 * help popover. The setters for the data and the choices ignore an unchanged value and otherwise
 * run refresh(), which asks the snapshot for the list, matches the row widgets to it by program
 * id, then derives the empty state, the line shown in place of rows, and the help. That order
 * matters, as each step reads what the one before it left. Until there is a snapshot, a progress
 * block stands in for the list.
 */
#include "ui/panel/MemoryConsumersView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>
#include <utility>

#include "sampling/Format.h"
#include "ui/kit/AppWindows.h"
#include "ui/kit/FootprintBar.h"
#include "ui/kit/Glyphs.h"
#include "ui/kit/LinkButton.h"
#include "ui/kit/ListScrollBar.h"
#include "ui/kit/OrderHold.h"
#include "ui/kit/PlainToolTip.h"
#include "ui/kit/Popover.h"
#include "ui/kit/Style.h"
#include "ui/kit/TextView.h"
#include "ui/kit/ViewContext.h"
#include "ui/panel/ConsumerColumnHeaders.h"
#include "ui/panel/ConsumerRow.h"
#include "ui/panel/ConsumerSearchField.h"
#include "ui/panel/MemoryConsumersHelp.h"
#include "ui/panel/ProgramFilterChips.h"

namespace tw {
namespace {

using Style::TextStyle;
using Sort = MemoryUsageSnapshot::Sort;

// The count with its noun: "1 entry", "0 entries", "3 entries".
QString entries(int count) {
  return count == 1 ? QStringLiteral("1 entry") : QString::number(count) + QStringLiteral(" entries");
}

// Without a context no program has been reclassified by the user, so an empty map stands in.
ProgramOverrideMap overridesOf(const ViewContext* context) {
  return context ? context->programOverrides() : ProgramOverrideMap{};
}

// The empty list's line: caption font, inset 6 left and right and `top` on top.
QWidget* insetLine(QWidget* content, int top, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* layout = new QHBoxLayout(box);
  layout->setContentsMargins(6, top, 6, 0);
  // The layout makes the box the parent of `content`, so callers can pass content without one and
  // deleting the box removes both.
  layout->addWidget(content);
  return box;
}

TextView* captionText(const QString& text, QWidget* parent) {
  auto* view = new TextView(text, TextStyle::caption, parent);
  view->setTone(TextTone::secondary());
  view->setWrapping(true);
  return view;
}

}  // namespace

// The hold gets a full refresh as its callback, since updateRows puts off any change of order
// while the hold lasts. The constructor must create each widget refresh() touches before calling
// it at the end.
MemoryConsumersView::MemoryConsumersView(const ViewContext* context, QWidget* parent)
    : QWidget(parent), context_(context), hold_(new OrderHold(*this, [this] { refresh(); })) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);

  // The header row.
  auto* header = new QWidget(this);
  auto* headerLayout = new QHBoxLayout(header);
  headerLayout->setContentsMargins(0, 0, 0, 0);
  headerLayout->setSpacing(6);
  auto* title = new TextView(QStringLiteral("What's using RAM and CPU"), TextStyle::subheadline, header);
  title->setWeight(QFont::DemiBold);
  helpButton_ = new SymbolButton(QStringLiteral("questionmark.circle"), QSize(16, 16), QSizeF(12, 12),
                                 TextTone::secondary(), header);
  helpButton_->setAccessibleName(QStringLiteral("About these RAM and CPU readings"));
  helpButton_->setToolTip(QStringLiteral("About these RAM and CPU readings"));
  searchField_ = new ConsumerSearchField(header);
  searchField_->setFixedWidth(Style::scaled(170));
  auto* open = new LinkButton(QStringLiteral("Open in Window"), TextStyle::caption, header);
  open->setToolTip(QStringLiteral("The same readings in a separate window, with the RAM breakdown explained."));
  headerLayout->addWidget(title, 0, Qt::AlignVCenter);
  headerLayout->addWidget(helpButton_, 0, Qt::AlignVCenter);
  headerLayout->addStretch(1);
  headerLayout->addWidget(searchField_, 0, Qt::AlignVCenter);
  headerLayout->addWidget(open, 0, Qt::AlignVCenter);
  layout->addWidget(header);

  // The chips and sort headers, as wide as a row once one is measured.
  columns_ = new QWidget(this);
  auto* columnsLayout = new QHBoxLayout(columns_);
  columnsLayout->setContentsMargins(0, 0, 0, 0);
  chips_ = new ProgramFilterChips(context, columns_);
  headers_ = new ConsumerColumnHeaders(cpuWidth, ramWidth, chips_, columns_);
  headers_->layout()->setContentsMargins(10, 0, 10, 0);
  // Aligned left, so the headers keep their own width, later fixed to that of a row, instead of
  // stretching across the panel.
  columnsLayout->addWidget(headers_, 1, Qt::AlignLeft);
  layout->addWidget(columns_);

  // The list.
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  // Scrolls with the keys after a click; Tab goes to the controls, not to a nameless stop.
  scroll_->setFocusPolicy(Qt::ClickFocus);
  scroll_->setWidgetResizable(true);
  scroll_->setVerticalScrollBar(new ListScrollBar(Qt::Vertical));
  // With the bar always there, the rows' width does not jump when the list grows past the visible
  // height.
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->viewport()->setAutoFillBackground(false);
  listBox_ = new QWidget;
  listBox_->setAutoFillBackground(false);
  listLayout_ = new QVBoxLayout(listBox_);
  listLayout_->setContentsMargins(0, 0, scrollerGutter_, 0);
  listLayout_->setSpacing(5);
  // The stretch stays last and pushes the rows to the top; rows and the empty-list line are
  // inserted ahead of it.
  listLayout_->addStretch(1);
  scroll_->setWidget(listBox_);
  scroll_->setFixedHeight(listHeight_);
  layout->addWidget(scroll_);

  // Until the first snapshot.
  progress_ = new QWidget(this);
  auto* progressLayout = new QVBoxLayout(progress_);
  progressLayout->setAlignment(Qt::AlignCenter);
  auto* bar = new QProgressBar(progress_);
  // An empty range makes Qt show a busy indicator instead of a percentage.
  bar->setRange(0, 0);
  bar->setTextVisible(false);
  bar->setFixedSize(120, 6);
  bar->setAccessibleName(QStringLiteral("Reading apps…"));
  auto* reading = new TextView(QStringLiteral("Reading apps…"), TextStyle::caption, progress_);
  reading->setTone(TextTone::secondary());
  reading->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  progressLayout->addWidget(bar, 0, Qt::AlignHCenter);
  progressLayout->addWidget(reading, 0, Qt::AlignHCenter);
  layout->addWidget(progress_);
  fitProgress();

  // Starts with a blank widget; updateHelp puts in the real text when the help is first opened.
  helpPopover_ = new Popover(new QWidget, QStringLiteral("About these readings"), this);

  connect(helpButton_, &SymbolButton::clicked, this, [this] { setShowsHelp(!showsHelp_); });
  // The popover can close without the button. Unless the flag follows, the next click would count
  // as closing it and show nothing.
  connect(helpPopover_, &Popover::closed, this, [this] { showsHelp_ = false; });
  connect(searchField_, &ConsumerSearchField::textChanged, this, &MemoryConsumersView::setSearch);
  connect(headers_, &ConsumerColumnHeaders::sortChanged, this, &MemoryConsumersView::setSort);
  connect(chips_, &ProgramFilterChips::selectionChosen, this, &MemoryConsumersView::setFilter);
  connect(open, &LinkButton::clicked, this, &MemoryConsumersView::openInWindow);
  // The context holds the overrides and the windows that rows open, so a change there can affect
  // both the list and the rows' actions.
  if (context_) connect(context_, &ViewContext::changed, this, &MemoryConsumersView::refresh);
  refresh();
}

MemoryConsumersView::~MemoryConsumersView() = default;

void MemoryConsumersView::setSnapshot(const std::optional<MemoryUsageSnapshot>& snapshot) {
  if (snapshot == snapshot_) return;
  snapshot_ = snapshot;
  refresh();
}

void MemoryConsumersView::setShowTinyEntries(bool show) {
  if (show == showTinyEntries_) return;
  showTinyEntries_ = show;
  refresh();
}

void MemoryConsumersView::setShowUnavailableEntries(bool show) {
  if (show == showUnavailableEntries_) return;
  showUnavailableEntries_ = show;
  refresh();
}

// A negative height counts as 0. The progress block is refitted because its height includes the
// list's.
void MemoryConsumersView::setListHeight(int height) {
  listHeight_ = std::max(height, 0);
  scroll_->setFixedHeight(listHeight_);
  fitProgress();
}

// It holds the room the chips, the sort headers and the list take once the first list comes, so
// nothing moves then.
void MemoryConsumersView::fitProgress() {
  // With headers 24 high, the layout's spacing of 6 and a list of 300, the block is 24 + 6 + 300 =
  // 330 high.
  progress_->setFixedHeight(columns_->sizeHint().height() + layout()->spacing() + listHeight_);
}

void MemoryConsumersView::setScrollerGutter(int gutter) {
  scrollerGutter_ = std::max(gutter, 0);
  listLayout_->setContentsMargins(0, 0, scrollerGutter_, 0);
}

void MemoryConsumersView::setSort(MemoryUsageSnapshot::Sort sort) {
  // Set before the comparison, so the arrows in the headers are right even when the sort itself is
  // unchanged.
  headers_->setSort(sort);
  if (sort == sort_) return;
  sort_ = sort;
  refresh();
}

void MemoryConsumersView::setSearch(const QString& search) {
  // The nested call through the signal stores the text and refreshes; back here the comparison
  // below finds it equal and stops, so the list is built once.
  if (searchField_->text() != search) searchField_->setText(search);  // comes back through textChanged
  if (search == search_) return;
  search_ = search;
  refresh();
}

// The chips are not touched here: refresh() passes them the new selection, which also covers a
// filter reset by "Show All".
void MemoryConsumersView::setFilter(ProgramFilter filter) {
  if (filter == filter_) return;
  filter_ = filter;
  refresh();
}

void MemoryConsumersView::setShowsHelp(bool shows) {
  if (shows == showsHelp_) return;
  // Set before updateHelp, which does nothing while the flag is false.
  showsHelp_ = shows;
  if (shows) {
    updateHelp();
    // Taken over at each opening, so the popover follows a palette that changed since the last
    // one.
    helpPopover_->setPalette(palette());
    helpPopover_->showBelow(*helpButton_);
  } else {
    helpPopover_->hide();
  }
}

// Null when the program has no row at present, for instance when it is filtered out.
ConsumerRow* MemoryConsumersView::row(const QString& programID) const {
  for (const auto& entry : rowViews_.entries()) {
    if (entry.key == programID) return entry.view;
  }
  return nullptr;
}

void MemoryConsumersView::openInWindow() {
  AppWindows* windows = context_ ? context_->appWindows() : nullptr;
  if (!windows) return;
  // The window gets this list's sort, search and filter before it is shown, so it opens on the
  // same rows.
  windows->memoryFocus().showList(sort_, search_, filter_);
  windows->showMemoryWindow();
}

void MemoryConsumersView::openProgram(const QString& programID) {
  AppWindows* windows = context_ ? context_->appWindows() : nullptr;
  if (!windows) return;
  // The program is chosen before the window is shown, as in openInWindow.
  windows->memoryFocus().showProgram(programID);
  windows->showMemoryWindow();
}

void MemoryConsumersView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous show events come from the window system, for instance when a minimised window is
  // restored; they must not reset what the user chose.
  if (event->spontaneous()) return;
  if (helpInitiallyShown_) setShowsHelp(true);
  // Each ordinary showing returns to the initial sort, while a search already typed is kept and
  // only an empty one takes the initial text.
  setSort(initialSort_);
  if (search_.isEmpty()) setSearch(initialSearch_);
}

void MemoryConsumersView::setRowsWidth(double width) {
  if (width == rowsWidth_) return;
  rowsWidth_ = width;
  // A width of 0 means no row has been measured, and the headers then keep their natural width.
  if (rowsWidth_ > 0) headers_->setFixedWidth(int(rowsWidth_));
}

// Rebuilds the shown state from the snapshot and the choices. The two branches set the same
// fields, so nothing from an earlier snapshot remains once there is none.
void MemoryConsumersView::refresh() {
  const bool hasSnapshot = snapshot_.has_value();
  columns_->setVisible(hasSnapshot);
  scroll_->setVisible(hasSnapshot);
  progress_->setVisible(!hasSnapshot);
  if (!hasSnapshot) {
    hiddenTiny_ = 0;
    hiddenUnavailable_ = 0;
    offeredChips_ = ProgramFilter::chipList({}, {}, filter_);
    emptyState_ = EmptyState::nothingRead;
    // The hold does not apply without a snapshot, so this removes the rows even while a button is
    // pressed.
    updateRows({});
    updateTrailing();
    updateHelp();
    return;
  }
  const ProgramOverrideMap overrides = overridesOf(context_);
  const QLocale here = locale();
  // Built without the search and the filter. The chips are drawn from this list, so choosing one
  // or typing does not make the others disappear.
  const MemoryUsageSnapshot::List visible =
      snapshot_->consumerList(showTinyEntries_, showUnavailableEntries_, here, Sort::ram, QString());
  MemoryUsageSnapshot::List list =
      snapshot_->programList(showTinyEntries_, showUnavailableEntries_, here, sort_, search_, filter_, overrides);
  hiddenTiny_ = list.hiddenTiny;
  hiddenUnavailable_ = list.hiddenUnavailable;
  offeredChips_ = ProgramFilter::chipList(visible.groups, overrides, filter_);
  chips_->setFilters(offeredChips_);
  chips_->setSelection(filter_);
  updateRows(std::move(list.groups));
  // Tests rows_ and not the list: the groups have been moved out of it, and during a hold the rows
  // on screen may differ from the new list.
  emptyState_ = emptyState(!rows_.empty(), filter_, search_, hiddenTiny_, hiddenUnavailable_);
  updateTrailing();
  updateHelp();
  fitListBox();
}

// The rows' box takes their height now: a layout pass of the panel before the scroll area's own
// would lay the rows out squeezed into the box's old height, and that frame would be drawn.
void MemoryConsumersView::fitListBox() {
  QEvent request(QEvent::LayoutRequest);
  // Sent and not posted, so the scroll area has handled it by the time this returns.
  QCoreApplication::sendEvent(scroll_, &request);
}

// Brings the row widgets in line with `groups`. `groups` must be empty when there is no snapshot,
// because the update step reads the snapshot for each row's bar.
void MemoryConsumersView::updateRows(std::vector<MemoryUsageSnapshot::Group> groups) {
  // A CPU rate needs the time between two readings; without that interval the rows are told that
  // the figure is still being measured.
  const bool measuring = snapshot_ && !snapshot_->cpuInterval;
  const bool canOpen = context_ && context_->appWindows();
  const auto update = [&](ConsumerRow* view, const MemoryUsageSnapshot::Group& group) {
    view->setGroup(group, FootprintBar::fraction(group, *snapshot_), measuring);
    // The action is replaced only when opening a window becomes possible or stops being so. A row
    // keeps its program id for life, so the id captured earlier stays right.
    if (view->hasAction() == canOpen) return;
    const QString id = group.app.id;
    view->setAction(canOpen ? std::function<void()>([this, id] { openProgram(id); }) : std::function<void()>());
  };
  const auto keyOf = [](const MemoryUsageSnapshot::Group& group) { return group.app.id; };
  if (snapshot_ && hold_->holds()) {
    // The rows stay where they are, with their new figures, until the button is released.
    OrderHold::refreshInPlace(rows_, groups, keyOf,
                              [&](const MemoryUsageSnapshot::Group& shown) { update(row(shown.app.id), shown); });
    return;
  }
  rows_ = std::move(groups);
  // Rows are matched by program id: a program that stays keeps its widget, one that is new gets a
  // widget from the first function, and the last function gives kept rows their new figures.
  const bool moved = rowViews_.sync(
      rows_, keyOf,
      [&](const MemoryUsageSnapshot::Group& group) {
        auto* view =
            new ConsumerRow(context_, ConsumerRow::Geometry{iconSize, cpuWidth, ramWidth, badgeWidth}, listBox_);
        connect(view, &ConsumerRow::widthChanged, this, [this](int width) { setRowsWidth(width); });
        // Each new row is watched, since pressing on it must keep the order still.
        hold_->watch(*view);
        update(view, group);
        return view;
      },
      update);
  if (moved) {
    const std::vector<ConsumerRow*> views = rowViews_.views();
    // From index 0, which leaves the empty-list line and the stretch after the rows.
    placeInOrder(*listLayout_, 0, views);
    // A child added to a parent already on screen starts hidden; showing it here avoids waiting
    // for the layout to do so later.
    for (ConsumerRow* view : views) view->show();
  }
}

void MemoryConsumersView::updateTrailing() {
  // A line that says the same stays, with the focus on its "Show All".
  const std::pair<EmptyState, QString> shown{emptyState_, emptyText()};
  // The text is compared along with the state, so a hidden count going from 3 to 4 replaces the
  // line although the state is the same.
  if (shown == trailingShown_) return;
  trailingShown_ = shown;
  // trailing_ is cleared in the same step, so it does not point at a retired line when the switch
  // returns early.
  retireView(std::exchange(trailing_, nullptr));
  switch (emptyState_) {
    case EmptyState::none: return;
    case EmptyState::programCount:
      // "Show All" changes the filter, which refreshes the list and retires this very line while
      // its button is still handling the click. A plain delete at that point would destroy the
      // button inside its own signal.
      trailing_ = insetLine(
          programCountLine(trimmedOfWhiteSpace(search_), filter_, [this] { setFilter(ProgramFilter::all()); }), 8,
          listBox_);
      break;
    case EmptyState::noMatch: trailing_ = insetLine(captionText(noMatchText(search_), nullptr), 8, listBox_); break;
    case EmptyState::hidden:
      trailing_ = insetLine(captionText(hiddenText(hiddenTiny_, hiddenUnavailable_, locale()), nullptr), 8, listBox_);
      break;
    case EmptyState::nothingRead: trailing_ = insetLine(captionText(nothingReadText(), nullptr), 0, listBox_); break;
  }
  // Placed after the rows' positions and before the stretch.
  listLayout_->insertWidget(int(rowViews_.entries().size()), trailing_);
}

// A closed popover is left alone and filled when it opens. An open one gets a new widget at each
// refresh, so its counts and coverage follow the list.
void MemoryConsumersView::updateHelp() {
  if (!showsHelp_) return;
  auto* help =
      new MemoryConsumersHelp(snapshot_, snapshot_ ? hiddenTiny_ : 0, snapshot_ ? hiddenUnavailable_ : 0, locale());
  helpPopover_->setContent(help);
}

// The text updateTrailing compares to decide whether the line must be replaced. Each case has to
// give the same words as the widget built there, or a changed line could stay on screen.
QString MemoryConsumersView::emptyText() const {
  switch (emptyState_) {
    case EmptyState::none: return {};
    case EmptyState::programCount: return programCountText(trimmedOfWhiteSpace(search_), filter_);
    case EmptyState::noMatch: return noMatchText(search_);
    case EmptyState::hidden: return hiddenText(hiddenTiny_, hiddenUnavailable_, locale());
    case EmptyState::nothingRead: return nothingReadText();
  }
  return {};
}

// The first reason that applies wins. With both a filter and a search the filter's line is chosen,
// as its text names the search too; hidden entries are given as the reason only when neither is
// set.
MemoryConsumersView::EmptyState MemoryConsumersView::emptyState(bool hasRows, ProgramFilter filter,
                                                                const QString& search, int hiddenIdle,
                                                                int hiddenUnavailable) {
  if (hasRows) return EmptyState::none;
  if (filter != ProgramFilter::all()) return EmptyState::programCount;
  // A search of blanks alone counts as no search, so it does not produce a "no match" line.
  if (!trimmedOfWhiteSpace(search).isEmpty()) return EmptyState::noMatch;
  if (hiddenIdle + hiddenUnavailable >= 1) return EmptyState::hidden;
  return EmptyState::nothingRead;
}

// Removes spaces and tabs from both ends but stops at the line breaks listed below, which
// QString::trimmed would also remove: "  a b\n " becomes "a b\n". Text of blanks alone becomes
// empty.
QString MemoryConsumersView::trimmedOfWhiteSpace(const QString& text) {
  const auto blank = [](QChar c) {
    return c.isSpace() && c != u'\n' && c != u'\r' && c != QChar::LineSeparator && c != QChar::ParagraphSeparator &&
           c != u'\v' && c != u'\f';
  };
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && blank(text[start])) ++start;
  while (end > start && blank(text[end - 1])) --end;
  return text.mid(start, end - start);
}

// Expects a search already trimmed; blanks alone would otherwise be quoted as if the user had
// searched for something.
QString MemoryConsumersView::programCountText(const QString& search, ProgramFilter filter) {
  if (!search.isEmpty()) {
    return QStringLiteral("No ") + filter.title() + QStringLiteral(" program matches “") + search +
           QStringLiteral("”.");
  }
  return QStringLiteral("No ") + filter.title() + QStringLiteral(" programs right now.");
}

// The stretches on both sides centre the text and its button. `action` may be empty, and the
// button then does nothing.
QWidget* MemoryConsumersView::programCountLine(const QString& search, ProgramFilter filter,
                                               std::function<void()> action, QWidget* parent) {
  auto* line = new QWidget(parent);
  auto* layout = new QHBoxLayout(line);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  auto* text = new TextView(programCountText(search, filter), TextStyle::caption, line);
  text->setTone(TextTone::secondary());
  auto* showAll = new LinkButton(QStringLiteral("Show All"), TextStyle::caption, line);
  // With the line as context object the connection ends when the line is destroyed.
  QObject::connect(showAll, &LinkButton::clicked, line, [action = std::move(action)] {
    if (action) action();
  });
  layout->addStretch(1);
  layout->addWidget(text, 0, Qt::AlignVCenter);
  layout->addWidget(showAll, 0, Qt::AlignVCenter);
  layout->addStretch(1);
  return line;
}

QString MemoryConsumersView::noMatchText(const QString& search) {
  return QStringLiteral("No app matches “") + search + QStringLiteral("”.");
}

// At least one count must be positive, which emptyState ensures before choosing this text. Idle 0
// and unavailable 2 gives the "couldn't be measured" sentence, idle 3 and unavailable 0 the idle
// one, and 3 with 2 names both counts and both settings.
QString MemoryConsumersView::hiddenText(int idle, int unavailable, const QLocale& locale) {
  const QString zero = Format::gigabytes(0, locale);
  if (idle < 1 && unavailable > 0) {
    return QStringLiteral("All ") + entries(unavailable) +
           QStringLiteral(
               " read so far couldn't be measured (unknown, not zero) and are hidden. Settings › Include "
               "Unavailable Entries lists them.");
  }
  if (unavailable < 1) {
    return QStringLiteral("All ") + entries(idle) + QStringLiteral(" read so far are idle (0%, ") + zero +
           QStringLiteral(") and hidden. Settings › Include Idle Entries lists them.");
  }
  return QStringLiteral("All entries are hidden: ") + entries(idle) + QStringLiteral(" are idle (0%, ") + zero +
         QStringLiteral(") and ") + entries(unavailable) +
         QStringLiteral(
             " couldn't be read (unknown, not zero). Settings › Include Idle Entries and Include "
             "Unavailable Entries list them.");
}

// For a snapshot that has no entries at all. The state is also chosen before the first snapshot,
// when the scroll area holding the line is hidden.
QString MemoryConsumersView::nothingReadText() { return QStringLiteral("No apps could be read."); }

}  // namespace tw
