/*
 * Converts program overrides to and from JSON, carrying entries it cannot read along unchanged so
 * that a save does not lose them. decode gives an empty result for data that is not a JSON object,
 * and otherwise sorts the entries into readable and unreadable ones under a shared limit; encode
 * merges the two again.
 */
#include "settings/StoredProgramOverrides.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace tw {
namespace {

// An alias present but blank still counts here; a utility mark of false does not.
bool holdsAChoice(const ProgramOverride& entry) { return entry.alias || entry.category || entry.utility == true; }

// A utility mark wins over any stored kind of work.
ProgramOverride normalized(const ProgramOverride& entry) {
  ProgramOverride result;
  result.alias = ProgramOverride::normalizedAlias(entry.alias);
  if (entry.utility == true) {
    result.category = WorkflowCategory::none;
    result.utility = true;
  } else {
    // A mark of false is left out here and becomes absent.
    result.category = entry.category;
  }
  return result;
}

}  // namespace

StoredProgramOverrides StoredProgramOverrides::decode(const QByteArray& data) {
  StoredProgramOverrides stored;
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(data, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return stored;

  const QJsonObject root = document.object();
  // Gathered apart first, so that readable entries get the room before unreadable ones, wherever
  // they stand in the object.
  QJsonObject unreadable;
  for (auto it = root.begin(); it != root.end(); ++it) {
    if (it.key().isEmpty()) continue;
    const std::optional<ProgramOverride> entry = ProgramOverride::fromJson(it.value());
    if (!entry) {
      unreadable.insert(it.key(), it.value());
    } else if (holdsAChoice(*entry) && stored.overrides.size() < maxProgramOverrides) {
      stored.overrides.emplace(it.key(), normalized(*entry));
    }
  }
  for (auto it = unreadable.begin(); it != unreadable.end(); ++it) {
    if (stored.overrides.size() + static_cast<std::size_t>(stored.unreadable.size()) >= maxProgramOverrides) break;
    stored.unreadable.insert(it.key(), it.value());
  }
  return stored;
}

QByteArray StoredProgramOverrides::encode() const {
  // Overrides go in second, so for an id in both the readable entry wins.
  QJsonObject root = unreadable;
  for (const auto& [id, entry] : overrides) root.insert(id, entry.toJson());
  return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

}  // namespace tw
