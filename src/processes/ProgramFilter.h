#pragma once

#include "processes/WorkflowCategory.h"

namespace tw {

// The filter chips of the program lists: one kind of work, every program, the programs installed
// with the operating system (the chip reads "System"), or the utilities.
struct ProgramFilter {
  enum class Kind { category, all, macOS, utilities };

  Kind kind = Kind::all;
  WorkflowCategory category = WorkflowCategory::none;  // only for `category`

  friend bool operator==(const ProgramFilter&, const ProgramFilter&) = default;

  static constexpr ProgramFilter of(WorkflowCategory category) { return {Kind::category, category}; }
  static constexpr ProgramFilter all() { return {Kind::all, WorkflowCategory::none}; }
  static constexpr ProgramFilter macOS() { return {Kind::macOS, WorkflowCategory::none}; }
  static constexpr ProgramFilter utilities() { return {Kind::utilities, WorkflowCategory::none}; }
};

}  // namespace tw
