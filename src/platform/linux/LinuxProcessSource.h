#pragma once

#include <unistd.h>

#include <string>
#include <unordered_map>

#include "platform/ProcessSource.h"
#include "platform/linux/DesktopEntryIndex.h"
#include "platform/linux/GameLibraries.h"
#include "platform/linux/KernelFiles.h"

namespace tw {

// Processes under /proc. The start time is /proc/PID/stat's starttime (ticks after boot) plus the
// boot time, read once when this is made, so that a later step of the wall clock cannot change a
// process's identity. CPU time is utime + stime of the same line. The footprint is
// RssAnon + RssShmem + VmSwap of /proc/PID/status, what the process alone holds, and its part in
// RAM RssAnon + RssShmem: swapped pages stand where compressed ones do elsewhere. The executable is
// the /proc/PID/exe link, which other users' processes and kernel threads do not let us read. The
// app is the desktop entry named by the process's systemd unit in /proc/PID/cgroup, else the one
// whose Exec or TryExec starts its executable, else the game it runs for. Every child inherits its
// launcher's unit, so within an app's unit a process whose executable is not the unit app's own
// counts as another app when its executable is that app's Exec or TryExec, and as the game it runs
// for (unless the unit's app is that game); the unit app's helpers and everything else stay with
// the unit's app. Most games run through a compatibility tool or runtime container whose programs
// (a loader, a script's interpreter, a container's helpers) do not say which game they run: the
// game is then the Steam game that /proc/PID/environ names, found by its number in the manifests
// of the libraries its install folder, the process's executable or its command line
// (/proc/PID/cmdline) lie in; else the game whose library folder holds the executable, which is
// never a tool's. Environments are read only for the user's own processes that may run for a game:
// in a game library, in a tool, or in another app's unit.
// A pass opens each process's folder once and reads its files relative to it, each once; what its
// executable reads as and its app are kept while the process keeps its start time and executable.
class LinuxProcessSource final : public ProcessSource {
 public:
  // `user`: whose processes' environments may be read, the program's own.
  LinuxProcessSource(const QString& procRoot, DesktopSearchPaths desktop, GameLibraries games, long ticksPerSecond,
                     uid_t user = ::getuid());

  ProcessTable processIDs() override;
  std::unique_ptr<OpenedProcess> open(std::int32_t pid) override;
  std::optional<std::uint64_t> startTime(std::int32_t pid) override;
  std::optional<QString> executablePath(std::int32_t pid) override;
  std::optional<std::int32_t> parentPid(std::int32_t pid) override;
  // The real path lies in the distribution's own folders (/usr but not /usr/local, /bin, /sbin,
  // /lib...) and the file belongs to root.
  bool onSystemVolume(const QString& executablePath) override;

 private:
  class Opened;

  // What never changes for one process instance, from the passes that opened it.
  struct Remembered {
    std::uint64_t startTicks = 0;
    std::optional<std::string> executableLink;  // the exe link as last read
    std::optional<QString> executablePath;      // what that link reads as
    std::optional<QString> appExecutable;       // the executable `app` was found for
    std::optional<DesktopApp> app;
    bool opened = false;  // in the current pass
  };

  std::string pidPath(std::int32_t pid, const char* file) const;
  std::optional<std::string> read(std::int32_t pid, const char* file) const;
  std::optional<std::uint64_t> startTimeOf(std::uint64_t startTicks) const;
  // The entry of this instance, made afresh when the pid belonged to another one before.
  Remembered& remembered(std::int32_t pid, std::uint64_t startTicks);
  // Once a pass: the entries are read again when their folders changed.
  void checkDesktop();
  std::optional<DesktopApp> appOfCgroup(Opened& process, std::string_view cgroup, const QString& executablePath);
  std::optional<DesktopApp> appInUnit(Opened& process, const DesktopApp& unitApp, const QString& executablePath);
  // The game the process runs for, never a compatibility tool. `inOtherUnit`: it is in the unit of
  // an app whose executable it is not.
  std::optional<DesktopApp> gameOf(Opened& process, const QString& executablePath, bool inOtherUnit);

  std::string procRoot_;
  kernelfiles::OpenFolder procFolder_;
  std::optional<std::uint64_t> bootTime_;
  long ticksPerSecond_;
  uid_t user_;
  DesktopEntryIndex desktop_;
  GameLibraries games_;
  bool desktopChecked_ = false;  // the entries were checked for changes in this pass
  std::unordered_map<std::int32_t, Remembered> remembered_;
  std::string contents_;  // room for the file being read
};

}  // namespace tw
