#pragma once

#include <functional>

class QObject;

namespace tw {

// How a second launch reaches the copy that already runs: launching the program again while it
// runs reopens it, which shows its panel.
class InstanceChannel {
 public:
  virtual ~InstanceChannel() = default;
  // The running copy listens; `onReopen` runs on the main thread while the context lives.
  virtual void listen(QObject* context, std::function<void()> onReopen) = 0;
  // A second copy asks the running one to reopen. Best effort: nothing happens when none listens.
  virtual void askRunningCopyToReopen() = 0;
};

}  // namespace tw
