#pragma once

#include <QStringList>

#include "analysis/HistoryReport.h"
#include "analysis/PeriodComparison.h"
#include "ui/advisor/ReportSection.h"

namespace tw {

class Disclosure;

// The collapsed card that sets the period against the one before it: observations, the previous
// period's note, the three-column table and the notes on how older days were kept.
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

  Disclosure* disclosure() const { return disclosure_; }

 private:
  Disclosure* disclosure_;
};

}  // namespace tw
