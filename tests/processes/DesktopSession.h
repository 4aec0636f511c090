#pragma once

#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <memory>
#include <utility>

#include "platform/linux/LinuxProcessSource.h"
#include "support/TempFolder.h"

namespace tw::test {

// A copy of a fixture tree of tests/fixtures/linux in a temporary folder: a /proc tree of a desktop
// session and the folders its desktop entries live in. desktop-session has an app in a scope with a
// child, Flatpak and snap apps, a shell in a terminal tab, a kernel thread, a zombie and another
// user's process; steam-session has games run by Steam through compatibility tools and a runtime
// container, in two libraries. The fixtures name the machine's own folders, /home/ana and
// /mnt/games, as /proc shows them (in exe links, environments and command lines, also as Wine's
// "Z:\..." paths): the copy names its home and mnt folders instead. Tests change the copy between
// passes.
class DesktopSession {
 public:
  static constexpr long ticksPerSecond = 100;
  static constexpr std::uint64_t bootTime = 1767225600;  // 2026-01-01T00:00:00Z

  explicit DesktopSession(const QString& fixture = QStringLiteral("desktop-session")) {
    const QString source = QStringLiteral(TW_FIXTURES_DIR "/linux/") + fixture;
    QDirIterator entries(source, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
      const QFileInfo entry(entries.next());
      const QString copy = root_.file(QDir(source).relativeFilePath(entry.filePath()));
      QDir().mkpath(QFileInfo(copy).path());
      if (entry.isSymLink()) {
        char target[4096];
        const ssize_t length = ::readlink(QFile::encodeName(entry.filePath()).constData(), target, sizeof target);
        if (length > 0) QFile::link(QString::fromUtf8(moved(QByteArray(target, length))), copy);
      } else if (entry.isDir()) {
        QDir().mkpath(copy);
      } else {
        // Not QFile::copy, which waits for the disk on every file.
        QFile in(entry.filePath());
        QFile out(copy);
        if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly)) {
          const bool names = entry.fileName() == u"environ" || entry.fileName() == u"cmdline";
          out.write(names ? moved(in.readAll()) : in.readAll());
          out.setPermissions(in.permissions());
        }
      }
    }
  }

  QString path(const QString& relative) const { return root_.file(relative); }
  QString proc() const { return path(QStringLiteral("proc")); }

  DesktopSearchPaths searchPaths(QString locale = {}) const {
    return {{path("home/.local/share/applications"), path("share/applications"),
             path("flatpak/exports/share/applications"), path("snapd/desktop/applications")},
            {path("bin")},
            std::move(locale)};
  }

  // `user`: whose processes are the user's own; the fixture's are the test's.
  std::unique_ptr<LinuxProcessSource> source(QString locale = {}, uid_t user = ::getuid()) const {
    return std::make_unique<LinuxProcessSource>(proc(), searchPaths(std::move(locale)),
                                                GameLibraries({path("home/Games/Heroic"), path("home/Games")}),
                                                ticksPerSecond, user);
  }

  void write(const QString& relative, const QByteArray& contents) const {
    QDir().mkpath(QFileInfo(path(relative)).path());
    QFile file(path(relative));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(contents);
  }

  void link(const QString& relative, const QString& target) const {
    QDir().mkpath(QFileInfo(path(relative)).path());
    QFile::remove(path(relative));
    QFile::link(target, path(relative));
  }

  void remove(const QString& relative) const {
    if (!QFile::remove(path(relative))) QDir(path(relative)).removeRecursively();
  }

  // An executable in the session's own bin folder, which stands for PATH; returns its path.
  QString installProgram(const QString& name) const {
    const QString file = path("bin/" + name);
    write("bin/" + name, "#!/bin/sh\n");
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return file;
  }

  // A process with a stat line started `startTicks` after boot by `parent`, a plain environment and
  // command line, and optionally an executable.
  void addProcess(int pid, std::uint64_t startTicks, const QString& executable = {},
                  const QByteArray& cgroup = "0::/user.slice/user-1000.slice/session-3.scope\n", int parent = 1) const {
    const QString folder = QStringLiteral("proc/%1/").arg(pid);
    write(folder + "stat", QStringLiteral("%1 (tool) S %3 %1 %1 0 -1 4194560 10 0 0 0 250 50 0 0 20 0 1 0 %2 1000 10\n")
                               .arg(pid)
                               .arg(startTicks)
                               .arg(parent)
                               .toUtf8());
    write(folder + "status", "Name:\ttool\nRssAnon:\t  1024 kB\nRssShmem:\t     0 kB\nVmSwap:\t   512 kB\n");
    write(folder + "cgroup", cgroup);
    static const char environment[] = "LANG=en_GB.UTF-8\0PATH=/usr/local/bin:/usr/bin:/bin";  // with its last NUL
    write(folder + "environ", QByteArray(environment, sizeof environment));
    write(folder + "cmdline", executable.toUtf8().append('\0'));
    if (!executable.isEmpty()) link(folder + "exe", executable);
  }

  // Microseconds since 1970 of a process started `ticks` after boot.
  static std::uint64_t startOf(std::uint64_t ticks) { return bootTime * 1'000'000 + ticks * 10'000; }

 private:
  // The text with the fixture machine's folders turned into the copy's.
  QByteArray moved(QByteArray text) const {
    for (const auto& [machine, copy] : {std::pair("/home/ana", "home"), std::pair("/mnt/games", "mnt/games")}) {
      const QByteArray into = path(QString::fromLatin1(copy)).toUtf8();
      QByteArray wine = QByteArray("Z:") + machine;
      text.replace(wine.replace('/', '\\'), QByteArray("Z:") + QByteArray(into).replace('/', '\\'));
      text.replace(machine, into);
    }
    return text;
  }

  TempFolder root_;
};

}  // namespace tw::test
