#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "analysis/ReportHardware.h"
#include "history/reading/HistoryReport.h"
#include "sampling/ReportDates.h"

class QLabel;
class QVBoxLayout;

namespace tw {

class Switch;
class TextView;

// The top of the report page: the title with the computer's hardware line, the two recording
// switches, the period summary with its caveat, the error line and the recording status line.
class ReportHeader final : public QWidget {
  Q_OBJECT

 public:
  // The first row is compact (icon-only buttons) below this width, at the default font size.
  static constexpr int compactWidth = 720;

  struct Inputs {
    std::optional<HistoryReport> report;
    std::optional<ReportHardware> hardware;
    bool isRecording = true;
    bool appRecording = false;
    std::optional<QString> errorMessage;
    std::optional<Date> resumesAfter;
    // The period chosen while the report shown is still another's: its report loads.
    std::optional<HistoryRange> loading;
    Date now;
  };

  struct Actions {
    std::function<void(bool)> setRecording;
    std::function<void(bool)> setAppRecording;
  };

  // A piece of the period summary; the recorded time, the day count and the title are semibold.
  struct Run {
    QString text;
    bool semibold = false;

    friend bool operator==(const Run&, const Run&) = default;
  };
  // "Last 30 days · Nov 14 – Dec 13 (today, so far) · 52 h recorded on 30 days"; none without
  // recorded days.
  static std::vector<Run> periodSummary(const HistoryReport& report, const Format::ReportDates& dates);
  // "Last 365 days · Nov 19, 2024 – Nov 18, 2025 (today, so far) · Loading…": the period chosen, as seen at
  // `now`, while its report loads; its figures are not known yet.
  static std::vector<Run> loadingSummary(const HistoryRange& range, Date now, const Format::ReportDates& dates);
  static QString spoken(const std::vector<Run>& runs);

  struct Status {
    QString text;
    QString symbol;
    bool warning = false;  // orange; else secondary

    friend bool operator==(const Status&, const Status&) = default;
  };
  // `recordedAhead`: the report found time recorded ahead of the clock, which it leaves out. `keptOutFor`: it
  // left out time recorded earlier while the clock is in doubt, which comes back after about so many seconds
  // more of running.
  static Status statusLine(bool isRecording, const std::optional<Date>& resumesAfter, bool recordedAhead,
                           const std::optional<double>& keptOutFor, const Format::ReportDates& dates);

  explicit ReportHeader(Actions actions, QWidget* parent = nullptr);

  void setInputs(Inputs inputs, const Format::ReportDates& dates);

  // Slots of the page for the report's buttons and the period control.
  QWidget* buttonSlot() const { return buttonSlot_; }
  QVBoxLayout* controlSlot() const { return controlSlot_; }

  // The width the page's column gives the first row, before a scroll bar takes its share (scroll
  // bars that overlay the page take none): the rule for the compact row is measured on it.
  void setRowWidth(int width);
  bool isCompact() const { return compact_; }
  Switch* recordSwitch() const { return record_; }
  Switch* appSwitch() const { return apps_; }
  QLabel* summaryLine() const { return summary_; }
  TextView* caveatLine() const { return caveat_; }
  TextView* errorLine() const { return error_; }
  TextView* statusView() const { return status_; }

 signals:
  void compactChanged(bool compact);

 private:
  void syncSwitches();
  static std::vector<Run> periodRuns(const HistoryRange& range, Date first, Date last, bool lastIsToday,
                                     const Format::ReportDates& dates);

  Actions actions_;
  Inputs inputs_;
  bool compact_ = false;
  TextView* hardware_;
  QWidget* buttonSlot_;
  Switch* record_;
  Switch* apps_;
  QVBoxLayout* controlSlot_;
  QLabel* summary_;
  TextView* caveat_;
  TextView* error_;
  TextView* status_;
};

}  // namespace tw
