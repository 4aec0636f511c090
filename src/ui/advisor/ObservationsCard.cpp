#include "ui/advisor/ObservationsCard.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "analysis/HistoryCoverage.h"
#include "analysis/HistorySummary.h"
#include "analysis/PeriodComparison.h"
#include "ui/kit/TextView.h"

namespace tw {

std::vector<HistoryOverview::Item> ObservationsCard::items(const HistoryReport& report,
                                                          const Format::ReportDates& dates) {
  std::vector<HistoryOverview::Item> kept;
  for (HistoryOverview::Item& item : HistoryOverview::items(report, dates)) {
    if (item.title == QLatin1String("Swap activity") || item.title == QLatin1String("Thermal state")) {
      kept.push_back(std::move(item));
    }
  }
  return kept;
}

QStringList ObservationsCard::notes(const HistoryReport& report) {
  QStringList notes;
  if (const std::optional<QString> early = HistorySummary::earlySampleNote(report)) notes << *early;
  if (const std::optional<QString> coverage = PeriodComparison::coverageNote(report)) notes << *coverage;
  if (const std::optional<QString> incomplete = HistoryCoverage(report.totals).incompleteNote()) {
    notes << QStringLiteral("Coverage: ") + *incomplete + QLatin1Char('.');
  }
  return notes;
}

ObservationsCard::ObservationsCard(const HistoryReport& report, const Format::ReportDates& dates,
                                   const ViewContext* context, QWidget* parent)
    : QWidget(parent) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new SectionCard(context, this);
  outer->addWidget(card);
  QVBoxLayout& column = *card->column();
  column.setSpacing(6);
  for (const HistoryOverview::Item& item : items(report, dates)) {
    auto* row = new QWidget(card);
    row->setObjectName(item.title);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    auto* symbol = new TextView(QString(), Style::TextStyle::callout, row);
    symbol->setSymbol(item.systemImage);
    symbol->setTone(TextTone::secondary());
    line->addWidget(symbol, 0, Qt::AlignTop);
    auto* text = new TextView(item.title + QStringLiteral(": ") + item.figure + QStringLiteral(". ") + item.sentence,
                              Style::TextStyle::callout, row);
    text->setWrapping(true);
    line->addWidget(text, 1);
    // Read as one element, with the previous period that the row does not show.
    row->setAccessibleName(item.accessibilityText());
    text->setAccessibleName(item.accessibilityText());
    column.addWidget(row);
  }
  for (const QString& note : notes(report)) {
    auto* view = new TextView(note, Style::TextStyle::callout, card);
    view->setTone(TextTone::secondary());
    view->setWrapping(true);
    column.addWidget(view);
  }
}

}  // namespace tw
