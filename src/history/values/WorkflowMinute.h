#pragma once

#include <cstdint>

#include "processes/WorkflowCategory.h"

namespace tw {

// One minute labelled with the kind of work in front of the user, as the tracker emits it and the
// workflow_minutes table keeps it.
struct WorkflowMinute {
  std::int64_t minute = 0;  // minutes since 1970
  WorkflowCategory category = WorkflowCategory::none;
  // The first minute of the session this minute belongs to; 0 for none.
  std::int64_t session = 0;

  friend bool operator==(const WorkflowMinute&, const WorkflowMinute&) = default;
};

}  // namespace tw
