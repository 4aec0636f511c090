#pragma once

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/ProcessSource.h"
#include "platform/linux/SteamAppManifest.h"

namespace tw {

// Where games are installed, so that a game started by its launcher counts as itself: every Steam
// library (a steamapps/common folder, wherever the library lies), Heroic's ~/Games/Heroic and
// Lutris's ~/Games. Only the launchers' defaults are known; a library moved elsewhere is not. Steam
// also installs the compatibility tools and runtime containers that run its games into a library,
// or outside one into a compatibilitytools.d folder: those are never games.
class GameLibraries {
 public:
  // `folders`: absolute library folders besides Steam's, the more specific first.
  explicit GameLibraries(QStringList folders = {});
  // ~/Games/Heroic and ~/Games from HOME; Steam's alone without HOME.
  static GameLibraries fromEnvironment(const QMap<QString, QString>& environment);

  // The folder of the game whose executable is at `path` (the library's folder and the game's
  // folder in it, ending in '/'); absent outside every library.
  std::optional<QString> gameFolder(const QString& path) const;
  // Whether the executable at `path` is a compatibility tool's or runtime container's: it lies in a
  // folder of a compatibilitytools.d folder, or in a library's folder that holds the tool manifest
  // (toolmanifest.vdf) every such tool has.
  bool inCompatibilityTool(const QString& path) const;

  // The game in `folder` (as gameFolder gives it) as an app of its own. Its id is stored with the
  // history, so it stays the same from run to run: in a Steam library whose manifest names the
  // folder, "game:steam:" and the game's number, with the manifest's name; elsewhere "game:" and the
  // first 16 bytes of SHA-256 over the folder's UTF-8 in hex, with the folder's name. A library's
  // manifests are read on first use and again after its folder changed.
  DesktopApp game(const QString& folder);
  // The Steam game numbered `appId`, named as `game` names it, when a manifest names it: in the
  // library holding one of `places` (paths of the game's or its tools' files), else in a library
  // read before. Absent when none does, and when the number is a compatibility tool's.
  std::optional<DesktopApp> steamGame(const QString& appId, const QStringList& places);

 private:
  struct SteamLibrary {
    std::optional<qint64> modified;            // of its steamapps folder when its manifests were read
    QHash<QString, SteamAppManifest> folders;  // by the game's folder name
    QHash<QString, SteamAppManifest> apps;     // by the app's number
  };

  // The library's manifests, read again when its folder changed; null when it has no folder.
  const SteamLibrary* steamLibrary(const QString& steamApps);

  QStringList folders_;                          // each ending in '/'
  QHash<QString, SteamLibrary> steamLibraries_;  // by steamapps folder
};

}  // namespace tw
