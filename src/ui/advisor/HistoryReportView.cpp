#include "ui/advisor/HistoryReportView.h"

#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>
#include <utility>

#include "analysis/MarkdownReport.h"
#include "analysis/PeriodComparison.h"
#include "platform/Scheduler.h"
#include "ui/advisor/AdvisorSectionHeader.h"
#include "ui/advisor/AppUsageSection.h"
#include "ui/advisor/BusyPeriodInspectorView.h"
#include "ui/advisor/ChartDomain.h"
#include "ui/advisor/ComparisonCard.h"
#include "ui/advisor/ContentUnavailableView.h"
#include "ui/advisor/DayReadoutBar.h"
#include "ui/advisor/HistoryRangeControl.h"
#include "ui/advisor/LoadSection.h"
#include "ui/advisor/ObservationsCard.h"
#include "ui/advisor/PressureSection.h"
#include "ui/advisor/RamFitSection.h"
#include "ui/advisor/ReadingIndicator.h"
#include "ui/advisor/RecordingDetailsSection.h"
#include "ui/advisor/ReportActionButtons.h"
#include "ui/advisor/ReportFooter.h"
#include "ui/advisor/ReportHeader.h"
#include "ui/advisor/ReportSection.h"
#include "ui/advisor/ReportShareModel.h"
#include "ui/advisor/ReportShareSheet.h"
#include "ui/advisor/SwapSection.h"
#include "ui/advisor/ThermalSection.h"
#include "ui/advisor/WorkflowsSection.h"
#include "ui/kit/AccessibleElement.h"
#include "ui/kit/Announcer.h"
#include "ui/kit/Backdrop.h"
#include "ui/kit/Clipboard.h"
#include "ui/kit/CloseKey.h"
#include "ui/kit/DestructiveButton.h"
#include "ui/kit/Disclosure.h"
#include "ui/kit/KeyedViews.h"
#include "ui/kit/ReadingOrder.h"
#include "ui/kit/ScrolledColumn.h"
#include "ui/kit/SheetFocus.h"
#include "ui/kit/Style.h"
#include "ui/kit/TextView.h"
#include "ui/kit/ViewContext.h"
#include "ui/kit/WindowFit.h"

namespace tw {
namespace {

// At the default font size; the widths grow with the desktop's.
constexpr int kColumnWidth = 820;
constexpr QSize kMinimumSize(640, 560);
constexpr int kPadding = 28;
constexpr int kSpacing = 22;

// App minutes the report holds: the stored count when it has day tables, else the loaded minutes.
bool holdsAppMinutes(const AppUsageReport& apps) {
  return apps.scopes ? apps.storedMinuteCount > 0 : !apps.minutes.empty();
}

// Recorded time "not above 0" also catches a sum a damaged file made not finite.
bool hasObservedTime(const HistoryReport& report) { return report.totals.observedSeconds > 0; }

template <typename View>
void retire(View*& view) {
  retireView(std::exchange(view, nullptr));
}

// A message box is as wide as its first line (or its title and a little), so a window manager's title
// bar, with its icon and buttons, cuts a title as long as that line. The line is widened to hold the
// title in a bold face, as title bars write it, with room for those controls; the message then wraps
// to that width. (The box rebuilds its layout on a style change, so the width sits on its label.)
void widenToItsTitle(QMessageBox& box) {
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (!label) return;
  QFont bold = box.font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  label->setMinimumWidth(metrics.horizontalAdvance(box.windowTitle()) + 4 * metrics.height());
}

// Tab follows the page's reading order, which brings a stop inside the scroll area into view itself.
// Qt's own scroll area would then also bring back the control the focus left, out of sight once the
// pointer scrolled the page, when Tab leaves it for the day bar below.
class PageScrollArea final : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;

 protected:
  bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

}  // namespace

const QStringList& HistoryReportView::placeNames() {
  static const QStringList names{"workflows",        "ramFit",         "apps", "dayByDay", "observations", "comparison",
                                 "recordingDetails", "memoryPressure", "swap", "cpu",      "gpu",          "thermal"};
  return names;
}

HistoryReportView::HistoryReportView(HistoryReportActions actions, HistoryReportPresets presets,
                                     const ViewContext* context, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)), presets_(presets), context_(context) {
  auto* backdrop = new Backdrop(Backdrop::Kind::window, context_, this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(backdrop);
  auto* stack = new QVBoxLayout(backdrop);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(0);

  scroll_ = new PageScrollArea(backdrop);
  scroll_->setFrameShape(QFrame::NoFrame);
  // Scrolls with the keys after a click; Tab goes to the controls, not to a nameless stop.
  scroll_->setFocusPolicy(Qt::ClickFocus);
  scroll_->setWidgetResizable(true);
  // A column that cannot shrink to the window (a large desktop font) scrolls sideways rather than
  // hiding its right side.
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll_->viewport()->setAutoFillBackground(false);
  auto* centerer = new ScrolledColumn(*scroll_);
  centerer->setAutoFillBackground(false);
  auto* row = new QHBoxLayout(centerer);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSizeConstraint(QLayout::SetNoConstraint);
  column_ = new QWidget(centerer);
  column_->setMaximumWidth(Style::scaled(kColumnWidth));
  // The header stays across reports (its switches, its period control); the rest is rebuilt.
  auto* page = new QVBoxLayout(column_);
  page->setSizeConstraint(QLayout::SetNoConstraint);
  page->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  page->setSpacing(kSpacing);
  header_ = new ReportHeader({[this](bool on) { chooseRecording(on); }, [this](bool on) { chooseAppRecording(on); }},
                             column_);
  page->addWidget(header_);
  actionButtons_ = new ReportActionButtons([this] { copyReport(); }, [this] { shareReport(); }, header_);
  header_->buttonSlot()->layout()->addWidget(actionButtons_);
  connect(header_, &ReportHeader::compactChanged, actionButtons_, &ReportActionButtons::setCompact);
  rangeControl_ = new HistoryRangeControl([this](const HistoryRange& range) { chooseRange(range); },
                                          [this] { return now(); }, context_, header_);
  header_->controlSlot()->addWidget(rangeControl_);
  if (!actions_.announcer) actions_.announcer = Announcer::accessible(this);
  columnLayout_ = new QVBoxLayout;
  columnLayout_->setSpacing(kSpacing);
  page->addLayout(columnLayout_);
  auto* divider = new QFrame(column_);
  divider->setFrameShape(QFrame::HLine);
  divider->setFrameShadow(QFrame::Plain);
  divider->setForegroundRole(QPalette::Mid);
  hideFromAccessibility(*divider);
  page->addWidget(divider);
  footer_ = new ReportFooter(false,
                             {[this](bool open) { showsAbout_ = open; }, [this] { confirmDelete(); },
                              [this](bool include) { includeAppNames_ = include; }},
                             context_, column_);
  page->addWidget(footer_->about());
  page->addWidget(footer_);
  // One column: its parts follow each other and it ends with the footer; a taller window leaves the
  // room below the footer, not between the state and the divider.
  page->addStretch(1);
  row->addStretch(0);
  row->addWidget(column_, 1);
  centerer->watch(*column_);
  row->addStretch(0);
  scroll_->setWidget(centerer);
  stack->addWidget(scroll_, 1);

  barSlot_ = new QVBoxLayout;
  barSlot_->setContentsMargins(0, 0, 0, 0);
  stack->addLayout(barSlot_);

  connect(&selection_, &DaySelection::changed, this, [this] { selectedDayChanged(); });
  refresh();
}

// At least as wide as the column can shrink to, so the window opens with all of it in view.
QSize HistoryReportView::minimumSizeHint() const {
  const int column = scroll_->widget()->minimumSizeHint().width() + scroll_->verticalScrollBar()->sizeHint().width();
  return QSize(Style::scaled(kMinimumSize.width()), kMinimumSize.height()).expandedTo(QSize(column, 0));
}

HistoryReportView::~HistoryReportView() {
  // The sheets are window-modal children; they go with the page.
  delete inspectorSheet_;
  delete shareSheet_;
  delete deleteConfirmation_;
}

QWidget* HistoryReportView::emptyState() const { return emptyState_; }

bool HistoryReportView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window() && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (plain && key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier)) return focusNextPrevChild(true);
    if (plain && (key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Tab)) return focusNextPrevChild(false);
  }
  return QWidget::eventFilter(watched, event);
}

// Tab follows the page from the header down through the report's parts to the footer and the day
// bar, however late a part was made; a stop below the fold scrolls into view.
bool HistoryReportView::focusNextPrevChild(bool next) {
  return focusInReadingOrder(*this, next) || QWidget::focusNextPrevChild(next);
}

Format::ReportDates HistoryReportView::dates() const {
  Format::ReportDates dates;
  if (inputs_.report) dates.timeZone = inputs_.report->window.calendar;
  dates.locale = locale();
  return dates;
}

std::optional<DateInterval> HistoryReportView::selectedDayInterval() const {
  const std::optional<Date> selected = selection_.value();
  if (!selected || !inputs_.report) return std::nullopt;
  const HistoryWindow& window = inputs_.report->window;
  const std::optional<std::size_t> index = window.dayIndex(*selected);
  if (!index) return std::nullopt;
  return window.days[*index];
}

const HistoryReport::Day* HistoryReportView::recordedDay(Date start) const {
  if (!inputs_.report) return nullptr;
  for (const HistoryReport::Day& day : inputs_.report->recordedDays()) {
    if (day.interval.start == start) return &day;
  }
  return nullptr;
}

void HistoryReportView::setSelectedAppScope(bool dayScoped) {
  selectedAppScope_ = dayScoped;
  if (appsSection_ && appsSection_->dayScope() != dayScoped) appsSection_->chooseDayScope(dayScoped);
}

QString HistoryReportView::selectedDayLabel() const {
  const std::optional<Date> selected = selection_.value();
  return selected ? dates().day(*selected) : QStringLiteral("Selected day");
}

// Without a day the apps go back to the whole period; the section redraws its lists for the day.
void HistoryReportView::selectedDayChanged() {
  if (!selection_.value()) selectedAppScope_ = false;
  if (appsSection_) appsSection_->setSelectedDay({selectedDayInterval(), selectedDayLabel()});
}

AppUsageSection* HistoryReportView::refreshAppsSection() {
  const HistoryReport& report = *inputs_.report;
  AppUsageSection::Inputs inputs{report.apps, inputs_.isRecording, inputs_.appRecording, report.window.calendar};
  if (appsSection_) {
    appsSection_->setInputs(std::move(inputs));
    appsSection_->setSelectedDay({selectedDayInterval(), selectedDayLabel()});
    return appsSection_;
  }
  appsSection_ = new AppUsageSection(
      std::move(inputs), {selectedDayInterval(), selectedDayLabel()}, selectedAppScope_,
      [this](bool dayScoped) { setSelectedAppScope(dayScoped); }, context_, column_);
  appsSection_->setObjectName(QStringLiteral("place:apps"));
  return appsSection_;
}

void HistoryReportView::setInputs(HistoryReportInputs inputs) {
  if (inputs == inputs_) return;
  const bool newReport = inputs.report != inputs_.report;
  const bool newWindow = inputs.report && (!inputs_.report || inputs.report->window != inputs_.report->window);
  inputs_ = std::move(inputs);
  if (newReport) {
    // A day that is no longer a recorded day (another period, a deleted history) is dropped on
    // every new report, with the apps scope back on the whole period.
    const std::optional<Date> selected = selection_.value();
    if (selected && !HistoryReport::recordedDayStart(selected, inputs_.report)) {
      selection_.set(std::nullopt);
      selectedAppScope_ = false;
    }
  }
  // Only another window closes the inspector; the minute refreshes of one day leave it open.
  if (newWindow) closeInspector();
  refresh();
}

void HistoryReportView::chooseRange(const HistoryRange& range) {
  if (actions_.setRange) actions_.setRange(range);
}

void HistoryReportView::chooseRecording(bool record) {
  if (actions_.setRecording) actions_.setRecording(record);
}

void HistoryReportView::chooseAppRecording(bool include) {
  if (actions_.setAppRecording) actions_.setAppRecording(include);
}

void HistoryReportView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // With nothing focused (the window just opened) the desktop sends Tab to the window itself.
  window()->installEventFilter(this);
  if (presetsApplied_) return;
  presetsApplied_ = true;
  // The window opens with the keyboard on the period chosen: the first control of the header, the
  // recording switch, would stop recording at one stray Space. The switch keeps its place in Tab's order.
  if (!window()->focusWidget()) {
    QAbstractButton* period = rangeControl_->segment(0);
    for (int i = 0; i < HistoryRangeControl::segmentCount; ++i)
      if (rangeControl_->segment(i)->isChecked()) period = rangeControl_->segment(i);
    period->setFocus(Qt::OtherFocusReason);
  }
  applyPresets();
}

// The header's first row is as wide as the column the window gives it; the scroll bar, which takes
// room beside the column here where other desktops draw it over the page, does not make it compact.
void HistoryReportView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  header_->setRowWidth(std::min(Style::scaled(kColumnWidth), width()) - 2 * kPadding);
}

void HistoryReportView::applyPresets() {
  if (!selection_.value()) selection_.set(presets_.initialSelection);
  if (presets_.showsDetailsInitially) {
    showsDetails_ = true;
    if (auto* details = column_->findChild<RecordingDetailsSection*>()) details->disclosure()->setExpanded(true);
  }
  if (presets_.showsAboutInitially) footer_->about()->setExpanded(true);
  if (presets_.appDayScopeInitially && selection_.value()) setSelectedAppScope(true);
  if (presets_.inspectsInitially && selection_.value()) {
    if (const HistoryReport::Day* day = recordedDay(*selection_.value())) investigate(*day);
  }
}

void HistoryReportView::investigate(const HistoryReport::Day& day) {
  if (!actions_.inspection) return;
  if (!inspector_) inspector_ = new HistoryInspectionModel(*actions_.inspection, actions_.inspectionEpoch, this);
  inspectedDay_ = day;
  openInspectorSheet();
  inspector_->loadDay(day.interval);
}

void HistoryReportView::openInspectorSheet() {
  if (!inspectorSheet_) {
    auto* sheet = new QDialog(this);
    sheet->setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    // Any dismissal resets the model, so the next Investigate starts from a clean one.
    connect(sheet, &QDialog::finished, this, [this] {
      if (inspector_) inspector_->reset();
      inspectedDay_.reset();
    });
    closeOnCloseKey(*sheet);
    inspectorSheet_ = sheet;
  }
  // A new inspector for each day, so its chooser starts from that day.
  delete inspectorView_;
  inspectorView_ = new BusyPeriodInspectorView(
      *inspectedDay_, *inspector_, dates(), [this] { closeInspector(); }, inputs_.temperatureUnit,
      presets_.inspectsInitially, context_, inspectorSheet_);
  inspectorSheet_->layout()->addWidget(inspectorView_);
  inspectorSheet_->setWindowTitle(inspectorView_->windowTitle());
  connect(inspectorView_, &BusyPeriodInspectorView::idealHeightChanged, this, &HistoryReportView::fitInspectorSheet);
  if (!inspectorSheet_->isVisible()) {
    // As tall as what it shows over the window, its frame kept inside the screen's available area.
    WindowFit::place(*inspectorSheet_,
                     QSize(Style::scaled(BusyPeriodInspectorView::idealWidth), inspectorView_->idealHeight()),
                     std::nullopt, window());
    inspectorSheet_->open();
  }
}

// The sheet grows with its content (the day's minutes, then the chosen minutes' readout) up to its
// screen, where the column scrolls; it never shrinks under the user while it is open.
void HistoryReportView::fitInspectorSheet() {
  if (!inspectorSheet_ || !inspectorSheet_->isVisible() || !inspectorView_) return;
  const int wanted = inspectorView_->idealHeight();
  const QRect now = inspectorSheet_->geometry();
  if (wanted <= now.height()) return;
  WindowFit::place(*inspectorSheet_, QSize(now.width(), wanted), QRect(now.topLeft(), QSize(now.width(), wanted)));
}

void HistoryReportView::closeInspector() {
  if (inspector_) inspector_->reset();
  inspectedDay_.reset();
  if (inspectorSheet_ && inspectorSheet_->isVisible()) inspectorSheet_->reject();
}

Date HistoryReportView::now() const {
  if (actions_.now) return actions_.now();
  return Date{static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0};
}

QString HistoryReportView::recordingStatusText(bool isRecording, bool failing, bool waitsForClock) {
  QString text = isRecording ? QStringLiteral("on") : QStringLiteral("paused");
  if (failing) text += QStringLiteral("; saving history currently fails");
  if (isRecording && waitsForClock) text += QStringLiteral("; waiting for the clock to pass already-recorded time");
  return text;
}

QString HistoryReportView::appScopeLabel() const {
  const std::optional<DateInterval> day = selectedAppScope_ ? selectedDayInterval() : std::nullopt;
  return day ? dates().year(day->start) : QStringLiteral("Whole period");
}

void HistoryReportView::copyReport() {
  if (!inputs_.report || !actions_.clipboard) return;
  const std::optional<DateInterval> appInterval = selectedAppScope_ ? selectedDayInterval() : std::nullopt;
  const QString text = HistorySummary::markdownReport(
      *inputs_.report, inputs_.hardware, now(), locale(),
      recordingStatusText(inputs_.isRecording, inputs_.errorMessage.has_value(), inputs_.resumesAfter.has_value()),
      includeAppNames_, appInterval, appScopeLabel(), inputs_.appRecording, inputs_.isRecording,
      inputs_.temperatureUnit);
  actions_.clipboard->setText(text);
  // A clipboard can refuse (no focus under some sessions): only a copy that arrived is confirmed.
  if (actions_.clipboard->text() != text) return;
  setCopied(true);
  actions_.announcer->announce(QStringLiteral("Report copied"));
  // Each copy clears the label 2 s later; none cancels an earlier one.
  if (actions_.scheduler) actions_.scheduler->schedule(2, this, [this] { setCopied(false); });
}

void HistoryReportView::setCopied(bool copied) {
  copied_ = copied;
  actionButtons_->setCopied(copied);
}

void HistoryReportView::shareReport() {
  if (!inputs_.report || !actions_.scheduler || !actions_.clipboard) return;
  const std::optional<DateInterval> appInterval = selectedAppScope_ ? selectedDayInterval() : std::nullopt;
  shareRequest_ = ReportShareRequest{QUuid::createUuid(), *inputs_.report, inputs_.hardware, now(),
                                     inputs_.isRecording, appInterval,     appScopeLabel(),  inputs_.appRecording};
  // Each request draws its own image: a sheet left from an earlier one goes.
  delete shareSheet_;
  auto* model = new ReportShareModel(*shareRequest_, locale(), context_ ? context_->appIconCache() : nullptr,
                                     *actions_.scheduler, *actions_.clipboard);
  auto* sheet = new ReportShareSheet(model, this);
  connect(sheet, &QDialog::finished, this, [this] { shareRequest_.reset(); });
  shareSheet_ = sheet;
  closeOnCloseKey(*sheet);
  giveFocusBackOnClose(*sheet, *actionButtons_->shareButton());
  WindowFit::place(*sheet, sheet->sizeHint(), std::nullopt, window());
  sheet->open();
}

void HistoryReportView::confirmDelete() {
  if (deleteConfirmation_) return;
  auto* box = new QMessageBox(this);
  box->setWindowModality(Qt::WindowModal);
  box->setIcon(QMessageBox::Warning);
  box->setWindowTitle(QStringLiteral("Delete all recorded usage history?"));
  box->setText(QStringLiteral("Delete all recorded usage history?"));
  box->setInformativeText(QStringLiteral(
      "This removes every recorded minute from this computer, including recognised workflows and the program "
      "names and categories you set. It can't be undone."));
  QPushButton* remove = box->addButton(QStringLiteral("Delete History"), QMessageBox::DestructiveRole);
  markDestructive(*remove);
  QPushButton* cancel = box->addButton(QMessageBox::Cancel);
  // Neither is the default: Return presses the focused one only, as Space does. Cancel has the focus,
  // so Return as the box opens deletes nothing; Escape cancels.
  remove->setAutoDefault(false);
  cancel->setAutoDefault(false);
  // Qt lets the button row stand in for its first button, so the row would read as focused with it.
  if (auto* row = box->findChild<QDialogButtonBox*>()) row->setFocusProxy(nullptr);
  cancel->setFocus();
  box->setAttribute(Qt::WA_DeleteOnClose);
  widenToItsTitle(*box);
  connect(box, &QMessageBox::finished, this, [this, box, remove] {
    if (box->clickedButton() == remove) deleteHistory();
  });
  deleteConfirmation_ = box;
  closeOnCloseKey(*box);
  giveFocusBackOnClose(*box, *footer_->deleteButton());
  box->open();
}

void HistoryReportView::deleteHistory() {
  // The inspector closes first, so nothing of the deleted history stays on screen.
  closeInspector();
  if (actions_.onDelete) actions_.onDelete();
}

// Each state and section keeps its widget while it stays on the page and takes the new report in
// place; a widget is made when its state or section appears and retired when it goes.
void HistoryReportView::refresh() {
  const std::optional<HistoryReport>& report = inputs_.report;
  const Format::ReportDates reportDates = dates();
  // A period just chosen whose report still loads: the header names it at once, and the figures on the page,
  // another period's, show as read until its own come.
  const bool readsAnother = report && report->range != inputs_.range;
  header_->setInputs({report, inputs_.hardware, inputs_.isRecording, inputs_.appRecording, inputs_.errorMessage,
                      inputs_.resumesAfter, readsAnother ? std::optional(inputs_.range) : std::nullopt, now()},
                     reportDates);
  rangeControl_->setRange(inputs_.range, reportDates);
  if (inspectorView_) {
    // An open inspector follows the settings' temperature unit and the report's dates.
    inspectorView_->setPresentation(reportDates, inputs_.temperatureUnit);
    inspectorSheet_->setWindowTitle(inspectorView_->windowTitle());
  }
  actionButtons_->setShareable(report && (hasObservedTime(*report) || holdsAppMinutes(report->apps)));

  state_ = !report ? State::loading : !hasObservedTime(*report) ? State::empty : State::sections;
  if (state_ != State::loading) retire(loading_);
  if (state_ != State::empty) retire(emptyState_);
  if (state_ != State::sections) retireSections();
  if (state_ == State::loading) {
    QWidget* apps = appsSection_;
    retireView(apps);
    appsSection_ = nullptr;
  }

  std::vector<QWidget*> order;
  places_.clear();
  auto place = [this, &order](const QString& name, QWidget* view) {
    if (view->objectName().isEmpty()) view->setObjectName(QStringLiteral("place:") + name);
    order.push_back(view);
    places_.append(name);
  };
  if (state_ == State::loading) {
    if (!loading_) loading_ = makeLoadingState();
    order.push_back(loading_);
  } else if (state_ == State::empty) {
    const QString title = holdsAppMinutes(report->apps) ? QStringLiteral("No System Observations Yet")
                                                        : QStringLiteral("Nothing Recorded Yet");
    const QString description =
        inputs_.isRecording
            ? QStringLiteral(
                  "Tidewatcher records memory pressure, swap, CPU, GPU and thermal state while it runs. "
                  "The first figures appear here after a minute or two.")
            : QStringLiteral("Turn on Record Usage History to start collecting the figures for this report.");
    if (!emptyState_) {
      emptyState_ = new ContentUnavailableView(QStringLiteral("chart.bar.xaxis"), title, description, column_);
    } else {
      emptyState_->setTexts(title, description);
    }
    order.push_back(emptyState_);
    place(QStringLiteral("apps"), refreshAppsSection());
  } else {
    refreshSections(place);
  }
  placeInOrder(*columnLayout_, 0, order);
  refreshBar();
  for (QWidget* view : order) fadeWhileReading(*view, readsAnother);
  if (dayBar_) fadeWhileReading(*dayBar_, readsAnother);
}

QWidget* HistoryReportView::makeLoadingState() {
  auto* loading = new QWidget(column_);
  auto* layout = new QVBoxLayout(loading);
  layout->setContentsMargins(0, 24, 0, 24);
  auto* bar = new QProgressBar(loading);
  bar->setRange(0, 0);
  bar->setTextVisible(false);
  bar->setMaximumWidth(240);
  bar->setAccessibleName(QStringLiteral("Loading history…"));
  layout->addWidget(bar, 0, Qt::AlignHCenter);
  auto* label = new TextView(QStringLiteral("Loading history…"), Style::TextStyle::callout, loading);
  label->setTone(TextTone::secondary());
  label->setAlignment(Qt::AlignCenter);
  layout->addWidget(label);
  return loading;
}

void HistoryReportView::refreshSections(const std::function<void(const QString&, QWidget*)>& place) {
  const HistoryReport& report = *inputs_.report;
  const Format::ReportDates reportDates = dates();
  const ChartDomain domain(report.recordedDays(), reportDates);

  const WorkflowsSection::Inputs workflows{
      report.workflows,     {report.window.start, std::max(report.window.start, report.through)},
      reportDates,          inputs_.appRecording,
      inputs_.desktopFront, report.totals.observedSeconds};
  if (workflows_) {
    workflows_->setInputs(workflows);
  } else {
    workflows_ = new WorkflowsSection(workflows, context_, column_);
  }
  place(QStringLiteral("workflows"), workflows_);

  const RamFitSection::Inputs fit{report, inputs_.hardware, inputs_.isRecording, actions_.inspection.has_value(),
                                  domain};
  if (ramFit_) {
    ramFit_->setInputs(fit);
  } else {
    ramFit_ = new RamFitSection(
        fit, selection_, [this](const HistoryReport::Day& day) { investigate(day); }, context_, column_);
  }
  place(QStringLiteral("ramFit"), ramFit_);

  place(QStringLiteral("apps"), refreshAppsSection());

  if (!dayByDay_) {
    dayByDay_ = new QWidget(column_);
    auto* layout = new QVBoxLayout(dayByDay_);
    layout->setContentsMargins(0, 10, 0, 0);
    layout->addWidget(new AdvisorSectionHeader(
        QStringLiteral("Day by Day"), QStringLiteral("calendar"), AdvisorTint::days,
        QStringLiteral("Every measure per day. Select a day in a chart or below for its exact values."), dayByDay_));
  }
  place(QStringLiteral("dayByDay"), dayByDay_);

  if (observations_) {
    observations_->setReport(report, reportDates);
  } else {
    observations_ = new ObservationsCard(report, reportDates, context_, column_);
  }
  place(QStringLiteral("observations"), observations_);

  if (const std::optional<PeriodComparison> comparison = PeriodComparison::of(report, reportDates)) {
    if (comparison_) {
      comparison_->setComparison(report, *comparison);
    } else {
      comparison_ = new ComparisonCard(report, *comparison, context_, column_);
    }
    place(QStringLiteral("comparison"), comparison_);
  } else {
    retire(comparison_);
  }

  if (details_) {
    details_->setReport(report, domain);
  } else {
    details_ = new RecordingDetailsSection(
        report, domain, selection_, showsDetails_, [this](bool open) { showsDetails_ = open; }, context_, column_);
  }
  place(QStringLiteral("recordingDetails"), details_);

  if (pressure_) {
    pressure_->setTotals(report.totals);
  } else {
    pressure_ = new PressureSection::View(report.totals, context_, column_);
  }
  place(QStringLiteral("memoryPressure"), pressure_);

  if (swap_) {
    swap_->setReport(report, domain);
  } else {
    swap_ = new SwapSection::View(report, domain, selection_, context_, column_);
  }
  place(QStringLiteral("swap"), swap_);

  for (auto [name, processor, view] : {std::tuple{QStringLiteral("cpu"), LoadSection::Processor::cpu, &cpu_},
                                       std::tuple{QStringLiteral("gpu"), LoadSection::Processor::gpu, &gpu_}}) {
    if (*view) {
      (*view)->setReport(report, domain);
    } else {
      *view = new LoadSection::View(processor, report, domain, selection_, context_, column_);
    }
    place(name, *view);
  }

  if (thermal_) {
    thermal_->setReport(report, inputs_.temperatureUnit, domain);
  } else {
    thermal_ = new ThermalSection::View(report, inputs_.temperatureUnit, domain, selection_, context_, column_);
  }
  place(QStringLiteral("thermal"), thermal_);
}

void HistoryReportView::retireSections() {
  retire(workflows_);
  retire(ramFit_);
  retire(dayByDay_);
  retire(observations_);
  retire(comparison_);
  retire(details_);
  retire(pressure_);
  retire(swap_);
  retire(cpu_);
  retire(gpu_);
  retire(thermal_);
}

void HistoryReportView::refreshBar() {
  const std::optional<HistoryReport>& report = inputs_.report;
  if (!report || report->recordedDays().empty()) {
    retire(dayBar_);
    return;
  }
  std::vector<HistoryReport::Day> days(report->recordedDays().begin(), report->recordedDays().end());
  if (dayBar_) {
    dayBar_->setDays(std::move(days), report->totals, dates());
    return;
  }
  DayReadoutBar::Investigate onInvestigate;
  if (actions_.inspection) onInvestigate = [this](const HistoryReport::Day& day) { investigate(day); };
  dayBar_ = new DayReadoutBar(std::move(days), report->totals, selection_, dates(), std::move(onInvestigate), this);
  barSlot_->addWidget(dayBar_);
}

}  // namespace tw
