#pragma once

#include <QStringList>
#include <vector>

#include "analysis/HistoryOverview.h"
#include "ui/advisor/ReportSection.h"

namespace tw {

// The untitled card under "Day by Day": the period's swap activity and thermal state, each in a
// sentence, and the notes on how much of the period the readings cover.
class ObservationsCard final : public QWidget {
  Q_OBJECT

 public:
  // The overview items this card states: "Swap activity" and "Thermal state", in the overview's order.
  static std::vector<HistoryOverview::Item> items(const HistoryReport& report, const Format::ReportDates& dates);
  // The early-sample note, the comparison's coverage note and "Coverage: …", those present.
  static QStringList notes(const HistoryReport& report);

  ObservationsCard(const HistoryReport& report, const Format::ReportDates& dates, const ViewContext* context,
                   QWidget* parent = nullptr);
};

}  // namespace tw
