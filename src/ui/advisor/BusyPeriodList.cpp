/*
 * Lists a loaded day's busy periods and, below them, its busiest single minutes, as buttons that
 * select their minutes in the model. The constructor builds all rows and notes once from the day
 * and the date format it is given, so another day or format needs a new list. The static functions
 * word the rows and notes and convert a minute to a range. Each row's click handler holds its own
 * copy of its range, so it doesn't depend on the day passed in.
 */
#include "ui/advisor/BusyPeriodList.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "sampling/Format.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/Glyphs.h"
#include "ui/kit/Popover.h"
#include "ui/kit/Style.h"
#include "ui/kit/TextView.h"

namespace tw {
namespace {

// Width of the rule text's popover before Style::scaled adapts it.
constexpr int kRuleWidth = 360;
const QString kSeparator = QStringLiteral(" · ");

QString minutes(int count) {
  return count == 1 ? QStringLiteral("1 minute") : QString::number(count) + QStringLiteral(" minutes");
}

// A borderless row button whose text wraps within the row, leading-aligned, in the link colour.
class RowButton final : public QAbstractButton {
 public:
  RowButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setAccessibleName(text);
    setAccessibleDescription(QStringLiteral("Shows the readings and apps for these minutes"));
    setFont(Style::font(Style::TextStyle::callout, *this));
    setCursor(Qt::PointingHandCursor);
    // Takes focus by Tab but not by a click, so clicking a row leaves the keyboard focus where it
    // was.
    setFocusPolicy(Qt::TabFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override {
    // The rectangle is far taller than a row needs, so only the width limits the text; a width of
    // 0 or less is measured as 1. Font and wrap flag must match those in paintEvent, or the drawn
    // text could need more height than the row has. A height of 32.4 becomes 33.
    const QRectF bounds =
        QFontMetricsF(font()).boundingRect(QRectF(0, 0, std::max(width, 1), 10'000), Qt::TextWordWrap, text());
    return int(std::ceil(bounds.height()));
  }
  QSize sizeHint() const override { return {400, heightForWidth(400)}; }
  QSize minimumSizeHint() const override { return {100, heightForWidth(100)}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QColor color = Style::color(Style::NamedColor::blue).resolve(Style::isDarkAppearance(palette()));
    if (isDown()) color.setAlphaF(0.6f);
    painter.setPen(color);
    painter.setFont(font());
    painter.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text());
    if (hasFocus()) paintFocusRing(painter, palette(), QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3);
  }
};

QWidget* ruleContent() {
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(14, 14, 14, 14);
  auto* text = new TextView(BusyPeriods::ruleText(), Style::TextStyle::callout, content);
  text->setWrapping(true);
  layout->addWidget(text);
  // The wrapped text's height depends on its width, so the width is settled first and the height
  // computed from it.
  const int width = Style::scaled(kRuleWidth);
  content->setFixedSize(width, layout->totalHeightForWidth(width));
  return content;
}

}  // namespace

// The span's end is exclusive, so the second time is the moment its last minute finishes: first
// 600 and end 603 cover three minutes, and the text runs to the start of minute 603. The time and
// the recorded duration are always given; the other parts appear only when they apply.
QString BusyPeriodList::periodText(const BusyPeriods::Span& span, const Format::ReportDates& dates) {
  QStringList parts;
  parts << dates.time(Date::fromMinute(span.first)) + QStringLiteral(" – ") + dates.time(Date::fromMinute(span.end));
  parts << Format::duration(span.recordedSeconds) + QStringLiteral(" recorded");
  if (span.cpuMinutes > 0) {
    // The 0.9 is wording only. The count comes from the span, so this figure has to agree with the
    // rule that BusyPeriods applies.
    QString cpu = QStringLiteral("CPU minute average ≥") + Format::percent(0.9) + QStringLiteral(" in ") +
                  minutes(span.cpuMinutes);
    if (span.peakCPU) cpu += QStringLiteral(", highest ") + Format::percent(*span.peakCPU);
    parts << cpu;
  }
  if (span.pressureMinutes > 0) parts << QStringLiteral("elevated RAM pressure in ") + minutes(span.pressureMinutes);
  if (span.end - span.first == 1) parts << QStringLiteral("one minute only");
  return parts.join(kSeparator);
}

// With no undecided minutes the first sentence stands alone; one and several differ in their
// grammar.
QString BusyPeriodList::noPeriodsText(int undecided) {
  QString text = QStringLiteral("No recorded minute met the busy-period rule this day.");
  if (undecided == 1) {
    text += QStringLiteral(" 1 minute had high readings but less than 30 s of them, so it doesn't count (see ?).");
  } else if (undecided > 1) {
    text += QStringLiteral(" ") + QString::number(undecided) +
            QStringLiteral(" minutes had high readings but less than 30 s of them, so they don't count (see ?).");
  }
  return text;
}

// An empty result means that every period has its row. The early return also keeps the unsigned
// subtraction from wrapping below zero. Three spans beyond maxRows give "3 more periods".
std::optional<QString> BusyPeriodList::overflowText(std::size_t spans) {
  if (spans <= maxRows) return std::nullopt;
  const std::size_t more = spans - maxRows;
  // The singular is ours; the plural is the line as it stands.
  return more == 1 ? QStringLiteral("1 more period; choose a time range below to see it.")
                   : QString::number(more) + QStringLiteral(" more periods; choose a time range below to see them.");
}

QString BusyPeriodList::busiestText(const LoadMinute& minute, const Format::ReportDates& dates) {
  return dates.time(minute.start) + QStringLiteral(" · CPU ") + Format::percent(minute.mean) +
         QStringLiteral(" · a single minute, not a sustained period");
}

// Gives exactly one minute in the half-open form that select is called with: a start at 7,230 s is
// minute 120.5, so the range is {120, 121}.
HistoryInspectionModel::MinuteRange BusyPeriodList::busiestRange(const LoadMinute& minute) {
  const auto first = std::int64_t(std::floor(minute.start.secondsSince1970 / 60));
  return {first, first + 1};
}

BusyPeriodList::BusyPeriodList(const InspectedDay& day, HistoryInspectionModel& model, Format::ReportDates dates,
                               QWidget* parent)
    : QWidget(parent), model_(model) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);

  auto* header = new QHBoxLayout;
  header->setSpacing(6);
  header->addWidget(new TextView(QStringLiteral("Recorded busy periods"), Style::TextStyle::headline, this));
  ruleButton_ = new SymbolButton(QStringLiteral("questionmark.circle"), QSize(16, 16), QSizeF(12, 12),
                                 TextTone::secondary(), this);
  ruleButton_->setToolTip(QStringLiteral("How busy periods are found"));
  ruleButton_->setAccessibleName(QStringLiteral("How busy periods are found"));
  header->addWidget(ruleButton_, 0, Qt::AlignVCenter);
  header->addStretch(1);
  column->addLayout(header);
  rulePopover_ = new Popover(ruleContent(), QStringLiteral("How busy periods are found"), this);
  connect(ruleButton_, &SymbolButton::clicked, this, [this] { setShowsRule(!showsRule_); });
  // The popover can also close without setShowsRule. If the flag stayed set, the next click on the
  // button would try to hide it instead of showing it.
  connect(rulePopover_, &Popover::closed, this, [this] { showsRule_ = false; });

  const std::vector<BusyPeriods::Span> spans = BusyPeriods::spans(day.minutes);
  for (std::size_t i = 0; i < std::min(spans.size(), maxRows); ++i) {
    // A copy, because the click handler outlives the vector, which ends with the constructor.
    const BusyPeriods::Span span = spans[i];
    auto* row = new RowButton(periodText(span, dates), this);
    connect(row, &QAbstractButton::clicked, this, [this, span] { model_.select(span.first, span.end); });
    column->addWidget(row);
    periodRows_.push_back(row);
  }
  // At most one of the two notes appears: overflow means that there are periods, the other text
  // that there are none. When all periods fit in the rows, note_ isn't set.
  if (const std::optional<QString> overflow = overflowText(spans.size())) {
    note_ = *overflow;
    auto* line = new TextView(note_, Style::TextStyle::caption, this);
    line->setTone(TextTone::secondary());
    column->addWidget(line);
  } else if (spans.empty()) {
    note_ = noPeriodsText(BusyPeriods::undecidedMinutes(day.minutes));
    auto* text = new TextView(note_, Style::TextStyle::callout, this);
    text->setTone(TextTone::secondary());
    text->setWrapping(true);
    column->addWidget(text);
  }

  // Built whether or not the day had a busy period; the heading is left out when there is no such
  // minute.
  const std::vector<LoadMinute> busiest = BusyPeriods::busiestCPUMinutes(day.minutes, busiestLimit);
  if (!busiest.empty()) {
    column->addSpacing(4);
    auto* title = new TextView(QStringLiteral("Busiest recorded minutes"), Style::TextStyle::subheadline, this);
    title->setWeight(QFont::DemiBold);
    column->addWidget(title);
    for (const LoadMinute& minute : busiest) {
      const HistoryInspectionModel::MinuteRange range = busiestRange(minute);
      auto* row = new RowButton(busiestText(minute, dates), this);
      connect(row, &QAbstractButton::clicked, this, [this, range] { model_.select(range.first, range.end); });
      column->addWidget(row);
      busiestRows_.push_back(row);
    }
  }
}

// The flag changes before the popover does, so a closed signal caused by hide only sets it to
// false again. A call that asks for the current state does nothing.
void BusyPeriodList::setShowsRule(bool shows) {
  if (shows == showsRule_) return;
  showsRule_ = shows;
  if (shows) {
    // Passed on at each opening, so the popover picks up a palette that changed since the last
    // time.
    rulePopover_->setPalette(palette());
    rulePopover_->showBelow(*ruleButton_);
  } else {
    rulePopover_->hide();
  }
}

}  // namespace tw
