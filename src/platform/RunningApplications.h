#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace tw {

// An installed app a running process was started from, as the desktop describes it.
struct RunningApplication {
  QString executablePath;  // the real path the process runs
  QString name;            // in the user's language; may be empty
  QString icon;            // an icon name or file path; empty when the app names none

  friend bool operator==(const RunningApplication&, const RunningApplication&) = default;
};

// The apps of running processes, by pid. Main thread: reads the process's executable link and the
// desktop's app entries (read once, again only after their folders change).
class RunningApplications {
 public:
  virtual ~RunningApplications() = default;
  // Absent when the process cannot be read (ended, another user's) or no app entry starts it.
  virtual std::optional<RunningApplication> application(std::int32_t pid) = 0;
};

}  // namespace tw
