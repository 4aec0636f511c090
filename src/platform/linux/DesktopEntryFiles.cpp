/*
 * Finds desktop entry files in the application folders and resolves the programs they name. One
 * set of seen ids is shared across the whole walk, and a folder's own files are visited before its
 * subfolders, so the order of the folders decides which entry wins. The file checks use stat,
 * which judges a symbolic link by its target.
 */
#include "platform/linux/DesktopEntryFiles.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSet>

namespace tw {
namespace {

// Depth starts at 0 in the applications folder, so files are visited there and up to three levels
// below.
constexpr int maxFolderDepth = 4;

void walkFolder(const QString& folder, const QString& idPrefix, int depth, QSet<QString>& seen,
                const std::function<void(const QString&, const QString&)>& visit,
                const std::function<bool(const QString&)>& enterFolder) {
  if (enterFolder && !enterFolder(folder)) return;
  const QDir dir(folder);
  for (const QString& file : dir.entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name)) {
    // The 8 characters cut off are ".desktop"; "kde/app.desktop" becomes "kde-app".
    const QString id = idPrefix + file.chopped(8);
    if (seen.contains(id)) continue;
    seen.insert(id);
    visit(id, dir.filePath(file));
  }
  if (depth + 1 >= maxFolderDepth) return;
  // Linked folders are left out, so a link to a parent folder cannot make the walk repeat itself.
  for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name))
    walkFolder(dir.filePath(sub), idPrefix + sub + u'-', depth + 1, seen, visit, enterFolder);
}

}  // namespace

std::optional<qint64> folderModifiedTime(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
  return qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

bool isExecutableFile(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat info {};
  return ::stat(name.constData(), &info) == 0 && S_ISREG(info.st_mode) && ::access(name.constData(), X_OK) == 0;
}

std::optional<QString> resolvedProgram(const QString& program, const QStringList& programFolders) {
  QString found;
  if (program.startsWith(u'/')) {
    if (isExecutableFile(program)) found = program;
  } else if (!program.isEmpty() && !program.contains(u'/')) {
    for (const QString& folder : programFolders) {
      if (isExecutableFile(folder + u'/' + program)) {
        found = folder + u'/' + program;
        break;
      }
    }
  }
  // A relative path containing a slash matched neither branch above and ends here too.
  if (found.isEmpty()) return std::nullopt;
  char real[PATH_MAX];
  // Resolving links gives one program the same path however an entry names it, so paths can be
  // compared as text.
  if (!::realpath(QFile::encodeName(found).constData(), real)) return std::nullopt;
  return QFile::decodeName(real);
}

void walkApplicationFolders(const QStringList& folders,
                            const std::function<void(const QString& id, const QString& file)>& visit,
                            const std::function<bool(const QString& folder)>& enterFolder) {
  QSet<QString> seen;
  for (const QString& folder : folders) walkFolder(folder, QString(), 0, seen, visit, enterFolder);
}

}  // namespace tw
