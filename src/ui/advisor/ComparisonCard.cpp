/*
 * Compares a report period with the one before it inside a disclosure. The constructor builds
 * empty containers, then calls `setComparison`, which is also the path for later reports, so first
 * fill and update can't drift apart. There, three keyed collections match observations, table rows
 * and notes to the views already standing. Their positions in the layouts are redone only when
 * `sync` returns true, while visibility is set on each call.
 */
#include "ui/advisor/ComparisonCard.h"

#include <QGridLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/kit/AccessibleElement.h"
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

// Wrapping is on for each text in the card, so long sentences grow downwards instead of widening
// it.
TextView* text(const QString& value, Style::TextStyle style, bool secondary, QWidget* parent) {
  auto* view = new TextView(value, style, parent);
  if (secondary) view->setTone(TextTone::secondary());
  view->setWrapping(true);
  return view;
}

QString title(const PeriodComparison& comparison) {
  return QStringLiteral("Compared with the ") + comparison.previousLabel;
}

}  // namespace

QString ComparisonCard::lineText(const PeriodComparison::Line& line) {
  return line.label + QStringLiteral(": this period ") + line.current + QStringLiteral(", previous period ") +
         line.previous;
}

// The order of insertion is the order on screen, and each text also serves as the key of its view
// in `setComparison`, so the notes must stay distinct.
QStringList ComparisonCard::notes(const HistoryReport& report, const PeriodComparison& comparison) {
  QStringList notes;
  if (!comparison.lines.empty()) notes << kSharesNote;
  if (std::any_of(report.days.begin(), report.days.end(),
                  [](const HistoryReport::Day& day) { return day.isSummarized; })) {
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
  disclosure_ = new Disclosure(title(comparison), Style::TextStyle::headline, context, card);
  disclosure_->button()->setSymbol(QStringLiteral("arrow.left.and.right.square"));
  card->column()->addWidget(disclosure_);

  auto* content = new QWidget(disclosure_);
  column_ = new QVBoxLayout(content);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(10);
  observations_ = new QWidget(content);
  observationList_ = new QVBoxLayout(observations_);
  observationList_->setContentsMargins(0, 0, 0, 0);
  observationList_->setSpacing(4);
  column_->addWidget(observations_);
  // Starts empty; `setComparison` supplies the text and decides whether it shows.
  previousNote_ = text(QString(), Style::TextStyle::callout, true, content);
  column_->addWidget(previousNote_);
  table_ = new QWidget(content);
  grid_ = new QGridLayout(table_);
  grid_->setContentsMargins(0, 0, 0, 0);
  grid_->setHorizontalSpacing(16);
  grid_->setVerticalSpacing(4);
  // The last column takes the spare width, which keeps the first two close to their contents.
  grid_->setColumnStretch(2, 1);
  const QStringList headings{QStringLiteral("Measure"), QStringLiteral("This period"),
                             QStringLiteral("Previous period")};
  for (int i = 0; i < headings.size(); ++i) {
    grid_->addWidget(text(headings[i], Style::TextStyle::caption, true, table_), 0, i, Qt::AlignLeft | Qt::AlignTop);
  }
  // The column now holds three fixed items: observations at 0, the previous note at 1 and the
  // table at 2. The notes are placed from index 3, so an item added here moves that index.
  column_->addWidget(table_);
  // Has to follow the creation of the containers and layouts above, since it reaches them through
  // the members.
  setComparison(report, comparison);
  disclosure_->setContent(content, 8);
}

void ComparisonCard::setComparison(const HistoryReport& report, const PeriodComparison& comparison) {
  disclosure_->button()->setTitle(title(comparison));

  // The widget that carries the column layout, needed as the parent of new notes.
  QWidget* content = column_->parentWidget();
  // An observation is its own key: a reworded one counts as a new entry, and a kept one has
  // nothing to update, hence the empty last callback.
  if (observationViews_.sync(
          comparison.observations, [](const QString& observation) { return observation; },
          [this](const QString& observation) {
            TextView* view = text(observation, Style::TextStyle::callout, false, observations_);
            view->setSymbol(QStringLiteral("smallcircle.filled.circle"));
            view->setSymbolTone(TextTone::secondary());
            return view;
          },
          [](TextView*, const QString&) {})) {
    const std::vector<TextView*> views = observationViews_.views();
    placeInOrder(*observationList_, 0, std::vector<QWidget*>(views.begin(), views.end()));
  }
  // Hidden when empty, because a visible empty widget would still cost the column its spacing of
  // 10.
  observations_->setVisible(!comparison.observations.isEmpty());

  previousNote_->setText(comparison.previousNote.value_or(QString()));
  previousNote_->setVisible(comparison.previousNote.has_value());

  // Rows are keyed by label, so a measure whose figures change keeps its cells. The label text
  // needs no update, but its accessible name contains both figures and must be rewritten with
  // them.
  if (lines_.sync(
          comparison.lines, [](const PeriodComparison::Line& line) { return line.label; },
          [this](const PeriodComparison::Line& line) { return makeLine(line); },
          [](const LineCells& cells, const PeriodComparison::Line& line) {
            cells.current->setText(line.current);
            cells.previous->setText(line.previous);
            setAccessibleNameIfChanged(*cells.label, lineText(line));
          })) {
    // Rows stand under the headings in the comparison's order; kept cells move without being made again.
    for (const auto& entry : lines_.entries()) {
      // All rows leave the grid before any returns, so a moved row doesn't land on one still at
      // its old place.
      for (TextView* cell : {entry.view.label, entry.view.current, entry.view.previous}) grid_->removeWidget(cell);
    }
    // Row 0 belongs to the headings.
    int row = 1;
    for (const auto& entry : lines_.entries()) {
      grid_->addWidget(entry.view.label, row, 0, Qt::AlignLeft | Qt::AlignTop);
      grid_->addWidget(entry.view.current, row, 1, Qt::AlignLeft | Qt::AlignTop);
      grid_->addWidget(entry.view.previous, row, 2, Qt::AlignLeft | Qt::AlignTop);
      ++row;
    }
    table_->updateGeometry();
  }
  table_->setVisible(!comparison.lines.empty());

  if (notes_.sync(
          notes(report, comparison), [](const QString& note) { return note; },
          [content](const QString& note) {
            TextView* view = text(note, Style::TextStyle::caption, true, content);
            // Works by comparing texts, so the note has to be added to the list exactly as the
            // constant stands.
            if (note == kShiftedNote) view->setSymbol(QStringLiteral("globe"));
            return view;
          },
          [](TextView*, const QString&) {})) {
    const std::vector<TextView*> views = notes_.views();
    // Index 3 is the first place after the observations, the previous note and the table.
    placeInOrder(*column_, 3, std::vector<QWidget*>(views.begin(), views.end()));
  }
}

// Makes the three cells as children of the table without placing them; `setComparison` gives them
// their grid row once the order of all lines is known.
ComparisonCard::LineCells ComparisonCard::makeLine(const PeriodComparison::Line& line) {
  LineCells cells{text(line.label, Style::TextStyle::callout, true, table_),
                  text(line.current, Style::TextStyle::callout, false, table_),
                  text(line.previous, Style::TextStyle::callout, true, table_)};
  // The line is read once, from its label.
  cells.label->setAccessibleName(lineText(line));
  makeOneAccessibleElement(*cells.label);
  // The label's accessible name already speaks both values, so leaving these cells exposed would
  // repeat them.
  hideFromAccessibility(*cells.current);
  hideFromAccessibility(*cells.previous);
  return cells;
}

// One key stands for three widgets, so all three have to be retired together; a value cell left
// out would stay in the table without its label.
void ComparisonCard::RetireLine::operator()(const LineCells& cells) const {
  retireView(cells.label);
  retireView(cells.current);
  retireView(cells.previous);
}

}  // namespace tw
