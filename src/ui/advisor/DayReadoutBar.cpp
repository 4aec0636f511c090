#include "ui/advisor/DayReadoutBar.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "analysis/DayReadout.h"
#include "ui/advisor/DaySelection.h"
#include "ui/advisor/Figures.h"
#include "ui/kit/AccessibleElement.h"
#include "ui/kit/KeyedViews.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/TextView.h"

namespace tw {
namespace {

QIcon symbolIcon(const QString& name, const QColor& color) {
  QPixmap pixmap(QSize(20, 20) * 2);
  pixmap.setDevicePixelRatio(2);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  Symbols::paint(painter, name, QRectF(5, 3, 10, 14), color);
  return QIcon(pixmap);
}

QString hintText() {
  return QStringLiteral(
      "Point at or click a day in any chart, or choose one here, for its exact values. The totals above don't "
      "change.");
}

}  // namespace

// The readout row: the hint, "No readings" or the day's lines at its top. While a day is chosen it is,
// at each width, as tall as the tallest readout of the bar's days, so stepping from day to day leaves
// the controls above it in place; with no day chosen it is what it shows. Its children are placed by
// hand, so its height for a width is its own, never the height of what it shows now.
class DayReadoutBar::ReadoutRow final : public QWidget {
 public:
  using Tallest = std::function<int(int width)>;

  ReadoutRow(Tallest tallest, QWidget* parent) : QWidget(parent), tallest_(std::move(tallest)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }

  // New days: every width is measured again.
  void forgetHeights() {
    reserved_.clear();
    updateGeometry();
  }
  void setReserving(bool reserving) {
    if (reserving_ == reserving) return;
    reserving_ = reserving;
    updateGeometry();
  }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override {
    int shown = 0;
    for (const QObject* child : children()) shown = std::max(shown, heightOf(child, width));
    if (!reserving_) return shown;
    // A window dragged wider keeps a handful of widths, not every one it passed.
    if (reserved_.size() > 16) reserved_.clear();
    auto found = reserved_.find(width);
    if (found == reserved_.end()) found = reserved_.emplace(width, tallest_(width)).first;
    return std::max(found->second, shown);
  }
  // Its layout gives it its height for its width; its least and preferred heights are what it needs
  // at any width, every line unwrapped, not its height at the 100 px a widget has before its first
  // layout, which would hold the window open that tall.
  QSize sizeHint() const override { return minimumSizeHint(); }
  QSize minimumSizeHint() const override { return {0, heightForWidth(QWIDGETSIZE_MAX)}; }

 protected:
  bool event(QEvent* event) override {
    // A child shown, hidden or given new text.
    if (event->type() == QEvent::LayoutRequest) {
      place();
      updateGeometry();
    }
    return QWidget::event(event);
  }
  void resizeEvent(QResizeEvent*) override { place(); }

 private:
  static int heightOf(const QObject* child, int width) {
    const auto* widget = qobject_cast<const QWidget*>(child);
    if (!widget || widget->isHidden()) return 0;
    const int height = widget->heightForWidth(width);
    return height >= 0 ? height : widget->sizeHint().height();
  }
  void place() {
    for (QObject* child : children()) {
      if (auto* widget = qobject_cast<QWidget*>(child)) widget->setGeometry(0, 0, width(), heightOf(widget, width()));
    }
  }

  Tallest tallest_;
  bool reserving_ = false;
  mutable std::map<int, int> reserved_;
};

DayReadoutBar::DayReadoutBar(std::vector<HistoryReport::Day> days, UsageTotals period, DaySelection& selection,
                             Format::ReportDates dates, Investigate onInvestigate, QWidget* parent)
    : QWidget(parent),
      days_(std::move(days)),
      period_(std::move(period)),
      selection_(selection),
      dates_(std::move(dates)),
      onInvestigate_(std::move(onInvestigate)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(28, 10, 28, 10);
  column->setSpacing(6);
  auto* controls = new QHBoxLayout;
  controls->setSpacing(8);
  auto* title = new TextView(QStringLiteral("Day"), Style::TextStyle::headline, this);
  controls->addWidget(title);

  const QColor glyph = Style::primaryText(palette());
  previous_ = new QToolButton(this);
  previous_->setIcon(symbolIcon(QStringLiteral("chevron.left"), glyph));
  previous_->setAccessibleName(QStringLiteral("Previous day"));
  previous_->setToolTip(QStringLiteral("Previous day (Ctrl+[)"));
  connect(previous_, &QToolButton::clicked, this, [this] { step(-1); });
  controls->addWidget(previous_);

  picker_ = new QComboBox(this);
  picker_->setAccessibleName(QStringLiteral("Day"));
  picker_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  picker_->addItem(QStringLiteral("Choose a day"));
  syncPicker();
  connect(picker_, &QComboBox::activated, this, [this](int index) {
    const QVariant value = picker_->itemData(index);
    selection_.set(value.isValid() ? std::optional<Date>(Date{value.toDouble()}) : std::nullopt, picker_);
  });
  controls->addWidget(picker_);

  next_ = new QToolButton(this);
  next_->setIcon(symbolIcon(QStringLiteral("chevron.right"), glyph));
  next_->setAccessibleName(QStringLiteral("Next day"));
  next_->setToolTip(QStringLiteral("Next day (Ctrl+])"));
  connect(next_, &QToolButton::clicked, this, [this] { step(1); });
  controls->addWidget(next_);
  controls->addStretch(1);

  investigate_ = new QPushButton(QStringLiteral("Investigate…"), this);
  connect(investigate_, &QPushButton::clicked, this, [this] {
    const std::optional<std::size_t> index = selectedIndex();
    if (index && onInvestigate_) onInvestigate_(days_[*index]);
  });
  controls->addWidget(investigate_);
  done_ = new QPushButton(QStringLiteral("Done"), this);
  done_->setAccessibleName(QStringLiteral("Close day details"));
  connect(done_, &QPushButton::clicked, this, [this] { selection_.set(std::nullopt); });
  controls->addWidget(done_);
  column->addLayout(controls);

  // The keys work anywhere in the window while the bar shows; a disabled button's key does nothing.
  previousKey_ = new QShortcut(QKeySequence(QStringLiteral("Ctrl+[")), this);
  previousKey_->setContext(Qt::WindowShortcut);
  connect(previousKey_, &QShortcut::activated, this, [this] {
    if (previous_->isEnabled()) step(-1);
  });
  nextKey_ = new QShortcut(QKeySequence(QStringLiteral("Ctrl+]")), this);
  nextKey_->setContext(Qt::WindowShortcut);
  connect(nextKey_, &QShortcut::activated, this, [this] {
    if (next_->isEnabled()) step(1);
  });

  // The controls stay where they are whichever day the readout below them shows: while a day is
  // chosen the row holds the room of every line of the days (a coverage line, a wrapped value).
  measuring_ = new QWidget(this);
  measuring_->hide();
  hideFromAccessibility(*measuring_);
  measuredHint_ = new TextView(hintText(), Style::TextStyle::callout, measuring_);
  measuredHint_->setWrapping(true);
  measuredGrid_ = new FigureGrid(Style::TextStyle::callout, measuring_, 12, 2);
  readout_ = new ReadoutRow([this](int width) { return tallestReadout(width); }, this);
  message_ = new TextView(QString(), Style::TextStyle::callout, readout_);
  message_->setTone(TextTone::secondary());
  message_->setWrapping(true);
  figures_ = new FigureGrid(Style::TextStyle::callout, readout_, 12, 2);
  // Heard once, as the readout's text: its lines are not heard again.
  makeOneAccessibleElement(*figures_);
  column->addWidget(readout_);

  connect(&selection_, &DaySelection::changed, this, &DayReadoutBar::refresh);
  collectTallestLines();
  refresh();
}

void DayReadoutBar::setDays(std::vector<HistoryReport::Day> days, UsageTotals period, Format::ReportDates dates) {
  if (days == days_ && period == period_ && dates == dates_) return;
  days_ = std::move(days);
  period_ = std::move(period);
  dates_ = std::move(dates);
  syncPicker();
  collectTallestLines();
  refresh();
}

// Every line any of the days shows, each with its longest value: the readout of no day is taller.
// Lengths are counted, not measured: a line's values differ in their figures, and measuring a year's
// would cost more than the page itself.
void DayReadoutBar::collectTallestLines() {
  tallestLines_.clear();
  for (const HistoryReport::Day& day : days_) {
    const DayReadout readout(day, dates_, period_);
    auto place = tallestLines_.begin();
    for (const DayReadout::Line& line : readout.lines) {
      const auto found = std::find_if(tallestLines_.begin(), tallestLines_.end(),
                                      [&line](const Figure& figure) { return figure.label == line.label; });
      if (found == tallestLines_.end()) {
        // A line no earlier day had takes its place after the line before it.
        place = tallestLines_.insert(place, {line.label, line.value}) + 1;
        continue;
      }
      if (line.value.size() > found->value.size()) found->value = line.value;
      place = found + 1;
    }
  }
  measuredGrid_->setFigures(tallestLines_);
  readout_->forgetHeights();
}

int DayReadoutBar::tallestReadout(int width) const {
  const int hint = measuredHint_->heightForWidth(width);
  if (tallestLines_.empty()) return hint;
  return std::max(hint, measuredGrid_->layout()->totalHeightForWidth(width));
}

// The picker's entries after "Choose a day", newest first, kept by day: an entry that stays keeps
// its place in an open list and only changes its title.
void DayReadoutBar::syncPicker() {
  int index = 1;
  for (auto day = days_.rbegin(); day != days_.rend(); ++day, ++index) {
    const double start = day->interval.start.secondsSince1970;
    const QString title = entryTitle(*day);
    // Entries of days that are gone before this one go first.
    int found = -1;
    for (int i = index; i < picker_->count(); ++i) {
      if (picker_->itemData(i).toDouble() == start) {
        found = i;
        break;
      }
    }
    if (found < 0) {
      picker_->insertItem(index, title, start);
      continue;
    }
    while (found > index) picker_->removeItem(--found);
    if (picker_->itemText(index) != title) picker_->setItemText(index, title);
  }
  while (picker_->count() > index) picker_->removeItem(picker_->count() - 1);
}

std::optional<std::size_t> DayReadoutBar::selectedIndex() const {
  const std::optional<Date> selected = selection_.value();
  if (!selected) return std::nullopt;
  for (std::size_t i = 0; i < days_.size(); ++i) {
    if (days_[i].interval.start == *selected) return i;
  }
  return std::nullopt;
}

void DayReadoutBar::step(int by) {
  if (days_.empty()) return;
  const auto last = static_cast<long>(days_.size()) - 1;
  const std::optional<std::size_t> index = selectedIndex();
  long target = 0;
  if (!index) {
    target = by < 0 ? last : 0;
  } else {
    target = static_cast<long>(*index) + by;
  }
  target = std::clamp(target, 0L, last);
  // Ctrl+[ and Ctrl+] choose as their arrows do.
  selection_.set(days_[static_cast<std::size_t>(target)].interval.start, by < 0 ? previous_ : next_);
}

QString DayReadoutBar::entryTitle(const HistoryReport::Day& day) const {
  QString title = dates_.weekday(day.interval.start);
  if (day.isPartial) title += QStringLiteral(" (today, so far)");
  if (!(day.totals.observedSeconds > 0)) title += QStringLiteral(" – no readings");
  return title;
}

QString DayReadoutBar::readoutText() const { return readoutText_; }

void DayReadoutBar::refresh() {
  const std::optional<std::size_t> index = selectedIndex();
  const std::size_t count = days_.size();
  previous_->setEnabled((index ? *index : count) != 0);
  next_->setEnabled(!(index && *index + 1 >= count));
  const int current = index ? static_cast<int>(count - *index) : 0;
  if (picker_->currentIndex() != current) picker_->setCurrentIndex(current);
  const bool recorded = index && days_[*index].totals.observedSeconds > 0;
  const bool investigates = onInvestigate_ && recorded;
  const bool chosen = selection_.value().has_value();
  // The keyboard on a button that goes now (Done pressed, the day dropped) goes back to what chose the
  // day; hidden with it, Qt would hand it on to the page's next stop, its top, and scroll there.
  const QWidget* focused = window()->focusWidget();
  if ((focused == investigate_ && !investigates) || (focused == done_ && !chosen)) giveKeyboardBack();
  investigate_->setVisible(investigates);
  if (index) {
    setToolTipIfChanged(*investigate_,
                        days_[*index].isSummarized
                            ? QStringLiteral("This day is kept as a daily summary; minute detail is no longer "
                                             "available.")
                            : QStringLiteral("Minute detail, recorded busy periods and the apps recorded in a "
                                             "chosen interval."));
  }
  done_->setVisible(chosen);
  readout_->setReserving(index.has_value());
  fillReadout();
}

// To what chose the day while it is shown and in sight, so the page stays where it is; else to the
// picker, where another day is chosen.
void DayReadoutBar::giveKeyboardBack() {
  QWidget* opener = selection_.opener();
  const bool inSight = opener && opener != investigate_ && opener != done_ && opener->window() == window() &&
                       opener->isVisible() && opener->isEnabled() && !opener->visibleRegion().isEmpty();
  (inSight ? opener : picker_)->setFocus(Qt::OtherFocusReason);
}

// The hint, "No readings" or the day's figures, changed in place.
void DayReadoutBar::fillReadout() {
  const std::optional<std::size_t> index = selectedIndex();
  std::optional<DayReadout> readout;
  if (index) readout.emplace(days_[*index], dates_, period_);
  Figures lines;
  if (!index) {
    readoutText_ = hintText();
  } else if (!readout->isRecorded) {
    readoutText_ = QStringLiteral("No readings");
  } else {
    readoutText_ = readout->accessibilityText();
    for (const DayReadout::Line& line : readout->lines) lines.push_back({line.label, line.value});
  }
  // The lines, when they show, are the one element that speaks the readout.
  message_->setText(lines.empty() ? readoutText_ : QString());
  message_->setVisible(lines.empty());
  figures_->setFigures(lines);
  setAccessibleNameIfChanged(*figures_, lines.empty() ? QString() : readoutText_);
}

void DayReadoutBar::paintEvent(QPaintEvent*) {
  // A flat bar with a divider along its top edge.
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  painter.fillRect(QRectF(0, 0, width(), 1), Style::tertiaryText(palette()));
}

}  // namespace tw
