#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace tw {

// Where games are installed, so that a game started by its launcher counts as itself: every Steam
// library (a steamapps/common folder, wherever the library lies), Heroic's ~/Games/Heroic and
// Lutris's ~/Games. Only the launchers' defaults are known; a library moved elsewhere is not.
class GameLibraries {
 public:
  // `folders`: absolute library folders besides Steam's, the more specific first.
  explicit GameLibraries(QStringList folders = {});
  // ~/Games/Heroic and ~/Games from HOME; Steam's alone without HOME.
  static GameLibraries fromEnvironment(const QMap<QString, QString>& environment);

  // The folder of the game whose executable is at `path` (the library's folder and the game's
  // folder in it, ending in '/'); absent outside every library.
  std::optional<QString> gameFolder(const QString& path) const;

 private:
  QStringList folders_;  // each ending in '/'
};

}  // namespace tw
