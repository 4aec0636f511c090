/*
 * Draws the memory window's list of programs: a RAM summary, a header that stays in view, the
 * rows, and lines telling why rows are missing. The setters store their input and return early
 * when nothing changed; otherwise they run `updateSummary` for the card, `refresh` for the list,
 * or both. `refresh` derives the chips, rows and trailing lines together from the snapshot,
 * switches, sort, search, filter and overrides. Existing widgets are updated in place where
 * possible, and `OrderHold` can keep the rows from moving while a button is down.
 */
#include "ui/detail/ProgramListView.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "sampling/Format.h"
#include "ui/detail/MemoryAccountingGrid.h"
#include "ui/kit/AccessibleElement.h"
#include "ui/kit/Backdrop.h"
#include "ui/kit/BrandMark.h"
#include "ui/kit/Disclosure.h"
#include "ui/kit/FootprintBar.h"
#include "ui/kit/GlassControl.h"
#include "ui/kit/Glyphs.h"
#include "ui/kit/ListScrollBar.h"
#include "ui/kit/OrderHold.h"
#include "ui/kit/Popover.h"
#include "ui/kit/ReadingOrder.h"
#include "ui/kit/SegmentButton.h"
#include "ui/kit/Style.h"
#include "ui/kit/Surfaces.h"
#include "ui/kit/SystemMonitorApp.h"
#include "ui/kit/TextView.h"
#include "ui/kit/ViewContext.h"
#include "ui/panel/ConsumerRow.h"
#include "ui/panel/ConsumerSearchField.h"
#include "ui/panel/MemoryBar.h"
#include "ui/panel/MemoryConsumersView.h"
#include "ui/panel/PressureBadge.h"
#include "ui/panel/ProgramFilterChips.h"
#include "ui/panel/RAMUsedFigure.h"
#include "ui/panel/SwapLines.h"

namespace tw {
namespace {

using Sort = MemoryUsageSnapshot::Sort;
using Style::TextStyle;

// Used both to make the rows and to indent the headings, so a change to one column has to go
// through here to keep the two aligned.
constexpr ConsumerRow::Geometry rowGeometry{ProgramListView::iconSize, ProgramListView::cpuWidth,
                                            ProgramListView::ramWidth, ProgramListView::badgeWidth};

TextView *secondaryText(const QString &text, TextStyle style, QWidget *parent) {
  auto *view = new TextView(text, style, parent);
  view->setTone(TextTone::secondary());
  view->setWrapping(true);
  return view;
}

// One view a text, in order, each kept while its line stays: views past the texts are retired and
// the missing ones made by `make(index)`, which lays them out. True when a line came, went or changed.
bool syncLines(std::vector<TextView *> &views, const QStringList &texts,
               const std::function<TextView *(qsizetype)> &make) {
  bool changed = false;
  // Surplus views go from the end, whichever text disappeared. With three views and two texts the
  // third view is retired and the first two take the new texts.
  while (views.size() > std::size_t(texts.size())) {
    retireView(views.back());
    views.pop_back();
    changed = true;
  }
  for (qsizetype i = 0; i < texts.size(); ++i) {
    // The vector is at least `i` long at this point, so one new view per turn is enough to keep
    // index and view in step.
    if (std::size_t(i) == views.size()) views.push_back(make(i));
    TextView *view = views[std::size_t(i)];
    // Compared before the text is set. A view made a moment ago is still empty, so it counts as
    // changed as soon as it gets a text.
    changed = changed || view->text() != texts[i];
    view->setText(texts[i]);
  }
  return changed;
}

// `width` at the default font size, as the rows take their columns.
QWidget *heading(const QString &text, int width, Qt::Alignment alignment, QWidget *parent) {
  auto *view = new TextView(text, TextStyle::caption, parent);
  view->setTone(TextTone::secondary());
  view->setAlignment(alignment | Qt::AlignVCenter);
  // Zero leaves the heading its natural width, as "Name" needs because its column takes the
  // remaining room.
  if (width > 0) view->setFixedWidth(Style::scaled(width));
  return view;
}

// One entry has a sentence of its own because the verbs change along with the noun. The caller
// leaves out a count of zero.
QString hiddenUnavailableLine(int count) {
  if (count == 1) {
    return QStringLiteral(
        "1 entry has no readable footprint (unknown, not zero) and isn't "
        "listed. Settings › Include Unavailable "
        "Entries lists them.");
  }
  return QString::number(count) + QStringLiteral(
                                      " entries have no readable footprint (unknown, not "
                                      "zero) and aren't listed. Settings › "
                                      "Include Unavailable Entries lists them.");
}

QString hiddenIdleLine(int count, const QLocale &locale) {
  // The zero goes through the formatter rather than being written into the sentence, so it follows
  // the given locale.
  const QString zero = Format::gigabytes(0, locale);
  if (count == 1) {
    return QStringLiteral("1 idle entry (0% CPU, ") + zero +
           QStringLiteral(") isn't listed. Settings › Include Idle Entries lists them.");
  }
  return QString::number(count) + QStringLiteral(" idle entries (0% CPU, ") + zero +
         QStringLiteral(") aren't listed. Settings › Include Idle Entries lists them.");
}

}  // namespace

// Builds the widgets first, connects them next and fills them last, because `refresh` and
// `placeHeader` touch nearly all the parts. The hold gets `refresh` as its callback: a refresh
// once nothing is held is what applies an order that was put off.
ProgramListView::ProgramListView(const ViewContext *context, QWidget *parent)
    : QWidget(parent),
      context_(context),
      hold_(new OrderHold(*this, [this] { refresh(); })),
      scroll_(new QScrollArea(this)),
      content_(new QWidget) {
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll_);
  scroll_->setFrameShape(QFrame::NoFrame);
  // Scrolls with the keys after a click; Tab goes to the controls, not to a nameless stop.
  scroll_->setFocusPolicy(Qt::ClickFocus);
  // The content takes the viewport's width, so with no horizontal bar the long texts wrap to the
  // window instead of extending past it.
  scroll_->setWidgetResizable(true);
  // The bar keeps its room while the list fits, so the columns never move as it grows or shrinks.
  scroll_->setVerticalScrollBar(new ListScrollBar(Qt::Vertical));
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->viewport()->setAutoFillBackground(false);
  scroll_->setWidget(content_);
  // After setWidget, which fills the content: the window's backdrop shows through, as it does
  // behind the pinned header.
  content_->setAutoFillBackground(false);
  auto *layout = new QVBoxLayout(content_);
  // `placeHeader` uses the same inset for the header's left edge and width; the two must stay
  // equal for the header to cover its slot exactly.
  layout->setContentsMargins(inset, inset, inset, inset);
  layout->setSpacing(5);

  // A. The title row and the RAM summary.
  auto *summary = new QWidget(content_);
  auto *summaryLayout = new QVBoxLayout(summary);
  summaryLayout->setContentsMargins(0, 0, 0, 10);
  summaryLayout->setSpacing(10);
  auto *titleRow = new QHBoxLayout;
  titleRow->setSpacing(8);
  auto *title = new TextView(QStringLiteral("What's Using RAM and CPU?"), TextStyle::title3, summary);
  title->setWeight(QFont::Bold);
  // The window's heading, as a program page's name is.
  makeAccessibleHeading(*title);
  helpButton_ = new SymbolButton(QStringLiteral("questionmark.circle"), QSize(18, 18), QSizeF(14, 14),
                                 TextTone::secondary(), summary);
  helpButton_->setToolTip(QStringLiteral("About these readings"));
  helpButton_->setAccessibleName(QStringLiteral("About these readings"));
  // The windows' capsule, as Find on a program's page is.
  auto *monitorButton = new GlassControl(QStringLiteral("Open System Monitor"), QString(), context_, summary);
  monitorButton->setToolTip(
      QStringLiteral("System Monitor shows every process and lets you quit the "
                     "ones you choose."));
  systemMonitorButton_ = monitorButton;
  titleRow->addWidget(new BrandMark(13, summary), 0, Qt::AlignVCenter);
  titleRow->addWidget(title, 0, Qt::AlignVCenter);
  titleRow->addWidget(helpButton_, 0, Qt::AlignVCenter);
  titleRow->addStretch(1);
  titleRow->addSpacing(8);
  titleRow->addWidget(monitorButton, 0, Qt::AlignVCenter);
  summaryLayout->addLayout(titleRow);

  // Stands in for the RAM card: `updateSummary` shows one or the other.
  noMemory_ = secondaryText(QStringLiteral("Memory readings aren't available."), TextStyle::callout, summary);
  summaryLayout->addWidget(noMemory_);

  // B. The RAM card.
  card_ = new SurfaceView(CardSurface{10, Style::color(Style::PaletteColor::cardFill), std::nullopt, std::nullopt},
                          context_, summary);
  auto *cardLayout = new QVBoxLayout(card_);
  cardLayout->setContentsMargins(12, 12, 12, 12);
  cardLayout->setSpacing(6);
  auto *usedRow = new QHBoxLayout;
  ramUsed_ = new RAMUsedLine(card_);
  pressure_ = new PressureBadge(card_);
  usedRow->addWidget(ramUsed_, 0, Qt::AlignBottom);
  usedRow->addStretch(1);
  usedRow->addWidget(pressure_, 0, Qt::AlignBottom);
  cardLayout->addLayout(usedRow);
  breakdown_ = new Disclosure(QStringLiteral("RAM breakdown"), TextStyle::callout, context_, card_);
  auto *details = new QWidget;
  auto *detailsLayout = new QVBoxLayout(details);
  detailsLayout->setContentsMargins(0, 0, 0, 0);
  detailsLayout->setSpacing(10);
  bar_ = new MemoryBar(details);
  grid_ = new MemoryAccountingGrid(details);
  auto *divider = new QFrame(details);
  divider->setFrameShape(QFrame::HLine);
  divider->setFrameShadow(QFrame::Plain);
  divider->setForegroundRole(QPalette::Mid);
  swapLines_ = new SwapLines(Qt::AlignLeft, details);
  detailsLayout->addWidget(bar_);
  detailsLayout->addWidget(grid_);
  detailsLayout->addWidget(secondaryText(QStringLiteral("Memory pressure is the system's own measure of demand, "
                                                        "shown separately: a high RAM used figure "
                                                        "with normal pressure is fine."),
                                         TextStyle::caption, details));
  detailsLayout->addWidget(divider);
  detailsLayout->addWidget(swapLines_);
  breakdown_->setContent(details, 6);
  cardLayout->addWidget(breakdown_);
  summaryLayout->addWidget(card_);
  layout->addWidget(summary);

  // C. The program section. Its header lives on the viewport and is moved to
  // stay in view; this slot keeps its place in the content.
  headerSlot_ = new QWidget(content_);
  // Room only: the header is read where it is.
  hideFromAccessibility(*headerSlot_);
  layout->addWidget(headerSlot_);
  // As a child of the viewport the header is outside the scrolled content, so it has no layout to
  // place it and gets its geometry from `placeHeader`.
  header_ = new Backdrop(Backdrop::Kind::window, context_, scroll_->viewport());
  // Its parent would otherwise put it outside the content's sequence; this ties its reading
  // position to the slot between the summary and the rows.
  readAtPlaceOf(*header_, *headerSlot_);
  auto *headerLayout = new QVBoxLayout(header_);
  headerLayout->setContentsMargins(0, 6, 0, 6);
  headerLayout->setSpacing(6);
  auto *controls = new QHBoxLayout;
  controls->setSpacing(12);
  auto *sortBox = new QWidget(header_);
  sortBox->setAccessibleName(QStringLiteral("Sort by"));
  sortBox->setToolTip(QStringLiteral("Sort by RAM footprint or by CPU use now (100% is one core)."));
  auto *sortLayout = new QHBoxLayout(sortBox);
  sortLayout->setContentsMargins(0, 0, 0, 0);
  sortLayout->setSpacing(4);
  sortGroup_ = new QButtonGroup(sortBox);
  sortGroup_->setExclusive(true);
  // The enum's value becomes the button's id, and `idClicked` casts it back to a `Sort`.
  for (const auto &[sort, text] :
       {std::pair{Sort::ram, QStringLiteral("RAM")}, std::pair{Sort::cpu, QStringLiteral("CPU")}}) {
    // Drawn by the kit rather than the style, whose checked button reads as the unchosen one in dark.
    auto *segment = new SegmentButton(text, context_, sortBox);
    // Connected before `setChecked` below, so the segment chosen at the start gets its emphasis
    // through the same signal as later choices.
    connect(segment, &QAbstractButton::toggled, segment, [segment](bool on) { segment->setEmphasis(on ? 1 : 0); });
    segment->setChecked(sort == sort_);
    sortGroup_->addButton(segment, int(sort));
    sortLayout->addWidget(segment);
  }
  searchField_ = new ConsumerSearchField(header_);
  searchField_->setMaximumWidth(Style::scaled(220));
  controls->addWidget(sortBox, 0, Qt::AlignVCenter);
  controls->addWidget(searchField_, 1, Qt::AlignVCenter);
  controls->addStretch(0);
  headerLayout->addLayout(controls);
  chips_ = new ProgramFilterChips(context_, header_);
  headerLayout->addWidget(chips_);
  auto *headings = new QWidget(header_);
  auto *headingsLayout = new QHBoxLayout(headings);
  // "Name" over the rows' names, the figures' headings ending where the rows' figures do.
  headingsLayout->setContentsMargins(int(std::lround(ConsumerRow::nameOffset(rowGeometry))), 0,
                                     int(ConsumerRow::horizontalPadding), 0);
  headingsLayout->setSpacing(8);
  headingsLayout->addWidget(heading(QStringLiteral("Name"), 0, Qt::AlignLeft, headings));
  headingsLayout->addStretch(1);
  headingsLayout->addWidget(heading(QStringLiteral("Kind"), badgeWidth, Qt::AlignLeft, headings));
  headingsLayout->addWidget(heading(QStringLiteral("CPU"), cpuWidth, Qt::AlignRight, headings));
  headingsLayout->addWidget(heading(QStringLiteral("RAM footprint"), ramWidth, Qt::AlignRight, headings));
  headerLayout->addWidget(headings);
  // The rows speak their own columns: the headings are for the eye only.
  hideFromAccessibility(*headings);

  // Until the first snapshot.
  reading_ = new QWidget(content_);
  auto *readingLayout = new QHBoxLayout(reading_);
  readingLayout->setContentsMargins(0, 20, 0, 0);
  readingLayout->setSpacing(8);
  auto *spinner = new QProgressBar(reading_);
  // An empty range turns the bar into a busy indicator without a percentage.
  spinner->setRange(0, 0);
  spinner->setTextVisible(false);
  spinner->setFixedSize(60, 6);
  spinner->setAccessibleName(QStringLiteral("Reading apps…"));
  readingLayout->addStretch(1);
  readingLayout->addWidget(spinner, 0, Qt::AlignVCenter);
  readingLayout->addWidget(secondaryText(QStringLiteral("Reading apps…"), TextStyle::callout, reading_), 0,
                           Qt::AlignVCenter);
  readingLayout->addStretch(1);
  layout->addWidget(reading_);

  // The rows have a box of their own so the whole block can be hidden when there are none, and its
  // spacing goes with it.
  rowsBox_ = new QWidget(content_);
  rowsLayout_ = new QVBoxLayout(rowsBox_);
  rowsLayout_->setContentsMargins(0, 0, 0, 0);
  rowsLayout_->setSpacing(5);
  layout->addWidget(rowsBox_);
  trailingBox_ = new QWidget(content_);
  // The layout attaches itself to its parent widget and is fetched again through `layout()`.
  // `updateTrailing` casts it to `QVBoxLayout`, so it has to remain one.
  new QVBoxLayout(trailingBox_);
  trailingBox_->layout()->setContentsMargins(0, 0, 0, 0);
  trailingBox_->layout()->setSpacing(6);
  layout->addWidget(trailingBox_);
  layout->addStretch(1);

  auto *about = new QWidget;
  // The panel starts without texts, which `updateAbout` adds when help is first opened. The fixed
  // width gives them something to wrap to.
  about->setFixedWidth(Style::scaled(400));
  auto *aboutLayout = new QVBoxLayout(about);
  aboutLayout->setContentsMargins(14, 14, 14, 14);
  aboutLayout->setSpacing(8);
  helpPopover_ = new Popover(about, QStringLiteral("About these readings"), this);

  connect(helpButton_, &SymbolButton::clicked, this, [this] { setShowsHelp(!showsHelp_); });
  // The popover can also close by itself. Without this the flag would stay true, and the next
  // click on the help button would hide a closed panel instead of opening it.
  connect(helpPopover_, &Popover::closed, this, [this] { showsHelp_ = false; });
  // Shown only where one is installed: a button that did nothing would not say why.
  SystemMonitorApp::offer(context_ ? context_->systemMonitorApp() : nullptr, *monitorButton, *this);
  // `idClicked` reports clicks and not `setChecked`, so `setSort` can check a button without being
  // called again.
  connect(sortGroup_, &QButtonGroup::idClicked, this, [this](int id) { setSort(Sort(id)); });
  connect(searchField_, &ConsumerSearchField::textChanged, this, &ProgramListView::setSearch);
  connect(chips_, &ProgramFilterChips::selectionChosen, this, &ProgramListView::setFilter);
  connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, &ProgramListView::placeHeader);
  // `refresh` reads the program overrides from the context each time, so a changed name or
  // category needs no separate path.
  if (context_) connect(context_, &ViewContext::changed, this, &ProgramListView::refresh);
  // Installed after the header and the slot are built. The three watched widgets cover what moves
  // the header besides scrolling: its own size, the slot's place and the viewport's size.
  header_->installEventFilter(this);
  headerSlot_->installEventFilter(this);
  scroll_->viewport()->installEventFilter(this);
  // Needed for the empty state too: a first `setMemory` or `setSnapshot` without a value equals
  // what is stored and returns early.
  updateSummary();
  refresh();
}

ProgramListView::~ProgramListView() = default;

void ProgramListView::setMemory(const std::optional<MemoryStats> &memory,
                                const std::optional<SwapActivity::Reading> &swapActivity) {
  // Both readings share one comparison because the swap lines combine them. The rows do not use
  // either, so the list is left alone.
  if (memory == memory_ && swapActivity == swapActivity_) return;
  memory_ = memory;
  swapActivity_ = swapActivity;
  updateSummary();
}

void ProgramListView::setSnapshot(const std::optional<MemoryUsageSnapshot> &snapshot) {
  if (snapshot == snapshot_) return;
  snapshot_ = snapshot;
  // The card's grid takes the snapshot as well as the memory reading, so the summary has to follow
  // a new snapshot too.
  updateSummary();
  refresh();
  updateAbout();
}

void ProgramListView::setSwitches(bool showIdle, bool showUnavailable) {
  if (showIdle == showIdle_ && showUnavailable == showUnavailable_) return;
  showIdle_ = showIdle;
  showUnavailable_ = showUnavailable;
  refresh();
}

void ProgramListView::setSort(MemoryUsageSnapshot::Sort sort) {
  // The button is brought in line before the early return, so it also matches when the sort itself
  // has not changed. The group is exclusive, so checking one button releases the other.
  if (QAbstractButton *button = sortGroup_->button(int(sort)); button && !button->isChecked()) button->setChecked(true);
  if (sort == sort_) return;
  sort_ = sort;
  refresh();
}

void ProgramListView::setSearch(const QString &search) {
  // Setting the field can come back here through `textChanged`. By then the field already matches,
  // so the inner call stores the text and refreshes, and the outer one stops at the comparison
  // below: one refresh for one change.
  if (searchField_->text() != search) searchField_->setText(search);
  if (search == search_) return;
  search_ = search;
  refresh();
}

// The chips are not touched here, since `refresh` gives them the new selection along with their
// new list.
void ProgramListView::setFilter(ProgramFilter filter) {
  if (filter == filter_) return;
  filter_ = filter;
  refresh();
}

QAbstractButton *ProgramListView::sortButton(MemoryUsageSnapshot::Sort sort) const {
  return sortGroup_->button(int(sort));
}

// Finds a shown row by its app id. A program that is filtered out, hidden by the switches or gone
// from the reading gives null.
ConsumerRow *ProgramListView::row(const QString &key) const {
  for (const auto &entry : rowViews_.entries()) {
    if (entry.key == key) return entry.view;
  }
  return nullptr;
}

void ProgramListView::setShowsHelp(bool shows) {
  if (shows == showsHelp_) return;
  showsHelp_ = shows;
  if (!shows) {
    helpPopover_->hide();
    return;
  }
  // The flag must already be set, or `updateAbout` returns at once. Filling the panel before it is
  // shown lets the popover take its size from the finished texts.
  updateAbout();
  helpPopover_->setPalette(palette());
  helpPopover_->showBelow(*helpButton_);
}

// The open panel follows the live readings; its texts keep their views.
void ProgramListView::updateAbout() {
  if (!showsHelp_) return;
  QWidget *panel = helpPopover_->content();
  // New texts are laid out at the end of the panel, which matches their index because views are
  // also retired from the end.
  const bool changed = syncLines(aboutTexts_, aboutTexts(snapshot_), [panel](qsizetype i) {
    auto *text = new TextView(QString(), i == 0 ? TextStyle::headline : TextStyle::callout, panel);
    text->setWrapping(true);
    if (i > 0) text->setTone(TextTone::secondary());
    panel->layout()->addWidget(text);
    text->show();  // now, so the popover fits it below
    return text;
  });
  // Fitted again to what it now says.
  if (changed && helpPopover_->isVisible()) helpPopover_->showBelow(*helpButton_);
}

// The order matters because views are matched by position and the first one is the headline. A
// first snapshot takes the list from six texts to seven: "Coverage" goes third, the paragraphs
// below it each move to the next view, and one view is added at the end. Those views share one
// style, so the shift does not show.
QStringList ProgramListView::aboutTexts(const std::optional<MemoryUsageSnapshot> &snapshot) {
  QStringList texts{QStringLiteral("About these readings"),
                    QStringLiteral("Current readings, refreshed while this window is open. "
                                   "Opening this window does not change your "
                                   "history settings.")};
  if (snapshot) texts << QStringLiteral("Coverage: ") + snapshot->footnote();
  texts << QStringLiteral(
               "Footprints are each process's own accounting, the "
               "same as System Monitor's Memory column. They "
               "include compressed and swapped-out memory and can "
               "count shared memory more than once, and RAM used "
               "also holds memory no app is charged for, so the "
               "rows alone don't add up to RAM used.")
        << QStringLiteral(
               "CPU is each app's use over the last reading interval (about 15 "
               "seconds), in System Monitor's units: "
               "100% is one full core, so an app using several cores can show "
               "more than 100%. The CPU figure at the "
               "top of the panel is the whole computer. – means not measured "
               "yet (a rate needs two readings) or "
               "unreadable; ≥ means only some of the app's processes could be "
               "measured, so the figure is a lower "
               "bound.")
        << QStringLiteral(
               "Each row's badge is the kind of program it is, as "
               "Tidewatcher recognises it or as you set it in its "
               "details. System marks components of the system "
               "itself, verified by where their program file is "
               "installed; it identifies origin, not whether "
               "resource use is normal.")
        << QStringLiteral(
               "If memory pressure stays elevated, review simulators, virtual "
               "machines and apps you no longer need, "
               "and close them yourself. Closing an app can lose unsaved work; "
               "Tidewatcher never closes anything.");
  return texts;
}

// Decides what stands below the rows, from its arguments alone: a reason when the list is empty,
// and counts of the entries the settings leave out.
ProgramListView::Trailing ProgramListView::trailingFor(const std::optional<MemoryUsageSnapshot> &snapshot,
                                                       const MemoryUsageSnapshot::List &list, ProgramFilter filter,
                                                       const QString &search, const QLocale &locale) {
  Trailing trailing;
  // Before the first reading the busy indicator speaks for the list, so an empty list is not
  // explained as "no programs".
  if (!snapshot) return trailing;
  // A search of spaces alone counts as no search here, both for the wording and for the hidden
  // lines.
  const QString trimmed = search.trimmed();
  const bool all = filter == ProgramFilter::all();
  if (list.groups.empty()) {
    // The first cause that applies gives the text: the filter, then the search, then the settings,
    // then an empty reading. With a filter chosen and "abc" typed, the filter's line is used and
    // offers Show All, which clears the filter but keeps the search.
    if (!all) {
      trailing.emptyText = MemoryConsumersView::programCountText(trimmed, filter);
      trailing.showAll = true;
    } else if (!trimmed.isEmpty()) {
      trailing.emptyText = QStringLiteral("No program matches “") + trimmed + QStringLiteral("”.");
    } else if (!snapshot->groups.empty()) {
      trailing.emptyText = QStringLiteral("No programs shown with these settings.");
    } else {
      trailing.emptyText = QStringLiteral("No programs could be read.");
    }
  }
  // Under a filter or a search these lines are left out even when the counts are above zero.
  if (all && trimmed.isEmpty()) {
    if (list.hiddenUnavailable > 0) trailing.hiddenLines << hiddenUnavailableLine(list.hiddenUnavailable);
    if (list.hiddenTiny > 0) trailing.hiddenLines << hiddenIdleLine(list.hiddenTiny, locale);
  }
  return trailing;
}

void ProgramListView::scrollToRow(const QString &key) {
  ConsumerRow *target = row(key);
  if (!target) return;
  const QPoint top = target->mapTo(content_, QPoint(0, 0));
  // Puts the row's middle at the viewport's middle. A row 40 high at 900 in a viewport of 400
  // gives 900 + 20 - 200 = 720. The scroll bar limits the value to its range, so rows near either
  // end stop short of the middle.
  const int centre = top.y() + target->height() / 2 - scroll_->viewport()->height() / 2;
  scroll_->verticalScrollBar()->setValue(centre);
}

bool ProgramListView::eventFilter(QObject *watched, QEvent *event) {
  const QEvent::Type type = event->type();
  if (watched == header_ && (type == QEvent::LayoutRequest || type == QEvent::Resize)) {
    // The slot takes the height the header now asks for, for instance when the chips need more
    // room. If that resizes the slot, its own event leads to `placeHeader` below, after the layout
    // has moved the rows.
    headerSlot_->setFixedHeight(header_->sizeHint().height());
  }
  if ((watched == headerSlot_ && (type == QEvent::Move || type == QEvent::Resize)) ||
      (watched == scroll_->viewport() && type == QEvent::Resize)) {
    placeHeader();
  }
  // The events are only observed: they go on to their widgets, which still need them for their own
  // layout.
  return QWidget::eventFilter(watched, event);
}

// Tab follows the screen from the top down, the chips before the rows and the rows as shown, however late
// a chip or a row was made, as in the panel.
bool ProgramListView::focusNextPrevChild(bool next) {
  // Qt's own tab chain takes over when the reading order has no further stop, so the focus can
  // leave the list.
  return focusInReadingOrder(*this, next) || QWidget::focusNextPrevChild(next);
}

void ProgramListView::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  // The rows and the idle line hold figures already formatted for the old locale, so they are
  // worked out again.
  if (event->type() == QEvent::LocaleChange) refresh();
}

// The header sits on its slot until the slot scrolls above the top, then stays
// at the top.
void ProgramListView::placeHeader() {
  const int width = scroll_->viewport()->width() - 2 * inset;
  const int height = header_->sizeHint().height();
  // Setting the height only when it differs avoids a needless layout pass on each scroll step.
  if (headerSlot_->height() != height) headerSlot_->setFixedHeight(height);
  // The slot's place as seen in the viewport. A slot at 300 scrolled by 120 puts the header at
  // 180; scrolled by 420 it would be at -120, so the header is held at 0.
  const int slotTop = headerSlot_->y() - scroll_->verticalScrollBar()->value();
  header_->setGeometry(inset, std::max(slotTop, 0), std::max(width, 0), height);
  // The header and the content are siblings on the viewport, so the header has to lie on top for
  // the rows to pass beneath it.
  header_->raise();
}

void ProgramListView::updateSummary() {
  noMemory_->setVisible(!memory_);
  card_->setVisible(memory_.has_value());
  // The hidden card keeps its last figures; they are replaced by the next reading before the user
  // sees them.
  if (!memory_) return;
  ramUsed_->setMemory(*memory_);
  pressure_->setPressure(memory_->pressure);
  bar_->setMemory(memory_->breakdown, memory_->total);
  grid_->setReadings(*memory_, snapshot_);
  swapLines_->setSwap(memory_->swap, swapActivity_);
}

void ProgramListView::refresh() {
  const bool hasSnapshot = snapshot_.has_value();
  setVisibleIfChanged(*reading_, !hasSnapshot);
  setVisibleIfChanged(*chips_, hasSnapshot);
  // Without a context the programs keep their automatic names and categories.
  const ProgramOverrideMap overrides = context_ ? context_->programOverrides() : ProgramOverrideMap{};
  MemoryUsageSnapshot::List list;
  if (hasSnapshot) {
    list = snapshot_->programList(showIdle_, showUnavailable_, locale(), sort_, search_, filter_, overrides);
    // Built from the snapshot's full set of groups rather than the filtered list, so choosing one
    // chip does not take the others away. The current filter is passed along as well.
    offeredChips_ = ProgramFilter::chipList(snapshot_->groups, overrides, filter_);
    // The chips are replaced before the selection is set, so the selection is applied to the new
    // ones.
    chips_->setFilters(offeredChips_);
    chips_->setSelection(filter_);
  } else {
    offeredChips_.clear();
  }
  // Must come before `updateRows`, which takes the groups out of `list`: afterwards the list could
  // look empty and give a false reason.
  trailing_ = trailingFor(snapshot_, list, filter_, search_, locale());
  updateRows(std::move(list.groups));
  updateTrailing();
  // New chips can change the header's height, so it is placed again at once rather than after the
  // next layout event.
  placeHeader();
}

void ProgramListView::updateRows(std::vector<MemoryUsageSnapshot::Group> groups) {
  // A CPU rate needs two readings. Until the snapshot has an interval the rows are told so, and
  // can tell "not measured yet" from a figure of zero.
  const bool measuring = snapshot_ && !snapshot_->cpuInterval;
  const auto keyOf = [](const MemoryUsageSnapshot::Group &group) { return group.app.id; };
  // Reads `snapshot_` without a check: groups come only from a snapshot, so without one the list
  // is empty and this is not called.
  const auto update = [&](ConsumerRow *view, const MemoryUsageSnapshot::Group &group) {
    view->setGroup(group, FootprintBar::fraction(group, *snapshot_), measuring);
  };
  if (snapshot_ && hold_->holds()) {
    // The rows stay where they are, with their new figures, until the button is released.
    OrderHold::refreshInPlace(rows_, groups, keyOf,
                              [&](const MemoryUsageSnapshot::Group &shown) { update(row(shown.app.id), shown); });
    // Rows that came, went or changed places wait for the next refresh without a hold, so the row
    // under the pointer stays the one that was pressed.
    return;
  }
  rows_ = std::move(groups);
  // Rows are matched by app id, so a program that stays keeps its widget and its focus when the
  // order changes.
  const bool moved = rowViews_.sync(
      rows_, keyOf,
      [&](const MemoryUsageSnapshot::Group &group) {
        auto *view = new ConsumerRow(context_, rowGeometry, rowsBox_);
        // Copied for the action below, because `group` refers into `rows_`, which the next refresh
        // replaces while the row lives on.
        const QString key = group.app.id;
        view->setAction([this, key] {
          // Looked up at the click rather than when the row is made, so the callback may be set
          // later or not at all.
          if (onOpenProgram) onOpenProgram(key);
        });
        hold_->watch(*view);
        // A new row gets its figures here, before it is laid out, so it does not appear blank.
        update(view, group);
        return view;
      },
      update);
  // The layout is rebuilt only when a row came, went or moved; new figures alone leave it
  // untouched.
  if (moved) {
    const std::vector<ConsumerRow *> views = rowViews_.views();
    placeInOrder(*rowsLayout_, 0, views);
    // A child added to a window already on screen stays hidden until it is shown; for the rows
    // that were there before, this changes nothing.
    for (ConsumerRow *view : views) view->show();
  }
  setVisibleIfChanged(*rowsBox_, !rows_.empty());
}

void ProgramListView::updateTrailing() {
  QLayout *layout = trailingBox_->layout();
  // Compared without the hidden lines, so a count going from 3 to 4 does not rebuild the empty
  // line, and its Show All button keeps the focus.
  const Trailing empty{trailing_.emptyText, trailing_.showAll, {}};
  if (empty != emptyShown_) {
    // The pointer is cleared along with the old line, so it does not refer to a retired widget
    // when the new state has no text.
    retireView(std::exchange(emptyLine_, nullptr));
    emptyShown_ = empty;
    if (!trailing_.emptyText.isEmpty()) {
      if (trailing_.showAll) {
        // Choosing Show All leads through `setFilter` and `refresh` back to this method, which
        // retires the line while its own click is still being handled.
        emptyLine_ = MemoryConsumersView::programCountLine(search_.trimmed(), filter_,
                                                           [this] { setFilter(ProgramFilter::all()); });
        emptyLine_->layout()->setContentsMargins(6, 8, 6, 0);
      } else {
        emptyLine_ = new QWidget;
        auto *box = new QHBoxLayout(emptyLine_);
        box->setContentsMargins(0, 8, 0, 0);
        box->addWidget(secondaryText(trailing_.emptyText, TextStyle::callout, emptyLine_));
      }
      // Goes to the top because the hidden lines may already be in the layout; those are appended
      // and so stay below it.
      static_cast<QVBoxLayout *>(layout)->insertWidget(0, emptyLine_);
    }
  }
  // The lines about hidden entries keep their views; only their counts change.
  syncLines(hiddenLines_, trailing_.hiddenLines, [this, layout](qsizetype) {
    // The index is not needed, since the lines look alike and are appended in order. The result of
    // `syncLines` is not needed either: the layout makes room for them by itself.
    TextView *line = secondaryText(QString(), TextStyle::caption, trailingBox_);
    layout->addWidget(line);
    return line;
  });
  // With neither kind of line the box is hidden, so it adds no spacing below the last row.
  setVisibleIfChanged(*trailingBox_, !trailing_.emptyText.isEmpty() || !trailing_.hiddenLines.empty());
}

}  // namespace tw
