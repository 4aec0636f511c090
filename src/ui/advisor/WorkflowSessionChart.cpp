/*
 * Draws a workflow's sessions as vertical lines, placed by start time, as tall as their length in
 * minutes and coloured by their share of elevated memory pressure. The static functions decide
 * tones, ticks and label formats from the sessions alone, and painting only maps their results to
 * pixels. Minute ticks come first because their labels set the width left for the plot, then the
 * date axis, and the sessions last so that they lie over the grid. The sessions are fixed at
 * construction, so the accessible name is set once.
 */
#include "ui/advisor/WorkflowSessionChart.h"

#include <QDateTime>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "sampling/Format.h"
#include "ui/kit/AccessibleElement.h"
#include "ui/kit/NiceNumber.h"
#include "ui/kit/Style.h"

namespace tw {
namespace {

constexpr double kHour = 3600;
constexpr double kDay = 86400;
// The date labels' row, growing with the font as the chart does.
int labelHeight() { return Style::scaled(16); }

// Measured between starts, not to the end of the last session: starts at 10:00 and 14:00 give
// 14400 s. The order of the sessions doesn't matter, but `minmax` needs at least one, hence the
// early return.
double span(const std::vector<WorkflowReport::Session>& sessions) {
  if (sessions.empty()) return 0;
  const auto [first, last] = std::ranges::minmax(sessions, {}, &WorkflowReport::Session::start);
  return last.start.secondsSince1970 - first.start.secondsSince1970;
}

}  // namespace

// The order of the tests matters: unknown pressure leaves first, before the division. Of 60 known
// minutes, 3 elevated reach 0.05 and give red, 2 give orange and none gives green.
WorkflowSessionChart::Tone WorkflowSessionChart::sessionTone(const WorkflowReport::Session& session) {
  if (session.known <= 0) return {Style::NamedColor::gray, 0.5};
  if (session.elevated / session.known >= 0.05) return {Style::NamedColor::red};
  if (session.elevated > 0) return {Style::NamedColor::orange};
  return {Style::NamedColor::green, 0.8};
}

// Hours alone would be ambiguous over several days, and a day alone would repeat within one. Both
// limits are strict: exactly 6 hours or exactly 3 days still show day and hour.
WorkflowSessionChart::DateFormat WorkflowSessionChart::axisDateFormat(
    const std::vector<WorkflowReport::Session>& sessions) {
  const double seconds = span(sessions);
  if (seconds < 6 * kHour) return DateFormat::hourMinute;
  if (seconds > 3 * kDay) return DateFormat::dayMonth;
  return DateFormat::dayMonthHour;
}

QString WorkflowSessionChart::dateLabel(Date date, DateFormat format, const Format::ReportDates& dates) {
  switch (format) {
    case DateFormat::hourMinute: return dates.time(date);
    case DateFormat::dayMonth: return dates.numericDay(date);
    case DateFormat::dayMonthHour: return dates.numericDayAndHour(date);
  }
  return {};
}

std::optional<QString> WorkflowSessionChart::minutesLabel(double minutes) {
  // Only whole minutes get a label, so a tick at 2.5 keeps its line without text.
  if (!std::isfinite(minutes) || minutes != std::round(minutes)) return std::nullopt;
  return Format::duration(minutes * 60);
}

std::vector<double> WorkflowSessionChart::minuteTicks(const std::vector<WorkflowReport::Session>& sessions) {
  // Starting from 1 keeps the top tick above zero, which the painting divides by.
  int longest = 1;
  for (const WorkflowReport::Session& session : sessions) longest = std::max(longest, session.minutes);
  const double step = std::max(1.0, niceMinutes(longest / 3.0));
  std::vector<double> ticks;
  // Running to one step past the longest session puts the last tick at or above it, so no line
  // leaves the plot. With a longest of 25 and a step of 10 the ticks are 0, 10, 20 and 30. The
  // step's minimum of 1 keeps the loop finite.
  for (double value = 0; value < longest + step; value += step) ticks.push_back(value);
  return ticks;
}

std::vector<Date> WorkflowSessionChart::dateTicks(const std::vector<WorkflowReport::Session>& sessions,
                                                  const Format::ReportDates& dates) {
  if (sessions.empty()) return {};
  const auto [first, last] = std::ranges::minmax(sessions, {}, &WorkflowReport::Session::start);
  // About four round clock times or days, counted from the first start's midnight.
  const double step = std::max(1.0, niceMinutes(span(sessions) / 4 / 60)) * 60;
  // Taken in the report's time zone, so that ticks fall on its clock times. `startOfDay` also
  // copes with days on which midnight is skipped.
  const QDateTime midnight = QDateTime::fromSecsSinceEpoch(qint64(first.start.secondsSince1970), dates.timeZone)
                                 .date()
                                 .startOfDay(dates.timeZone);
  std::vector<Date> ticks;
  for (double at = double(midnight.toSecsSinceEpoch()); at <= last.start.secondsSince1970; at += step) {
    // Counting begins at midnight, before the first session, so earlier ticks are dropped. With
    // starts from 9:30 to 17:30 and a step of two hours, 10:00 is the first tick and 16:00 the
    // last.
    if (at >= first.start.secondsSince1970) ticks.push_back(Date{at});
  }
  return ticks;
}

QString WorkflowSessionChart::accessibleLabel(const std::vector<WorkflowReport::Session>& sessions) {
  // Any elevated time counts here, however short, unlike the tone, which sets 5% apart.
  const auto elevated = std::ranges::count_if(sessions, [](const auto& session) { return session.elevated > 0; });
  const QString count = sessions.size() == 1 ? QStringLiteral("1 session")
                                             : QString::number(sessions.size()) + QStringLiteral(" sessions");
  return count + QStringLiteral(" over time, ") + QString::number(elevated) +
         QStringLiteral(" with elevated memory pressure");
}

WorkflowSessionChart::WorkflowSessionChart(std::vector<WorkflowReport::Session> sessions, Format::ReportDates dates,
                                           QWidget* parent)
    : QWidget(parent), sessions_(std::move(sessions)), dates_(std::move(dates)) {
  setFixedHeight(Style::scaled(chartHeight));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  makeOneAccessibleElement(*this, QAccessible::Graphic);
  setAccessibleName(accessibleLabel(sessions_));
}

void WorkflowSessionChart::paintEvent(QPaintEvent*) {
  if (sessions_.empty()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setFont(Style::font(Style::TextStyle::caption2, *this));
  const bool dark = Style::isDarkAppearance(palette());
  const QColor grid = Style::quaternaryText(palette());
  const QColor label = Style::secondaryText(palette());
  const std::vector<double> minutes = minuteTicks(sessions_);
  // The leading axis is as wide as its widest label.
  double axisWidth = 0;
  for (const double value : minutes) {
    axisWidth =
        std::max(axisWidth, double(painter.fontMetrics().horizontalAdvance(minutesLabel(value).value_or(QString()))));
  }
  // A gap between the labels and the plot; the label rectangles below take the same 6 off again.
  axisWidth += 6;
  // The 8 pixels above leave room for the upper half of the top label, which is 16 high and
  // centred on its line.
  const QRectF plot(axisWidth, 8, width() - axisWidth, height() - 8 - labelHeight());

  const double top = minutes.back();
  auto yOf = [&](double value) { return plot.bottom() - plot.height() * value / top; };
  for (const double value : minutes) {
    painter.setPen(grid);
    painter.drawLine(QPointF(plot.left(), yOf(value)), QPointF(plot.right(), yOf(value)));
    if (const std::optional<QString> text = minutesLabel(value)) {
      painter.setPen(label);
      painter.drawText(QRectF(0, yOf(value) - 8, axisWidth - 6, 16), Qt::AlignRight | Qt::AlignVCenter, *text);
    }
  }

  const auto [first, last] = std::ranges::minmax(sessions_, {}, &WorkflowReport::Session::start);
  const double from = first.start.secondsSince1970;
  // At least a second, so that sessions sharing one start don't divide by zero; they all land on
  // the left inset.
  const double length = std::max(1.0, last.start.secondsSince1970 - from);
  // The inset on both sides keeps the first and last session lines, with their round caps, off the
  // plot's edges.
  const double inner = plot.width() - 2 * padding;
  auto xOf = [&](Date date) { return plot.left() + padding + inner * (date.secondsSince1970 - from) / length; };
  const DateFormat format = axisDateFormat(sessions_);
  // Far enough left that the first label always passes the overlap test.
  double labelEnd = -1e9;
  for (const Date tick : dateTicks(sessions_, dates_)) {
    const double x = xOf(tick);
    painter.setPen(grid);
    painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    // Labels that would overlap the one before are left out.
    const QString text = dateLabel(tick, format, dates_);
    const double textWidth = painter.fontMetrics().horizontalAdvance(text);
    // Labels near the edges are pushed inwards to stay within the widget, so the overlap test uses
    // this moved position, not the tick's. After a label ending at 100, the next must start at 106
    // or later. The grid line is already drawn by then and stays even without its label.
    const double left = std::clamp(x - textWidth / 2, 0.0, width() - textWidth);
    if (left < labelEnd + 6) continue;
    painter.setPen(label);
    painter.drawText(QRectF(left, plot.bottom() + 2, textWidth, labelHeight() - 2), Qt::AlignCenter, text);
    labelEnd = left + textWidth;
  }

  for (const WorkflowReport::Session& session : sessions_) {
    const Tone tone = sessionTone(session);
    QColor color = Style::color(tone.color).resolve(dark);
    color.setAlphaF(float(color.alphaF() * tone.opacity));
    painter.setPen(QPen(color, ruleWidth, Qt::SolidLine, Qt::RoundCap));
    // The line marks the start only; a session's length shows in its height, not along the time
    // axis.
    const double x = xOf(session.start);
    painter.drawLine(QPointF(x, yOf(0)), QPointF(x, yOf(session.minutes)));
  }
}

}  // namespace tw
