#pragma once

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "platform/ProcessSource.h"

namespace tw {

// Where the desktop keeps its app entries, and the language their names are read in.
struct DesktopSearchPaths {
  QStringList applicationFolders;  // <data dir>/applications, the first one found for an id wins
  QStringList programFolders;      // PATH, for an Exec or TryExec that names no folder
  QString locale;                  // lang[_COUNTRY][@MODIFIER]; empty for untranslated names

  // XDG_DATA_HOME, XDG_DATA_DIRS (with their defaults) and the Flatpak and snap export folders,
  // which not every session adds to XDG_DATA_DIRS; PATH; LC_ALL, LC_MESSAGES or LANG.
  static DesktopSearchPaths fromEnvironment(const QMap<QString, QString>& environment);
};

// The installed apps (entries of Type=Application), by desktop id and by the executable their Exec
// or TryExec starts. Entries are read once and again only after one of their folders changed.
// Only regular files are read, each up to a size cap.
class DesktopEntryIndex {
 public:
  explicit DesktopEntryIndex(DesktopSearchPaths paths);

  // Reads the entries again when a folder changed since the last reading, or on first use; says
  // whether it did.
  bool refresh();

  std::optional<DesktopApp> application(const QString& id) const;
  // `path` is a real path. An entry whose Exec runs a shell, an interpreter or a launcher names no
  // executable of its own, and the exports of sandboxes are found by their units instead.
  std::optional<DesktopApp> applicationForExecutable(const QString& path) const;

  // The app whose windows the compositor names `appId`: the entry of that id, else the one whose
  // StartupWMClass it is (Xwayland names an X window by its class), else either with case ignored.
  std::optional<DesktopApp> applicationForWindow(const QString& appId) const;

  // The real paths of what the app's Exec and TryExec start; none for the exports of sandboxes and
  // for entries that start a launcher.
  QStringList executables(const QString& id) const;

 private:
  struct FolderStamp {
    QString path;
    std::optional<qint64> modified;  // nanoseconds; absent while the folder does not exist
    friend bool operator==(const FolderStamp&, const FolderStamp&) = default;
  };
  struct ExecutableClaim {
    QString path;
    QString id;
    bool noDisplay = false;
  };

  void scan();
  void addEntry(const QString& id, const QString& file, std::vector<ExecutableClaim>& claims);

  DesktopSearchPaths paths_;
  bool scanned_ = false;
  std::vector<FolderStamp> stamps_;
  QHash<QString, DesktopApp> apps_;
  QHash<QString, QString> idsByExecutable_;
  QHash<QString, QStringList> executablesById_;
  QHash<QString, QString> idsByWindowClass_;
  QHash<QString, QString> idsByFoldedName_;  // ids and window classes in lower case
};

}  // namespace tw
