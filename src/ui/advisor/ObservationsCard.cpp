/*
 * Turns a report into a card of sentence rows followed by notes. Static functions choose what
 * applies, as overview items and as notes tagged with their kind, and setReport matches both lists
 * against the widgets already shown, so that a known key has its text changed and a new one gets a
 * widget. The constructor fills the card through the same setReport, so the first build and later
 * updates follow one path.
 */
#include "ui/advisor/ObservationsCard.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "analysis/HistoryCoverage.h"
#include "analysis/HistorySummary.h"
#include "analysis/PeriodComparison.h"
#include "ui/kit/AccessibleElement.h"
#include "ui/kit/TextView.h"

namespace tw {

// One overview item: its symbol and its sentence, read as one element with the previous period
// that the row does not show.
class ObservationsCard::Row final : public QWidget {
 public:
  Row(const HistoryOverview::Item& item, QWidget* parent) : QWidget(parent) {
    setObjectName(item.title);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    symbol_ = new TextView(QString(), Style::TextStyle::callout, this);
    symbol_->setTone(TextTone::secondary());
    line->addWidget(symbol_, 0, Qt::AlignTop);
    text_ = new TextView(QString(), Style::TextStyle::callout, this);
    text_->setWrapping(true);
    line->addWidget(text_, 1);
    makeOneAccessibleElement(*this);
    // Comes last because setItem writes into both text views, which must exist by then.
    setItem(item);
  }

  void setItem(const HistoryOverview::Item& item) {
    symbol_->setSymbol(item.systemImage);
    text_->setText(item.title + QStringLiteral(": ") + item.figure + QStringLiteral(". ") + item.sentence);
    // The weight covers the title alone: for "Swap activity" that is the first 13 characters, with
    // the colon and figure outside it. This works only while the title leads the text set above.
    text_->setLeadWeight(item.title.size(), QFont::Medium);
    setAccessibleNameIfChanged(*this, item.accessibilityText());
  }

 private:
  TextView* symbol_;
  TextView* text_;
};

std::vector<HistoryOverview::Item> ObservationsCard::items(const HistoryReport& report,
                                                           const Format::ReportDates& dates) {
  std::vector<HistoryOverview::Item> kept;
  for (HistoryOverview::Item& item : HistoryOverview::items(report, dates)) {
    // Matched by exact title, so a title reworded where the items are made would drop its row here
    // without any error.
    if (item.title == QLatin1String("Swap activity") || item.title == QLatin1String("Thermal state")) {
      kept.push_back(std::move(item));
    }
  }
  return kept;
}

// The kind, not the text, identifies a note: when a coverage sentence changes with the report, its
// key stays the same and the existing view is rewritten. Each kind is added at most once, which
// keeps the keys unique.
std::vector<std::pair<ObservationsCard::NoteKind, QString>> ObservationsCard::keyedNotes(const HistoryReport& report) {
  std::vector<std::pair<NoteKind, QString>> notes;
  if (const std::optional<QString> early = HistorySummary::earlySampleNote(report)) {
    notes.emplace_back(NoteKind::earlySample, *early);
  }
  if (const std::optional<QString> coverage = PeriodComparison::coverageNote(report)) {
    notes.emplace_back(NoteKind::comparisonCoverage, *coverage);
  }
  if (const std::optional<QString> incomplete = HistoryCoverage(report.totals).incompleteNote()) {
    notes.emplace_back(NoteKind::coverage, QStringLiteral("Coverage: ") + *incomplete + QLatin1Char('.'));
  }
  return notes;
}

QStringList ObservationsCard::notes(const HistoryReport& report) {
  QStringList notes;
  for (const auto& [kind, text] : keyedNotes(report)) notes << text;
  return notes;
}

ObservationsCard::ObservationsCard(const HistoryReport& report, const Format::ReportDates& dates,
                                   const ViewContext* context, QWidget* parent)
    : QWidget(parent), card_(new SectionCard(context, this)) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(card_);
  card_->column()->setSpacing(6);
  setReport(report, dates);
}

void ObservationsCard::setReport(const HistoryReport& report, const Format::ReportDates& dates) {
  const bool rowsMoved = rows_.sync(
      items(report, dates), [](const HistoryOverview::Item& item) { return item.title; },
      [this](const HistoryOverview::Item& item) { return new Row(item, card_); },
      [](Row* row, const HistoryOverview::Item& item) { row->setItem(item); });
  const bool notesMoved = notes_.sync(
      keyedNotes(report), [](const auto& note) { return note.first; },
      [this](const auto& note) {
        auto* view = new TextView(note.second, Style::TextStyle::callout, card_);
        view->setTone(TextTone::secondary());
        view->setWrapping(true);
        return view;
      },
      [](TextView* view, const auto& note) { view->setText(note.second); });
  // The update callbacks have already set the texts, so without a move the layout can stay as it
  // is.
  if (!rowsMoved && !notesMoved) return;
  // Both lists are placed again when either moved, because notes follow rows: with one row and two
  // notes, a second row shifts the notes from positions 1 and 2 to 2 and 3.
  std::vector<QWidget*> order;
  for (Row* row : rows_.views()) order.push_back(row);
  for (TextView* note : notes_.views()) order.push_back(note);
  placeInOrder(*card_->column(), 0, order);
}

}  // namespace tw
