/*
 * Folds successive memory readings into what one program's page shows. Each refresh compares the
 * reading's members with those of the last one, moves the missing ones to the ended list, then
 * rebuilds the table of app names from that list and from fresh lookups. Name queries read the
 * resulting table and look nothing up themselves, so they are only as current as the last refresh
 * that found the program.
 */
#include "ui/detail/ProgramPageState.h"

#include <QSet>
#include <algorithm>
#include <utility>

#include "platform/RunningApplications.h"
#include "processes/AppIdentity.h"
#include "processes/AppProcessIdentity.h"

namespace tw {

ProgramPageState::ProgramPageState(QString groupID, ProcessSource* processes, RunningApplications* applications)
    : groupID_(std::move(groupID)), processes_(processes), applications_(applications) {}

std::optional<MemoryUsageSnapshot::Group> ProgramPageState::currentGroup(
    const std::optional<MemoryUsageSnapshot>& snapshot) const {
  if (!snapshot) return std::nullopt;
  for (const MemoryUsageSnapshot::Group& group : snapshot->groups) {
    if (group.app.id == groupID_) return group;
  }
  return std::nullopt;
}

void ProgramPageState::refresh(const std::optional<MemoryUsageSnapshot>& snapshot) {
  const std::optional<MemoryUsageSnapshot::Group> current = currentGroup(snapshot);
  // Without this return, a reading that lacks the program would count its whole membership as
  // ended.
  if (!current) return;
  QSet<QString> live;
  for (const MemoryUsageSnapshot::Member& member : current->members) live.insert(member.id());
  // A process missing from an incomplete reading may come back: it is live again, not ended.
  std::erase_if(ended_, [&](const MemoryUsageSnapshot::Member& member) { return live.contains(member.id()); });
  // Runs while lastSeen_ still holds the previous reading; assigning it earlier would leave no
  // difference to find.
  if (lastSeen_) {
    for (const MemoryUsageSnapshot::Member& member : lastSeen_->members) {
      if (!live.contains(member.id()) && !isEndedMember(member.id())) ended_.push_back(member);
    }
    // Drops from the front, where the oldest are: with 23 entries the first 3 go.
    if (ended_.size() > std::size_t(maximumEnded)) ended_.erase(ended_.begin(), ended_.end() - maximumEnded);
  }
  lastSeen_ = current;

  QHash<QString, QString> names;
  // Ended processes can't be looked up again, so their names are carried over. This needs ended_
  // already updated, or a process that ended in this very reading would lose its name.
  for (auto it = displayNames_.constBegin(); it != displayNames_.constEnd(); ++it) {
    if (isEndedMember(it.key())) names.insert(it.key(), it.value());
  }
  const std::vector<MemoryUsageSnapshot::Member> listed = listedMembers(*current);
  // Live names start from nothing each time, so one whose lookup now fails falls back to the
  // process's own name.
  for (std::size_t i = 0; i < listed.size() && i < std::size_t(maximumLookups); ++i) {
    if (const std::optional<QString> name = lookUpName(listed[i])) names.insert(listed[i].id(), *name);
  }
  displayNames_ = std::move(names);
}

std::optional<QString> ProgramPageState::lookUpName(const MemoryUsageSnapshot::Member& member) const {
  if (!member.name || !processes_ || !applications_) return std::nullopt;
  const std::int32_t pid = member.identity.pid;
  // A pid can be reused, so the start must match as well; a pid with no current identity counts as
  // a mismatch.
  const auto sameProcess = [&] {
    const std::optional<AppProcessIdentity> now = currentProcessIdentity(*processes_, pid);
    return now && now->start == member.identity.start;
  };
  if (!sameProcess()) return std::nullopt;
  const std::optional<RunningApplication> app = applications_->application(pid);
  if (!app || lastPathComponent(app->executablePath) != *member.name) return std::nullopt;
  const QString name = app->name.trimmed();
  // A name equal to the process's own adds nothing, as displayName falls back to that anyway.
  if (name.isEmpty() || name == *member.name) return std::nullopt;
  // The pid may have gone to another process while the app was looked up.
  if (!sameProcess()) return std::nullopt;
  return name;
}

std::optional<QString> ProgramPageState::displayName(const MemoryUsageSnapshot::Member& member) const {
  if (const auto found = displayNames_.constFind(member.id()); found != displayNames_.constEnd()) return *found;
  return member.name;
}

bool ProgramPageState::isEndedMember(const QString& id) const {
  return std::any_of(ended_.begin(), ended_.end(),
                     [&](const MemoryUsageSnapshot::Member& member) { return member.id() == id; });
}

std::vector<MemoryUsageSnapshot::Member> ProgramPageState::listedMembers(const MemoryUsageSnapshot::Group& group) {
  std::vector<MemoryUsageSnapshot::Member> members = group.members;
  // Stability keeps equal footprints from swapping places: 5, none, 9, 5 becomes 9, first 5,
  // second 5, none.
  std::stable_sort(members.begin(), members.end(),
                   [](const MemoryUsageSnapshot::Member& a, const MemoryUsageSnapshot::Member& b) {
                     return a.footprint.value_or(0) > b.footprint.value_or(0);
                   });
  if (members.size() > std::size_t(maximumListed)) members.resize(maximumListed);
  return members;
}

}  // namespace tw
