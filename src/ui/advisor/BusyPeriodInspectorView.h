#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

#include "history/reading/HistoryInspection.h"
#include "history/reading/HistoryReport.h"
#include "sampling/ReportDates.h"
#include "sampling/TemperatureUnit.h"

class QBoxLayout;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace tw {

class HistoryInspectionModel;
class MinutePicker;
class SelectedMinutesReadout;
class TextView;
class ViewContext;

// One recorded day opened minute by minute: its title and the state of its load, then, once its
// minutes are there, the day's content and a chooser of any whole minutes. Every selection goes
// through the model; the view only reads the model's state.
class BusyPeriodInspectorView final : public QWidget {
  Q_OBJECT

 public:
  using Close = std::function<void()>;

  // What the day content shows, the first that applies.
  enum class Content { loading, nothing, noMinuteDetail, minutes, noMinutes };

  struct Range {
    Date from;
    Date through;

    friend bool operator==(const Range&, const Range&) = default;
  };

  static QString subtitle(const HistoryReport::Day& day, const std::optional<InspectedDay>& loaded);
  static Content content(const HistoryReport::Day& day, const HistoryInspectionModel& model);
  // The minutes [from, to) of the chooser: each bound rounded down to its minute.
  static std::pair<std::int64_t, std::int64_t> wholeMinutes(Date from, Date through);
  // The earliest and the latest minute start the chooser can take.
  static std::pair<std::int64_t, std::int64_t> selectableMinutes(const InspectedDay& day);
  // The chooser's range before the day is loaded, and after.
  static Range initialRange(const HistoryReport::Day& day, const std::optional<InspectedDay>& loaded);
  static Range loadedRange(const InspectedDay& loaded);
  static QString chooserCaption(const HistoryReport::Day& day, const InspectedDay& loaded);

  BusyPeriodInspectorView(HistoryReport::Day day, HistoryInspectionModel& model, Format::ReportDates dates,
                          Close onClose, TemperatureUnit temperatureUnit, bool selectFirstPeriod,
                          const ViewContext* context, QWidget* parent = nullptr);

  // The report's date format and the temperature unit of the settings, which may change while the
  // sheet is open: a new unit reaches the readout, new dates every date text of the sheet.
  void setPresentation(Format::ReportDates dates, TemperatureUnit temperatureUnit);
  const Format::ReportDates& dates() const { return dates_; }
  TemperatureUnit temperatureUnit() const { return temperatureUnit_; }

  // The height that shows the header and the whole column at the view's width (the ideal width
  // before it is shown), never below the least height: the sheet that holds the view is this tall,
  // up to its screen, so the column ends at the sheet's end rather than above an empty stretch.
  int idealHeight() const;
  // At the default font size; the sheet grows the widths with the desktop's (`Style::scaled`).
  static constexpr int idealWidth = 720;
  static constexpr int leastWidth = 620;
  static constexpr int leastHeight = 620;

  const Range& range() const { return range_; }
  Content shownContent() const { return shown_; }
  QString errorText() const;
  QString subtitleText() const;

  // For tests and renders; the chooser's controls exist only while the day's minutes show.
  QPushButton* doneButton() const { return done_; }
  MinutePicker* fromPicker() const { return fromPicker_; }
  MinutePicker* toPicker() const { return toPicker_; }
  QPushButton* showButton() const { return show_; }
  // What the time fields say of a time typed, under them.
  TextView* noteLine() const { return noteLine_; }
  QString captionText() const;

 signals:
  // What the column holds changed its height; the sheet may grow to show it.
  void idealHeightChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void dayChanged();
  void refresh();
  void rebuildContent();
  QWidget* minuteChart(const InspectedDay& loaded, QWidget* parent);
  QWidget* chooser(const InspectedDay& loaded, QWidget* parent);
  void updateShow();

  HistoryReport::Day day_;
  HistoryInspectionModel& model_;
  Format::ReportDates dates_;
  Close onClose_;
  TemperatureUnit temperatureUnit_;
  bool selectFirstPeriod_;
  const ViewContext* context_;
  Range range_;
  // The loaded day the day-change step last ran for; a change of day runs it again.
  std::optional<std::optional<InspectedDay>> stepDay_;
  Content shown_ = Content::nothing;
  // A choice of minutes waits for its readout, to bring it into view; the one made as the sheet opens
  // does not.
  bool revealPending_ = false;
  bool openingSelection_ = false;
  std::optional<InspectedDay> shownDay_;

  QBoxLayout* header_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  bool heightPosted_ = false;
  TextView* title_ = nullptr;
  TextView* subtitle_ = nullptr;
  QPushButton* done_ = nullptr;
  TextView* error_ = nullptr;
  QWidget* dayContent_ = nullptr;
  QVBoxLayout* column_ = nullptr;
  MinutePicker* fromPicker_ = nullptr;
  MinutePicker* toPicker_ = nullptr;
  QPushButton* show_ = nullptr;
  TextView* noteLine_ = nullptr;
  TextView* caption_ = nullptr;
  SelectedMinutesReadout* readout_ = nullptr;
};

}  // namespace tw
