/*
 * Keeps a list of observers and passes each system event to those whose context still lives. The
 * four notify methods differ only in the handler they pick; the shared template prunes dead
 * entries, then walks a copy.
 */
#include "platform/SystemEvents.h"

namespace tw {

void SystemEvents::observe(QObject* context, Observer observer) {
  entries_.push_back(Entry{context, std::move(observer)});
}

template <class Call>
void SystemEvents::notify(Call call) {
  std::erase_if(entries_, [](const Entry& entry) { return !entry.context; });
  // A handler may register another observer; it hears the next event.
  const std::vector<Entry> entries = entries_;
  for (const Entry& entry : entries) {
    // The check is repeated here because an earlier handler may destroy a later observer's context
    // during this same walk.
    if (entry.context) call(entry.observer);
  }
}

void SystemEvents::notifyWillSleep(const SleepDelay& delay) {
  notify([&delay](const Observer& observer) {
    if (observer.willSleep) observer.willSleep(delay);
  });
}

void SystemEvents::notifyDidWake() {
  notify([](const Observer& observer) {
    if (observer.didWake) observer.didWake();
  });
}

void SystemEvents::notifyWillPowerOff() {
  notify([](const Observer& observer) {
    if (observer.willPowerOff) observer.willPowerOff();
  });
}

void SystemEvents::notifyClockDidChange() {
  notify([](const Observer& observer) {
    if (observer.clockDidChange) observer.clockDidChange();
  });
}

}  // namespace tw
