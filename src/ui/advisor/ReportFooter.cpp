/*
 * Builds the closing section of the report page and supplies its long texts. The constructor makes
 * a disclosure filled from aboutTexts(), a row with privacyNote() beside the delete button, and a
 * checkbox. Each control hands its change straight to the matching callback in Actions; the footer
 * keeps nothing beyond the widget pointers, and it neither deletes history nor changes the copied
 * report itself. The order of aboutTexts() matters, because the constructor tells bullets from
 * paragraphs only by their position in that list.
 */
#include "ui/advisor/ReportFooter.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "analysis/MarkdownReport.h"
#include "sampling/Format.h"
#include "ui/kit/AccessibleElement.h"
#include "ui/kit/DestructiveButton.h"
#include "ui/kit/Disclosure.h"
#include "ui/kit/TextView.h"

namespace tw {
namespace {

// How many leading entries of aboutTexts() are drawn as bullets; the divider goes before the entry
// at this index. It has to equal the number of notes HistorySummary::readingNotes() gives: with a
// sixth note and this still at 5, that note would appear below the divider as a plain paragraph.
constexpr int kBulletCount = 5;
constexpr int kDividerPadding = 2;

// `parent` owns the view, so the caller only has to place it in a layout.
TextView *secondaryText(const QString &text, QWidget *parent) {
  auto *view = new TextView(text, Style::TextStyle::callout, parent);
  view->setTone(TextTone::secondary());
  view->setWrapping(true);
  return view;
}

}  // namespace

// Reusing the HistorySummary notes keeps the wording here the same as theirs. mid(2) drops exactly
// two characters, so it relies on a mark of that length: "- Text" becomes "Text". The paragraphs
// must stay after the notes.
QStringList ReportFooter::aboutTexts() {
  QStringList texts;
  // The copied report's bullets, without their list marks.
  for (const QString &note : HistorySummary::readingNotes()) texts << note.mid(2);
  // Each << adds one paragraph. Since + binds tighter than <<, the formatted percentage and the
  // full stop join the second paragraph instead of becoming entries of their own.
  texts << QStringLiteral(
               "Percentages use each metric's own recorded time. Sleep, time "
               "when Tidewatcher wasn't running and "
               "paused recording are left out rather than counted as idle. "
               "Memory pressure and thermal shares use "
               "only time with a known state; unknown time is listed separately.")
        << QStringLiteral(
               "Durations are totals over the period, not continuous stretches. "
               "CPU percentages aren't "
               "comparable between different chips. \"Busy\" means at least ") +
               Format::percent(0.9) + QLatin1Char('.')
        << QStringLiteral(
               "A busiest recorded minute is a one-minute mean over "
               "at least 30 s of readings; on a tie, the "
               "earliest minute is shown. A peak reading is a single "
               "1\u20135 second sample. Swap's busiest minute "
               "counts reads and writes together.")
        << QStringLiteral(
               "GPU utilization comes from the graphics driver and "
               "includes work the system does for the display. "
               "Thermal states are reported by the system and don't "
               "measure exact throttling or lost speed.")
        << QStringLiteral(
               "Days follow this computer's current time zone. The "
               "charts start on the day of the first reading in "
               "this report and end on the period's last day (today, "
               "up to the current time). History is kept for "
               "one year; days older than 31 days are kept as daily "
               "totals with their busiest minutes. If the clock "
               "is set back, recording pauses until it passes the "
               "time already recorded, so no minute is counted "
               "twice.")
        << QStringLiteral(
               "Apps Using Resources: Sustained footprint over "
               "observed time determines order. Partial rows include "
               "only continuously readable helpers. Recorded CPU time "
               "adds work across cores, so it can exceed "
               "elapsed time. Physical footprint is sampled about "
               "every 15 seconds. Memory uses the average of "
               "valid interval endpoints; minute and day splits are "
               "estimates. These rows do not identify causes "
               "of system memory pressure or add up to total machine "
               "usage. Background activity is included. "
               "Shared or unidentified services and short-lived "
               "processes may be missing. Helper footprints are "
               "accounting totals, not unique RAM.");
  return texts;
}

QString ReportFooter::privacyNote() {
  return QStringLiteral(
      "Stored only on this computer, in Tidewatcher's own data folder, and "
      "never sent anywhere. Copy Report and "
      "Share Report only put text or an image on your clipboard when you "
      "choose. App names and CPU/memory totals "
      "are recorded only when Include app usage is enabled. Copy Report "
      "excludes app names unless you explicitly "
      "include them. To recognise workflows, Tidewatcher checks which app is "
      "in front and how long since your last "
      "input; neither is stored, only the minute's kind of work. Window "
      "titles, documents, browsing and what you "
      "type are never recorded.");
}

ReportFooter::ReportFooter(bool showsAbout, Actions actions, const ViewContext *context, QWidget *parent)
    : QWidget(parent) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);

  // Owned by `parent`, not by the footer, and left out of `column`: the page has to fetch it with
  // about() and place it.
  about_ = new Disclosure(QStringLiteral("About These Numbers"), Style::TextStyle::headline, context, parent);
  auto *content = new QWidget(about_);
  auto *stack = new QVBoxLayout(content);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(6);
  auto *heading = new TextView(QStringLiteral("How to read this report"), Style::TextStyle::callout, content);
  heading->setWeight(QFont::DemiBold);
  heading->setWrapping(true);
  stack->addWidget(heading);
  const QStringList texts = aboutTexts();
  for (int i = 0; i < texts.size(); ++i) {
    // Met once, at index 5, so the divider stands between the last bullet and the first paragraph.
    if (i == kBulletCount) {
      // The divider keeps 2 points of its own above and below, beside the
      // stack's spacing.
      auto *divider = new QFrame(content);
      divider->setFrameShape(QFrame::HLine);
      divider->setFrameShadow(QFrame::Plain);
      divider->setForegroundRole(QPalette::Mid);
      stack->addSpacing(kDividerPadding);
      stack->addWidget(divider);
      stack->addSpacing(kDividerPadding);
    }
    if (i < kBulletCount) {
      // The mark and its text are one item of the list to a screen reader, read by the text.
      auto *bullet = new QWidget(content);
      auto *row = new QHBoxLayout(bullet);
      row->setContentsMargins(0, 0, 0, 0);
      row->setSpacing(6);
      auto *mark = secondaryText(QStringLiteral("\u2022"), bullet);
      // The mark keeps its own width while the text takes the row's stretch, so wrapped lines
      // align with the text's first line instead of running under the mark.
      mark->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
      row->addWidget(mark, 0, Qt::AlignTop);
      row->addWidget(secondaryText(texts[i], bullet), 1);
      bullet->setAccessibleName(texts[i]);
      makeOneAccessibleElement(*bullet, QAccessible::ListItem);
      stack->addWidget(bullet);
    } else {
      stack->addWidget(secondaryText(texts[i], content));
    }
  }
  about_->setContent(content, 6);
  // Set before the signal is connected, so putting the disclosure into its starting state is not
  // reported as a toggle.
  about_->setExpanded(showsAbout);
  // Calling an empty std::function throws, so each callback is connected only when it is set. With
  // `this` as the context, the connection ends with the footer even if the disclosure lives on
  // under the page.
  if (actions.onAboutToggled) connect(about_, &Disclosure::expandedChanged, this, actions.onAboutToggled);

  auto *row = new QHBoxLayout;
  row->setSpacing(16);
  // The note has the row's stretch and wraps in whatever width the delete button leaves; both are
  // aligned to the top, so the button stays level with the note's first line.
  auto *note = secondaryText(privacyNote(), this);
  note->setSymbol(QStringLiteral("lock"));
  row->addWidget(note, 1, Qt::AlignTop);
  delete_ = new QPushButton(QStringLiteral("Delete History\u2026"), this);
  // The page asks before anything is deleted.
  markDestructive(*delete_);
  if (actions.onDelete) connect(delete_, &QPushButton::clicked, this, actions.onDelete);
  row->addWidget(delete_, 0, Qt::AlignTop);
  column->addLayout(row);

  appNames_ = new QCheckBox(QStringLiteral("Include app names in copied report"), this);
  appNames_->setToolTip(
      QStringLiteral("Copy Report then adds both app lists for the scope "
                     "shown. Off by default; not remembered."));
  // The box starts unchecked and no signal tells the receiver so; whoever handles this callback
  // has to start with names left out as well.
  if (actions.onIncludeAppNames) connect(appNames_, &QCheckBox::toggled, this, actions.onIncludeAppNames);
  column->addWidget(appNames_);
}

}  // namespace tw
