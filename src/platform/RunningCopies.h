#pragma once

#include <QString>
#include <vector>

namespace tw {

// Another running process of this program, by the same user.
struct RunningCopy {
  qint64 pid = 0;
  QString executablePath;  // empty when it cannot be read
  QString bundlePath;      // where the copy was started from; empty when unknown

  friend bool operator==(const RunningCopy&, const RunningCopy&) = default;
};

class RunningCopies {
 public:
  virtual ~RunningCopies() = default;
  // The running copies other than this process, not terminated, in a stable order.
  virtual std::vector<RunningCopy> otherRunningCopies() const = 0;
};

}  // namespace tw
