#include "platform/linux/LinuxProcessSource.h"

#include <errno.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <charconv>

#include "platform/linux/KernelFiles.h"
#include "platform/linux/ProcParsers.h"
#include "platform/linux/SteamLaunch.h"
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

bool hasEnded(int error) { return error == ENOENT || error == ESRCH; }

// Its process sets the size of an environment or a command line (up to megabytes); Steam's run to a
// few tens of kilobytes.
constexpr std::size_t kMostLaunchBytes = 256 * 1024;

// What an exe link reads as; `read` gives a file of the process's folder, absent when empty.
template <typename Read>
std::optional<QString> executableOfLink(const std::string& link, Read read) {
  QByteArray path = QByteArray::fromStdString(link);
  static const QByteArray deleted(" (deleted)");
  // A program run from memory ("/memfd:NAME (deleted)") or from another non-file ("anon_inode:...")
  // has no path to show or to key it by: its own process name stands in. Started with fexecve, its
  // process name is the memfd's too; the name it was started under is then the better one.
  if (!path.startsWith('/') || (path.startsWith("/memfd:") && path.endsWith(deleted))) {
    const std::optional<std::string> comm = read("comm");
    if (!comm) return std::nullopt;
    const std::string_view name = kernelfiles::trimmed(*comm);
    if (name.starts_with("memfd:")) {
      const std::optional<std::string> commandLine = read("cmdline");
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

}  // namespace

LinuxProcessSource::LinuxProcessSource(const QString& procRoot, DesktopSearchPaths desktop, GameLibraries games,
                                       long ticksPerSecond, uid_t user)
    : procRoot_(QFile::encodeName(procRoot).toStdString()),
      procFolder_(procRoot_),
      ticksPerSecond_(ticksPerSecond),
      user_(user),
      desktop_(std::move(desktop)),
      games_(std::move(games)) {
  if (const auto text = kernelfiles::read(procRoot_ + "/stat")) bootTime_ = parseBootTime(*text);
}

// The stat line is read on opening; the rest when first asked.
class LinuxProcessSource::Opened final : public OpenedProcess {
 public:
  Opened(LinuxProcessSource& source, std::int32_t pid)
      : source_(source), pid_(pid), folder_(source.procFolder_, std::to_string(pid)) {
    if (!folder_.isOpen()) return;
    const std::optional<std::string_view> text = folder_.read("stat", source_.contents_);
    if (text) stat_ = parseProcStat(*text);
    if (stat_) source_.remembered(pid_, stat_->startTicks).opened = true;
  }

  bool readable() const { return stat_.has_value(); }

  std::optional<std::uint64_t> startTime() override { return source_.startTimeOf(stat_->startTicks); }

  std::optional<double> cpuSeconds() override {
    if (source_.ticksPerSecond_ <= 0) return std::nullopt;
    return double(stat_->userTicks + stat_->systemTicks) / double(source_.ticksPerSecond_);
  }

  std::optional<QString> executablePath() override {
    if (!executableRead_) {
      executableRead_ = true;
      const std::optional<std::string> link = folder_.readLink("exe");
      Remembered& kept = source_.remembered(pid_, stat_->startTicks);
      if (!link) return std::nullopt;
      if (kept.executableLink != link) {
        kept.executableLink = link;
        kept.executablePath = executableOfLink(*link, [this](const char* file) { return read(file); });
        kept.appExecutable.reset();
        kept.app.reset();
      }
      executablePath_ = kept.executablePath;
    }
    return executablePath_;
  }

  std::optional<ProcessMemory> memory() override {
    if (!memoryRead_) {
      memoryRead_ = true;
      int error = 0;
      const std::optional<std::string_view> text = folder_.read("status", source_.contents_, &error);
      ended_ = ended_ || (!text && hasEnded(error));
      if (text && !text->empty()) memory_ = parseProcStatus(*text);
    }
    return memory_;
  }

  std::optional<DesktopApp> app(const QString& executablePath) override {
    source_.checkDesktop();
    Remembered& kept = source_.remembered(pid_, stat_->startTicks);
    if (kept.appExecutable == executablePath) return kept.app;
    int error = 0;
    const std::optional<std::string_view> cgroup = folder_.read("cgroup", source_.contents_, &error);
    ended_ = ended_ || (!cgroup && hasEnded(error));
    std::optional<DesktopApp> app = source_.appOfCgroup(*this, cgroup.value_or(std::string_view()), executablePath);
    if (!ended_) {
      kept.appExecutable = executablePath;
      kept.app = app;
    }
    return app;
  }

  bool ended() const override { return ended_; }

  // What Steam left in the environment of a process of the user's own (another user's, or one that
  // may not be inspected, is no one's we speak for).
  SteamLaunch steamLaunch() {
    if (folder_.owner() != source_.user_) return {};
    const std::optional<std::string_view> text = readAtMost("environ");
    return text ? parseSteamLaunch(*text) : SteamLaunch();
  }

  QStringList commandLinePaths() {
    const std::optional<std::string_view> text = readAtMost("cmdline");
    return text ? pathsOfCommandLine(*text) : QStringList();
  }

 private:
  std::optional<std::string_view> readAtMost(const char* file) {
    int error = 0;
    const std::optional<std::string_view> text = folder_.read(file, source_.contents_, &error, kMostLaunchBytes);
    ended_ = ended_ || (!text && hasEnded(error));
    return text;
  }

  std::optional<std::string> read(const char* file) {
    int error = 0;
    const std::optional<std::string_view> text = folder_.read(file, source_.contents_, &error);
    ended_ = ended_ || (!text && hasEnded(error));
    // A process that ended between open and read leaves an empty file.
    if (!text || text->empty()) return std::nullopt;
    return std::string(*text);
  }

  LinuxProcessSource& source_;
  std::int32_t pid_;
  kernelfiles::OpenFolder folder_;
  std::optional<ProcStat> stat_;
  bool executableRead_ = false;
  std::optional<QString> executablePath_;
  bool memoryRead_ = false;
  std::optional<ProcessMemory> memory_;
  bool ended_ = false;
};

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
  // What processes not opened in the last pass left behind goes: they have ended.
  std::erase_if(remembered_, [](const auto& entry) { return !entry.second.opened; });
  for (auto& [pid, kept] : remembered_) kept.opened = false;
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

std::unique_ptr<OpenedProcess> LinuxProcessSource::open(std::int32_t pid) {
  auto opened = std::make_unique<Opened>(*this, pid);
  if (!opened->readable()) return nullptr;
  return opened;
}

LinuxProcessSource::Remembered& LinuxProcessSource::remembered(std::int32_t pid, std::uint64_t startTicks) {
  Remembered& kept = remembered_[pid];
  if (kept.startTicks != startTicks) {
    kept = Remembered();
    kept.startTicks = startTicks;
  }
  return kept;
}

std::optional<std::uint64_t> LinuxProcessSource::startTimeOf(std::uint64_t startTicks) const {
  if (!bootTime_ || ticksPerSecond_ <= 0) return std::nullopt;
  return *bootTime_ * 1'000'000 + startTicks * 1'000'000 / std::uint64_t(ticksPerSecond_);
}

std::optional<std::uint64_t> LinuxProcessSource::startTime(std::int32_t pid) {
  const auto text = read(pid, "stat");
  const auto stat = text ? parseProcStat(*text) : std::nullopt;
  return stat ? startTimeOf(stat->startTicks) : std::nullopt;
}

std::optional<QString> LinuxProcessSource::executablePath(std::int32_t pid) {
  char target[PATH_MAX];
  const ssize_t length = ::readlink(pidPath(pid, "exe").c_str(), target, sizeof target);
  if (length < 0 || std::size_t(length) >= sizeof target) return std::nullopt;
  return executableOfLink(std::string(target, std::size_t(length)), [&](const char* file) { return read(pid, file); });
}

std::optional<std::int32_t> LinuxProcessSource::parentPid(std::int32_t pid) {
  const auto text = read(pid, "stat");
  const auto stat = text ? parseProcStat(*text) : std::nullopt;
  if (!stat || stat->parentPid <= 0) return std::nullopt;
  return stat->parentPid;
}

void LinuxProcessSource::checkDesktop() {
  if (desktopChecked_) return;
  desktopChecked_ = true;
  // Apps found before the entries changed may be other apps now.
  if (desktop_.refresh()) {
    for (auto& [pid, kept] : remembered_) kept.appExecutable.reset();
  }
}

std::optional<DesktopApp> LinuxProcessSource::appOfCgroup(Opened& process, std::string_view cgroup,
                                                          const QString& executablePath) {
  for (const QString& id : appIdsOfCgroup(cgroup)) {
    if (const auto unitApp = desktop_.application(id)) return appInUnit(process, *unitApp, executablePath);
  }
  if (auto app = desktop_.applicationForExecutable(executablePath)) return app;
  return gameOf(process, executablePath, false);
}

std::optional<DesktopApp> LinuxProcessSource::appInUnit(Opened& process, const DesktopApp& unitApp,
                                                        const QString& executablePath) {
  const QStringList own = desktop_.executables(unitApp.id);
  if (own.contains(executablePath)) return unitApp;
  // An app started from another one (an editor from a terminal, a model runner from an IDE).
  if (auto other = desktop_.applicationForExecutable(executablePath)) return other;
  // A game started by its store or launcher, unless the unit's app is that game itself.
  const std::optional<QString> folder = games_.gameFolder(executablePath);
  const bool sameGame =
      folder && std::any_of(own.begin(), own.end(), [&](const QString& path) { return path.startsWith(*folder); });
  if (!sameGame) {
    if (auto game = gameOf(process, executablePath, true)) return game;
  }
  return unitApp;
}

std::optional<DesktopApp> LinuxProcessSource::gameOf(Opened& process, const QString& executablePath, bool inOtherUnit) {
  const std::optional<QString> folder = games_.gameFolder(executablePath);
  const bool tool = games_.inCompatibilityTool(executablePath);
  if (!folder && !tool && !inOtherUnit) return std::nullopt;
  const SteamLaunch launch = process.steamLaunch();
  if (launch.appId) {
    QStringList places{executablePath};
    if (launch.installFolder) places.append(*launch.installFolder);
    places += process.commandLinePaths();
    if (auto game = games_.steamGame(*launch.appId, places)) return game;
  }
  if (!folder || tool) return std::nullopt;
  DesktopApp game = games_.game(*folder);
  // A game's folder whose programs run for another game (its redistributables, say) is not played.
  if (launch.appId && game.id.startsWith(u"game:steam:") && game.id != QStringLiteral("game:steam:") + *launch.appId)
    return std::nullopt;
  return game;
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
