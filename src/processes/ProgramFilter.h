#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "processes/MemoryUsageSnapshot.h"
#include "processes/ProgramBadge.h"
#include "processes/ProgramOverride.h"
#include "processes/WorkflowCategory.h"

namespace tw {

// One chip of the program lists' filter row: one kind of work, every program, the programs
// installed with the system (the chip reads "System"), or the utilities.
struct ProgramFilter {
  enum class Kind { category, all, macOS, utilities };

  Kind kind = Kind::all;
  WorkflowCategory category = WorkflowCategory::none;  // only for `category`

  friend bool operator==(const ProgramFilter&, const ProgramFilter&) = default;

  static constexpr ProgramFilter of(WorkflowCategory category) { return {Kind::category, category}; }
  static constexpr ProgramFilter all() { return {Kind::all, WorkflowCategory::none}; }
  static constexpr ProgramFilter macOS() { return {Kind::macOS, WorkflowCategory::none}; }
  static constexpr ProgramFilter utilities() { return {Kind::utilities, WorkflowCategory::none}; }

  // Identifies the chip: the category's raw value, "all", "macos" or "utilities".
  QString id() const;
  QString title() const;
  // The badge whose programs the chip stands for; none for `all`.
  std::optional<ProgramBadge> badge() const;

  // Every chip that may be offered, in the order offered. Mixed activity is never offered.
  static const std::vector<ProgramFilter>& chipOrder();

  // A category chip also keeps the system's components of that category; every other chip keeps
  // exactly the programs that wear its badge.
  bool matches(const MemoryUsageSnapshot::Group& group, const ProgramOverrideMap& overrides) const;

  // "All", the selection even when nothing matches it any more, and every chip some group matches,
  // in the offered order.
  static std::vector<ProgramFilter> chipList(const std::vector<MemoryUsageSnapshot::Group>& groups,
                                             const ProgramOverrideMap& overrides, ProgramFilter selection);
};

}  // namespace tw
