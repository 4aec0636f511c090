#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tw {

// The process table as one pass reads it.
struct ProcessTable {
  std::vector<std::int32_t> pids;  // every pid above 0, in table order
  bool complete = false;           // false when the table could not be read; then there are no pids

  friend bool operator==(const ProcessTable&, const ProcessTable&) = default;
};

// The memory a process alone is answerable for, and the part of it held in RAM (the rest has
// been swapped out or compressed).
struct ProcessMemory {
  std::uint64_t footprint = 0;  // bytes
  std::uint64_t resident = 0;   // bytes, at most the footprint

  friend bool operator==(const ProcessMemory&, const ProcessMemory&) = default;
};

// The installed app a process belongs to, as the desktop describes it.
struct DesktopApp {
  QString id;    // stable, never empty
  QString name;  // in the user's language; may be empty
  QString icon;  // an icon name or file path; empty when the app names none
  // The kind of app it declares, as an app-category token ("public.app-category.video"); absent
  // when it declares nothing.
  std::optional<QString> declaredCategory;

  friend bool operator==(const DesktopApp&, const DesktopApp&) = default;
};

// One process as the process sampler's pass reads it. Every answer comes from the process that was
// opened and is read at most once: once that process has ended, what was not read yet is absent and
// `ended` is true, even when a new process got its pid meanwhile.
class OpenedProcess {
 public:
  virtual ~OpenedProcess() = default;

  // As ProcessSource's answers of the same names.
  virtual std::optional<std::uint64_t> startTime() = 0;
  virtual std::optional<QString> executablePath() = 0;
  virtual std::optional<ProcessMemory> memory() = 0;
  // User plus system CPU time since the process started.
  virtual std::optional<double> cpuSeconds() = 0;
  // The app holding the process whose executable is at `executablePath`.
  virtual std::optional<DesktopApp> app(const QString& executablePath) = 0;
  // A read found the process gone.
  virtual bool ended() const = 0;
};

// What the system reads about running processes. Any figure that cannot be read (the process has
// ended, belongs to another user, or is a kernel thread) is absent, never zero.
// `startTime`, `executablePath` and `parentPid` keep no state: the icon cache also asks the first
// two on the main thread, and the GPU client worker the first and last. `processIDs` and `open` are
// only for the one process sampler: they keep what never changes for a process (its app, what its
// executable reads as) from one pass to the next, and forget it once the process is gone.
class ProcessSource {
 public:
  virtual ~ProcessSource() = default;

  // Begins a pass.
  virtual ProcessTable processIDs() = 0;
  // One process of the pass; null when it cannot be read (it has ended).
  virtual std::unique_ptr<OpenedProcess> open(std::int32_t pid) = 0;
  // When the process started, in microseconds since 1970. Fixed for the life of the process: a
  // later change of the wall clock does not move it.
  virtual std::optional<std::uint64_t> startTime(std::int32_t pid) = 0;
  // May be empty, which callers treat like a missing path. For a program that runs from no file
  // (from memory), its process name without a folder.
  virtual std::optional<QString> executablePath(std::int32_t pid) = 0;
  // The process that started this one, or the one that adopted it after its starter ended; absent
  // for the first process and for kernel threads.
  virtual std::optional<std::int32_t> parentPid(std::int32_t pid) = 0;
  // Whether the executable is installed with the operating system itself: its real path lies in
  // the system's own folders, which only the administrator can change.
  virtual bool onSystemVolume(const QString& executablePath) = 0;
};

}  // namespace tw
