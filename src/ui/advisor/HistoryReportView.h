#pragma once

#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "analysis/HistoryInspectionModel.h"
#include "analysis/ReportHardware.h"
#include "history/reading/HistoryInspection.h"
#include "history/reading/HistoryReport.h"
#include "history/values/HistoryRange.h"
#include "platform/PresenceSource.h"
#include "sampling/ReportDates.h"
#include "sampling/TemperatureUnit.h"
#include "ui/advisor/AppUsageSection.h"
#include "ui/advisor/BusyPeriodInspectorView.h"
#include "ui/advisor/DaySelection.h"
#include "ui/advisor/ReportShareRequest.h"

class QScrollArea;
class QVBoxLayout;

namespace tw {

class Announcer;
class Clipboard;
class ComparisonCard;
class ContentUnavailableView;
class DayReadoutBar;
class HistoryRangeControl;
class ObservationsCard;
class RamFitSection;
class RecordingDetailsSection;
class ReportActionButtons;
class ReportFooter;
class ReportHeader;
class Scheduler;
class ViewContext;
class WorkflowsSection;
namespace PressureSection {
class View;
}
namespace SwapSection {
class View;
}
namespace LoadSection {
class View;
}
namespace ThermalSection {
class View;
}

// What the page draws, read from the recorder and the settings on every change.
struct HistoryReportInputs {
  std::optional<HistoryReport> report;
  std::optional<ReportHardware> hardware;
  bool isRecording = true;
  std::optional<QString> errorMessage;
  std::optional<Date> resumesAfter;
  bool appRecording = false;
  FrontTelling desktopFront = FrontTelling::told;
  HistoryRange range;
  TemperatureUnit temperatureUnit = TemperatureUnit::celsius;

  friend bool operator==(const HistoryReportInputs&, const HistoryReportInputs&) = default;
};

// Where the page hands the user's choices.
struct HistoryReportActions {
  std::function<void()> onDelete;
  std::function<void(bool)> setRecording;
  std::function<void(bool)> setAppRecording;
  std::function<void(const HistoryRange&)> setRange;
  // Without it the page offers no Investigate.
  std::optional<HistoryInspectionSource> inspection;
  HistoryInspectionModel::Epoch inspectionEpoch;
  // Copy Report writes here and confirms only what reads back; without a clipboard nothing is copied.
  Clipboard* clipboard = nullptr;
  // Speaks "Report copied"; the page makes an accessible one when none is given.
  Announcer* announcer = nullptr;
  // Clears "Copied"; the clock of the period control and of the copied report.
  Scheduler* scheduler = nullptr;
  std::function<Date()> now;
};

// Applied once, when the page first comes on screen. The window sets none.
struct HistoryReportPresets {
  std::optional<Date> initialSelection;
  bool showsDetailsInitially = false;
  bool showsAboutInitially = false;
  bool appDayScopeInitially = false;
  bool inspectsInitially = false;
};

// The Usage Advisor's report page: one scrolling column with the loading or empty state or the
// report's sections in their places, and the day readout bar pinned below it. It loads nothing; it
// keeps the page's own state (the selected day, the inspector, the delete confirmation) for as
// long as the window lives.
class HistoryReportView final : public QWidget {
  Q_OBJECT

 public:
  // The section places, top to bottom.
  static const QStringList& placeNames();

  HistoryReportView(HistoryReportActions actions, HistoryReportPresets presets, const ViewContext* context,
                    QWidget* parent = nullptr);
  ~HistoryReportView() override;

  QSize minimumSizeHint() const override;

  void setInputs(HistoryReportInputs inputs);
  const HistoryReportInputs& inputs() const { return inputs_; }

  // The calendar of the report's window (the system's before the first report) and the page's locale.
  Format::ReportDates dates() const;
  std::optional<DateInterval> selectedDayInterval() const;
  const HistoryReport::Day* recordedDay(Date start) const;

  DaySelection& selection() { return selection_; }
  bool selectedAppScope() const { return selectedAppScope_; }
  void setSelectedAppScope(bool dayScoped);
  // "Selected day", or the selected day's month and day.
  QString selectedDayLabel() const;
  bool showsDetails() const { return showsDetails_; }
  bool showsAbout() const { return showsAbout_; }

  // The period control's and the switches' choices.
  void chooseRange(const HistoryRange& range);
  void chooseRecording(bool record);
  void chooseAppRecording(bool include);

  // Opens the busy-period inspector for a day of the report; nothing without an inspection source.
  void investigate(const HistoryReport::Day& day);
  const std::optional<HistoryReport::Day>& inspectedDay() const { return inspectedDay_; }
  HistoryInspectionModel* inspector() const { return inspector_; }
  QDialog* inspectorSheet() const { return inspectorSheet_; }
  BusyPeriodInspectorView* inspectorView() const { return inspectorView_; }
  void closeInspector();

  // "on" or "paused", then what keeps recording from working: the copied report's recording line.
  static QString recordingStatusText(bool isRecording, bool failing, bool waitsForClock);
  // "Whole period", or the selected day with its year while the apps show that day.
  QString appScopeLabel() const;
  // Writes the report's Markdown to the clipboard; "Copied" for 2 s once it reads back.
  void copyReport();
  // Opens the share sheet for the report shown, with a new request.
  void shareReport();
  bool copied() const { return copied_; }
  bool includeAppNames() const { return includeAppNames_; }
  const std::optional<ReportShareRequest>& shareRequest() const { return shareRequest_; }
  QDialog* shareSheet() const { return shareSheet_; }

  // Asks before Delete History; the footer's button.
  void confirmDelete();
  QMessageBox* deleteConfirmation() const { return deleteConfirmation_; }

  // For tests and renders: which state shows, and the section places present, in order.
  enum class State { loading, empty, sections };
  State state() const { return state_; }
  QStringList places() const { return places_; }
  QWidget* emptyState() const;
  DayReadoutBar* dayBar() const { return dayBar_; }
  ReportHeader* header() const { return header_; }
  HistoryRangeControl* rangeControl() const { return rangeControl_; }
  ReportActionButtons* actionButtons() const { return actionButtons_; }
  ReportFooter* footer() const { return footer_; }
  QScrollArea* scrollArea() const { return scroll_; }
  AppUsageSection* appsSection() const { return appsSection_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void applyPresets();
  void refresh();
  QWidget* makeLoadingState();
  void refreshSections(const std::function<void(const QString&, QWidget*)>& place);
  void retireSections();
  void refreshBar();
  AppUsageSection* refreshAppsSection();
  void selectedDayChanged();
  void openInspectorSheet();
  void fitInspectorSheet();
  void deleteHistory();
  void setCopied(bool copied);
  Date now() const;

  HistoryReportActions actions_;
  HistoryReportPresets presets_;
  const ViewContext* context_;
  HistoryReportInputs inputs_;

  DaySelection selection_;
  bool selectedAppScope_ = false;
  bool showsDetails_ = false;
  bool showsAbout_ = false;
  bool presetsApplied_ = false;
  std::optional<HistoryReport::Day> inspectedDay_;
  QPointer<HistoryInspectionModel> inspector_;
  QPointer<QDialog> inspectorSheet_;
  QPointer<BusyPeriodInspectorView> inspectorView_;
  QPointer<QMessageBox> deleteConfirmation_;
  bool copied_ = false;
  bool includeAppNames_ = false;
  std::optional<ReportShareRequest> shareRequest_;
  QPointer<QDialog> shareSheet_;

  State state_ = State::loading;
  QStringList places_;
  QScrollArea* scroll_ = nullptr;
  QWidget* column_ = nullptr;
  QVBoxLayout* columnLayout_ = nullptr;
  QVBoxLayout* barSlot_ = nullptr;
  QWidget* loading_ = nullptr;
  ContentUnavailableView* emptyState_ = nullptr;
  WorkflowsSection* workflows_ = nullptr;
  RamFitSection* ramFit_ = nullptr;
  QWidget* dayByDay_ = nullptr;
  ObservationsCard* observations_ = nullptr;
  ComparisonCard* comparison_ = nullptr;
  RecordingDetailsSection* details_ = nullptr;
  PressureSection::View* pressure_ = nullptr;
  SwapSection::View* swap_ = nullptr;
  LoadSection::View* cpu_ = nullptr;
  LoadSection::View* gpu_ = nullptr;
  ThermalSection::View* thermal_ = nullptr;
  DayReadoutBar* dayBar_ = nullptr;
  ReportHeader* header_ = nullptr;
  HistoryRangeControl* rangeControl_ = nullptr;
  ReportActionButtons* actionButtons_ = nullptr;
  ReportFooter* footer_ = nullptr;
  QPointer<AppUsageSection> appsSection_;
};

}  // namespace tw
