#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "history/reading/HistoryReport.h"
#include "sampling/ReportDates.h"
#include "ui/advisor/Figures.h"

class QComboBox;
class QGridLayout;
class QPushButton;
class QShortcut;
class QToolButton;

namespace tw {

class DaySelection;
class TextView;

// The strip below the report page where one day is chosen and its exact values read: a picker,
// previous and next (Ctrl+[ and Ctrl+]), "Investigate…" and "Done", and the day's readout or a hint.
// It keeps no state of its own; the selection is the page's.
class DayReadoutBar final : public QWidget {
  Q_OBJECT

 public:
  using Investigate = std::function<void(const HistoryReport::Day&)>;

  // `days` oldest first, never empty; `period` the totals of the whole report.
  DayReadoutBar(std::vector<HistoryReport::Day> days, UsageTotals period, DaySelection& selection,
                Format::ReportDates dates, Investigate onInvestigate, QWidget* parent = nullptr);

  // A new report's days in place: the picker (with an open list), the buttons and their focus stay.
  void setDays(std::vector<HistoryReport::Day> days, UsageTotals period, Format::ReportDates dates);

  // The day that starts exactly at the selected date.
  std::optional<std::size_t> selectedIndex() const;
  // -1 back, +1 forward; from nothing, back goes to the newest day and forward to the oldest.
  void step(int by);
  QString entryTitle(const HistoryReport::Day& day) const;

  // For tests and renders.
  QComboBox* picker() const { return picker_; }
  QToolButton* previousButton() const { return previous_; }
  QToolButton* nextButton() const { return next_; }
  QPushButton* investigateButton() const { return investigate_; }
  QPushButton* doneButton() const { return done_; }
  QShortcut* previousShortcut() const { return previousKey_; }
  QShortcut* nextShortcut() const { return nextKey_; }
  // The hint, "No readings", or the readout's accessibility text.
  QString readoutText() const;
  // The readout's lines; one element for assistive technology, named by the readout's text.
  FigureGrid* readoutGrid() const { return figures_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void syncPicker();
  void refresh();
  void giveKeyboardBack();
  void fillReadout();
  void collectTallestLines();
  int tallestReadout(int width) const;

  std::vector<HistoryReport::Day> days_;
  UsageTotals period_;
  DaySelection& selection_;
  Format::ReportDates dates_;
  Investigate onInvestigate_;

  QComboBox* picker_ = nullptr;
  QToolButton* previous_ = nullptr;
  QToolButton* next_ = nullptr;
  QPushButton* investigate_ = nullptr;
  QPushButton* done_ = nullptr;
  QShortcut* previousKey_ = nullptr;
  QShortcut* nextKey_ = nullptr;
  TextView* message_ = nullptr;
  FigureGrid* figures_ = nullptr;
  QString readoutText_;
  // The readout row; while a day is chosen as tall as the tallest it shows for these days at its
  // width, measured on hidden copies of the hint and of the grid.
  class ReadoutRow;
  ReadoutRow* readout_ = nullptr;
  QWidget* measuring_ = nullptr;
  TextView* measuredHint_ = nullptr;
  FigureGrid* measuredGrid_ = nullptr;
  Figures tallestLines_;
};

}  // namespace tw
