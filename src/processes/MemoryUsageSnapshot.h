#pragma once

#include <QLocale>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Date.h"
#include "processes/AppUsageSample.h"
#include "processes/AttentionNotice.h"
#include "processes/ProgramOverride.h"

namespace tw {

struct ProgramFilter;

// The live picture of one pass: its processes gathered into programs, with their summed
// footprint, CPU load over the interval since the pass before, and how much could be read.
struct MemoryUsageSnapshot {
  enum class Kind {
    host,             // any other program, as a rule an installed app
    simulatorApp,     // an app inside a simulator
    simulatorSystem,  // the simulator runtimes' system processes, as one group
    background,       // a program known only by its executable
  };

  enum class Sort { ram, cpu };

  struct Member {
    AppProcessIdentity identity;
    std::uint64_t generation = 0;
    std::optional<QString> name;  // the executable's file name
    std::optional<std::uint64_t> footprint;
    std::optional<double> cpu;       // cores over the snapshot's CPU interval
    std::optional<AppIdentity> app;  // its own program, when it is shown under another
    std::optional<AppProcessReading::Presentation> presentation;

    friend bool operator==(const Member&, const Member&) = default;

    // The same process under a new attribution is a new member.
    QString id() const;
  };

  struct Group {
    AppIdentity app;
    Kind kind = Kind::host;
    std::optional<std::uint64_t> footprint;  // absent when no member's footprint was readable
    int processes = 0;
    int unreadable = 0;
    std::optional<AppProcessIdentity> iconProcess;  // background groups: the largest member
    std::optional<double> cpu;                      // absent when no member was measured
    int cpuUnmeasured = 0;
    std::vector<Member> members;  // in no particular order
    std::optional<ProgramHint> hint;

    friend bool operator==(const Group&, const Group&) = default;

    // "2 processes · 1 unreadable"
    QString processText() const;
    // `measuring`: no CPU interval yet, so an absent figure is still to come.
    QString cpuText(bool measuring) const;
  };

  // What a list shows, and how many groups the tiny and unavailable rules hid.
  struct List {
    std::vector<Group> groups;
    int hiddenTiny = 0;
    int hiddenUnavailable = 0;

    friend bool operator==(const List&, const List&) = default;
  };

  Date date;
  std::vector<Group> groups;  // largest footprint first
  int processCount = 0;
  int unattributed = 0;
  bool inventoryComplete = false;
  std::optional<double> cpuInterval;  // seconds, when CPU could be measured
  std::uint64_t footprintTotal = 0;
  std::uint64_t residentTotal = 0;

  friend bool operator==(const MemoryUsageSnapshot&, const MemoryUsageSnapshot&) = default;

  MemoryUsageSnapshot() = default;
  // `previous`, the pass before, serves only the CPU figures.
  MemoryUsageSnapshot(const std::optional<AppUsageSample>& previous, const AppUsageSample& current);

  // The uptime from `previous` to `current` when CPU can be measured across it: 1 to 38.5 s, with
  // the wall clock moving forward and agreeing within 1.5 s.
  static std::optional<double> measurableInterval(const AppUsageSample& previous, const AppUsageSample& current);
  static std::vector<Group> sorted(std::vector<Group> groups, Sort sort);

  // `search` matches program and process names ignoring case and accents, in `locale`.
  List consumerList(bool showTiny, bool showUnavailable, const QLocale& locale, Sort sort, const QString& search) const;
  List programList(bool showTiny, bool showUnavailable, const QLocale& locale, Sort sort, const QString& search,
                   ProgramFilter filter, const ProgramOverrideMap& overrides) const;

  std::vector<Group> backgroundGroups() const;
  int attributedProcessCount() const;
  int backgroundProcessCount() const;
  // The coverage sentences of the memory lists' help.
  QString footnote() const;
  // The group to open for a notice: the one holding its very process, else its program.
  QString groupID(const AttentionNotice& notice) const;

  // Below 0 counts as 0; halves round away from zero: 0.125 gives "13%".
  static QString cpuPercentText(double cores);
};

}  // namespace tw
