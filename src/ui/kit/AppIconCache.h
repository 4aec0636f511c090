#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

#include "platform/AppIconSource.h"
#include "platform/ProcessSource.h"
#include "platform/QuitBoundWorker.h"
#include "platform/Worker.h"
#include "processes/AppProcessIdentity.h"

namespace tw {

// The one store of program icons every list shares. Icons are found off the main thread, one
// load per key for the life of the cache, and never evicted; views redraw when `revision` rises.
// Background programs take the icon of a running executable, checked against the process it
// came from before and after the load. Main thread only, but for the loads on its worker, which the
// cache's end waits for at most QuitBoundWorker::quitLimit.
class AppIconCache final : public QObject {
  Q_OBJECT
  Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)

 public:
  // Without a worker the cache is synchronous: a request loads at once.
  AppIconCache(AppIconSource& source, ProcessSource& processes, std::unique_ptr<Worker> worker,
               QObject* parent = nullptr);

  int revision() const { return revision_; }
  bool synchronous() const { return !worker_; }
  const QHash<QString, QImage>& icons() const { return icons_; }
  const QHash<QString, QImage>& processIcons() const { return processIcons_; }
  // The last process tried for each program's icon: one entry a program, however many of its
  // processes come and go.
  const QHash<QString, AppProcessIdentity>& triedProcesses() const { return triedProcesses_; }
  const QSet<QString>& pending() const { return pending_; }

  // The cached icon, or the generic application icon while its load runs. `key` is
  // AppIdentity::iconBundleID; the empty key is a key like any other.
  QImage icon(const QString& key);
  // The app's own icon: none while its load runs or when it has none. Starts the load like `icon`.
  std::optional<QImage> ownIcon(const QString& key);
  // Starts a load for the key unless one was started before, whatever came of it.
  void request(const QString& key);
  // Records the icon read for the key (the generic one for none or one that does not load) and
  // raises `revision`.
  void store(const QString& key, const std::optional<IconFile>& file);
  // The icon of a background program's running executable, else the generic executable icon while
  // its load runs or when it has none. Each (program, process) pair is tried once.
  QImage processIcon(const QString& programID, const std::optional<AppProcessIdentity>& process);

  static const QImage& genericApplicationIcon();
  static const QImage& genericExecutableIcon();
  // The image in an icon file, scaled down to at most 128 px; none when it does not load.
  static std::optional<QImage> iconForFile(const IconFile& file);

 signals:
  void revisionChanged(int revision);

 private:
  // The process still runs under this pid and its executable still gives the program's id.
  std::optional<QString> checkedExecutable(const QString& programID, const AppProcessIdentity& process);
  // Keeps the icon read for the program's executable at `path` while the process still runs it,
  // and raises `revision`.
  void storeProcessIcon(const QString& programID, const AppProcessIdentity& process, const QString& path,
                        const std::optional<IconFile>& file);

  AppIconSource& source_;
  ProcessSource& processes_;
  QuitBoundWorker worker_;
  int revision_ = 0;
  QHash<QString, QImage> icons_;
  // Keys whose icon in `icons_` is the generic one: the app has none.
  QSet<QString> withoutIcon_;
  QHash<QString, QImage> processIcons_;
  QHash<QString, AppProcessIdentity> triedProcesses_;
  // Programs whose executable was found to have no icon: not asked again for a new process.
  QSet<QString> iconless_;
  QSet<QString> pending_;
};

}  // namespace tw
