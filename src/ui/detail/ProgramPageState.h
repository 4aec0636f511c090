#pragma once

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

#include "processes/MemoryUsageSnapshot.h"

namespace tw {

class ProcessSource;
class RunningApplications;

// What a program's page remembers between readings: the program as last seen, the processes that
// ended since (at most 20, oldest first, never one that is live again), and the app names of
// processes whose app calls itself something else than its executable. A name stays only while the
// same process (pid and start) runs the same executable. Lives as long as the page.
class ProgramPageState {
 public:
  static constexpr int maximumEnded = 20;
  static constexpr int maximumLookups = 40;
  static constexpr int maximumListed = 40;

  ProgramPageState(QString groupID, ProcessSource* processes, RunningApplications* applications);

  const QString& groupID() const { return groupID_; }
  const std::optional<MemoryUsageSnapshot::Group>& lastSeen() const { return lastSeen_; }
  const std::vector<MemoryUsageSnapshot::Member>& ended() const { return ended_; }
  const QHash<QString, QString>& displayNames() const { return displayNames_; }

  // The program's group in the reading, or none.
  std::optional<MemoryUsageSnapshot::Group> currentGroup(const std::optional<MemoryUsageSnapshot>& snapshot) const;
  // Takes in a reading; one without the program changes nothing.
  void refresh(const std::optional<MemoryUsageSnapshot>& snapshot);

  // The remembered app name, else the process's own name.
  std::optional<QString> displayName(const MemoryUsageSnapshot::Member& member) const;
  bool isEndedMember(const QString& id) const;

  // Largest footprint first (none counts as 0), equal ones in the reading's order; at most 40.
  static std::vector<MemoryUsageSnapshot::Member> listedMembers(const MemoryUsageSnapshot::Group& group);

 private:
  std::optional<QString> lookUpName(const MemoryUsageSnapshot::Member& member) const;

  QString groupID_;
  ProcessSource* processes_;
  RunningApplications* applications_;
  std::optional<MemoryUsageSnapshot::Group> lastSeen_;
  std::vector<MemoryUsageSnapshot::Member> ended_;
  QHash<QString, QString> displayNames_;
};

}  // namespace tw
