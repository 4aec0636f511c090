#pragma once

#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "analysis/BusyPeriods.h"
#include "analysis/HistoryInspectionModel.h"
#include "history/reading/HistoryInspection.h"
#include "sampling/ReportDates.h"

class QAbstractButton;

namespace tw {

class Popover;
class SymbolButton;

// The inspected day's busy periods and busiest CPU minutes, each a button that selects its minutes
// in the inspection model, and the rule behind them in a popover.
class BusyPeriodList final : public QWidget {
  Q_OBJECT

 public:
  static constexpr std::size_t maxRows = 12;
  static constexpr int busiestLimit = 5;

  // "10:05 AM – 10:12 AM · 7 min recorded · CPU minute average ≥90% in 7 minutes, highest 97% · …".
  static QString periodText(const BusyPeriods::Span& span, const Format::ReportDates& dates);
  // With `undecided` minutes that looked busy on too few readings.
  static QString noPeriodsText(int undecided);
  // For more spans than rows.
  static std::optional<QString> overflowText(std::size_t spans);
  static QString busiestText(const LoadMinute& minute, const Format::ReportDates& dates);
  // The single minute a busiest-minute row selects.
  static HistoryInspectionModel::MinuteRange busiestRange(const LoadMinute& minute);

  BusyPeriodList(const InspectedDay& day, HistoryInspectionModel& model, Format::ReportDates dates,
                 QWidget* parent = nullptr);

  void setShowsRule(bool shows);
  bool showsRule() const { return showsRule_; }

  // For tests and renders.
  const std::vector<QAbstractButton*>& periodRows() const { return periodRows_; }
  const std::vector<QAbstractButton*>& busiestRows() const { return busiestRows_; }
  // The overflow line or the no-periods text; empty when neither shows.
  QString noteText() const { return note_; }
  SymbolButton* ruleButton() const { return ruleButton_; }
  Popover* rulePopover() const { return rulePopover_; }

 private:
  HistoryInspectionModel& model_;
  bool showsRule_ = false;
  QString note_;
  std::vector<QAbstractButton*> periodRows_;
  std::vector<QAbstractButton*> busiestRows_;
  SymbolButton* ruleButton_ = nullptr;
  Popover* rulePopover_ = nullptr;
};

}  // namespace tw
