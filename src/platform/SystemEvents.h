#pragma once

#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

namespace tw {

// Held by whoever still has work to finish before the machine sleeps (writing open minutes, say):
// the machine goes to sleep once every copy is released, or when the system stops waiting.
using SleepDelay = std::shared_ptr<void>;

// The machine going to sleep, waking, powering off, and the wall clock being set. Handlers run on
// the main thread, in the order they were registered, while their context object lives.
class SystemEvents {
 public:
  struct Observer {
    std::function<void(const SleepDelay&)> willSleep;
    std::function<void()> didWake;
    std::function<void()> clockDidChange;
    // The machine is about to shut down or restart; the process may be ended without a quit.
    std::function<void()> willPowerOff = {};
  };

  virtual ~SystemEvents() = default;

  // An observer member left empty is not called.
  void observe(QObject* context, Observer observer);

 protected:
  void notifyWillSleep(const SleepDelay& delay);
  void notifyDidWake();
  void notifyClockDidChange();
  void notifyWillPowerOff();

 private:
  struct Entry {
    QPointer<QObject> context;
    Observer observer;
  };
  template <class Call>
  void notify(Call call);

  std::vector<Entry> entries_;
};

}  // namespace tw
