#include "ui/advisor/ComparisonCard.h"

#include <QGridLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/kit/Disclosure.h"
#include "ui/kit/TextView.h"

namespace tw {
namespace {

const QString kSharesNote = QStringLiteral(
    "Shares use each period's own known time, so different coverage stays comparable. Average CPU load is the share "
    "of all cores' capacity in use while recorded; it isn't total CPU time. The app lists show CPU time, which adds "
    "up time on every core.");
const QString kSummarizedNote = QStringLiteral(
    "Days older than 31 days are kept as daily totals of the local day they were recorded in: their sums, shares and "
    "busiest minutes are exact for that stored day, but finer detail within the day isn't kept.");
const QString kShiftedNote = QStringLiteral(
    "Some older days were summarized in a different time zone. Each is counted whole on the day containing its "
    "midpoint, so those days' figures, a selected day's app lists and the period's first or last day can be off by "
    "the time-zone difference.");

TextView* text(const QString& value, Style::TextStyle style, bool secondary, QWidget* parent) {
  auto* view = new TextView(value, style, parent);
  if (secondary) view->setTone(TextTone::secondary());
  view->setWrapping(true);
  return view;
}

}  // namespace

QString ComparisonCard::lineText(const PeriodComparison::Line& line) {
  return line.label + QStringLiteral(": this period ") + line.current + QStringLiteral(", previous period ") +
         line.previous;
}

QStringList ComparisonCard::notes(const HistoryReport& report, const PeriodComparison& comparison) {
  QStringList notes;
  if (!comparison.lines.empty()) notes << kSharesNote;
  if (std::any_of(report.days.begin(), report.days.end(), [](const HistoryReport::Day& day) { return day.isSummarized; })) {
    notes << kSummarizedNote;
  }
  if (report.hasShiftedDays()) notes << kShiftedNote;
  return notes;
}

ComparisonCard::ComparisonCard(const HistoryReport& report, const PeriodComparison& comparison,
                               const ViewContext* context, QWidget* parent)
    : QWidget(parent) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new SectionCard(context, this);
  outer->addWidget(card);
  disclosure_ = new Disclosure(QStringLiteral("Compared with the ") + comparison.previousLabel,
                               Style::TextStyle::headline, context, card);
  card->column()->addWidget(disclosure_);

  auto* content = new QWidget(disclosure_);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  if (!comparison.observations.isEmpty()) {
    auto* list = new QVBoxLayout;
    list->setSpacing(4);
    for (const QString& observation : comparison.observations) {
      TextView* view = text(observation, Style::TextStyle::callout, false, content);
      view->setSymbol(QStringLiteral("smallcircle.filled.circle"));
      list->addWidget(view);
    }
    column->addLayout(list);
  }
  if (comparison.previousNote) column->addWidget(text(*comparison.previousNote, Style::TextStyle::callout, true, content));
  if (!comparison.lines.empty()) {
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(4);
    grid->setColumnStretch(2, 1);
    const QStringList headings{QStringLiteral("Measure"), QStringLiteral("This period"),
                               QStringLiteral("Previous period")};
    for (int i = 0; i < headings.size(); ++i) {
      grid->addWidget(text(headings[i], Style::TextStyle::caption, true, content), 0, i, Qt::AlignLeft | Qt::AlignTop);
    }
    int row = 1;
    for (const PeriodComparison::Line& line : comparison.lines) {
      const QString spoken = lineText(line);
      const std::vector<std::pair<QString, bool>> cells{{line.label, true}, {line.current, false}, {line.previous, true}};
      for (int i = 0; i < int(cells.size()); ++i) {
        TextView* cell = text(cells[std::size_t(i)].first, Style::TextStyle::callout, cells[std::size_t(i)].second, content);
        cell->setAccessibleName(spoken);
        grid->addWidget(cell, row, i, Qt::AlignLeft | Qt::AlignTop);
      }
      ++row;
    }
    column->addLayout(grid);
  }
  for (const QString& note : notes(report, comparison)) {
    TextView* view = text(note, Style::TextStyle::caption, true, content);
    if (note == kShiftedNote) view->setSymbol(QStringLiteral("globe"));
    column->addWidget(view);
  }
  disclosure_->setContent(content, 8);
}

}  // namespace tw
