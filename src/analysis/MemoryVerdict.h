#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "history/reading/HistoryReport.h"
#include "platform/Date.h"
#include "sampling/ReportDates.h"

namespace tw {

// Did the RAM keep up with the recorded work? Judged on memory pressure alone, the system's own
// measure of demand; RAM used, swap and CPU are shown beside it but never decide it.
struct MemoryVerdict {
  // Ordered: a level from tightAtPeaks on is tight.
  enum class Level { notEnoughHistory, comfortable, tightAtPeaks, frequent };
  enum class Pattern { none, recurring, concentrated };
  // The colour family a view gives the verdict.
  enum class Tone { neutral, good, caution, serious };

  struct Fact {
    QString title;
    QString figure;
    QString caption;

    friend bool operator==(const Fact&, const Fact&) = default;
  };

  // How far the history is from a first assessment.
  struct Progress {
    QString text;
    double fraction = 0;

    friend bool operator==(const Progress&, const Progress&) = default;
  };

  // A day is judged only on this much known pressure time; the daily timeline uses the same rule.
  static constexpr double knownDaySeconds = 900;
  // A first assessment needs this much known time across this many known days.
  static constexpr double assessmentSeconds = 28'800;
  static constexpr int assessmentDays = 3;
  // Shares of elevated time in the known time.
  static constexpr double frequentShare = 0.05;
  static constexpr double tightShare = 0.01;
  static constexpr double tightCriticalSeconds = 600;
  // A known day with this much elevated time was affected, not just touched.
  static constexpr double affectedDaySeconds = 300;
  // One day holding this share of the elevated time is a concentration there.
  static constexpr double concentratedShare = 0.75;

  Level level = Level::notEnoughHistory;
  Pattern pattern = Pattern::none;
  double knownSeconds = 0;
  double elevatedSeconds = 0;
  double criticalSeconds = 0;
  double unknownSeconds = 0;
  int knownDays = 0;
  int elevatedDays = 0;  // known days with any elevated time
  int affectedDays = 0;  // known days with at least affectedDaySeconds elevated
  std::uint64_t swapWritten = 0;
  std::optional<Date> peakDay;  // the day with the most elevated time; the earliest of equals
  double peakDayElevated = 0;
  bool peakDayHasMinutes = false;  // its minutes are still stored, so it can be inspected
  bool peakDayIsKnown = false;

  explicit MemoryVerdict(const HistoryReport& report);

  Tone tone() const;
  // Known time against the time needed, then known days against the days needed.
  std::array<Progress, 2> progress() const;
  bool canReviewPeakDay() const;

  // `installed` is the physical memory in bytes, when known.
  QString headline(std::optional<std::uint64_t> installed) const;
  QString detail(std::optional<std::uint64_t> installed, const Format::ReportDates& dates) const;
  // `recording` is whether new history is being added.
  QString nextAction(bool recording, const Format::ReportDates& dates) const;
  // For the report this verdict was built from.
  std::vector<Fact> facts(const HistoryReport& report) const;

  // The explanation of the assessment, written from the thresholds above.
  static const QStringList& method();

  friend bool operator==(const MemoryVerdict&, const MemoryVerdict&) = default;
};

}  // namespace tw
