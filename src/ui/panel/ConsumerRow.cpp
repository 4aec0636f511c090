/*
 * Lays out and paints one program's row, with its tooltip, spoken name and optional click action.
 * setGroup and setAction store their input and call refresh, which updates the badge and the
 * spoken name, places the two child widgets and asks for a repaint. The static text functions turn
 * a group into strings for painting, tooltips and speech. Positions come from parts(), worked out
 * afresh from the current size and fonts, so that refresh, painting and the tooltip's hit test
 * agree.
 */
#include "ui/panel/ConsumerRow.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <cmath>

#include "processes/ForeignText.h"
#include "sampling/Format.h"
#include "ui/kit/AccessibleElement.h"
#include "ui/kit/AppIconCache.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/FootprintBar.h"
#include "ui/kit/PlainToolTip.h"
#include "ui/kit/Style.h"
#include "ui/kit/Surfaces.h"
#include "ui/kit/ViewContext.h"
#include "ui/panel/ProgramBadgeLabel.h"
#include "ui/panel/ProgramIcon.h"

namespace tw {
namespace {

// The gaps are used as they stand, while the icon, the columns and the room for the name go
// through Style::scaled.
constexpr double iconSpacing = 10;
constexpr double blockSpacing = 5;
constexpr double columnSpacing = 8;
constexpr double nameSpacing = 1;
constexpr double nameSize = 13;
constexpr double cpuSize = 13;
constexpr double ramSize = 13.5;
// The focus border lies inside the row's rounded rectangle.
constexpr double focusBorder = 2;
// Room for a name in the row's ideal and smallest widths.
constexpr double idealNameWidth = 120;
constexpr double minimumNameWidth = 40;

// overrides() returns a reference, so the empty map for a row without a context has to outlive the
// call.
const ProgramOverrideMap noOverrides;

// The name's left edge beside an icon of `iconSize`, already scaled.
double nameLeft(double iconSize) { return ConsumerRow::horizontalPadding + iconSize + iconSpacing; }

// Our font runs wider than the one the columns were measured for: a figure such as
// "1.4 GB, partial" shrinks a little rather than lose its last word.
constexpr double minimumFontScale = 0.8;

// Shrinks the font by the ratio of the room to the text's width, but not below 0.8. A text 120
// wide in 108 gets 0.9. One 160 wide in 112 would need 0.7 and stops at 0.8, so it still runs over
// and the caller has to elide it.
QFont fitted(QFont font, const QString& text, double width) {
  const double natural = QFontMetricsF(font).horizontalAdvance(text);
  if (natural <= width || natural <= 0) return font;
  font.setPointSizeF(font.pointSizeF() * std::max(minimumFontScale, width / natural));
  return font;
}

std::optional<ProgramOverride> overrideOf(const MemoryUsageSnapshot::Group& group,
                                          const ProgramOverrideMap& overrides) {
  const auto found = overrides.find(group.app.id);
  if (found == overrides.end()) return std::nullopt;
  return found->second;
}

}  // namespace

// Takes the geometry unscaled, as the constructor does. With an icon of 26 that scaling leaves at
// 26, the name starts at 10 + 26 + 10 = 46.
double ConsumerRow::nameOffset(const Geometry& geometry) { return nameLeft(Style::scaled(geometry.iconSize)); }

// The sizes are scaled once, here. Code that reads geometry_ takes them as final and must not
// scale them again.
ConsumerRow::ConsumerRow(const ViewContext* context, Geometry geometry, QWidget* parent)
    : QAbstractButton(parent),
      context_(context),
      geometry_{Style::scaled(geometry.iconSize), Style::scaled(geometry.cpuWidth), Style::scaled(geometry.ramWidth),
                Style::scaled(geometry.badgeWidth)} {
  // Without this attribute the hover events handled in event() do not arrive.
  setAttribute(Qt::WA_Hover);
  setFocusPolicy(Qt::NoFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  makeOneAccessibleElement(*this, QAccessible::StaticText);
  badge_ = new ProgramBadgeLabel(ProgramBadge::of(WorkflowCategory::none), ProgramBadgeLabel::Style::row, false,
                                 context_, this);
  bar_ = new FootprintBar(context_, this);
  // Connected once for the row's life. The action is looked up at the click, so setAction can
  // replace or clear it without connecting again.
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (action_) action_();
  });
  if (context_) {
    connect(context_, &ViewContext::changed, this, [this] {
      followIconCache();
      refresh();
    });
    followIconCache();
  }
  refresh();
}

// Icons that arrive later redraw the row.
void ConsumerRow::followIconCache() {
  // Needs a context: both callers have checked for one.
  AppIconCache* cache = context_->appIconCache();
  // The context's changed signal may come with the same cache, and connecting again would redraw
  // the row twice for one icon. followedCache_ is a QPointer, so a cache destroyed meanwhile reads
  // as null.
  if (cache == followedCache_) return;
  // Lets go of the former cache, whose arrivals no longer concern this row.
  disconnect(iconArrivals_);
  followedCache_ = cache;
  if (cache) iconArrivals_ = connect(cache, &AppIconCache::revisionChanged, this, [this] { update(); });
}

const ProgramOverrideMap& ConsumerRow::overrides() const {
  return context_ ? context_->programOverrides() : noOverrides;
}

void ConsumerRow::setGroup(const MemoryUsageSnapshot::Group& group, std::optional<double> fraction, bool measuringCPU) {
  // Set before the early return, because the share depends on the largest footprint and can change
  // while this group stays the same. The second argument is true only when there is a figure and
  // at least one process could not be read.
  bar_->setFraction(fraction, group.footprint.has_value() && group.unreadable >= 1);
  if (group == group_ && measuringCPU == measuringCPU_) return;
  group_ = group;
  measuringCPU_ = measuringCPU;
  refresh();
}

void ConsumerRow::setAction(std::function<void()> action) {
  action_ = std::move(action);
  setFocusPolicy(action_ ? Qt::StrongFocus : Qt::NoFocus);
  // Changing the focus policy does not take away focus the row already has.
  if (!action_ && hasFocus()) clearFocus();
  // One element whose parts are not read one by one: a button while it opens something.
  makeOneAccessibleElement(*this, action_ ? QAccessible::Button : QAccessible::StaticText);
  setCursor(action_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
  refresh();
}

QString ConsumerRow::displayName(const MemoryUsageSnapshot::Group& group, const ProgramOverrideMap& overrides) {
  const std::optional<ProgramOverride> override = overrideOf(group, overrides);
  return ForeignText::plain(override && override->alias ? *override->alias : group.app.name);
}

QString ConsumerRow::nameToolTip(const MemoryUsageSnapshot::Group& group, const ProgramOverrideMap& overrides) {
  const QString shown = displayName(group, overrides);
  const QString name = ForeignText::plain(group.app.name);
  // Compared after both went through ForeignText::plain, so an alias that reads the same as the
  // name is not shown twice.
  if (shown == name) return name;
  return ForeignText::isolated(shown) + QStringLiteral(" (") + ForeignText::isolated(name) + u')';
}

// No default case, so a compiler can point out a new kind that has no word yet. The hint is looked
// at only for background groups: a Windows program of another kind is not named as one.
std::optional<QString> ConsumerRow::kindWord(const MemoryUsageSnapshot::Group& group) {
  switch (group.kind) {
    case MemoryUsageSnapshot::Kind::simulatorApp:
    case MemoryUsageSnapshot::Kind::simulatorSystem: return QStringLiteral("Simulator");
    case MemoryUsageSnapshot::Kind::background:
      if (group.hint && group.hint->location == ProgramHint::Location::windowsProgram)
        return QStringLiteral("Windows program");
      return QStringLiteral("Background");
    case MemoryUsageSnapshot::Kind::host: break;
  }
  return std::nullopt;
}

QString ConsumerRow::detailLine(const MemoryUsageSnapshot::Group& group) {
  const std::optional<QString> kind = kindWord(group);
  return group.processText() + (kind ? QStringLiteral(" · ") + *kind : QString());
}

QString ConsumerRow::cpuColumnText(const MemoryUsageSnapshot::Group& group) {
  if (!group.cpu) return QStringLiteral("–");
  // With processes left unmeasured the sum is only a lower bound, hence the sign.
  return (group.cpuUnmeasured >= 1 ? QStringLiteral("≥") : QString()) + MemoryUsageSnapshot::cpuPercentText(*group.cpu);
}

QString ConsumerRow::ramColumnText(const MemoryUsageSnapshot::Group& group, const QLocale& locale) {
  if (!group.footprint) return QStringLiteral("Unavailable");
  return Format::gigabytes(*group.footprint, locale) +
         (group.unreadable >= 1 ? QStringLiteral(", partial") : QString());
}

// The only text that depends on measuringCPU, which is why setGroup compares that flag as well as
// the group. The kind is put in lower case because it stands in the middle of the spoken line.
QString ConsumerRow::spokenText(const MemoryUsageSnapshot::Group& group, const ProgramOverrideMap& overrides,
                                bool measuringCPU, const QLocale& locale) {
  QStringList parts{displayName(group, overrides), ProgramBadge::of(group, overrides).title()};
  if (const std::optional<QString> kind = kindWord(group)) parts.append(kind->toLower());
  parts.append(QStringLiteral("RAM ") + ramColumnText(group, locale));
  parts.append(group.cpuText(measuringCPU));
  parts.append(group.processText());
  return parts.join(QStringLiteral(", "));
}

std::optional<QString> ConsumerRow::iconSymbol(const MemoryUsageSnapshot::Group& group) {
  // Tested before the kind, so a group with this id gets the globe even if it is one of the
  // simulators' own.
  const bool webEngine = group.app.id.startsWith(u"process:webkit:");
  if (webEngine) return QStringLiteral("globe");
  if (group.kind == MemoryUsageSnapshot::Kind::simulatorSystem) return QStringLiteral("iphone.gen3");
  return std::nullopt;
}

QFont ConsumerRow::nameFont() const { return Style::systemFont(nameSize, QFont::DemiBold, *this); }
QFont ConsumerRow::detailFont() const { return Style::font(Style::TextStyle::caption, *this); }
QFont ConsumerRow::cpuFont() const { return Style::systemFont(cpuSize, QFont::Normal, *this); }
QFont ConsumerRow::ramFont(bool measured) const {
  return Style::systemFont(ramSize, measured ? QFont::DemiBold : QFont::Normal, *this);
}

// The same sum that parts() uses to stack the two text lines and the bar. Change both together, or
// the block is no longer centred and sizeHint is wrong.
double ConsumerRow::blockHeight() const {
  const double names = QFontMetricsF(nameFont()).height() + nameSpacing + QFontMetricsF(detailFont()).height();
  return names + blockSpacing + FootprintBar::height;
}

QSize ConsumerRow::sizeHint() const {
  // Three column gaps part the name, the badge and the two figures. With the default geometry and
  // a scale of 1 this is 20 + 26 + 10 + 120 + 112 + 52 + 112 + 24 = 476.
  const double width = 2 * horizontalPadding + geometry_.iconSize + iconSpacing + Style::scaled(idealNameWidth) +
                       geometry_.badgeWidth + geometry_.cpuWidth + geometry_.ramWidth + 3 * columnSpacing;
  const double height = 2 * verticalPadding + std::max(geometry_.iconSize, blockHeight());
  return {int(std::ceil(width)), int(std::ceil(height))};
}

QSize ConsumerRow::minimumSizeHint() const {
  // Only the name gives way: its room goes from 120 to 40, so 476 becomes 396 at a scale of 1.
  const QSize hint = sizeHint();
  return {hint.width() - int(Style::scaled(idealNameWidth - minimumNameWidth)), hint.height()};
}

// The figures and the badge are placed from the right edge leftwards and the name takes what is
// left. In a row 476 wide with default sizes, RAM starts at 354, CPU at 294 and the badge at 174,
// which leaves the name 174 - 8 - 46 = 120.
ConsumerRow::Parts ConsumerRow::parts() const {
  Parts parts;
  const double contentHeight = height() - 2 * verticalPadding;
  // The icon and the text block are each centred on this line, so whichever is shorter sits in the
  // middle of the taller.
  const double middle = verticalPadding + contentHeight / 2;
  parts.icon = QRectF(horizontalPadding, middle - geometry_.iconSize / 2, geometry_.iconSize, geometry_.iconSize);

  const double left = nameLeft(geometry_.iconSize);
  const double right = width() - horizontalPadding;
  const double top = middle - blockHeight() / 2;
  const QFontMetricsF name(nameFont());
  const double linesHeight = name.height() + nameSpacing + QFontMetricsF(detailFont()).height();
  parts.baseline = top + name.ascent();

  parts.ram = QRectF(right - geometry_.ramWidth, top, geometry_.ramWidth, linesHeight);
  parts.cpu = QRectF(parts.ram.left() - columnSpacing - geometry_.cpuWidth, top, geometry_.cpuWidth, linesHeight);
  parts.badge = QRectF(parts.cpu.left() - columnSpacing - geometry_.badgeWidth, top, geometry_.badgeWidth, linesHeight);
  // In a row too narrow for its columns the name's width stops at 0 instead of turning negative.
  parts.names = QRectF(left, top, std::max(0.0, parts.badge.left() - columnSpacing - left), linesHeight);
  parts.bar = QRectF(left, top + linesHeight + blockSpacing, std::max(0.0, right - left), FootprintBar::height);
  return parts;
}

// Covers the first line over the full width of the name column, not just the drawn letters.
QRectF ConsumerRow::nameRect() const {
  const Parts p = parts();
  return QRectF(p.names.left(), p.names.top(), p.names.width(), QFontMetricsF(nameFont()).height());
}

void ConsumerRow::refresh() {
  // The badge is set first, because the size and baseline asked for below belong to what it shows.
  badge_->setBadge(ProgramBadge::of(group_, overrides()));
  badge_->setToolTip(plainToolTip(badge_->badge().help()));
  setAccessibleName(spokenText(group_, overrides(), measuringCPU_));
  setAccessibleDescription(action_ ? QStringLiteral("Shows this program's details") : QString());
  const Parts p = parts();
  const QSize badgeSize = badge_->sizeHint();
  // Aligned on the name's baseline, at most as wide as its column.
  badge_->setGeometry(QRectF(p.badge.left(), p.baseline - badge_->baseline(),
                             std::min<double>(badgeSize.width(), p.badge.width()), badgeSize.height())
                          .toRect());
  bar_->setGeometry(p.bar.toRect());
  update();
}

void ConsumerRow::resizeEvent(QResizeEvent* event) {
  QAbstractButton::resizeEvent(event);
  // No layout manages the badge and the bar, so each new size has to place them again.
  refresh();
  if (isVisible()) emit widthChanged(width());
}

// A row's width counts once it is laid out on screen: one made and gone while the list was hidden
// has only the size every new widget starts with.
void ConsumerRow::showEvent(QShowEvent* event) {
  QAbstractButton::showEvent(event);
  emit widthChanged(width());
}

bool ConsumerRow::event(QEvent* event) {
  // Hover events go on to the base class after the flag is set. A tooltip event ends here.
  switch (event->type()) {
    case QEvent::HoverEnter:
      hovered_ = true;
      update();
      break;
    case QEvent::HoverLeave:
      hovered_ = false;
      update();
      break;
    case QEvent::ToolTip: {
      auto* help = static_cast<QHelpEvent*>(event);
      if (nameRect().contains(help->pos())) {
        // Given the name's rectangle, Qt hides the tooltip once the pointer leaves it.
        QToolTip::showText(help->globalPos(), plainToolTip(nameToolTip(group_, overrides())), this,
                           nameRect().toRect());
      } else {
        QToolTip::hideText();
        // An ignored tooltip event is offered to the parent widget, which may have a tooltip of
        // its own.
        event->ignore();
      }
      return true;
    }
    default: break;
  }
  return QAbstractButton::event(event);
}

void ConsumerRow::paintIcon(QPainter& painter, const QRectF& rect) {
  ProgramIcon::paint(painter, rect, group_, context_, palette());
}

void ConsumerRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const SurfaceLook look = RowSurface{radius, hovered_}.look(SurfaceEnvironment::of(*this, context_));
  const QRectF bounds = QRectF(rect());
  paintSurfaceFills(painter, bounds, radius, look);
  paintSurfaceStroke(painter, bounds, radius, look);

  const Parts p = parts();
  paintIcon(painter, p.icon);

  const QColor primary = Style::primaryText(palette());
  const QColor secondary = Style::secondaryText(palette());
  // Left to right even when the name is in a right-to-left script.
  painter.setLayoutDirection(Qt::LeftToRight);
  const QFontMetricsF nameMetrics(nameFont());
  painter.setFont(nameFont());
  painter.setPen(primary);
  // Drawn from a baseline point rather than into a rectangle, so that the name and the figures
  // share one line although their fonts differ in size.
  painter.drawText(QPointF(p.names.left(), p.baseline),
                   nameMetrics.elidedText(displayName(group_, overrides()), Qt::ElideRight, p.names.width()));
  const QFontMetricsF detailMetrics(detailFont());
  painter.setFont(detailFont());
  painter.setPen(secondary);
  painter.drawText(QPointF(p.names.left(), p.names.top() + nameMetrics.height() + nameSpacing + detailMetrics.ascent()),
                   detailMetrics.elidedText(detailLine(group_), Qt::ElideRight, p.names.width()));

  const QString cpu = cpuColumnText(group_);
  const QFontMetricsF cpuMetrics(cpuFont());
  painter.setFont(cpuFont());
  painter.setPen(group_.cpu ? primary : secondary);
  // A point has no alignment, so the text's own width is taken off the column's right edge to line
  // the figures up there.
  painter.drawText(QPointF(p.cpu.right() - cpuMetrics.horizontalAdvance(cpu), p.baseline), cpu);

  const bool measured = group_.footprint.has_value();
  // Shrunk first and elided after, with the metrics of the shrunken font, since fitted may stop
  // before the text fits.
  const QFont font = fitted(ramFont(measured), ramColumnText(group_), p.ram.width());
  const QFontMetricsF ramMetrics(font);
  const QString ram = ramMetrics.elidedText(ramColumnText(group_), Qt::ElideRight, p.ram.width());
  painter.setFont(font);
  painter.setPen(measured ? primary : secondary);
  painter.drawText(QPointF(p.ram.right() - ramMetrics.horizontalAdvance(ram), p.baseline), ram);

  if (action_ && hasFocus()) {
    // Moved in by half the line's width, with the radius cut from 10 to 9, so the outer edge of
    // the 2 wide line falls on the row's own rounded edge and is not clipped.
    paintFocusRing(painter, palette(),
                   bounds.adjusted(focusBorder / 2, focusBorder / 2, -focusBorder / 2, -focusBorder / 2),
                   radius - focusBorder / 2, focusBorder);
  }
}

}  // namespace tw
