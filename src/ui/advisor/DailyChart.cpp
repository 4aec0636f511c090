/*
 * Draws one report measure as stacked bars per day, with optional points, and lets the pointer
 * choose a day. Replacing the domain or the config re-evaluates the footnote and repaints. Bars,
 * hit testing and the rectangles given for each day all derive from `plotArea` and `xFor`, so they
 * stay aligned. The chosen day lives in a shared `DaySelection`: the chart writes to it on pointer
 * input and repaints on its change signal, wherever the change came from.
 */
#include "ui/advisor/DailyChart.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/advisor/DaySelection.h"
#include "ui/kit/KeyedViews.h"
#include "ui/kit/NiceNumber.h"
#include "ui/kit/Style.h"
#include "ui/kit/TextView.h"

namespace tw {
namespace {

// The axis ends 10% above the largest daily total: a total of 10 gives a top of 11.
constexpr double kHeadroom = 1.1;
// The share of the axis top under which an amount is too small to see: 0.22 for a top of 11.
constexpr double kMinimumShare = 0.02;
// The legend and the day labels at the default font size; they and the chart grow with it.
constexpr double kLegendHeight = 20;
constexpr double kFootnoteGap = 4;
constexpr double kXLabelHeight = 18;
const char kNoReadings[] = "No readings";

// Scales the alpha the colour already has instead of replacing it: 0.8 times 0.5 gives 0.4.
QColor withAlpha(QColor color, double alpha) {
  color.setAlphaF(static_cast<float>(color.alphaF() * alpha));
  return color;
}

}  // namespace

// The least value `yMax` can return, in the unit of the series. It keeps the axis top above zero
// when all days are empty, and heights are divided by that top.
double DailyChart::Unit::floor() const { return kind == Kind::data && data == Format::DataUnit::gigabytes ? 0.1 : 1; }

QString DailyChart::Unit::suffix() const {
  switch (kind) {
    case Kind::data: return data == Format::DataUnit::megabytes ? QStringLiteral("MB") : QStringLiteral("GB");
    case Kind::hours: return QStringLiteral("h");
    case Kind::percent: break;
  }
  return {};
}

DailyChart::DailyChart(ChartDomain domain, Config config, DaySelection& selection, QWidget* parent)
    : QWidget(parent),
      AccessibleDays(QAccessible::Chart),
      domain_(std::move(domain)),
      config_(std::move(config)),
      selection_(selection) {
  installAccessibleDays();
  // Move events then arrive without a pressed button, so hovering is enough to select a day.
  setMouseTracking(true);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Reads both the domain and the config, so it has to run after they are set.
  refreshFootnote();
  connect(&selection_, &DaySelection::changed, this, qOverload<>(&QWidget::update));
}

void DailyChart::setDomain(ChartDomain domain) {
  if (domain == domain_) return;
  domain_ = std::move(domain);
  refreshFootnote();
  update();
}

void DailyChart::setConfig(Config config) {
  config_ = std::move(config);
  refreshFootnote();
  update();
}

// The footnote shows while some bar is too small to see.
void DailyChart::refreshFootnote() {
  const bool shows = hasTinyValues();
  // Nothing to do when the footnote's presence already matches, which also avoids a needless
  // layout pass.
  if (shows == bool(footnote_)) return;
  if (!shows) {
    // The member is cleared as the view is handed over, so the size hint no longer counts it.
    retireView(std::exchange(footnote_, nullptr));
  } else {
    footnote_ = new TextView(
        QStringLiteral(" marks a nonzero amount too small to draw to scale; select the day for its exact value."),
        Style::TextStyle::caption, this);
    footnote_->setSymbol(QStringLiteral("triangle.fill"));
    footnote_->setTone(TextTone::secondary());
    footnote_->setWrapping(true);
    const int top = Style::scaled(chartHeight) + static_cast<int>(kFootnoteGap);
    // The chart may not have its final width yet, so the height is measured for at least 200, the
    // minimum width; `resizeEvent` measures again.
    footnote_->setGeometry(0, top, width(), footnote_->heightForWidth(std::max(width(), 200)));
    // A child created after its parent became visible stays hidden until shown explicitly.
    footnote_->show();
  }
  updateGeometry();
}

double DailyChart::sum(const HistoryReport::Day& day) const {
  double total = 0;
  for (const Series& series : config_.bars) {
    const std::optional<double> value = series.value(day);
    // A missing or non-finite value adds nothing, so one bad reading doesn't spoil the day's
    // total.
    if (value && std::isfinite(*value)) total += *value;
  }
  return total;
}

// Finds the largest stacked total over recorded days, starting from the unit's floor. In hours,
// totals of 0.4 and 2.5 give 2.5, while 0.4 alone gives 1. Points are not counted, so they don't
// stretch the axis.
double DailyChart::yMax() const {
  const double floor = config_.unit.floor();
  double largest = floor;
  for (const HistoryReport::Day& day : domain_.days) {
    if (!config_.isRecorded(day)) continue;
    const double total = sum(day);
    if (std::isfinite(total) && total > largest) largest = total;
  }
  return largest;
}

double DailyChart::yTop() const { return yMax() * kHeadroom; }

double DailyChart::drawnHeight(const HistoryReport::Day& day, const Series& series) const {
  const std::optional<double> value = series.value(day);
  if (!value || !std::isfinite(*value) || *value <= 0) return 0;
  const double threshold = kMinimumShare * yTop();
  // Data amounts are raised to a visible minimum: with a largest total of 100 the top is 110, so
  // 0.5 is drawn as 2.2. Hours are drawn to scale and marked through `isTiny` instead.
  if (config_.unit.kind == Unit::Kind::data && *value <= threshold) return threshold;
  return *value;
}

// Applies to hours only. With a largest total of 10 h the top is 11, so a recorded 0.1 h lies
// below 0.22 and gets a triangle, while zero gets none.
bool DailyChart::isTiny(const HistoryReport::Day& day, const Series& series) const {
  if (config_.unit.kind != Unit::Kind::hours || !config_.isRecorded(day)) return false;
  const std::optional<double> value = series.value(day);
  return value && std::isfinite(*value) && *value > 0 && *value < kMinimumShare * yTop();
}

bool DailyChart::hasTinyValues() const {
  for (const HistoryReport::Day& day : domain_.days) {
    for (const Series& series : config_.bars) {
      if (isTiny(day, series)) return true;
    }
  }
  return false;
}

std::vector<double> DailyChart::yMarks() const {
  // Percent values are fractions, so the axis runs from 0 to 1 whatever the data.
  if (config_.unit.kind == Unit::Kind::percent) return {0, 0.25, 0.5, 0.75, 1};
  const double top = yTop();
  const double step = niceNumber(top / 4);
  std::vector<double> marks;
  // A step of zero would keep the loop below from ending.
  if (!(step > 0)) return marks;
  // The small relative tolerance keeps a mark that should land on the top from being lost to
  // rounding.
  for (int i = 0; i * step <= top * (1 + 1e-9); ++i) marks.push_back(i * step);
  return marks;
}

QString DailyChart::axisLabel(double value) const {
  if (config_.unit.kind == Unit::Kind::percent) return Format::percent(value);
  if (!std::isfinite(value)) return {};
  const QLocale locale;
  // Rounding comes before the choice of digits, so 2.04 becomes 2.0 and is written without a
  // decimal, while 2.3 keeps one.
  const double tenths = std::round(value * 10) / 10;
  const int digits = tenths == std::floor(tenths) ? 0 : 1;
  return locale.toString(tenths, 'f', digits) + QLatin1Char(' ') + config_.unit.suffix();
}

QStringList DailyChart::seriesNames() const {
  QStringList names;
  for (const Series& series : config_.bars) names.append(series.name);
  if (config_.points) names.append(config_.points->name);
  // Names follow the order of the legend drawn by `paintLegend`; the two lists have to change
  // together.
  names.append(QString::fromLatin1(kNoReadings));
  return names;
}

QString DailyChart::dayName(const HistoryReport::Day& day) const {
  QString name = domain_.dates.weekday(day.interval.start);
  if (day.isPartial) name += QStringLiteral(", today so far");
  return name;
}

std::vector<DailyChart::DayText> DailyChart::dayTexts() const {
  std::vector<DayText> texts;
  texts.reserve(domain_.days.size());
  for (std::size_t i = 0; i < domain_.days.size(); ++i) texts.push_back(dayText(i));
  return texts;
}

DailyChart::DayText DailyChart::dayText(std::size_t index) const {
  const HistoryReport::Day& day = domain_.days[index];
  // An unrecorded day gets the fixed text and `describe` isn't called for it.
  return {dayName(day), config_.isRecorded(day) ? config_.describe(day) : QString::fromLatin1(kNoReadings)};
}

std::optional<QRectF> DailyChart::dayRect(std::size_t index) const {
  const std::optional<QRectF> plot = plotArea();
  if (!plot || index >= domain_.days.size()) return std::nullopt;
  return slot(domain_.days[index], *plot);
}

bool DailyChart::isDaySelected(std::size_t index) const {
  // `select` stores a day's exact start, which is why plain equality is enough.
  return index < domain_.days.size() && selection_.value() == domain_.days[index].interval.start;
}

double DailyChart::leftMargin() const {
  const QFontMetricsF metrics(Style::font(Style::TextStyle::caption2, *this));
  double widest = 0;
  for (const double mark : yMarks()) widest = std::max(widest, metrics.horizontalAdvance(axisLabel(mark)));
  // Of these 6 points, 4 are the gap `paintAxes` leaves between label and plot.
  return std::ceil(widest) + 6;
}

std::optional<QRectF> DailyChart::plotArea() const {
  if (domain_.days.empty()) return std::nullopt;
  const double left = leftMargin();
  // From the top down, the chart height is split into 6 points of margin, the plot, the day labels
  // and the legend. The width is held at 1 or more because `select` divides by it.
  return QRectF(left, 6, std::max(1.0, width() - left - 4),
                Style::scaled(chartHeight) - Style::scaled(kLegendHeight) - 6 - Style::scaled(kXLabelHeight));
}

double DailyChart::xFor(Date date, const QRectF& plot) const {
  // The argument matters only without days, when the span is empty and the result is the left
  // edge.
  const DateInterval span = domain_.xDomain(date);
  const double length = span.duration();
  if (!(length > 0)) return plot.left();
  // Positions follow elapsed time, not the day's index, so a 23-hour day gets a narrower slot than
  // a 24-hour one.
  return plot.left() + (date - span.start) / length * plot.width();
}

QRectF DailyChart::slot(const HistoryReport::Day& day, const QRectF& plot) const {
  const double left = xFor(day.interval.start, plot);
  return QRectF(left, plot.top(), xFor(day.interval.end, plot) - left, plot.height());
}

void DailyChart::select(double x) {
  const std::optional<QRectF> plot = plotArea();
  // Having a plot also means there is at least one day, which `front()` below relies on.
  if (!plot) return;
  const double offset = x - plot->left();
  if (offset < 0 || offset > plot->width()) return;
  const DateInterval span = domain_.xDomain(domain_.days.front().interval.start);
  // The inverse of `xFor`. With ten 24-hour days on a plot 500 wide, an offset of 125 is 2.5 days
  // in and falls on the third day.
  const Date date = span.start + offset / plot->width() * span.duration();
  const HistoryReport::Day* day = domain_.day(date);
  if (!day) return;
  selection_.set(day->interval.start, this);
}

QSize DailyChart::sizeHint() const { return QSize(600, minimumSizeHint().height()); }

QSize DailyChart::minimumSizeHint() const {
  int height = Style::scaled(chartHeight);
  if (footnote_) height += static_cast<int>(kFootnoteGap) + footnote_->heightForWidth(std::max(width(), 200));
  return QSize(200, height);
}

void DailyChart::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!footnote_) return;
  const int top = Style::scaled(chartHeight) + static_cast<int>(kFootnoteGap);
  // Wrapping depends on the width, so the height is measured anew and the layout told about it.
  footnote_->setGeometry(0, top, width(), footnote_->heightForWidth(width()));
  updateGeometry();
}

void DailyChart::mouseMoveEvent(QMouseEvent* event) { select(event->position().x()); }

void DailyChart::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) select(event->position().x());
}

void DailyChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const std::optional<QRectF> plot = plotArea();
  if (plot) {
    paintAxes(painter, *plot);
    paintPlot(painter, *plot);
  }
  // The legend is painted even when there are no days and so no plot.
  paintLegend(painter, QRectF(0, Style::scaled(chartHeight) - Style::scaled(kLegendHeight), width(),
                              Style::scaled(kLegendHeight)));
}

void DailyChart::paintAxes(QPainter& painter, const QRectF& plot) const {
  const QColor grid = Style::tertiaryText(palette());
  const QColor text = Style::secondaryText(palette());
  painter.setFont(Style::font(Style::TextStyle::caption2, *this));
  const QFontMetricsF metrics(painter.font());
  const bool percent = config_.unit.kind == Unit::Kind::percent;
  // Must match the top used in `paintPlot`, otherwise the marks would not agree with the bars.
  const double top = percent ? 1 : yTop();
  for (const double mark : yMarks()) {
    const double y = plot.bottom() - mark / top * plot.height();
    painter.setPen(QPen(grid, 0.5));
    painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    painter.setPen(text);
    const QString label = axisLabel(mark);
    painter.drawText(QRectF(0, y - metrics.height() / 2, plot.left() - 4, metrics.height()),
                     Qt::AlignRight | Qt::AlignVCenter, label);
  }
  const QRectF labels(plot.left(), plot.bottom() + 2, plot.width(), Style::scaled(kXLabelHeight) - 2);
  // Long domains get a line and a name at month starts and return before the daily marks, which
  // would crowd together.
  if (domain_.isLong()) {
    const QLocale locale = domain_.dates.locale;
    for (const Date start : domain_.monthStarts()) {
      const double x = xFor(start, plot);
      painter.setPen(QPen(grid, 0.5));
      painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
      const QDateTime local =
          QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(start.secondsSince1970 * 1000.0), domain_.dates.timeZone);
      painter.setPen(text);
      painter.drawText(QRectF(x + 2, labels.top(), Style::scaled(80.0), labels.height()), Qt::AlignLeft | Qt::AlignTop,
                       locale.monthName(local.date().month(), QLocale::ShortFormat));
    }
    return;
  }
  for (const Date boundary : domain_.dayBoundaries()) {
    const double x = xFor(boundary, plot);
    painter.setPen(QPen(grid, 0.5));
    painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    const QString label = domain_.label(boundary);
    // The closing boundary is an end, not a day's start, so it gets a line but no label. Past this
    // check the boundary is the start of a labelled day, which the lookup below needs.
    if (label.isEmpty()) continue;
    const HistoryReport::Day* day = domain_.day(boundary);
    const QRectF cell = slot(*day, plot);
    painter.setPen(text);
    painter.drawText(
        QRectF(cell.center().x() - Style::scaled(60.0), labels.top(), Style::scaled(120.0), labels.height()),
        Qt::AlignHCenter | Qt::AlignTop, label);
  }
}

void DailyChart::paintPlot(QPainter& painter, const QRectF& plot) const {
  const bool dark = Style::isDarkAppearance(palette());
  const bool percent = config_.unit.kind == Unit::Kind::percent;
  const double top = percent ? 1 : yTop();
  const bool longDomain = domain_.isLong();
  painter.save();
  // Keeps bars and points off the labels, with 1 point to spare above and below; `restore` at the
  // end lifts the clip.
  painter.setClipRect(plot.adjusted(0, -1, 0, 1));
  // Filled first so that the bars and points are drawn over the highlight.
  if (const std::optional<Date> selected = selection_.value()) {
    if (const HistoryReport::Day* day = domain_.day(*selected)) {
      painter.fillRect(slot(*day, plot), withAlpha(Style::color(Style::PaletteColor::accent).resolve(dark), 0.14));
    }
  }
  // The band's alpha factor is 0.175, or 0.075 in a long domain, where bands of neighbouring days
  // are many and narrow.
  const QColor band = withAlpha(Style::color(Style::NamedColor::gray).resolve(dark), 0.5 * (longDomain ? 0.15 : 0.35));
  const double barShare = longDomain ? 0.9 : 0.6;
  for (const HistoryReport::Day& day : domain_.days) {
    const QRectF cell = slot(day, plot);
    if (!config_.isRecorded(day)) {
      // An unrecorded day gets a band over its whole slot and no bars, which sets it apart from a
      // recorded day with zero.
      painter.fillRect(cell, band);
      continue;
    }
    const double barWidth = cell.width() * barShare;
    const double barLeft = cell.center().x() - barWidth / 2;
    // The running total is kept in value units, so each bar starts where the one before ended.
    // With a top of 8 and a plot 160 high, values 4 and 2 fill 0 to 80 and 80 to 120 above the
    // baseline.
    double stacked = 0;
    for (const Series& series : config_.bars) {
      const double height = drawnHeight(day, series);
      if (height <= 0) continue;
      const double y0 = plot.bottom() - stacked / top * plot.height();
      stacked += height;
      const double y1 = plot.bottom() - stacked / top * plot.height();
      painter.fillRect(QRectF(barLeft, y1, barWidth, y0 - y1), colorOf(series, dark));
    }
    // A second pass, so that no later bar of the stack covers a triangle.
    for (const Series& series : config_.bars) {
      if (!isTiny(day, series)) continue;
      // A triangle 6 points wide whose middle stands 7 points above the baseline.
      const QPointF centre(cell.center().x(), plot.bottom() - 7);
      QPainterPath triangle;
      triangle.moveTo(centre.x(), centre.y() - 3);
      triangle.lineTo(centre.x() + 3, centre.y() + 3);
      triangle.lineTo(centre.x() - 3, centre.y() + 3);
      triangle.closeSubpath();
      painter.fillPath(triangle, colorOf(series, dark));
    }
    if (config_.points) {
      const std::optional<double> value = config_.points->value(day);
      if (value && std::isfinite(*value)) {
        // Measured from the baseline, not from the top of the stack, though on the same scale as
        // the bars.
        const QPointF centre(cell.center().x(), plot.bottom() - *value / top * plot.height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(colorOf(*config_.points, dark));
        painter.drawEllipse(centre, 2.75, 2.75);
      }
    }
  }
  painter.restore();
}

QColor DailyChart::colorOf(const Series& series, bool dark) const {
  // A series without a colour takes the text colour, which stays readable as the palette changes.
  if (!series.color) return Style::primaryText(palette());
  return std::visit([dark](auto name) { return Style::color(name).resolve(dark); }, *series.color);
}

void DailyChart::paintLegend(QPainter& painter, const QRectF& area) const {
  const bool dark = Style::isDarkAppearance(palette());
  painter.setFont(Style::font(Style::TextStyle::caption2, *this));
  const QFontMetricsF metrics(painter.font());
  std::vector<std::pair<QString, QColor>> entries;
  for (const Series& series : config_.bars) entries.emplace_back(series.name, colorOf(series, dark));
  if (config_.points) entries.emplace_back(config_.points->name, colorOf(*config_.points, dark));
  entries.emplace_back(QString::fromLatin1(kNoReadings),
                       withAlpha(Style::color(Style::NamedColor::gray).resolve(dark), 0.5));
  // Starts at the plot's left edge, so the legend lines up with the bars rather than the axis
  // labels.
  double x = leftMargin();
  const double middle = area.center().y();
  // The dots grow with the names beside them.
  const double radius = Style::scaled(4.0);
  for (const auto& [name, color] : entries) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QPointF(x + radius, middle), radius, radius);
    x += 2 * radius + 4;
    painter.setPen(Style::secondaryText(palette()));
    const double advance = metrics.horizontalAdvance(name);
    painter.drawText(QRectF(x, area.top(), advance + 2, area.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
    // Entries run on in a single row, each 14 points after the measured end of the previous name.
    x += advance + 14;
  }
}

}  // namespace tw
