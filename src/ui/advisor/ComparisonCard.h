#pragma once

#include <QStringList>

#include "analysis/PeriodComparison.h"
#include "history/reading/HistoryReport.h"
#include "ui/advisor/ReportSection.h"
#include "ui/kit/KeyedViews.h"

class QGridLayout;
class QVBoxLayout;

namespace tw {

class Disclosure;
class TextView;

// The collapsed card that sets the period against the one before it: observations, the previous
// period's note, the three-column table and the notes on how older days were kept. A new report
// changes its content in place, so an expanded card stays expanded.
class ComparisonCard final : public QWidget {
  Q_OBJECT

 public:
  // A table row read as one sentence.
  static QString lineText(const PeriodComparison::Line& line);
  // The notes under the table, in order: the shares note (with a table), the 31-day note (with a
  // summarised day), the time-zone note (with shifted days).
  static QStringList notes(const HistoryReport& report, const PeriodComparison& comparison);

  ComparisonCard(const HistoryReport& report, const PeriodComparison& comparison, const ViewContext* context,
                 QWidget* parent = nullptr);

  void setComparison(const HistoryReport& report, const PeriodComparison& comparison);
  Disclosure* disclosure() const { return disclosure_; }

 private:
  struct LineCells {
    TextView* label;
    TextView* current;
    TextView* previous;
  };
  struct RetireLine {
    void operator()(const LineCells& cells) const;
  };
  LineCells makeLine(const PeriodComparison::Line& line);

  Disclosure* disclosure_;
  QVBoxLayout* column_;
  QWidget* observations_;
  QVBoxLayout* observationList_;
  TextView* previousNote_;
  QWidget* table_;
  QGridLayout* grid_;
  KeyedViews<QString, TextView*> observationViews_;
  KeyedViews<QString, LineCells, RetireLine> lines_;
  KeyedViews<QString, TextView*> notes_;
};

}  // namespace tw
