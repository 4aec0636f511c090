/*
 * Builds the help text about the memory readings and lays it out as a column of wrapped
 * paragraphs. texts() chooses the lines from the snapshot and the hidden counts; the constructor
 * makes one text view per line and fixes the widget's size to them. Nothing updates it afterwards,
 * so new figures need a new widget.
 */
#include "ui/panel/MemoryConsumersHelp.h"

#include <QVBoxLayout>

#include "sampling/Format.h"
#include "ui/kit/Style.h"
#include "ui/kit/TextView.h"

namespace tw {
namespace {

// The width at the default font size, margins included; it is scaled before use.
constexpr int kWidth = 380;

}  // namespace

MemoryConsumersHelp::MemoryConsumersHelp(const std::optional<MemoryUsageSnapshot>& snapshot, int hiddenTiny,
                                         int hiddenUnavailable, const QLocale& locale, QWidget* parent)
    : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(14, 14, 14, 14);
  layout->setSpacing(8);
  const QStringList lines = texts(snapshot, hiddenTiny, hiddenUnavailable, locale);
  for (qsizetype i = 0; i < lines.size(); ++i) {
    // Relies on texts() putting the title first; the first line gets the headline style and the
    // others the quieter callout.
    const bool title = i == 0;
    auto* text = new TextView(lines[i], title ? Style::TextStyle::headline : Style::TextStyle::callout, this);
    text->setWrapping(true);
    if (!title) text->setTone(TextTone::secondary());
    layout->addWidget(text);
  }
  // As tall as the wrapped texts are at this width, no taller.
  const int shown = Style::scaled(kWidth);
  // Has to come after all texts are added and set to wrap, because the height is worked out from
  // how they break at this width.
  setFixedSize(shown, layout->totalHeightForWidth(shown));
}

// Seven lines always appear: the title, four paragraphs on reading the list, one on footprints and
// the closing advice. Background rows, coverage, idle entries and unavailable entries can each add
// one, so the result has 7 to 11 lines.
QStringList MemoryConsumersHelp::texts(const std::optional<MemoryUsageSnapshot>& snapshot, int hiddenTiny,
                                       int hiddenUnavailable, const QLocale& locale) {
  // Zero is formatted in the given locale, so the idle lines write it the way the list's figures
  // are written in that locale.
  const QString zero = Format::gigabytes(0, locale);
  QStringList lines{
      QStringLiteral("About these readings"),
      QStringLiteral("Measured footprints, ranked, as in System Monitor's Memory column. Open in Window shows how "
                     "they fit into RAM used."),
      QStringLiteral("Each bar compares a row's measured footprint with the largest measured row in this reading; it "
                     "isn't a share of installed RAM. Rows that couldn't be measured have no bar."),
      QStringLiteral("CPU is each app's use over the last reading interval (about 15 seconds), in System Monitor's "
                     "units: 100% is one full core, so an app using several cores can show more than 100%. The CPU "
                     "figure at the top of the panel is the whole computer. – means not measured yet (a rate needs "
                     "two readings) or unreadable; ≥ means only some of the app's processes could be measured, so "
                     "the figure is a lower bound."),
      QStringLiteral("Each row's badge is the kind of program it is, as Tidewatcher recognises it or as you set it in "
                     "its details; it isn't what you're doing right now. Unclassified means not recognised (click "
                     "the row to choose one if you like). System marks components of the system itself, verified "
                     "by where their program file is installed. This identifies its origin, not whether its current "
                     "resource use is normal."),
  };
  // Explained only when the snapshot has such rows, as the paragraph would otherwise describe
  // something the list does not show.
  if (snapshot && !snapshot->backgroundGroups().empty()) {
    lines.append(QStringLiteral(
        "Background process rows are measured processes with no app owner. Processes running the same executable "
        "file share one row, named after it, with their footprints added once each; different files stay separate "
        "even with the same name. They aren't attributed to any app, and Tidewatcher doesn't guess which app "
        "started them."));
  }
  lines.append(QStringLiteral(
      "Footprints are each process's own accounting, the same as System Monitor's Memory column. They include "
      "compressed and swapped-out memory and can count shared memory more than once, and RAM used also holds "
      "memory no app is charged for, so the rows alone don't add up to RAM used."));
  // The footnote belongs to a reading, so without a snapshot there is no coverage line.
  if (snapshot) lines.append(QStringLiteral("Coverage: ") + snapshot->footnote());
  // One entry and several need different sentences; a count of 0 adds no line.
  if (hiddenTiny == 1) {
    lines.append(QStringLiteral("1 idle entry (0% CPU, %1) is hidden from this list. Settings › Include Idle Entries "
                                "lists them.")
                     .arg(zero));
  } else if (hiddenTiny > 1) {
    // Each arg() call fills the lowest placeholder left, so the count must come before the
    // formatted zero. The percent sign in "0% CPU" has no digit after it and stays as it is.
    lines.append(QStringLiteral("%1 idle entries (0% CPU, %2) are hidden from this list. Settings › Include Idle "
                                "Entries lists them.")
                     .arg(hiddenTiny)
                     .arg(zero));
  }
  // Kept apart from the idle count because the reason differs (unknown, not zero) and so does the
  // setting that brings the entries back.
  if (hiddenUnavailable == 1) {
    lines.append(QStringLiteral(
        "1 entry has no readable footprint (unknown, not zero) and is hidden from this list. They're still counted "
        "in the coverage above. Settings › Include Unavailable Entries lists them."));
  } else if (hiddenUnavailable > 1) {
    lines.append(QStringLiteral("%1 entries have no readable footprint (unknown, not zero) and are hidden from this "
                                "list. They're still counted in the coverage above. Settings › Include Unavailable "
                                "Entries lists them.")
                     .arg(hiddenUnavailable));
  }
  lines.append(QStringLiteral(
      "If memory pressure stays elevated, review simulators, virtual machines and apps you no longer need, and "
      "close them yourself. Closing an app can lose unsaved work; Tidewatcher never closes anything."));
  return lines;
}

}  // namespace tw
