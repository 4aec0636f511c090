/*
 * Shows the page of one program: its name and badges, three figures, the naming section and its
 * processes, with a banner when the page was opened from a notice. Readings arrive through
 * `setSnapshot`, which updates `state_` and then calls `refreshView`; changes in the settings, the
 * context or the System Monitor lookup lead to the same redraw. The header, tiles and process list
 * are built the first time a group is there to show, and later passes only change their texts.
 * When the program drops out of the readings, the last group seen stands in for it. Edits go to
 * the settings, and the page follows through their change signal.
 */
#include "ui/detail/ProgramDetailView.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <utility>

#include "processes/ForeignText.h"
#include "sampling/Format.h"
#include "settings/Settings.h"
#include "ui/detail/ProgramCategoryPicker.h"
#include "ui/detail/ProgramEditingSection.h"
#include "ui/detail/ProgramProcessList.h"
#include "ui/kit/AccessibleElement.h"
#include "ui/kit/Backdrop.h"
#include "ui/kit/Clipboard.h"
#include "ui/kit/Disclosure.h"
#include "ui/kit/GlassControl.h"
#include "ui/kit/KeyedViews.h"
#include "ui/kit/ListScrollBar.h"
#include "ui/kit/Popover.h"
#include "ui/kit/Style.h"
#include "ui/kit/Surfaces.h"
#include "ui/kit/SystemMonitorApp.h"
#include "ui/kit/TextView.h"
#include "ui/kit/ViewContext.h"
#include "ui/panel/ConsumerRow.h"
#include "ui/panel/ProgramBadgeLabel.h"
#include "ui/panel/ProgramIcon.h"

namespace tw {
namespace {

using TextStyle = Style::TextStyle;
constexpr int inset = 22;
constexpr double iconSize = 44;
const QString lastReading = QStringLiteral("Last reading");

Style::AdaptiveColor orangeAt(double opacity) {
  Style::AdaptiveColor color = Style::color(Style::NamedColor::orange);
  color.light.setAlphaF(float(opacity));
  color.dark.setAlphaF(float(opacity));
  return color;
}

// The kind badge as the face of the button that opens the picker; the badge draws the button's focus
// ring over its capsule.
class BadgeButton final : public QAbstractButton {
 public:
  // The badge becomes a child that lets the mouse through, so a click on it presses the button.
  BadgeButton(ProgramBadgeLabel* label, QWidget* parent) : QAbstractButton(parent), label_(label) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    label->setParent(this);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(label);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override { return label_->sizeHint(); }

 protected:
  // `QAbstractButton` leaves painting to its subclasses, so an override is required; it is empty
  // because the child badge draws the whole face.
  void paintEvent(QPaintEvent*) override {}
  void focusInEvent(QFocusEvent* event) override {
    QAbstractButton::focusInEvent(event);
    label_->setFocusRingShown(true);
  }
  void focusOutEvent(QFocusEvent* event) override {
    QAbstractButton::focusOutEvent(event);
    label_->setFocusRingShown(false);
  }

 private:
  ProgramBadgeLabel* label_;
};

TextView* caption(const QString& text, QWidget* parent) {
  auto* view = new TextView(text, TextStyle::caption, parent);
  view->setTone(TextTone::secondary());
  return view;
}

}  // namespace

ProgramDetailView::ProgramDetailView(QString groupID, ProgramPageServices services,
                                     std::optional<AttentionNotice> warning, const ViewContext* context,
                                     QWidget* parent)
    : QWidget(parent),
      services_(services),
      warning_(std::move(warning)),
      context_(context),
      state_(std::move(groupID), services.processes, services.applications) {
  // A click on the page gives it the focus, so Escape goes back; it is no Tab stop of its own, which a
  // reader would announce without a name.
  setFocusPolicy(Qt::ClickFocus);
  auto* backdrop = new Backdrop(Backdrop::Kind::window, context, this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(backdrop);
  auto* scroll = new QScrollArea(backdrop);
  scroll->setFrameShape(QFrame::NoFrame);
  // Scrolls with the keys after a click; Tab goes to the controls, not to a nameless stop.
  scroll->setFocusPolicy(Qt::ClickFocus);
  scroll->setWidgetResizable(true);
  // As on the list: the bar keeps its room, so the page never moves sideways as it grows or shrinks.
  scroll->setVerticalScrollBar(new ListScrollBar(Qt::Vertical));
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  auto* content = new QWidget;
  content->setAutoFillBackground(false);
  scroll->setWidget(content);
  auto* backdropLayout = new QVBoxLayout(backdrop);
  backdropLayout->setContentsMargins(0, 0, 0, 0);
  backdropLayout->addWidget(scroll);

  layout_ = new QVBoxLayout(content);
  layout_->setContentsMargins(inset, inset, inset, inset);
  layout_->setSpacing(16);
  auto* topRow = new QHBoxLayout;
  backButton_ = new GlassControl(QStringLiteral("All Programs"), QStringLiteral("chevron.left"), context_, content);
  backButton_->setToolTip(QStringLiteral("Back to the list (Escape)"));
  connect(backButton_, &GlassControl::clicked, this, &ProgramDetailView::back);
  findButton_ =
      new GlassControl(QStringLiteral("Find in System Monitor"), QStringLiteral("magnifyingglass"), context_, content);
  connect(findButton_, &GlassControl::clicked, this, [this] {
    // The group and the term are worked out at the click, so the copied text fits the reading on
    // show, not the one from when the button was made.
    if (const std::optional<MemoryUsageSnapshot::Group> shown = shownGroup()) {
      if (const std::optional<QString> term = searchTerm(*shown, state_.displayNames())) findInSystemMonitor(*term);
    }
  });
  // Offered only where a system monitor is found, as the windows' other buttons that open it: without
  // one the note would tell the user to paste into nothing.
  if (SystemMonitorApp* app = context_ ? context_->systemMonitorApp() : nullptr) {
    // The lookup can finish or change later; `refreshView` then shows or hides the button.
    connect(app, &SystemMonitorApp::foundChanged, this, &ProgramDetailView::refreshView);
    app->lookWhenShown(*this);
  }
  topRow->addWidget(backButton_);
  topRow->addStretch(1);
  topRow->addWidget(findButton_);
  auto* topStack = new QVBoxLayout;
  topStack->setSpacing(6);
  topStack->addLayout(topRow);
  copiedNote_ = caption(QString(), content);
  copiedNote_->setSymbol(QStringLiteral("doc.on.clipboard"));
  // A long term gives way in the middle: "Copied “" and the sentence's end stay.
  copiedNote_->setElision(Qt::ElideMiddle);
  copiedNote_->hide();
  // Only as wide as its text, so its symbol stands next to it under the button.
  topStack->addWidget(copiedNote_, 0, Qt::AlignRight);
  layout_->addLayout(topStack);
  // `refreshView` writes to the banner and its detail line whenever there is a warning, so both
  // must exist before its first call at the end of this constructor.
  if (warning_) {
    banner_ = makeBanner();
    layout_->addWidget(banner_);
  }
  // These two empty containers hold the places above and below the naming section. The header and
  // the process list are made later, and land in the right spot without the outer layout being
  // rearranged.
  auto* upper = new QWidget(content);
  upper_ = new QVBoxLayout(upper);
  upper_->setContentsMargins(0, 0, 0, 0);
  upper_->setSpacing(16);
  editing_ = new ProgramEditingSection(state_.groupID(), services_.settings, context_, content);
  auto* lower = new QWidget(content);
  lower_ = new QVBoxLayout(lower);
  lower_->setContentsMargins(0, 0, 0, 0);
  lower_->setSpacing(16);
  layout_->addWidget(upper);
  layout_->addWidget(editing_);
  layout_->addWidget(lower);
  layout_->addStretch(1);
  // Stands in for the header until the first group is shown; `refreshView` then retires it.
  notInReading_ = new TextView(QStringLiteral("Not in the latest reading."), TextStyle::body, upper);
  notInReading_->setTone(TextTone::secondary());
  upper_->addWidget(notInReading_);
  if (context_) connect(context_, &ViewContext::changed, this, &ProgramDetailView::refreshView);
  if (services_.settings) {
    connect(services_.settings, &Settings::programOverridesChanged, this, &ProgramDetailView::refreshView);
  }
  // Comes last because it uses the find button, the naming section and the banner made above.
  refreshView();
}

// The first call goes through even with no snapshot, since `refreshed_` is still false; after that
// an equal snapshot is ignored. `state_` is refreshed once per reading date: if a second snapshot
// has the same date but other contents, it is stored and redrawn, but `state_` does not take it as
// a new reading. Going from a snapshot to none counts as a change of date.
void ProgramDetailView::setSnapshot(const std::optional<MemoryUsageSnapshot>& snapshot) {
  if (refreshed_ && snapshot == snapshot_) return;
  snapshot_ = snapshot;
  const std::optional<Date> date = snapshot ? std::optional<Date>(snapshot->date) : std::nullopt;
  if (!refreshed_ || date != refreshedDate_) {
    refreshed_ = true;
    refreshedDate_ = date;
    state_.refresh(snapshot_);
  }
  refreshView();
}

// Escape stops here and does not travel on to the parent widget; other keys get the default
// handling.
void ProgramDetailView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    back();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Picks the text to search for in System Monitor. A host program goes by its app name; a
// background group by the remembered display name of its largest process, then by its app name.
// Whatever is left falls back to the largest process, with its remembered name before its own. The
// result is empty only if none of these names applies and the group has no members.
std::optional<QString> ProgramDetailView::searchTerm(const MemoryUsageSnapshot::Group& group,
                                                     const QHash<QString, QString>& displayNames) {
  std::optional<MemoryUsageSnapshot::Member> largest;
  for (const MemoryUsageSnapshot::Member& member : group.members) {
    // An unreadable footprint counts as 0, and a tie keeps the earlier member: of unreadable, 300
    // and 300 the second is taken.
    if (!largest || member.footprint.value_or(0) > largest->footprint.value_or(0)) largest = member;
  }
  // Looks up the display name kept for the largest member; with no members, or no entry for that
  // one, there is none.
  const auto remembered = [&]() -> std::optional<QString> {
    if (!largest) return std::nullopt;
    if (const auto found = displayNames.constFind(largest->id()); found != displayNames.constEnd()) return *found;
    return std::nullopt;
  };
  if (group.kind == MemoryUsageSnapshot::Kind::host && !group.app.name.isEmpty()) return group.app.name;
  // Groups whose id has this prefix skip their app name and are searched for by their largest
  // process instead.
  if (group.kind == MemoryUsageSnapshot::Kind::background && !group.app.id.startsWith(u"process:webkit:")) {
    if (const std::optional<QString> name = remembered()) return name;
    if (!group.app.name.isEmpty()) return group.app.name;
  }
  if (!largest) return std::nullopt;
  if (const std::optional<QString> name = remembered()) return name;
  return largest->name;
}

QString ProgramDetailView::findHelp(const QString& term) {
  return QStringLiteral("Copies “") + ForeignText::isolated(term) +
         QStringLiteral(
             "” and opens System Monitor: paste it into its search field to find the processes and quit "
             "one there if you choose. Tidewatcher can't quit processes. Right-click a process below to "
             "find just that one.");
}

QString ProgramDetailView::copiedText(const QString& term) {
  return QStringLiteral("Copied “") + ForeignText::isolated(term) +
         QStringLiteral("”. In System Monitor, press Ctrl+F, then Ctrl+V.");
}

// Copies the term and then opens System Monitor. Opening does not depend on the copy: without a
// clipboard, or when the text read back differs, the app still opens, only no new confirmation
// appears. The process list sends its own terms through here as well.
void ProgramDetailView::findInSystemMonitor(const QString& term) {
  if (services_.clipboard) {
    services_.clipboard->setText(term);
    // Only a copy that happened is confirmed.
    if (services_.clipboard->text() == term) {
      copiedSearch_ = term;
      copiedNote_->setText(copiedText(term));
      copiedNote_->show();
    }
  }
  if (SystemMonitorApp* app = context_ ? context_->systemMonitorApp() : nullptr) app->open();
}

ProgramDetailView::~ProgramDetailView() {
  // Leaving the window stores a name typed but not yet committed; the page redraws no more.
  if (services_.settings) disconnect(services_.settings, nullptr, this, nullptr);
  // The naming section is a child widget, which the `QWidget` destructor deletes only after this
  // body has run, so it can still be used here. The disconnect has to come first: storing the name
  // changes the settings, and their signal would otherwise start a redraw of a page that is going
  // away.
  editing_->commitAlias();
}

void ProgramDetailView::back() {
  // Done before the callback, so the code that takes the user back finds the typed name already
  // handed over.
  editing_->commitAlias();
  if (onBack) onBack();
}

// Utility goes before the category: a program marked as one shows that badge whatever category it
// also has.
ProgramBadge ProgramDetailView::kindBadge(const ProgramClassification& classification) {
  return classification.isUtility ? ProgramBadge::utilities() : ProgramBadge::of(classification.category);
}

// What the picker prints in brackets after "Automatic". It reads only the recognised part of the
// classification, so the user's own choice does not show up there; a program that was not
// recognised gets the Unclassified badge.
ProgramBadge ProgramDetailView::automaticBadge(const ProgramClassification& classification) {
  if (!classification.automatic) return ProgramBadge::of(WorkflowCategory::none);
  if (classification.automatic->isUtility) return ProgramBadge::utilities();
  return ProgramBadge::of(classification.automatic->category);
}

// An override need not hold a kind. One with only an alias returns none here, so the picker marks
// Automatic although something is stored. The utility mark is tested first and wins over a stored
// category.
std::optional<ProgramBadge> ProgramDetailView::chosenBadge(const std::optional<ProgramOverride>& stored) {
  if (!stored) return std::nullopt;
  if (stored->utility == true) return ProgramBadge::utilities();
  if (stored->category) return ProgramBadge::of(*stored->category);
  return std::nullopt;
}

// The small line beside the badges, which may be empty. A background group of three processes
// whose automatic badge is "X" gives "Background processes · X"; a host program without such a
// badge gives an empty string, and `updateHeader` then drops the line.
QString ProgramDetailView::subtitle(const MemoryUsageSnapshot::Group& group,
                                    const ProgramClassification& classification) {
  QStringList pieces;
  switch (group.kind) {
    case MemoryUsageSnapshot::Kind::simulatorApp:
    case MemoryUsageSnapshot::Kind::simulatorSystem: pieces.append(QStringLiteral("Simulator")); break;
    case MemoryUsageSnapshot::Kind::background:
      pieces.append(group.processes == 1 ? QStringLiteral("Background process")
                                         : QStringLiteral("Background processes"));
      break;
    case MemoryUsageSnapshot::Kind::host: break;
  }
  // System components get a badge of their own in `updateHeader`, so the recognised one is left
  // out for them.
  if (classification.automatic && classification.automatic->badge && !ProgramBadge::isSystemComponent(group))
    pieces.append(*classification.automatic->badge);
  // An empty badge text would leave a separator with nothing after it.
  pieces.removeAll(QString());
  return pieces.join(QStringLiteral(" · "));
}

// Stores the kind clicked in the picker and closes the popover. Without settings there is nothing
// to store, and it only closes.
void ProgramDetailView::selectKind(const std::optional<ProgramBadge>& badge) {
  if (Settings* settings = services_.settings) {
    const QString& id = state_.groupID();
    // The Automatic row sends no badge and ends up here, passing on no category. Unclassified is
    // different: it comes as a badge and is stored as a choice like the others.
    if (!badge || badge->kind == ProgramBadge::Kind::macOS) {
      settings->setCategory(id, std::nullopt);
    } else if (badge->kind == ProgramBadge::Kind::utilities) {
      settings->markAsUtility(id);
    } else {
      settings->setCategory(id, badge->category);
    }
  }
  // Closed once the badge names the choice: the keyboard goes back to it, and a screen reader hears the kind
  // chosen, not the one before.
  if (picker_) picker_->close();
}

// A new picker is made for each opening, because its check marks are fixed when it is built. It
// needs a group to classify, so nothing opens before the program has been seen.
void ProgramDetailView::showPicker(QWidget& anchor) {
  const std::optional<MemoryUsageSnapshot::Group> shown = shownGroup();
  if (!shown) return;
  const std::optional<ProgramOverride> stored = editing_->storedOverride();
  const ProgramClassification classification = ProgramClassification::make(shown->app, shown->hint, stored);
  auto* picker = new ProgramCategoryPicker(automaticBadge(classification), chosenBadge(stored), context_);
  picker->onSelect = [this](std::optional<ProgramBadge> badge) { selectKind(badge); };
  // Deleted from the event loop and not on the spot, so an earlier popover still busy with an
  // event can finish it.
  if (picker_) picker_->deleteLater();
  picker_ = new Popover(picker, QStringLiteral("Kind of work"), this);
  picker_->showBelow(anchor);
}

// The group of the latest reading, or else the one last seen. It is empty until the program has
// appeared once. Callers that must tell live figures from old ones ask `currentGroup` as well.
std::optional<MemoryUsageSnapshot::Group> ProgramDetailView::shownGroup() const {
  if (std::optional<MemoryUsageSnapshot::Group> current = currentGroup()) return current;
  return state_.lastSeen();
}

QString ProgramDetailView::name() const {
  std::optional<MemoryUsageSnapshot::Group> group = shownGroup();
  // Not read yet (the panel's snapshot went with the panel): as its notice names it, else by its key.
  if (!group && warning_ && warning_->app.id == groupID()) {
    // A group with nothing but its app filled in, which lets the notice's program go through the
    // same naming as a real one, including a name given by the user.
    group.emplace();
    group->app = warning_->app;
  }
  if (!group) return groupID();
  // The settings are asked first, since edits on this page are written there; the context's copy
  // serves pages without settings, and with neither no override applies.
  const ProgramOverrideMap& overrides = services_.settings ? services_.settings->programOverrides()
                                        : context_         ? context_->programOverrides()
                                                           : ProgramOverrideMap{};
  return ConsumerRow::displayName(*group, overrides);
}

// Finds the very process a notice was about. Identity and generation must both agree, so a process
// that matches in one but not the other is not taken for it. A notice without a generation matches
// nothing.
std::optional<MemoryUsageSnapshot::Member> ProgramDetailView::noticeMember(
    const AttentionNotice& notice, const std::optional<MemoryUsageSnapshot::Group>& group) {
  if (!notice.generation || !group) return std::nullopt;
  for (const MemoryUsageSnapshot::Member& member : group->members) {
    if (member.identity == notice.process && member.generation == *notice.generation) return member;
  }
  return std::nullopt;
}

QString ProgramDetailView::warningTitle(AttentionNotice::Kind kind) {
  return kind == AttentionNotice::Kind::cpu ? QStringLiteral("Sustained CPU use observed")
                                            : QStringLiteral("Memory growth observed");
}

// Words the banner's changing line for three cases: the process is in the reading, only its
// program is, or neither is. It must be given the current group, not the last one seen, because
// the first text says "now" about its figures.
QString ProgramDetailView::warningDetail(const AttentionNotice& notice,
                                         const std::optional<MemoryUsageSnapshot::Group>& current,
                                         const QLocale& locale) {
  const QString pid = QString::number(notice.process.pid);
  if (const std::optional<MemoryUsageSnapshot::Member> member = noticeMember(notice, current)) {
    // A value that could not be read is said in words; a 0 would look like a measurement.
    const QString cpu = member->cpu ? AttentionNotice::percentText(*member->cpu) + QStringLiteral(" CPU")
                                    : QStringLiteral("CPU not measured yet");
    const QString ram =
        member->footprint ? Format::gigabytes(*member->footprint, locale) : QStringLiteral("RAM unreadable");
    return QStringLiteral("That process (PID ") + pid + QStringLiteral(") is in the latest reading: now ") + cpu +
           QStringLiteral(", ") + ram + QStringLiteral(". The figures below are the whole program's.");
  }
  if (current) {
    return QStringLiteral("That process (PID ") + pid +
           QStringLiteral(
               ") is no longer in the latest reading. The figures below are this program's other "
               "processes now, not that one.");
  }
  return QStringLiteral("That process (PID ") + pid + QStringLiteral(") and ") + ForeignText::isolated(notice.name) +
         QStringLiteral(" are no longer in the latest reading; nothing below is a current measurement of it.");
}

// The figures for the tiles, left to right. `refreshView` builds three tiles and reads this list
// by the same index, so the two counts have to be changed together.
std::vector<ProgramDetailView::Tile> ProgramDetailView::tiles(const MemoryUsageSnapshot::Group& group, bool current,
                                                              const QLocale& locale) {
  // With old figures each tile's small line says "Last reading". For a current group this one
  // tells how many processes could not be read: 0 gives "All readable", 2 gives "2 unreadable".
  QString processesDetail = lastReading;
  if (current) {
    processesDetail = group.unreadable == 0 ? QStringLiteral("All readable")
                                            : QString::number(group.unreadable) + QStringLiteral(" unreadable");
  }
  return {
      {QStringLiteral("RAM footprint"), ConsumerRow::ramColumnText(group, locale),
       current ? QStringLiteral("Now") : lastReading},
      {QStringLiteral("CPU"), ConsumerRow::cpuColumnText(group),
       current ? QStringLiteral("100% is one core") : lastReading},
      {QStringLiteral("Processes"), QString::number(group.processes), processesDetail},
  };
}

// Title and sentence are set once from the notice; the detail line starts empty and is written on
// each `refreshView`, as it depends on the reading.
QWidget* ProgramDetailView::makeBanner() {
  auto* banner = new SurfaceView(CardSurface{10, orangeAt(0.09), orangeAt(0.32), orangeAt(0.12)}, context_);
  auto* layout = new QVBoxLayout(banner);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(6);
  auto* title = new TextView(warningTitle(warning_->kind), TextStyle::headline, banner);
  title->setSymbol(QStringLiteral("exclamationmark.triangle.fill"));
  title->setTone(TextTone::of(Style::NamedColor::orange));
  auto* sentence = new TextView(warning_->sentence(), TextStyle::callout, banner);
  sentence->setWrapping(true);
  bannerDetail_ = caption(QString(), banner);
  bannerDetail_->setWrapping(true);
  layout->addWidget(title);
  layout->addWidget(sentence);
  layout->addWidget(bannerDetail_);
  // The banner has no control in it, so it is made a Tab stop itself, and is heard as one element
  // with the name that `refreshView` gives it.
  banner->setFocusPolicy(Qt::TabFocus);
  makeOneAccessibleElement(*banner);
  return banner;
}

// Builds the parts of the header that stay for the life of the page, with empty texts.
// `updateHeader` fills them, and adds or removes the alias line, the system badge and the
// subtitle.
void ProgramDetailView::makeHeader() {
  header_ = new QWidget;
  auto* row = new QHBoxLayout(header_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(14);
  icon_ = new ProgramIcon(Style::scaled(iconSize), context_, header_);
  hideFromAccessibility(*icon_);
  auto* text = new QVBoxLayout;
  text->setSpacing(6);

  nameBlock_ = new QWidget(header_);
  nameLayout_ = new QVBoxLayout(nameBlock_);
  nameLayout_->setContentsMargins(0, 0, 0, 0);
  nameLayout_->setSpacing(2);
  makeAccessibleHeading(*nameBlock_);
  title_ = new TextView(QString(), TextStyle::title2, nameBlock_);
  title_->setWeight(QFont::DemiBold);
  title_->setWrapping(true);
  title_->setMaximumLines(2);
  nameLayout_->addWidget(title_);
  text->addWidget(nameBlock_);

  badgeRow_ = new QHBoxLayout;
  badgeRow_->setSpacing(8);
  // The stretch pushes the kind badge to the right edge. The optional labels are inserted in front
  // of it, at index 0 or 1, and so gather on the left.
  badgeRow_->addStretch(1);
  badgeRow_->addSpacing(8);
  kindBadge_ = new ProgramBadgeLabel(ProgramBadge::of(WorkflowCategory::none), ProgramBadgeLabel::Style::large,
                                     services_.settings != nullptr, context_);
  if (services_.settings) {
    auto* button = new BadgeButton(kindBadge_, header_);
    button->setToolTip(QStringLiteral("Change the kind of work. Applies from now on; recorded time isn't relabelled."));
    button->setAccessibleDescription(QStringLiteral("Opens the category picker"));
    connect(button, &QAbstractButton::clicked, this, [this, button] { showPicker(*button); });
    kindButton_ = button;
    // Its name says the badge.
    makeOneAccessibleElement(*button, QAccessible::Button);
    badgeRow_->addWidget(button);
  } else {
    // Without settings a choice could not be stored, so the badge is shown by itself and there is
    // no button to open the picker. `updateHeader` checks `kindButton_` to tell the two cases
    // apart.
    kindBadge_->setParent(header_);
    badgeRow_->addWidget(kindBadge_);
  }
  text->addLayout(badgeRow_);
  text->addStretch(1);
  row->addWidget(icon_, 0, Qt::AlignTop);
  row->addLayout(text, 1);
}

// Brings the header in line with a group, and can be run again at any time after `makeHeader`. The
// user's override goes into the classification, so the kind badge shows the user's choice, while
// the subtitle uses the automatic part.
void ProgramDetailView::updateHeader(const MemoryUsageSnapshot::Group& group) {
  icon_->setGroup(group);
  const std::optional<ProgramOverride> stored = editing_->storedOverride();
  const ProgramClassification classification = ProgramClassification::make(group.app, group.hint, stored);

  // The lines and badges that come and go are made and retired; the rest takes the new texts.
  title_->setText(name());
  QString spoken = ForeignText::plain(name());
  if (stored && stored->alias) {
    if (!namedByYou_) {
      namedByYou_ = new TextView(QString(), TextStyle::callout, nameBlock_);
      namedByYou_->setTone(TextTone::secondary());
      nameLayout_->addWidget(namedByYou_);
    }
    namedByYou_->setText(QStringLiteral("Named by you · originally ") + group.app.name);
    spoken += QStringLiteral(", ") + namedByYou_->text();
  } else if (namedByYou_) {
    // The member is emptied before the view is retired, so a later refresh makes a new line and
    // does not write into the one on its way out. The other parts that come and go are handled the
    // same way.
    retireView(std::exchange(namedByYou_, nullptr));
  }
  // The whole text is passed through `plain` once more, because the added line contains the
  // program's original name as it came.
  setAccessibleNameIfChanged(*nameBlock_, ForeignText::plain(spoken));

  if (ProgramBadge::isSystemComponent(group)) {
    if (!systemBadge_) {
      systemBadge_ =
          new ProgramBadgeLabel(ProgramBadge::macOS(), ProgramBadgeLabel::Style::large, false, context_, header_);
      systemBadge_->setToolTip(ProgramBadge::macOS().help());
      systemBadge_->setAccessibleName(QStringLiteral("Origin: System component"));
      badgeRow_->insertWidget(0, systemBadge_);
    }
  } else if (systemBadge_) {
    retireView(std::exchange(systemBadge_, nullptr));
  }
  const QString line = subtitle(group, classification);
  if (!line.isEmpty()) {
    if (!subtitle_) {
      subtitle_ = new TextView(QString(), TextStyle::callout, header_);
      subtitle_->setTone(TextTone::secondary());
      // Behind the system badge if there is one. If that badge turns up later, its insertion at 0
      // moves this line to 1, so the order holds either way.
      badgeRow_->insertWidget(systemBadge_ ? 1 : 0, subtitle_, 0);
    }
    subtitle_->setText(line);
  } else if (subtitle_) {
    retireView(std::exchange(subtitle_, nullptr));
  }
  const ProgramBadge kind = kindBadge(classification);
  kindBadge_->setBadge(kind);
  // The name goes to the button where there is one, since it is what a screen reader meets;
  // otherwise to the badge itself.
  setAccessibleNameIfChanged(kindButton_ ? static_cast<QWidget&>(*kindButton_) : *kindBadge_,
                             QStringLiteral("Kind of work: ") + kind.title());
}

// Makes an empty tile without a parent; `refreshView` puts it in a layout, which gives it one. The
// stretch below the three texts keeps them at the top when a neighbour makes the row taller.
ProgramDetailView::TileView ProgramDetailView::makeTile() {
  auto* view = new SurfaceView(RowSurface{10, false}, context_);
  auto* layout = new QVBoxLayout(view);
  layout->setContentsMargins(12, 9, 12, 9);
  layout->setSpacing(3);
  TileView tile{view, caption(QString(), view), new TextView(QString(), 19, QFont::Bold, view),
                caption(QString(), view)};
  tile.title->setWeight(QFont::DemiBold);
  layout->addWidget(tile.title);
  layout->addWidget(tile.value);
  layout->addWidget(tile.detail);
  layout->addStretch(1);
  makeOneAccessibleElement(*view);
  view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  return tile;
}

void ProgramDetailView::updateTile(TileView& tile, const Tile& figures) {
  tile.title->setText(figures.title);
  // The width is measured again only when the value changes. It can shrink as well as grow,
  // because the minimum is replaced, not raised.
  if (tile.value->text() != figures.value) {
    tile.value->setText(figures.value);
    // Never cut: the tile is at least as wide as its value.
    tile.value->setMinimumWidth(tile.value->sizeHint().width());
  }
  tile.detail->setText(figures.detail);
  // The tile is heard as one element, for example "Processes, 3, All readable".
  setAccessibleNameIfChanged(
      *tile.view, figures.title + QStringLiteral(", ") + figures.value + QStringLiteral(", ") + figures.detail);
}

// False without a context or without an app to ask. The find button and the process list both use
// it, so they offer the search under the same condition.
bool ProgramDetailView::systemMonitorFound() const {
  const SystemMonitorApp* monitor = context_ ? context_->systemMonitorApp() : nullptr;
  return monitor && monitor->isFound();
}

// Redraws the whole page from the current state; it can run at any time and as often as needed.
// The banner and the find button are updated before the early return, so they are right even when
// the program has not been seen yet.
void ProgramDetailView::refreshView() {
  const std::optional<MemoryUsageSnapshot::Group> current = currentGroup();
  const std::optional<MemoryUsageSnapshot::Group> shown = shownGroup();
  if (warning_) {
    // Gets the current group, not the shown one, so that last-seen figures are not presented as
    // live.
    bannerDetail_->setText(warningDetail(*warning_, current, locale()));
    setAccessibleNameIfChanged(*banner_, warningTitle(warning_->kind) + QStringLiteral(". ") + warning_->sentence() +
                                             QStringLiteral(" ") + bannerDetail_->text());
  }
  const std::optional<QString> term = shown ? searchTerm(*shown, state_.displayNames()) : std::nullopt;
  setVisibleIfChanged(*findButton_, term.has_value() && systemMonitorFound());
  setToolTipIfChanged(*findButton_, term ? findHelp(*term) : QString());
  setVisibleIfChanged(*editing_, shown.has_value());
  // Once seen, the program stays on the page with its last figures.
  if (!shown) return;
  // Runs once, on the first pass that has a group. `header_` is the sign that the tiles and the
  // process list exist too, and the code after this block relies on that.
  if (!header_) {
    retireView(std::exchange(notInReading_, nullptr));
    makeHeader();
    upper_->addWidget(header_);
    auto* figures = new QHBoxLayout;
    figures->setSpacing(10);
    for (int i = 0; i < 3; ++i) {
      tiles_.push_back(makeTile());
      tileViews_.push_back(tiles_.back().view);
      figures->addWidget(tiles_.back().view, 1);
    }
    upper_->addLayout(figures);
    processes_ = new Disclosure(QString(), TextStyle::headline, context_);
    processList_ =
        new ProgramProcessList(state_, *shown, current.has_value(), snapshot_ && !snapshot_->inventoryComplete);
    processList_->onFind = [this](const QString& term) { findInSystemMonitor(term); };
    // Asked when the list needs the answer, so a System Monitor found later is taken into account
    // without rebuilding the list.
    processList_->findOffered = [this] { return systemMonitorFound(); };
    processes_->setContent(processList_, 0);
    processes_->setExpanded(true);
    lower_->addWidget(processes_);
    // The header is made after the naming section below it: Tab reaches the kind badge first.
    if (kindButton_) {
      QWidget* previous = kindButton_;
      // Chains the Tab stops one after another: for a button and stops A and B the calls are
      // (button, A), then (A, B). Widgets that Tab does not reach are skipped, so they do not
      // become links in the chain.
      for (QWidget* stop : editing_->findChildren<QWidget*>()) {
        if (!(stop->focusPolicy() & Qt::TabFocus)) continue;
        QWidget::setTabOrder(previous, stop);
        previous = stop;
      }
    }
  }
  editing_->setGroup(*shown);
  updateHeader(*shown);
  const std::vector<Tile> figures = tiles(*shown, current.has_value(), locale());
  for (std::size_t i = 0; i < tiles_.size(); ++i) updateTile(tiles_[i], figures[i]);
  processes_->setTitle(ProgramProcessList::title(*shown));
  // The last argument is true only for a snapshot with an incomplete inventory; with no snapshot
  // at all it is false.
  processList_->update(state_, *shown, current.has_value(), snapshot_ && !snapshot_->inventoryComplete);
  // The note is there exactly while the figures come from the last-seen group. Testing the pointer
  // as well keeps repeated refreshes from adding a second one.
  if (!current && !lastSeenNote_) {
    lastSeenNote_ =
        caption(QStringLiteral("Not in the latest reading; figures are from when it was last seen."), nullptr);
    lastSeenNote_->setSymbol(QStringLiteral("clock.arrow.circlepath"));
    lower_->addWidget(lastSeenNote_);
  } else if (current && lastSeenNote_) {
    retireView(std::exchange(lastSeenNote_, nullptr));
  }
  // At once, not on the next turn of the event loop, so the page never shows a part missing.
  for (QWidget* part : {header_, static_cast<QWidget*>(processes_), static_cast<QWidget*>(lastSeenNote_)}) {
    if (part) part->show();
  }
  for (const TileView& tile : tiles_) tile.view->show();
}

}  // namespace tw
