#pragma once

#include <QPointer>
#include <functional>
#include <vector>

namespace tw {

// The process is about to end: the application quits, or the system asks it to stop. Observers run
// on the main thread, in the order they were registered, while their context object lives; the
// process ends only after they return, so they may block on work that must finish first.
class Termination {
 public:
  virtual ~Termination() = default;

  void observe(QObject* context, std::function<void()> willTerminate);

 protected:
  void notifyWillTerminate();

 private:
  struct Entry {
    QPointer<QObject> context;
    std::function<void()> willTerminate;
  };
  std::vector<Entry> entries_;
};

}  // namespace tw
