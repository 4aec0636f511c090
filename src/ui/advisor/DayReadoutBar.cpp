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

#include "analysis/DayReadout.h"
#include "ui/advisor/DaySelection.h"
#include "ui/advisor/Figures.h"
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

}  // namespace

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
    selection_.set(value.isValid() ? std::optional<Date>(Date{value.toDouble()}) : std::nullopt);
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

  message_ = new TextView(QString(), Style::TextStyle::callout, this);
  message_->setTone(TextTone::secondary());
  message_->setWrapping(true);
  column->addWidget(message_);
  figures_ = new FigureGrid(Style::TextStyle::callout, this, 12, 2);
  column->addWidget(figures_);

  connect(&selection_, &DaySelection::changed, this, &DayReadoutBar::refresh);
  refresh();
}

void DayReadoutBar::setDays(std::vector<HistoryReport::Day> days, UsageTotals period, Format::ReportDates dates) {
  if (days == days_ && period == period_ && dates == dates_) return;
  days_ = std::move(days);
  period_ = std::move(period);
  dates_ = std::move(dates);
  syncPicker();
  refresh();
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
  selection_.set(days_[static_cast<std::size_t>(target)].interval.start);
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
  investigate_->setVisible(onInvestigate_ && recorded);
  if (index) {
    setToolTipIfChanged(*investigate_,
                        days_[*index].isSummarized
                            ? QStringLiteral("This day is kept as a daily summary; minute detail is no longer "
                                             "available.")
                            : QStringLiteral("Minute detail, recorded busy periods and the apps recorded in a "
                                             "chosen interval."));
  }
  done_->setVisible(selection_.value().has_value());
  fillReadout();
}

// The hint, "No readings" or the day's figures, changed in place.
void DayReadoutBar::fillReadout() {
  const std::optional<std::size_t> index = selectedIndex();
  std::optional<DayReadout> readout;
  if (index) readout.emplace(days_[*index], dates_, period_);
  Figures lines;
  if (!index) {
    readoutText_ = QStringLiteral(
        "Point at or click a day in any chart, or choose one here, for its exact values. The totals above don't "
        "change.");
  } else if (!readout->isRecorded) {
    readoutText_ = QStringLiteral("No readings");
  } else {
    readoutText_ = readout->accessibilityText();
    for (const DayReadout::Line& line : readout->lines) lines.push_back({line.label, line.value});
  }
  message_->setText(readoutText_);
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
