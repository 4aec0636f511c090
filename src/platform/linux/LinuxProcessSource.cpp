#include "platform/linux/LinuxProcessSource.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <charconv>

#include "platform/linux/KernelFiles.h"
#include "platform/linux/ProcParsers.h"
#include "platform/linux/SystemdAppScope.h"

namespace tw {
namespace {

bool inDistributionFolders(const QString& path) {
  if (path.startsWith(u"/usr/")) return !path.startsWith(u"/usr/local/");
  for (const char16_t* folder : {u"/bin/", u"/sbin/", u"/lib/", u"/lib32/", u"/lib64/", u"/libx32/"}) {
    if (path.startsWith(QStringView(folder))) return true;
  }
  return false;
}

}  // namespace

LinuxProcessSource::LinuxProcessSource(const QString& procRoot, DesktopSearchPaths desktop, GameLibraries games,
                                       long ticksPerSecond)
    : procRoot_(QFile::encodeName(procRoot).toStdString()),
      ticksPerSecond_(ticksPerSecond),
      desktop_(std::move(desktop)),
      games_(std::move(games)) {
  if (const auto text = kernelfiles::read(procRoot_ + "/stat")) bootTime_ = parseBootTime(*text);
}

std::string LinuxProcessSource::pidPath(std::int32_t pid, const char* file) const {
  return procRoot_ + '/' + std::to_string(pid) + '/' + file;
}

std::optional<std::string> LinuxProcessSource::read(std::int32_t pid, const char* file) const {
  auto text = kernelfiles::read(pidPath(pid, file));
  // A process that ended between open and read leaves an empty file.
  if (text && text->empty()) return std::nullopt;
  return text;
}

ProcessTable LinuxProcessSource::processIDs() {
  desktopChecked_ = false;
  ProcessTable table;
  if (::access(procRoot_.c_str(), R_OK | X_OK) != 0) return table;
  for (const std::string& name : kernelfiles::folderEntries(procRoot_)) {
    std::int32_t pid = 0;
    const auto [last, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (error == std::errc() && last == name.data() + name.size() && pid > 0) table.pids.push_back(pid);
  }
  std::sort(table.pids.begin(), table.pids.end());
  table.complete = true;
  return table;
}

std::optional<std::uint64_t> LinuxProcessSource::startTime(std::int32_t pid) {
  if (!bootTime_ || ticksPerSecond_ <= 0) return std::nullopt;
  const auto text = read(pid, "stat");
  const auto stat = text ? parseProcStat(*text) : std::nullopt;
  if (!stat) return std::nullopt;
  return *bootTime_ * 1'000'000 + stat->startTicks * 1'000'000 / std::uint64_t(ticksPerSecond_);
}

std::optional<QString> LinuxProcessSource::executablePath(std::int32_t pid) {
  char target[PATH_MAX];
  const ssize_t length = ::readlink(pidPath(pid, "exe").c_str(), target, sizeof target);
  if (length < 0 || std::size_t(length) >= sizeof target) return std::nullopt;
  QByteArray path(target, length);
  static const QByteArray deleted(" (deleted)");
  // A program run from memory ("/memfd:NAME (deleted)") or from another non-file ("anon_inode:...")
  // has no path to show or to key it by: its own process name stands in. Started with fexecve, its
  // process name is the memfd's too; the name it was started under is then the better one.
  if (!path.startsWith('/') || (path.startsWith("/memfd:") && path.endsWith(deleted))) {
    const auto comm = read(pid, "comm");
    if (!comm) return std::nullopt;
    const std::string_view name = kernelfiles::trimmed(*comm);
    if (name.starts_with("memfd:")) {
      const auto commandLine = read(pid, "cmdline");
      const std::string_view first = commandLine ? std::string_view(commandLine->c_str()) : std::string_view();
      const std::string_view started = first.substr(first.find_last_of('/') + 1);
      if (!started.empty()) return QString::fromUtf8(started.data(), qsizetype(started.size()));
    }
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
  }
  // The kernel appends " (deleted)" once the file is gone (an upgrade replaced it); a file really
  // named so would still be there.
  struct stat info {};
  if (path.endsWith(deleted) && ::lstat(path.constData(), &info) != 0) path.chop(deleted.size());
  return QString::fromUtf8(path);
}

std::optional<ProcessMemory> LinuxProcessSource::memory(std::int32_t pid) {
  const auto text = read(pid, "status");
  return text ? parseProcStatus(*text) : std::nullopt;
}

std::optional<double> LinuxProcessSource::cpuSeconds(std::int32_t pid) {
  if (ticksPerSecond_ <= 0) return std::nullopt;
  const auto text = read(pid, "stat");
  const auto stat = text ? parseProcStat(*text) : std::nullopt;
  if (!stat) return std::nullopt;
  return double(stat->userTicks + stat->systemTicks) / double(ticksPerSecond_);
}

std::optional<std::int32_t> LinuxProcessSource::parentPid(std::int32_t pid) {
  const auto text = read(pid, "stat");
  const auto stat = text ? parseProcStat(*text) : std::nullopt;
  if (!stat || stat->parentPid <= 0) return std::nullopt;
  return stat->parentPid;
}

std::optional<DesktopApp> LinuxProcessSource::app(std::int32_t pid, const QString& executablePath) {
  if (!desktopChecked_) {
    desktop_.refresh();
    desktopChecked_ = true;
  }
  if (const auto cgroup = read(pid, "cgroup")) {
    for (const QString& id : appIdsOfCgroup(*cgroup)) {
      if (const auto unitApp = desktop_.application(id)) return appInUnit(*unitApp, executablePath);
    }
  }
  return desktop_.applicationForExecutable(executablePath);
}

std::optional<DesktopApp> LinuxProcessSource::appInUnit(const DesktopApp& unitApp,
                                                        const QString& executablePath) const {
  const QStringList own = desktop_.executables(unitApp.id);
  if (own.contains(executablePath)) return unitApp;
  // An app started from another one (an editor from a terminal, a model runner from an IDE).
  if (auto other = desktop_.applicationForExecutable(executablePath)) return other;
  // A game started by its store or launcher, unless the unit's app is that game itself.
  if (const std::optional<QString> game = games_.gameFolder(executablePath)) {
    const bool sameGame =
        std::any_of(own.begin(), own.end(), [&](const QString& path) { return path.startsWith(*game); });
    if (!sameGame) return std::nullopt;
  }
  return unitApp;
}

bool LinuxProcessSource::onSystemVolume(const QString& executablePath) {
  // The folders first: resolving a path elsewhere could wait on a slow mount.
  if (!inDistributionFolders(executablePath)) return false;
  const QByteArray path = executablePath.toUtf8();
  char real[PATH_MAX];
  if (!::realpath(path.constData(), real) || path != real) return false;
  struct stat info {};
  return ::stat(real, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == 0;
}

}  // namespace tw
