/*
 * Fills and lays out the rows and notes of a program's process list from a reading.
 * ProgramProcessList::update joins the listed members and the ended ones into one sequence, lets
 * the keyed views make or reuse a ProcessRow per member id, then sets the notes and places
 * everything in order. A row keeps its own copy of the member, so refresh can rebuild its texts,
 * tone, focus policy and accessible name from that state. A find request travels from a row's menu
 * through the row's onFind to the list's onFind, and findOffered is asked along the same path
 * before a menu opens.
 */
#include "ui/detail/ProgramProcessList.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include "processes/ForeignText.h"
#include "sampling/Format.h"
#include "ui/detail/ProgramPageState.h"
#include "ui/kit/AccessibleElement.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/Style.h"
#include "ui/kit/TextView.h"

namespace tw {
namespace {

using TextStyle = Style::TextStyle;
// Wide enough for "Not seen" in our font, which runs wider than the design's 52.
constexpr int cpuWidth = 60;
// Each row has a layout of its own, so the columns line up from row to row only because the CPU
// and RAM widths are fixed and shared.
constexpr int ramWidth = 112;
const QString findTitle = QStringLiteral("Find in System Monitor");

}  // namespace

// The initialisers run in declaration order, and term_ reads appName_ rather than the parameter,
// which has been moved from by then. The views start empty and refresh fills them, so they must
// all exist before it is called.
ProcessRow::ProcessRow(const MemoryUsageSnapshot::Member& member, std::optional<QString> appName, bool stale,
                       QWidget* parent)
    : QWidget(parent),
      member_(member),
      appName_(std::move(appName)),
      term_(appName_ ? appName_ : member.name),
      stale_(stale) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  name_ = new TextView(QString(), TextStyle::callout, this);
  name_->setElision(Qt::ElideMiddle);
  pid_ = new TextView(QString(), TextStyle::callout, this);
  pid_->setTone(TextTone::secondary());
  cpu_ = new TextView(QString(), TextStyle::callout, this);
  cpu_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  cpu_->setFixedWidth(Style::scaled(cpuWidth));
  ram_ = new TextView(QString(), TextStyle::callout, this);
  ram_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ram_->setFixedWidth(Style::scaled(ramWidth));
  // The name takes the spare width and gives way first in a narrow page: it elides in its middle,
  // down to this minimum.
  name_->setMinimumWidth(Style::scaled(40));
  layout->addWidget(name_, 1);
  layout->addWidget(pid_);
  layout->addWidget(cpu_);
  layout->addWidget(ram_);
  makeOneAccessibleElement(*this, QAccessible::ListItem);
  refresh();
}

void ProcessRow::setMember(const MemoryUsageSnapshot::Member& member, std::optional<QString> appName, bool stale) {
  // All three inputs decide what the row shows, so a change in any one must get past this test; a
  // new field that refresh reads from elsewhere would have to be compared here too.
  if (member == member_ && appName == appName_ && stale == stale_) return;
  member_ = member;
  appName_ = std::move(appName);
  term_ = appName_ ? appName_ : member.name;
  stale_ = stale;
  refresh();
}

void ProcessRow::refresh() {
  const TextTone tone = stale_ ? TextTone::secondary() : TextTone::primary();
  name_->setText(nameText());
  setToolTipIfChanged(*name_, nameHelp());
  pid_->setText(QStringLiteral("PID %1").arg(member_.identity.pid));
  cpu_->setText(cpuText(member_, stale_));
  ram_->setText(ramText(member_, stale_, locale()));
  // The pid is left out because it stays secondary whether the row is stale or not.
  for (TextView* view : {name_, cpu_, ram_}) view->setTone(tone);
  // A row with a menu takes the focus, so the menu opens from the keyboard too.
  setFocusPolicy(term_ ? Qt::StrongFocus : Qt::NoFocus);
  // A stale row has no RAM text, so its separator goes too: "Files, PID 812, Not seen" rather than
  // a name with a trailing comma.
  setAccessibleNameIfChanged(*this, nameText() + QStringLiteral(", ") + pid_->text() + QStringLiteral(", ") +
                                        cpu_->text() +
                                        (ram_->text().isEmpty() ? QString() : QStringLiteral(", ") + ram_->text()));
}

QString ProcessRow::nameText() const { return term_ ? ForeignText::plain(*term_) : QStringLiteral("Process"); }
QString ProcessRow::cpuText() const { return cpu_->text(); }
QString ProcessRow::ramText() const { return ram_->text(); }

// Both names are given even though the row shows one, so a row titled by its app name still tells
// the process's own: "Files · nautilus".
QString ProcessRow::nameHelp() const {
  QStringList parts;
  if (appName_) parts.append(*appName_);
  if (member_.name) parts.append(*member_.name);
  return parts.isEmpty() ? QStringLiteral("Process") : ForeignText::plain(parts.join(QStringLiteral(" · ")));
}

QString ProcessRow::cpuText(const MemoryUsageSnapshot::Member& member, bool stale) {
  // Staleness is tested first, so figures left in an old member are not shown as if they were
  // current.
  if (stale) return QStringLiteral("Not seen");
  if (!member.cpu) return QStringLiteral("–");
  return MemoryUsageSnapshot::cpuPercentText(*member.cpu);
}

QString ProcessRow::ramText(const MemoryUsageSnapshot::Member& member, bool stale, const QLocale& locale) {
  // Empty rather than a second "Not seen": the CPU column already says it for the whole row.
  if (stale) return QString();
  if (!member.footprint) return QStringLiteral("Unreadable");
  return Format::gigabytes(*member.footprint, locale);
}

// Shown without a nested event loop of its own, so a reading that arrives while it is open finds
// nothing on the stack beneath it; it goes with the row.
void ProcessRow::contextMenuEvent(QContextMenuEvent* event) { showMenu(event->globalPos()); }

void ProcessRow::keyPressEvent(QKeyEvent* event) {
  // The Menu key comes as a context menu event from the platform; Shift+F10 does not.
  if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
    // A key press carries no pointer position, so the menu opens at the row's centre.
    showMenu(mapToGlobal(rect().center()));
    return;
  }
  // QWidget leaves a key it does not use unaccepted, so others, such as Escape, go on to the
  // parent widget.
  QWidget::keyPressEvent(event);
}

void ProcessRow::focusInEvent(QFocusEvent* event) {
  // The ring is drawn only while the row has the focus, so gaining or losing it needs a repaint.
  update();
  QWidget::focusInEvent(event);
}

void ProcessRow::focusOutEvent(QFocusEvent* event) {
  update();
  QWidget::focusOutEvent(event);
}

void ProcessRow::paintEvent(QPaintEvent*) {
  if (!hasFocus()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Half a pixel in on each side: a row 200 wide gets a ring from 0.5 to 199.5, where a one-pixel
  // line centred on it stays inside the widget.
  paintFocusRing(painter, palette(), QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3);
}

void ProcessRow::showMenu(const QPoint& globalPos) {
  // An unset findOffered counts as yes; a row without a term has nothing to search for and opens
  // no menu.
  if (!term_ || (findOffered && !findOffered())) return;
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // The term is copied because setMember may change term_ while the menu is open; the action
  // searches for the name the row had when the menu opened.
  const QString term = *term_;
  menu->addAction(findTitle, this, [this, term] {
    if (onFind) onFind(term);
  });
  menu->popup(globalPos);
}

ProgramProcessList::ProgramProcessList(const ProgramPageState& state, const MemoryUsageSnapshot::Group& shown,
                                       bool current, bool incompleteReading, QWidget* parent)
    : QWidget(parent), layout_(new QVBoxLayout(this)) {
  layout_->setContentsMargins(0, 6, 0, 0);
  layout_->setSpacing(4);
  const auto note = [&] {
    auto* view = new TextView(QString(), TextStyle::caption, this);
    view->setTone(TextTone::secondary());
    view->setWrapping(true);
    view->hide();
    return view;
  };
  leading_ = note();
  more_ = note();
  ended_ = note();
  empty_ = note();
  layout_->addWidget(leading_);
  layout_->addWidget(more_);
  layout_->addWidget(ended_);
  layout_->addWidget(empty_);
  // update writes to all four notes, so it can run only once they have been created.
  update(state, shown, current, incompleteReading);
}

// This overload hides QWidget::update() within the class, so a plain repaint of the list has to be
// asked for as QWidget::update().
void ProgramProcessList::update(const ProgramPageState& state, const MemoryUsageSnapshot::Group& shown, bool current,
                                bool incompleteReading) {
  struct Line {
    MemoryUsageSnapshot::Member member;
    bool stale;
  };
  const std::vector<MemoryUsageSnapshot::Member> listed = ProgramPageState::listedMembers(shown);
  std::vector<Line> lines;
  // Listed members are stale together, when the group is not in the latest reading; ended ones are
  // stale in any case. The listed ones must come first, since the placing below splits the rows at
  // listed.size().
  for (const MemoryUsageSnapshot::Member& member : listed) lines.push_back({member, !current});
  for (const MemoryUsageSnapshot::Member& member : state.ended()) lines.push_back({member, true});
  const auto appName = [&](const MemoryUsageSnapshot::Member& member) -> std::optional<QString> {
    // Names are remembered by member id; without an entry the row falls back to the process's own
    // name.
    const auto name = state.displayNames().constFind(member.id());
    return name != state.displayNames().constEnd() ? std::optional<QString>(*name) : std::nullopt;
  };
  rowViews_.sync(
      lines, [](const Line& line) { return line.member.id(); },
      [&](const Line& line) {
        auto* row = new ProcessRow(line.member, appName(line.member), line.stale, this);
        // The handlers look up the list's own callbacks when they run, so those may be set after
        // the rows are made, as they must be for rows made in the constructor.
        row->onFind = [this](const QString& term) {
          if (onFind) onFind(term);
        };
        row->findOffered = [this] { return !findOffered || findOffered(); };
        return row;
      },
      [&](ProcessRow* row, const Line& line) { row->setMember(line.member, appName(line.member), line.stale); });
  rows_ = rowViews_.views();
  // A child added to a parent that is already visible stays hidden until it is shown.
  for (ProcessRow* row : rows_) row->show();

  // The leading note, the listed rows, "and n more", the ended rows, the empty note.
  leading_->setText(incompleteReading
                        ? QStringLiteral("The latest reading was incomplete; these were its processes when last seen.")
                        : QStringLiteral("Not in the latest reading; these were its processes when last seen."));
  setVisibleIfChanged(*leading_, !current);
  // The sizes are unsigned, so listedMembers must not return more than the group holds. With 47
  // members and 40 listed, the line reads "and 7 more".
  const std::size_t hidden = shown.members.size() - listed.size();
  if (hidden > 0) more_->setText(QStringLiteral("and %1 more").arg(hidden));
  setVisibleIfChanged(*more_, hidden > 0);
  // The ended rows have their own heading: the disclosure's count is of the processes running.
  const std::size_t ended = state.ended().size();
  if (ended > 0) ended_->setText(QStringLiteral("Ended (%1)").arg(ended));
  setVisibleIfChanged(*ended_, ended > 0);
  setVisibleIfChanged(*empty_, lines.empty());
  if (lines.empty()) empty_->setText(QStringLiteral("Process details appear after the next reading."));
  std::vector<QWidget*> order{leading_};
  // Needs one row per line, in the order of lines: the first listed.size() rows are the listed
  // ones and the rest have ended.
  order.insert(order.end(), rows_.begin(), rows_.begin() + std::ptrdiff_t(listed.size()));
  order.push_back(more_);
  order.push_back(ended_);
  order.insert(order.end(), rows_.begin() + std::ptrdiff_t(listed.size()), rows_.end());
  order.push_back(empty_);
  placeInOrder(*layout_, 0, order);
}

QStringList ProgramProcessList::notes() const {
  QStringList texts;
  for (const TextView* view : {leading_, more_, ended_, empty_}) {
    // isHidden tells whether the note itself was hidden, not whether it is on screen, so the notes
    // can be read before the page is shown. It also skips old text left in a hidden note.
    if (!view->isHidden()) texts.append(view->text());
  }
  return texts;
}

QString ProgramProcessList::title(const MemoryUsageSnapshot::Group& group) {
  return QStringLiteral("Processes (%1)").arg(group.processes);
}

}  // namespace tw
