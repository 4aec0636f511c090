#pragma once

#include "platform/Termination.h"

namespace tw {

// The end of the process, triggered by the test or the scenario runner.
class FakeTermination final : public Termination {
 public:
  void terminate() { notifyWillTerminate(); }
};

}  // namespace tw
