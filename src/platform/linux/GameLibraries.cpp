/*
 * Recognises game folders from executable paths and turns them into apps with lasting ids.
 * gameFolder and inCompatibilityTool classify a path by its text, the latter also checking the
 * disk for a tool manifest. game and steamGame look up names and numbers in Steam's manifests
 * through steamLibrary, which caches them for each steamapps folder and checks the folder's
 * modification time at every call.
 */
#include "platform/linux/GameLibraries.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "platform/RegularFile.h"
#include "platform/linux/DesktopEntryFiles.h"
#include "platform/linux/KernelFiles.h"

namespace tw {
namespace {

// Older Steam spelt the folder SteamApps.
const QString steamCommon = QStringLiteral("/steamapps/common/");
// Both this and steamCommon end in '/', so the text after a match starts with the next folder's
// name.
const QString compatibilityTools = QStringLiteral("/compatibilitytools.d/");
// A manifest runs to a few kilobytes, more with many depots.
constexpr qint64 maxManifestBytes = 256 * 1024;

// The library's folder and the first folder below it; absent when `path` has none below it.
std::optional<QString> firstFolderBelow(const QString& path, qsizetype libraryEnd) {
  // With "/home/u/Games/Foo/bin/foo" and a library end of 14, the slash is found at 17 and the
  // result is "/home/u/Games/Foo/". A file lying directly in the library has no further slash, and
  // a doubled slash gives an empty name; both yield nothing.
  const qsizetype slash = path.indexOf(u'/', libraryEnd);
  if (slash <= libraryEnd) return std::nullopt;
  return path.left(slash + 1);
}

// The library's steamapps folder, where its manifests lie, when `path` lies in one.
std::optional<QString> steamAppsOf(const QString& path) {
  // The match ignores case but the result keeps the path's own spelling: "/d/SteamApps/common/X/"
  // gives "/d/SteamApps".
  const qsizetype library = path.indexOf(steamCommon, 0, Qt::CaseInsensitive);
  if (library < 0) return std::nullopt;
  return path.left(library + QLatin1String("/steamapps").size());
}

bool holdsToolManifest(const QString& folder) {
  return QFileInfo(folder + QStringLiteral("toolmanifest.vdf")).isFile();
}

DesktopApp steamApp(const SteamAppManifest& manifest) {
  return DesktopApp{QStringLiteral("game:steam:") + manifest.appId,
                    manifest.name.isEmpty() ? manifest.installDir : manifest.name,
                    {},
                    std::nullopt};
}

}  // namespace

GameLibraries::GameLibraries(QStringList folders) {
  // The closing slash keeps a sibling such as "/home/u/GamesOld" from passing the prefix test for
  // "/home/u/Games".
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
  // The first library that matches decides, even when it yields nothing: a file directly in
  // ~/Games/Heroic is no game, rather than part of a game called "Heroic" in ~/Games.
  for (const QString& folder : folders_) {
    if (path.startsWith(folder)) return firstFolderBelow(path, folder.size());
  }
  return std::nullopt;
}

bool GameLibraries::inCompatibilityTool(const QString& path) const {
  const qsizetype tools = path.indexOf(compatibilityTools);
  if (tools >= 0 && firstFolderBelow(path, tools + compatibilityTools.size())) return true;
  const std::optional<QString> folder = gameFolder(path);
  return folder && holdsToolManifest(*folder);
}

DesktopApp GameLibraries::game(const QString& folder) {
  // The folder ends in '/', so its last section is empty and the name is the one before:
  // "/home/u/Games/Foo/" gives "Foo".
  const QString name = folder.section(u'/', -2, -2);
  if (const std::optional<QString> steamApps = steamAppsOf(folder)) {
    if (const SteamLibrary* library = steamLibrary(*steamApps)) {
      const auto manifest = library->folders.constFind(name);
      if (manifest != library->folders.cend()) return steamApp(*manifest);
    }
  }
  // The whole path is hashed, not the name, so equally named folders in two libraries get
  // different ids. Half of the 32-byte digest is kept, as 32 hex digits.
  const QByteArray digest = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256);
  return DesktopApp{QStringLiteral("game:") + QString::fromLatin1(digest.left(16).toHex()), name, {}, std::nullopt};
}

// Libraries that hold one of the places are searched first, in the order given, then the ones
// already cached.
std::optional<DesktopApp> GameLibraries::steamGame(const QString& appId, const QStringList& places) {
  QStringList libraries;
  for (const QString& place : places) {
    const std::optional<QString> steamApps = steamAppsOf(place);
    if (steamApps && !libraries.contains(*steamApps)) libraries.append(*steamApps);
  }
  // In the same order every time, should two libraries hold the number.
  QStringList known = steamLibraries_.keys();
  std::sort(known.begin(), known.end());
  for (const QString& steamApps : known)
    if (!libraries.contains(steamApps)) libraries.append(steamApps);
  // Walks a separate list because steamLibrary may insert into or remove from steamLibraries_ on
  // the way.
  for (const QString& steamApps : libraries) {
    const SteamLibrary* library = steamLibrary(steamApps);
    if (!library) continue;
    const auto manifest = library->apps.constFind(appId);
    if (manifest == library->apps.cend()) continue;
    // A tool's number ends the search instead of moving on to the next library.
    if (holdsToolManifest(steamApps + QStringLiteral("/common/") + manifest->installDir + u'/')) return std::nullopt;
    return steamApp(*manifest);
  }
  return std::nullopt;
}

// The pointer leads into steamLibraries_ and holds only until the next call, which may rehash or
// replace the entry.
const GameLibraries::SteamLibrary* GameLibraries::steamLibrary(const QString& steamApps) {
  // Taken before the manifests are read, so a folder that changes meanwhile keeps an older stamp
  // and is read again next time.
  const std::optional<qint64> modified = folderModifiedTime(steamApps);
  // A library that is gone (or never was: a path a process named) is not kept.
  if (!modified) {
    steamLibraries_.remove(steamApps);
    return nullptr;
  }
  auto cached = steamLibraries_.find(steamApps);
  if (cached != steamLibraries_.end() && cached->modified == modified) return &*cached;
  SteamLibrary library{modified, {}, {}};
  for (const std::string& entry : kernelfiles::folderEntries(QFile::encodeName(steamApps).toStdString())) {
    if (!entry.starts_with("appmanifest_") || !entry.ends_with(".acf")) continue;
    const std::optional<QByteArray> text =
        readRegularFile(steamApps + u'/' + QFile::decodeName(QByteArray::fromStdString(entry)), maxManifestBytes);
    const std::optional<SteamAppManifest> manifest = text ? parseSteamAppManifest(*text) : std::nullopt;
    if (!manifest) continue;
    // Two manifests for one folder or one number: the first by file name, so the same one every time.
    if (!library.folders.contains(manifest->installDir)) library.folders.insert(manifest->installDir, *manifest);
    // Checked apart from the folder table: a manifest that loses its folder name to an earlier one
    // can still be the first for its number.
    if (!library.apps.contains(manifest->appId)) library.apps.insert(manifest->appId, *manifest);
  }
  return &*steamLibraries_.insert(steamApps, std::move(library));
}

}  // namespace tw
