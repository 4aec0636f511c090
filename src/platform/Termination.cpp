/*
 * Runs the registered callbacks in order, dropping entries whose context is gone. The walk uses a
 * copy because a callback may call observe, which can reallocate entries_.
 */
#include "platform/Termination.h"

namespace tw {

void Termination::observe(QObject* context, std::function<void()> willTerminate) {
  entries_.push_back(Entry{context, std::move(willTerminate)});
}

void Termination::notifyWillTerminate() {
  std::erase_if(entries_, [](const Entry& entry) { return !entry.context; });
  const std::vector<Entry> entries = entries_;
  for (const Entry& entry : entries) {
    if (entry.context) entry.willTerminate();
  }
}

}  // namespace tw
