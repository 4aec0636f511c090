#pragma once

#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/Date.h"
#include "processes/AppUsageSample.h"
#include "processes/AttentionNotice.h"

namespace tw {

// Follows every process from one sample to the next and raises at most two notices: a process
// that has kept at least 0.9 of a core busy for ten minutes, and one whose footprint has grown
// steadily by at least 1 GiB. All times are uptime seconds; the wall clock only reveals gaps.
struct AttentionTracker {
  struct Point {
    double uptime = 0;
    std::uint64_t bytes = 0;

    friend bool operator==(const Point&, const Point&) = default;
  };

  struct State {
    std::uint64_t generation = 0;  // the reading's ownership generation when the state was made
    AppIdentity app;
    QString name;
    double uptime = 0;  // of the last sample that updated the state
    std::optional<double> cpuSeconds;
    std::optional<double> runStart;  // where the current high-CPU run began
    double runCPU = 0;               // CPU seconds used since runStart
    int lowIntervals = 0;            // consecutive intervals below half a core in an active run
    bool cpuActive = false;          // the run has lasted ten minutes and is reported
    std::vector<Point> points;       // at most 160, none older than 1800 s
    std::optional<Point> growthStart;
    std::optional<Point> peak;
    bool growthActive = false;

    friend bool operator==(const State&, const State&) = default;
  };

  struct Last {
    double uptime = 0;
    Date date;

    friend bool operator==(const Last&, const Last&) = default;
  };

  static constexpr std::size_t maxStates = 4000;
  static constexpr std::size_t maxPoints = 160;
  static constexpr double pointWindow = 1800;
  static constexpr std::uint64_t followedBytes = 512ull << 20;  // smaller processes are not followed
  static constexpr double snoozeSeconds = 14400;

  // Visited in identity order, which decides between equal candidates and who is left out
  // beyond maxStates.
  std::map<AppProcessIdentity, State> states;
  std::optional<Last> last;
  std::map<QString, double> snoozed;     // episode id to the uptime at which its snooze runs out
  std::vector<AttentionNotice> notices;  // the memory notice first, then the CPU notice
  int ingested = 0;
  int resets = 0;

  void ingest(const AppUsageSample& sample);
  // Quiets the episode's notice until the episode ends, or for four hours at most.
  void snooze(const QString& id);
  // Starts afresh; snoozes and the count of samples taken in stay.
  void reset();

  // One process's step: `state` still holds the previous sample's uptime and CPU seconds.
  static void update(State& state, const AppProcessReading& reading, double uptime);
  // Where a steady growth began (the oldest start that qualifies), or none.
  static std::optional<Point> growth(const std::vector<Point>& points);

 private:
  std::vector<AttentionNotice> buildNotices(const std::map<QString, int>& processesPerProgram) const;
};

}  // namespace tw
