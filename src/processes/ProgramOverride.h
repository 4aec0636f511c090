#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <map>
#include <optional>

#include "processes/WorkflowCategory.h"

namespace tw {

// The user's choice for one program: a name of their own, a kind of work, a utility mark.
struct ProgramOverride {
  std::optional<QString> alias;
  std::optional<WorkflowCategory> category;
  std::optional<bool> utility;

  bool operator==(const ProgramOverride&) const = default;

  // The form in which an alias is stored: one line, trimmed, at most 40 characters; nothing left
  // is no alias.
  static std::optional<QString> normalizedAlias(const std::optional<QString>& alias);

  // Unset members are left out of the object.
  QJsonObject toJson() const;
  // Absent for anything but an object whose present members have the right types and a known
  // category. A null member counts as absent.
  static std::optional<ProgramOverride> fromJson(const QJsonValue& json);
};

// The user's overrides by program id.
using ProgramOverrideMap = std::map<QString, ProgramOverride>;

}  // namespace tw
