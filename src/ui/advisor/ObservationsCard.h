#pragma once

#include <QStringList>
#include <utility>
#include <vector>

#include "analysis/HistoryOverview.h"
#include "ui/advisor/ReportSection.h"
#include "ui/kit/KeyedViews.h"

namespace tw {

class TextView;

// The untitled card under "Day by Day": the period's swap activity and thermal state, each in a
// sentence, and the notes on how much of the period the readings cover. A new report changes the
// rows and notes in place.
class ObservationsCard final : public QWidget {
  Q_OBJECT

 public:
  // The overview items this card states: "Swap activity" and "Thermal state", in the overview's order.
  static std::vector<HistoryOverview::Item> items(const HistoryReport& report, const Format::ReportDates& dates);
  // The early-sample note, the comparison's coverage note and "Coverage: …", those present.
  static QStringList notes(const HistoryReport& report);

  ObservationsCard(const HistoryReport& report, const Format::ReportDates& dates, const ViewContext* context,
                   QWidget* parent = nullptr);

  void setReport(const HistoryReport& report, const Format::ReportDates& dates);

 private:
  enum class NoteKind { earlySample, comparisonCoverage, coverage };
  static std::vector<std::pair<NoteKind, QString>> keyedNotes(const HistoryReport& report);

  class Row;
  SectionCard* card_;
  KeyedViews<QString, Row*> rows_;
  KeyedViews<NoteKind, TextView*> notes_;
};

}  // namespace tw
