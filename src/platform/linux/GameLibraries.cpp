#include "platform/linux/GameLibraries.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include "platform/linux/DesktopEntryFiles.h"
#include "platform/linux/KernelFiles.h"

namespace tw {
namespace {

// Older Steam spelt the folder SteamApps.
const QString steamCommon = QStringLiteral("/steamapps/common/");
// A manifest runs to a few kilobytes, more with many depots.
constexpr qint64 maxManifestBytes = 256 * 1024;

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
  const qsizetype library = path.indexOf(steamCommon, 0, Qt::CaseInsensitive);
  if (library >= 0) return firstFolderBelow(path, library + steamCommon.size());
  for (const QString& folder : folders_) {
    if (path.startsWith(folder)) return firstFolderBelow(path, folder.size());
  }
  return std::nullopt;
}

DesktopApp GameLibraries::game(const QString& folder) {
  const QString name = folder.section(u'/', -2, -2);
  DesktopApp app{{}, name, {}, std::nullopt};
  const qsizetype library = folder.indexOf(steamCommon, 0, Qt::CaseInsensitive);
  if (library >= 0) {
    // The manifests lie in the library's steamapps folder.
    const QString steamApps = folder.left(library + QLatin1String("/steamapps").size());
    if (const SteamAppManifest* manifest = steamManifest(steamApps, name)) {
      app.id = QStringLiteral("game:steam:") + manifest->appId;
      if (!manifest->name.isEmpty()) app.name = manifest->name;
      return app;
    }
  }
  const QByteArray digest = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256);
  app.id = QStringLiteral("game:") + QString::fromLatin1(digest.left(16).toHex());
  return app;
}

const SteamAppManifest* GameLibraries::steamManifest(const QString& steamApps, const QString& folderName) {
  const std::optional<qint64> modified = folderModifiedTime(steamApps);
  const auto cached = steamLibraries_.constFind(steamApps);
  if (cached == steamLibraries_.cend() || cached->modified != modified) {
    SteamLibrary library{modified, {}};
    for (const std::string& entry : kernelfiles::folderEntries(QFile::encodeName(steamApps).toStdString())) {
      if (!entry.starts_with("appmanifest_") || !entry.ends_with(".acf")) continue;
      const std::optional<QByteArray> text =
          readRegularFile(steamApps + u'/' + QFile::decodeName(QByteArray::fromStdString(entry)), maxManifestBytes);
      const std::optional<SteamAppManifest> manifest = text ? parseSteamAppManifest(*text) : std::nullopt;
      // Two manifests for one folder: the first by file name, so the same one every time.
      if (manifest && !library.folders.contains(manifest->installDir))
        library.folders.insert(manifest->installDir, *manifest);
    }
    steamLibraries_.insert(steamApps, std::move(library));
  }
  const SteamLibrary& library = steamLibraries_[steamApps];
  const auto found = library.folders.constFind(folderName);
  return found == library.folders.cend() ? nullptr : &*found;
}

}  // namespace tw
