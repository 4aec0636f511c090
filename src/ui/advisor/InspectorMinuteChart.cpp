/*
 * Draws one day's minutes as a chart, with CPU averages as bars, a strip beneath them where CPU
 * was read, and a band above them where memory pressure was elevated. The constructor hands the
 * day and its minutes to an inner plot widget and adds a title, legend and caption around it. On
 * each paint the plot turns every minute's totals into marks and places them by time and value.
 * The selected minutes live in the chart itself, and the plot looks them up while painting, so
 * changing the selection only needs a repaint.
 */
#include "ui/advisor/InspectorMinuteChart.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "sampling/Format.h"
#include "ui/kit/Style.h"
#include "ui/kit/TextView.h"

namespace tw {
namespace {

// The pressure half of the busy-minute rule: enough known time, at least half of it elevated.
constexpr double kDecidingSeconds = 30;
// The axes hold labels: at the default font size, growing with it, as the whole chart does.
constexpr double kAxisWidth = 38;
constexpr double kTimeAxisHeight = 16;

// The plot and the legend both take their colours from these entries, so a swatch always matches
// its marks. The two CPU series share one green and differ only in opacity.
struct Series {
  const char* name;
  Style::NamedColor color;
  double opacity;
};
constexpr Series kCPUAverage{"CPU minute average", Style::NamedColor::green, 1};
constexpr Series kCPURead{"CPU read", Style::NamedColor::green, 0.35};
constexpr Series kPressure{"Elevated RAM pressure", Style::NamedColor::orange, 1};

QColor colorOf(const Series& series, bool dark) {
  QColor color = Style::color(series.color).resolve(dark);
  // Multiplies rather than replaces the alpha, so a palette colour that is already translucent
  // stays so: an alpha of 0.8 at opacity 0.35 gives 0.28.
  color.setAlphaF(float(color.alphaF() * series.opacity));
  return color;
}

// A series' swatch and name, as the legend lists them.
class LegendItem final : public QWidget {
 public:
  LegendItem(const Series& series, QWidget* parent) : QWidget(parent), series_(series) {
    auto* row = new QHBoxLayout(this);
    // Leaves room for the dot, which is painted and not part of the layout. With a 6 px dot the
    // margin is 12: the dot spans 2 to 8, and 4 px remain before the name.
    row->setContentsMargins(int(std::ceil(dotSide())) + 6, 0, 0, 0);
    row->setSpacing(4);
    auto* name = new TextView(QString::fromUtf8(series.name), Style::TextStyle::caption2, this);
    name->setTone(TextTone::secondary());
    row->addWidget(name);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colorOf(series_, Style::isDarkAppearance(palette())));
    const double side = dotSide();
    painter.drawEllipse(QRectF(2, (height() - side) / 2.0, side, side));
  }

 private:
  // The dot grows with the name beside it.
  static double dotSide() { return Style::scaled(6.0); }

  Series series_;
};

}  // namespace

// The day and minutes are fixed at construction; only the selection changes, and it is read
// through the chart reference.
class InspectorMinuteChart::Plot final : public QWidget {
 public:
  Plot(DateInterval day, std::vector<MinuteSummary> minutes, Format::ReportDates dates, InspectorMinuteChart& chart)
      : QWidget(&chart), day_(day), minutes_(std::move(minutes)), dates_(std::move(dates)), chart_(chart) {
    setFixedHeight(Style::scaled(chartHeight));
    setAccessibleName(QStringLiteral("CPU average and elevated RAM pressure for each recorded minute"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const bool dark = Style::isDarkAppearance(palette());
    const double axisWidth = Style::scaled(kAxisWidth);
    const double timeAxisHeight = Style::scaled(kTimeAxisHeight);
    const QRectF plot(axisWidth, 0, std::max(width() - axisWidth, 1.0), height() - timeAxisHeight);
    // The one-minute floor keeps the divisions below from dividing by zero when the day interval
    // is empty.
    const double duration = std::max(day_.duration(), 60.0);
    // Places a date by its share of the day's real length: on a 24-hour day, 06:00 falls a quarter
    // of the way across, while on a 23-hour day six hours take a little more.
    const auto xOf = [&](Date date) { return plot.left() + (date - day_.start) / duration * plot.width(); };
    // Values run from bottom to top of the scale, not from 0 to 1. The room outside 0 to 1 holds
    // the CPU strip and the pressure band.
    const auto yOf = [&](double value) { return plot.bottom() - (value - bottom) / (top - bottom) * plot.height(); };
    // Never thinner than one device pixel, so no minute disappears on a narrow plot.
    const double minuteWidth = std::max(plot.width() * 60 / duration, 1 / devicePixelRatioF());

    const QFont font = Style::font(Style::TextStyle::caption2, *this);
    painter.setFont(font);
    const QColor grid = Style::quaternaryText(palette());
    const QColor label = Style::secondaryText(palette());
    for (const double mark : {0.0, 0.5, 1.0}) {
      const double y = yOf(mark);
      painter.fillRect(QRectF(plot.left(), y, plot.width(), 1), grid);
      painter.setPen(label);
      painter.drawText(QRectF(0, y - timeAxisHeight / 2, axisWidth - 6, timeAxisHeight),
                       Qt::AlignRight | Qt::AlignVCenter, Format::percent(mark));
    }
    // Hour marks every three hours, or six on a narrow plot.
    const int stepHours = plot.width() >= Style::scaled(480.0) ? 3 : 6;
    for (int hour = 0; hour <= 24; hour += stepHours) {
      // Steps in elapsed hours from the day's start, not in clock hours. On a 23-hour day the mark
      // for hour 24 lies past the end, so the loop stops before it. The label is formatted from
      // the date itself, so it follows a clock change.
      const Date at = day_.start + hour * 3600.0;
      if (at > day_.end) break;
      const double x = xOf(at);
      painter.fillRect(QRectF(x, plot.top(), 1, plot.height()), grid);
      // The last line gets no label, because the text starts to the right of its line and on a
      // 24-hour day would run off the plot.
      if (hour == 24) continue;
      painter.setPen(label);
      painter.drawText(QRectF(x + 2, plot.bottom() + 2, Style::scaled(80.0), timeAxisHeight - 2),
                       Qt::AlignLeft | Qt::AlignVCenter, dates_.time(at));
    }

    // The band is painted before the minutes, so their marks stay on top of it. Its right edge is
    // the start of minute end, which makes end exclusive: first 600 and end 660 shade sixty
    // minutes.
    if (const auto& selection = chart_.selection()) {
      QColor band = Style::color(Style::PaletteColor::accent).resolve(dark);
      band.setAlphaF(0.16f);
      const double left = xOf(Date::fromMinute(selection->first));
      const double right = xOf(Date::fromMinute(selection->end));
      painter.fillRect(QRectF(left, plot.top(), std::max(right - left, 0.0), plot.height()), band);
    }

    const QColor read = colorOf(kCPURead, dark);
    const QColor average = colorOf(kCPUAverage, dark);
    const QColor pressure = colorOf(kPressure, dark);
    for (const MinuteSummary& minute : minutes_) {
      const Marks m = marks(minute.totals);
      const double x = xOf(Date::fromMinute(minute.minute));
      if (m.cpuRead) {
        // The strip starts 0.02 below the zero line, leaving a gap under the bars. It is drawn for
        // any minute with CPU time, even at 0%, which tells an idle minute from an unrecorded one.
        painter.fillRect(QRectF(x, yOf(-0.02), minuteWidth, yOf(bottom) - yOf(-0.02)), read);
        if (m.cpuAverage && *m.cpuAverage > 0) {
          // Averages above 1 are drawn as full bars, so they can't run into the pressure band.
          const double value = std::min(*m.cpuAverage, 1.0);
          painter.fillRect(QRectF(x, yOf(value), minuteWidth, yOf(0) - yOf(value)), average);
        }
      }
      // Independent of the CPU marks, so a minute without CPU readings can still show pressure.
      // The 0.02 gap above 1 keeps the band apart from a full bar.
      if (m.elevatedPressure) painter.fillRect(QRectF(x, yOf(top), minuteWidth, yOf(1.02) - yOf(top)), pressure);
    }
  }

 private:
  DateInterval day_;
  std::vector<MinuteSummary> minutes_;
  Format::ReportDates dates_;
  InspectorMinuteChart& chart_;
};

InspectorMinuteChart::Marks InspectorMinuteChart::marks(const UsageTotals& totals) {
  Marks result;
  // Without CPU time there is nothing to divide by, so the average stays unset instead of reading
  // as 0%. Any positive time is enough here, unlike for pressure: a weighted sum of 12 over 48
  // seconds gives 0.25.
  if (totals.cpu.seconds > 0) {
    result.cpuRead = true;
    result.cpuAverage = totals.cpu.weightedSum / totals.cpu.seconds;
  }
  const PressureDurations& pressure = totals.memory.pressure;
  const double known = pressure.known();
  // Compares twice the elevated time with the known time, so exactly half counts. With 40 known
  // seconds, 20 elevated pass and 19 don't; 20 known seconds fail even if all of them were
  // elevated.
  result.elevatedPressure = known >= kDecidingSeconds && 2 * pressure.elevated() >= known;
  return result;
}

InspectorMinuteChart::InspectorMinuteChart(DateInterval day, std::vector<MinuteSummary> minutes,
                                           Format::ReportDates dates, QWidget* parent)
    : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  column->addWidget(new TextView(QStringLiteral("CPU and RAM pressure by minute"), Style::TextStyle::headline, this));
  plot_ = new Plot(day, std::move(minutes), std::move(dates), *this);
  column->addWidget(plot_);
  auto* legend = new QHBoxLayout;
  legend->setSpacing(10);
  for (const Series& series : {kCPUAverage, kCPURead, kPressure}) legend->addWidget(new LegendItem(series, this));
  legend->addStretch(1);
  column->addLayout(legend);
  auto* caption = new TextView(
      QStringLiteral("Bars are minute averages. The light strip marks minutes with CPU readings, so a strip without a "
                     "bar is a known 0%; where there's no strip, no CPU reading was recorded."),
      Style::TextStyle::caption, this);
  caption->setTone(TextTone::secondary());
  caption->setWrapping(true);
  column->addWidget(caption);
}

void InspectorMinuteChart::setSelection(const std::optional<HistoryInspectionModel::MinuteRange>& selection) {
  // An unchanged selection returns early, since a repaint goes through every minute of the day
  // again.
  if (selection == selection_) return;
  selection_ = selection;
  plot_->update();
}

}  // namespace tw
