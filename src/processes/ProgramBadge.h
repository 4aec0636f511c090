#pragma once

#include <QString>

#include "processes/MemoryUsageSnapshot.h"
#include "processes/ProgramOverride.h"
#include "processes/WorkflowCategory.h"

namespace tw {

// The kind a program wears on its badge: a kind of work, a component of the system itself, or a
// utility.
struct ProgramBadge {
  enum class Kind { category, macOS, utilities };

  Kind kind = Kind::category;
  WorkflowCategory category = WorkflowCategory::none;  // only for `category`

  friend bool operator==(const ProgramBadge&, const ProgramBadge&) = default;

  static constexpr ProgramBadge of(WorkflowCategory category) { return {Kind::category, category}; }
  static constexpr ProgramBadge macOS() { return {Kind::macOS, WorkflowCategory::none}; }
  static constexpr ProgramBadge utilities() { return {Kind::utilities, WorkflowCategory::none}; }

  QString title() const;
  // The name of its glyph (Symbols).
  QString symbol() const;
  // The tooltip its users attach to it.
  QString help() const;

  // An app or executable installed with the system. The user's overrides do not change this.
  static bool isSystemComponent(const MemoryUsageSnapshot::Group& group);
  // The badge a list row shows: the system's own badge for its components, else the utility mark,
  // else the kind of work, each as the user's override leaves it.
  static ProgramBadge of(const MemoryUsageSnapshot::Group& group, const ProgramOverrideMap& overrides);
};

}  // namespace tw
