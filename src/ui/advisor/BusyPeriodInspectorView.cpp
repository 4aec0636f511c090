/*
 * Shows one recorded day and keeps it in step with the inspection model, whose signals drive it. A
 * changed day goes through dayChanged, which sets the chooser's range, may select an opening
 * period and then calls refresh; loading and error changes go straight to refresh. That updates
 * the subtitle and the error line, and calls rebuildContent only if the kind of content or the
 * loaded day differs. A rebuild replaces the chart, lists, chooser and readout together, so
 * pointers to them last only until the next one. Minutes chosen go to the model, and its selection
 * and interval signals then update the chart and bring the readout into view.
 */
#include "ui/advisor/BusyPeriodInspectorView.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "analysis/BusyPeriods.h"
#include "analysis/HistoryInspectionModel.h"
#include "ui/advisor/BusyPeriodList.h"
#include "ui/advisor/FieldNote.h"
#include "ui/advisor/InspectorMinuteChart.h"
#include "ui/advisor/MinutePicker.h"
#include "ui/advisor/ReadingIndicator.h"
#include "ui/advisor/SelectedMinutesReadout.h"
#include "ui/kit/KeepInView.h"
#include "ui/kit/KeyedViews.h"
#include "ui/kit/ScrolledColumn.h"
#include "ui/kit/Style.h"
#include "ui/kit/TextView.h"

namespace tw {
namespace {

// Seconds in a minute, as a double so that a division keeps the fraction for floor or ceil to
// round.
constexpr double kMinute = 60;

Date minuteStart(std::int64_t minute) { return Date::fromMinute(minute); }

// A plain frame line is drawn in the palette's WindowText colour, so the tint goes there. The
// fixed height of 1 is the same 1 that idealHeight adds between header and column.
QFrame* divider(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Plain);
  line->setFixedHeight(1);
  QPalette tinted = line->palette();
  tinted.setColor(QPalette::WindowText, Style::tertiaryText(tinted));
  line->setPalette(tinted);
  return line;
}

// Hands the view back so that the call can go around a new expression.
TextView* wrapping(TextView* view) {
  view->setWrapping(true);
  return view;
}

}  // namespace

// Until a day is loaded only isSummarized decides. Afterwards a loaded day without minute detail
// is enough for the summary text, even if the report's day isn't marked as summarized.
QString BusyPeriodInspectorView::subtitle(const HistoryReport::Day& day, const std::optional<InspectedDay>& loaded) {
  if ((loaded && !loaded->hasMinuteDetail) || day.isSummarized) {
    return QStringLiteral("This day is kept as a daily summary. The report's period figures don't change.");
  }
  return QStringLiteral("Recorded minute detail for this day. The report's period figures don't change.");
}

// The order of the tests matters. A load in progress wins over a day the model may still hold, and
// missing minute detail is told apart from a day that has detail but an empty list of minutes.
BusyPeriodInspectorView::Content BusyPeriodInspectorView::content(const HistoryReport::Day& day,
                                                                  const HistoryInspectionModel& model) {
  if (model.loadingDay()) return Content::loading;
  const std::optional<InspectedDay>& loaded = model.day();
  if (!loaded) return Content::nothing;
  if (!loaded->hasMinuteDetail || day.isSummarized) return Content::noMinuteDetail;
  if (!loaded->minutes.empty()) return Content::minutes;
  return Content::noMinutes;
}

// Uses floor because a plain cast would round times before 1970 up: -30 s belongs to minute -1,
// not 0. From 125 s through 240 s gives {2, 4}, which covers minutes 2 and 3.
std::pair<std::int64_t, std::int64_t> BusyPeriodInspectorView::wholeMinutes(Date from, Date through) {
  return {std::int64_t(std::floor(from.secondsSince1970 / kMinute)),
          std::int64_t(std::floor(through.secondsSince1970 / kMinute))};
}

// The upper bound is kept at least one above the lower, so the fields get a usable range even if
// selectableEnd isn't past firstMinute: 100 and 100 give {100, 101}.
std::pair<std::int64_t, std::int64_t> BusyPeriodInspectorView::selectableMinutes(const InspectedDay& day) {
  return {day.firstMinute, std::max(day.firstMinute + 1, day.selectableEnd)};
}

// Without minutes the range is empty at the day's start, which keeps Show disabled. Otherwise it
// runs to one past the last stored minute: minutes 10 to 19 give 10 to 20.
BusyPeriodInspectorView::Range BusyPeriodInspectorView::initialRange(const HistoryReport::Day& day,
                                                                     const std::optional<InspectedDay>& loaded) {
  if (!loaded || loaded->minutes.empty()) return {day.interval.start, day.interval.start};
  return {minuteStart(loaded->minutes.front().minute), minuteStart(loaded->minutes.back().minute + 1)};
}

// Reads the first and last entries as the bounds, so the minutes must be in ascending order. The
// end is capped at the selectable bound: with a last minute of 50 and an upper bound of 50, the
// range ends at 50 and not at 51. A day with no stored minutes gets the whole selectable range.
BusyPeriodInspectorView::Range BusyPeriodInspectorView::loadedRange(const InspectedDay& loaded) {
  const auto [lower, upper] = selectableMinutes(loaded);
  if (loaded.minutes.empty()) return {minuteStart(lower), minuteStart(upper)};
  return {minuteStart(loaded.minutes.front().minute), minuteStart(std::min(loaded.minutes.back().minute + 1, upper))};
}

// The day's end is rounded up so that a partial last minute still counts as part of the day. With
// an end at 86,400 s, which is minute 1440, a selectableEnd of 900 gives the first caption and
// 1440 the second.
QString BusyPeriodInspectorView::chooserCaption(const HistoryReport::Day& day, const InspectedDay& loaded) {
  const auto dayEnd = std::int64_t(std::ceil(day.interval.end.secondsSince1970 / kMinute));
  return loaded.selectableEnd < dayEnd
             ? QStringLiteral("Up to the last completed minute; the minute in progress isn't included.")
             : QStringLiteral("Any whole minutes of this day.");
}

// initialRange reads the member day_, since the parameter has been moved from by then. This needs
// day_ and model_ to stay declared before range_ in the class.
BusyPeriodInspectorView::BusyPeriodInspectorView(HistoryReport::Day day, HistoryInspectionModel& model,
                                                 Format::ReportDates dates, Close onClose,
                                                 TemperatureUnit temperatureUnit, bool selectFirstPeriod,
                                                 const ViewContext* context, QWidget* parent)
    : QWidget(parent),
      day_(std::move(day)),
      model_(model),
      dates_(std::move(dates)),
      onClose_(std::move(onClose)),
      temperatureUnit_(temperatureUnit),
      selectFirstPeriod_(selectFirstPeriod),
      context_(context),
      range_(initialRange(day_, model.day())) {
  setMinimumSize(Style::scaled(leastWidth), leastHeight);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  auto* header = new QHBoxLayout;
  // Kept as a member because idealHeight measures this layout separately from the column.
  header_ = header;
  header->setContentsMargins(20, 20, 20, 20);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  // The sheet's window takes the same name.
  setWindowTitle(QStringLiteral("Investigate ") + dates_.weekday(day_.interval.start));
  title_ = new TextView(windowTitle(), Style::TextStyle::title2, this);
  title_->setWeight(QFont::Bold);
  titles->addWidget(title_);
  subtitle_ = wrapping(new TextView(QString(), Style::TextStyle::callout, this));
  subtitle_->setTone(TextTone::secondary());
  titles->addWidget(subtitle_);
  header->addLayout(titles, 1);
  done_ = new QPushButton(QStringLiteral("Done"), this);
  // Only Escape is bound to Done: Return in a field or on a row of the sheet closes nothing.
  done_->setAutoDefault(false);
  connect(done_, &QPushButton::clicked, this, [this] {
    if (onClose_) onClose_();
  });
  header->addWidget(done_, 0, Qt::AlignTop);
  outer->addLayout(header);
  outer->addWidget(divider(this));

  auto* scroll = new QScrollArea(this);
  scroll_ = scroll;
  scroll->setFrameShape(QFrame::NoFrame);
  // Scrolls with the keys after a click; Tab goes to the controls, not to a nameless stop.
  scroll->setFocusPolicy(Qt::ClickFocus);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* content = new ScrolledColumn(*scroll);
  // Lets eventFilter see the layout requests of the scrolled content and report a new ideal
  // height.
  content->installEventFilter(this);
  column_ = new QVBoxLayout(content);
  column_->setContentsMargins(20, 20, 20, 20);
  column_->setSpacing(18);
  // The error line belongs to the column and not to the day's content, so it survives a rebuild.
  // rebuildContent relies on it for both the parent and the position of the new content.
  error_ = wrapping(new TextView(QString(), Style::TextStyle::callout, content));
  error_->setTone(TextTone::of(Style::NamedColor::orange));
  error_->setSymbol(QStringLiteral("exclamationmark.triangle.fill"));
  column_->addWidget(error_);
  // Takes up spare height at the bottom, so short content stays at the top of the column.
  column_->addStretch(1);
  scroll->setWidget(content);
  outer->addWidget(scroll, 1);

  // One loop can connect these only while the three signals share the same type.
  for (auto signal : {&HistoryInspectionModel::loadingDayChanged, &HistoryInspectionModel::dayErrorChanged,
                      &HistoryInspectionModel::intervalErrorChanged}) {
    connect(&model_, signal, this, &BusyPeriodInspectorView::refresh);
  }
  connect(&model_, &HistoryInspectionModel::dayChanged, this, &BusyPeriodInspectorView::dayChanged);
  // Minutes the user chose are read into the readout below the chart and the lists: once read, it is
  // brought into view. The period chosen as the sheet opens leaves the sheet at its top.
  connect(&model_, &HistoryInspectionModel::selectionChanged, this,
          [this] { revealPending_ = !openingSelection_ && model_.selection().has_value(); });
  // The readout comes into view as it is laid out, until the user scrolls; a focus it leaves out of view
  // (the period chosen) goes to it.
  connect(&model_, &HistoryInspectionModel::intervalChanged, this, [this] {
    // The request stays pending while there is no interval yet, so a signal that only clears the
    // old one doesn't use it up.
    if (!revealPending_ || !model_.interval() || !readout_) return;
    revealPending_ = false;
    KeepInView::start(*readout_, column_->spacing());
  });
  // Comes last: it needs the subtitle, error line and column built above, and the opening
  // selection must find its handlers connected. It also covers a day the model loaded before this
  // view existed.
  dayChanged();
}

// Wrapped text has a height only for a given width, so such layouts are asked with the width. A
// header of 90 and a column of 700 give 791; with a column of 300 the sum is 391 and leastHeight
// applies.
int BusyPeriodInspectorView::idealHeight() const {
  const int width = isVisible() ? this->width() : Style::scaled(idealWidth);
  const auto heightOf = [](const QLayout& layout, int width) {
    return layout.hasHeightForWidth() ? layout.totalHeightForWidth(width) : layout.totalSizeHint().height();
  };
  return std::max(leastHeight, heightOf(*header_, width) + 1 + heightOf(*column_, width));
}

// Layout requests come in bursts while the content is built; the sheet is told once after them.
bool BusyPeriodInspectorView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == scroll_->widget() && event->type() == QEvent::LayoutRequest && !heightPosted_) {
    heightPosted_ = true;
    // A zero delay runs once control is back in the event loop, and having this view as context
    // drops the call if the view is destroyed first.
    QTimer::singleShot(0, this, [this] {
      // Cleared before the signal, so that a layout request caused by a listener can post another
      // round.
      heightPosted_ = false;
      emit idealHeightChanged();
    });
  }
  return QWidget::eventFilter(watched, event);
}

// The unit comes before the early return, so a change of unit alone reaches the readout without a
// rebuild. If the dates change too, the rebuilt readout is created with the unit stored here.
void BusyPeriodInspectorView::setPresentation(Format::ReportDates dates, TemperatureUnit temperatureUnit) {
  if (temperatureUnit != temperatureUnit_) {
    temperatureUnit_ = temperatureUnit;
    if (readout_) readout_->setUnit(temperatureUnit_);
  }
  if (dates == dates_) return;
  dates_ = std::move(dates);
  setWindowTitle(QStringLiteral("Investigate ") + dates_.weekday(day_.interval.start));
  title_->setText(windowTitle());
  // Every part of the day's content writes dates; the chosen range and selection stay.
  rebuildContent();
}

// Asks for visibility relative to this view, so the text is reported even while the sheet itself
// isn't shown.
QString BusyPeriodInspectorView::errorText() const { return error_->isVisibleTo(this) ? error_->text() : QString(); }

QString BusyPeriodInspectorView::subtitleText() const { return subtitle_->text(); }

QString BusyPeriodInspectorView::captionText() const { return caption_ ? caption_->text() : QString(); }

// stepDay_ is an optional within an optional: the outer one is empty until the first call, the
// inner one when no day was loaded. The first call therefore counts as a new day, even without
// one.
void BusyPeriodInspectorView::dayChanged() {
  const std::optional<InspectedDay>& loaded = model_.day();
  // The step runs once for each loaded day, compared by value.
  const bool newDay = !stepDay_ || *stepDay_ != loaded;
  stepDay_ = loaded;
  if (newDay && loaded && loaded->hasMinuteDetail) {
    // Happens only for a new day, so a repeated signal with an equal day keeps the range the user
    // has set.
    range_ = loadedRange(*loaded);
    if (selectFirstPeriod_) {
      // The earliest busy period, not the busiest.
      const std::vector<BusyPeriods::Span> spans = BusyPeriods::spans(loaded->minutes);
      // Keeps the selectionChanged handler from asking for a reveal. This works only if the model
      // emits that signal before select returns.
      openingSelection_ = true;
      if (!spans.empty()) model_.select(spans.front().first, spans.front().end);
      openingSelection_ = false;
    }
  }
  refresh();
}

void BusyPeriodInspectorView::refresh() {
  subtitle_->setText(subtitle(day_, model_.day()));
  // An error from reading the chosen interval takes precedence over one from loading the day.
  const std::optional<HistoryStoreError>& error = model_.intervalError() ? model_.intervalError() : model_.dayError();
  error_->setText(error ? error->message() : QString());
  error_->setVisible(error.has_value());
  const Content now = content(day_, model_);
  // Keeping the widgets when nothing differs also keeps what is typed in the chooser. The last
  // test covers the first call: shown_ and shownDay_ start out equal to a model with no day, so
  // without it no content widget would be made.
  if (now != shown_ || model_.day() != shownDay_ || !dayContent_) rebuildContent();
}

void BusyPeriodInspectorView::rebuildContent() {
  shown_ = content(day_, model_);
  shownDay_ = model_.day();
  retireView(dayContent_);
  // These pointed into the content just retired. Cleared, they make updateShow, setPresentation
  // and the reveal handler skip work until new ones exist.
  fromPicker_ = nullptr;
  toPicker_ = nullptr;
  show_ = nullptr;
  noteLine_ = nullptr;
  caption_ = nullptr;
  readout_ = nullptr;
  QWidget* parent = error_->parentWidget();
  dayContent_ = new QWidget(parent);
  auto* column = new QVBoxLayout(dayContent_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(18);
  switch (shown_) {
    case Content::loading:
      column->addWidget(readingIndicator(QStringLiteral("Reading this day's minutes…"), dayContent_));
      break;
    // The empty widget is still inserted, so dayContent_ is set and refresh doesn't rebuild on
    // every signal.
    case Content::nothing: break;
    case Content::noMinuteDetail: {
      auto* label = wrapping(new TextView(
          QStringLiteral("Minute detail is no longer available for this day. Days older than 31 days are kept as exact "
                         "daily totals with their busiest minutes; the report's day readout shows them."),
          Style::TextStyle::callout, dayContent_));
      label->setSymbol(QStringLiteral("calendar.badge.clock"));
      label->setTone(TextTone::secondary());
      column->addWidget(label);
      break;
    }
    case Content::minutes:
      // content returns this case only after finding a loaded day, so the model's day can be
      // dereferenced here.
      column->addWidget(minuteChart(*model_.day(), dayContent_));
      column->addWidget(new BusyPeriodList(*model_.day(), model_, dates_, dayContent_));
      column->addWidget(chooser(*model_.day(), dayContent_));
      column->addWidget(divider(dayContent_));
      readout_ = new SelectedMinutesReadout(model_, dates_, temperatureUnit_, context_, dayContent_);
      column->addWidget(readout_);
      break;
    case Content::noMinutes: {
      auto* label = wrapping(new TextView(QStringLiteral("No minutes with readings were stored for this day."),
                                          Style::TextStyle::callout, dayContent_));
      label->setTone(TextTone::secondary());
      column->addWidget(label);
      break;
    }
  }
  column_->insertWidget(column_->indexOf(error_) + 1, dayContent_);
}

// The chart takes the current selection first, because a rebuild can happen while one exists, and
// then follows the signal. The chart is the connection's context, so the connection ends with it.
QWidget* BusyPeriodInspectorView::minuteChart(const InspectedDay& loaded, QWidget* parent) {
  auto* chart = new InspectorMinuteChart(day_.interval, loaded.minutes, dates_, parent);
  chart->setSelection(model_.selection());
  connect(&model_, &HistoryInspectionModel::selectionChanged, chart,
          [this, chart] { chart->setSelection(model_.selection()); });
  return chart;
}

QWidget* BusyPeriodInspectorView::chooser(const InspectedDay& loaded, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  auto* heading = new TextView(QStringLiteral("Or choose whole minutes"), Style::TextStyle::subheadline, box);
  heading->setWeight(QFont::DemiBold);
  column->addWidget(heading);

  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  const auto [lower, upper] = selectableMinutes(loaded);
  // Starts from range_ and not from the loaded day, so a rebuild for a new date format keeps the
  // user's choice.
  const auto [from, to] = wholeMinutes(range_.from, range_.through);
  const auto picker = [&, lower = lower, upper = upper](const QString& label, std::int64_t minute) {
    auto* text = new QLabel(label, box);
    auto* picker = new MinutePicker(dates_, box);
    // Set before the minute, since a spin box limits its value to the range in force.
    picker->setRange(lower, upper);
    picker->setMinute(minute);
    picker->setAccessibleName(label);
    text->setBuddy(picker);
    row->addWidget(text);
    row->addWidget(picker);
    return picker;
  };
  fromPicker_ = picker(QStringLiteral("From"), from);
  toPicker_ = picker(QStringLiteral("To"), to);
  // Connected after the starting minutes are set, so that building the fields doesn't write back
  // to range_.
  connect(fromPicker_, &QSpinBox::valueChanged, this, [this] {
    range_.from = minuteStart(fromPicker_->minute());
    updateShow();
  });
  connect(toPicker_, &QSpinBox::valueChanged, this, [this] {
    range_.through = minuteStart(toPicker_->minute());
    updateShow();
  });
  show_ = new QPushButton(QStringLiteral("Show"), box);
  show_->setAutoDefault(false);
  connect(show_, &QPushButton::clicked, this, [this] {
    const auto [first, end] = wholeMinutes(range_.from, range_.through);
    // Keeps an empty or reversed range from the model whatever the button's state. From 10 and To
    // 12 select minutes 10 and 11.
    if (first < end) model_.select(first, end);
  });
  row->addWidget(show_);
  row->addStretch(1);
  column->addLayout(row);
  noteLine_ = fieldNoteLine({&fromPicker_->note(), &toPicker_->note()}, box);
  column->addWidget(noteLine_);

  caption_ = new TextView(chooserCaption(day_, loaded), Style::TextStyle::caption, box);
  caption_->setTone(TextTone::secondary());
  column->addWidget(caption_);
  // No valueChanged has reached the handlers yet, so the button's first state is set here.
  updateShow();
  return box;
}

// The button exists only with minute content. Equal bounds, such as 12 and 12, hold no whole
// minute and disable it.
void BusyPeriodInspectorView::updateShow() {
  if (!show_) return;
  const auto [first, end] = wholeMinutes(range_.from, range_.through);
  show_->setEnabled(first < end);
}

}  // namespace tw
