#pragma once

#include <vector>

#include "ScenarioLog.h"
#include "processes/AttentionNotice.h"

namespace tw::scenario {

// Writes a "notice" line when an attention notice appears, and again when it ends; a notice whose
// figures grow as its episode goes on is the same notice.
class ScenarioNotices {
 public:
  explicit ScenarioNotices(ScenarioLog& log) : log_(log) {}

  void update(const std::vector<AttentionNotice>& notices);

 private:
  ScenarioLog& log_;
  std::vector<AttentionNotice> shown_;
};

}  // namespace tw::scenario
