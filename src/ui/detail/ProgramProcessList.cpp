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
#include "ui/kit/TextView.h"

namespace tw {
namespace {

using TextStyle = Style::TextStyle;
// Wide enough for "Not seen" in our font, which runs wider than the design's 52.
constexpr int cpuWidth = 60;
constexpr int ramWidth = 112;
const QString findTitle = QStringLiteral("Find in System Monitor");

}  // namespace

ProcessRow::ProcessRow(const MemoryUsageSnapshot::Member& member, std::optional<QString> appName, bool stale,
                       QWidget* parent)
    : QWidget(parent), member_(member), appName_(std::move(appName)), term_(appName_ ? appName_ : member.name),
      stale_(stale) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  const TextTone tone = stale ? TextTone::secondary() : TextTone::primary();
  name_ = new TextView(nameText(), TextStyle::callout, this);
  name_->setToolTip(nameHelp());
  auto* pid = new TextView(QStringLiteral("PID %1").arg(member.identity.pid), TextStyle::callout, this);
  pid->setTone(TextTone::secondary());
  cpu_ = new TextView(cpuText(member, stale), TextStyle::callout, this);
  cpu_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  cpu_->setFixedWidth(cpuWidth);
  ram_ = new TextView(ramText(member, stale, locale()), TextStyle::callout, this);
  ram_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ram_->setFixedWidth(ramWidth);
  for (TextView* view : {name_, cpu_, ram_}) view->setTone(tone);
  name_->setMinimumWidth(40);
  layout->addWidget(name_, 1);
  layout->addWidget(pid);
  layout->addWidget(cpu_);
  layout->addWidget(ram_);
  makeOneAccessibleElement(*this, QAccessible::ListItem);
  // A row with a menu takes the focus, so the menu opens from the keyboard too.
  if (term_) setFocusPolicy(Qt::StrongFocus);
  setAccessibleName(nameText() + QStringLiteral(", ") + pid->text() + QStringLiteral(", ") + cpu_->text() +
                    (ram_->text().isEmpty() ? QString() : QStringLiteral(", ") + ram_->text()));
}

QString ProcessRow::nameText() const { return term_ ? ForeignText::plain(*term_) : QStringLiteral("Process"); }
QString ProcessRow::cpuText() const { return cpu_->text(); }
QString ProcessRow::ramText() const { return ram_->text(); }

QString ProcessRow::nameHelp() const {
  QStringList parts;
  if (appName_) parts.append(*appName_);
  if (member_.name) parts.append(*member_.name);
  return parts.isEmpty() ? QStringLiteral("Process") : ForeignText::plain(parts.join(QStringLiteral(" · ")));
}

QString ProcessRow::cpuText(const MemoryUsageSnapshot::Member& member, bool stale) {
  if (stale) return QStringLiteral("Not seen");
  if (!member.cpu) return QStringLiteral("–");
  return MemoryUsageSnapshot::cpuPercentText(*member.cpu);
}

QString ProcessRow::ramText(const MemoryUsageSnapshot::Member& member, bool stale, const QLocale& locale) {
  if (stale) return QString();
  if (!member.footprint) return QStringLiteral("Unreadable");
  return Format::gigabytes(*member.footprint, locale);
}

void ProcessRow::contextMenuEvent(QContextMenuEvent* event) { showMenu(event->globalPos()); }

void ProcessRow::keyPressEvent(QKeyEvent* event) {
  // The Menu key comes as a context menu event from the platform; Shift+F10 does not.
  if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
    showMenu(mapToGlobal(rect().center()));
    return;
  }
  QWidget::keyPressEvent(event);
}

void ProcessRow::focusInEvent(QFocusEvent* event) {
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
  paintFocusRing(painter, palette(), QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3);
}

void ProcessRow::showMenu(const QPoint& globalPos) {
  if (!term_) return;
  QMenu menu(this);
  const QString term = *term_;
  menu.addAction(findTitle, this, [this, term] {
    if (onFind) onFind(term);
  });
  menu.exec(globalPos);
}

ProgramProcessList::ProgramProcessList(const ProgramPageState& state, const MemoryUsageSnapshot::Group& shown,
                                       bool current, bool incompleteReading, QWidget* parent)
    : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 6, 0, 0);
  layout->setSpacing(4);
  const auto note = [&](const QString& text) {
    auto* view = new TextView(text, TextStyle::caption, this);
    view->setTone(TextTone::secondary());
    view->setWrapping(true);
    notes_.push_back(view);
    layout->addWidget(view);
  };
  const auto row = [&](const MemoryUsageSnapshot::Member& member, bool stale) {
    const auto name = state.displayNames().constFind(member.id());
    auto* view = new ProcessRow(
        member, name != state.displayNames().constEnd() ? std::optional<QString>(*name) : std::nullopt, stale, this);
    view->onFind = [this](const QString& term) {
      if (onFind) onFind(term);
    };
    rows_.push_back(view);
    layout->addWidget(view);
  };

  if (!current) {
    note(incompleteReading ? QStringLiteral("The latest reading was incomplete; these were its processes when last seen.")
                           : QStringLiteral("Not in the latest reading; these were its processes when last seen."));
  }
  const std::vector<MemoryUsageSnapshot::Member> listed = ProgramPageState::listedMembers(shown);
  for (const MemoryUsageSnapshot::Member& member : listed) row(member, !current);
  if (shown.members.size() > listed.size()) note(QStringLiteral("and %1 more").arg(shown.members.size() - listed.size()));
  for (const MemoryUsageSnapshot::Member& member : state.ended()) row(member, true);
  if (listed.empty() && state.ended().empty()) note(QStringLiteral("Process details appear after the next reading."));
}

QStringList ProgramProcessList::notes() const {
  QStringList texts;
  for (const TextView* view : notes_) texts.append(view->text());
  return texts;
}

QString ProgramProcessList::title(const MemoryUsageSnapshot::Group& group) {
  return QStringLiteral("Processes (%1)").arg(group.processes);
}

}  // namespace tw
