#include "platform/linux/GameLibraries.h"

#include <QDir>

namespace tw {
namespace {

// The library's folder and the first folder below it; absent when `path` has none below it.
std::optional<QString> firstFolderBelow(const QString& path, qsizetype libraryEnd) {
  const qsizetype slash = path.indexOf(u'/', libraryEnd);
  if (slash <= libraryEnd) return std::nullopt;
  return path.left(slash + 1);
}

}  // namespace

GameLibraries::GameLibraries(QStringList folders) {
  for (const QString& folder : folders) folders_.append(QDir::cleanPath(folder) + u'/');
}

GameLibraries GameLibraries::fromEnvironment(const QMap<QString, QString>& environment) {
  const QString home = environment.value(QStringLiteral("HOME"));
  if (!home.startsWith(u'/')) return GameLibraries();
  return GameLibraries({home + QStringLiteral("/Games/Heroic"), home + QStringLiteral("/Games")});
}

std::optional<QString> GameLibraries::gameFolder(const QString& path) const {
  // Older Steam spelt the folder SteamApps.
  static const QString steam = QStringLiteral("/steamapps/common/");
  const qsizetype library = path.indexOf(steam, 0, Qt::CaseInsensitive);
  if (library >= 0) return firstFolderBelow(path, library + steam.size());
  for (const QString& folder : folders_) {
    if (path.startsWith(folder)) return firstFolderBelow(path, folder.size());
  }
  return std::nullopt;
}

}  // namespace tw
