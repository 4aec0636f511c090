#pragma once

#include <optional>

#include "processes/AppIdentity.h"
#include "processes/ProgramHint.h"
#include "processes/ProgramOverride.h"
#include "processes/Recognition.h"

namespace tw {

// A program's kind of work once the user's choice is laid over what recognition says.
struct ProgramClassification {
  WorkflowCategory category = WorkflowCategory::none;
  std::optional<RecognitionSource> source;  // none when nothing recognised it and the user chose nothing
  std::optional<Recognition> automatic;     // kept even when the user's choice wins
  bool isUtility = false;

  friend bool operator==(const ProgramClassification&, const ProgramClassification&) = default;

  // The override's alias plays no part; a utility mark wins over a chosen kind of work.
  static ProgramClassification make(const AppIdentity& app, const std::optional<ProgramHint>& hint,
                                    const std::optional<ProgramOverride>& override);
};

}  // namespace tw
