#include "platform/linux/IconTheme.h"

// freedesktop icon themes: a theme is the folder <icon dir>/<theme> merged across every icon dir; the
// index.theme of the first icon dir that has one lists its sub-folders (Directories, ScaledDirectories)
// with their Size, Scale and Type, and an icon is <any icon dir>/<theme>/<sub-folder>/<name>.png or .svg.
// A user's ~/.local/share/icons/hicolor usually has no index.theme of its own, so the index and the
// files are looked up separately. Names not found in a theme are looked up among the pixmaps.

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "platform/RegularFile.h"
#include "platform/linux/XdgFolders.h"

namespace tw {
namespace {

constexpr qint64 maxIndexBytes = 256 * 1024;
constexpr qint64 maxSettingsBytes = 64 * 1024;

// The groups of an INI-style file, each a map of its keys. Later duplicates lose.
QHash<QString, QHash<QString, QString>> parseGroups(const QByteArray& text) {
  QHash<QString, QHash<QString, QString>> groups;
  QString group;
  for (const QByteArray& rawLine : text.split('\n')) {
    const QString line = QString::fromUtf8(rawLine).trimmed();
    if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';')) continue;
    if (line.startsWith(u'[') && line.endsWith(u']')) {
      group = line.mid(1, line.size() - 2);
      continue;
    }
    const qsizetype equals = line.indexOf(u'=');
    if (equals <= 0) continue;
    auto& keys = groups[group];
    const QString key = line.left(equals).trimmed();
    if (!keys.contains(key)) keys.insert(key, line.mid(equals + 1).trimmed());
  }
  return groups;
}

// A theme name is one folder name.
bool isPlainName(const QString& name) {
  return !name.isEmpty() && !name.contains(u'/') && name != u"." && name != u"..";
}

QString currentTheme(const QMap<QString, QString>& environment) {
  QString config = absoluteFolders(environment.value(QStringLiteral("XDG_CONFIG_HOME"))).value(0);
  const QString home = environment.value(QStringLiteral("HOME"));
  if (config.isEmpty() && home.startsWith(u'/')) config = home + QStringLiteral("/.config");
  if (config.isEmpty()) return {};
  const auto text = readRegularFile(config + QStringLiteral("/gtk-3.0/settings.ini"), maxSettingsBytes);
  if (!text) return {};
  const QString theme =
      parseGroups(*text).value(QStringLiteral("Settings")).value(QStringLiteral("gtk-icon-theme-name"));
  return isPlainName(theme) ? theme : QString();
}

// Strips a file extension some entries put on a theme name.
QString withoutImageExtension(const QString& name) {
  for (const char16_t* extension : {u".png", u".svg", u".xpm"}) {
    if (name.endsWith(QStringView(extension))) return name.chopped(3 + 1);
  }
  return name;
}

// <stem>.png or <stem>.svg, whichever is a file first.
std::optional<QString> imageFile(const QString& stem) {
  for (const QString& extension : {QStringLiteral(".png"), QStringLiteral(".svg")}) {
    if (QFileInfo(stem + extension).isFile()) return stem + extension;
  }
  return std::nullopt;
}

}  // namespace

IconThemePaths IconThemePaths::fromEnvironment(const QMap<QString, QString>& environment) {
  const QString home = environment.value(QStringLiteral("HOME"));
  const QStringList data = xdgDataFolders(environment);

  IconThemePaths paths;
  if (home.startsWith(u'/')) paths.iconFolders.append(home + QStringLiteral("/.icons"));
  for (const QString& folder : data) {
    const QString icons = folder + QStringLiteral("/icons");
    if (!paths.iconFolders.contains(icons)) paths.iconFolders.append(icons);
    const QString pixmaps = folder + QStringLiteral("/pixmaps");
    if (!paths.pixmapFolders.contains(pixmaps)) paths.pixmapFolders.append(pixmaps);
  }
  const QString theme = currentTheme(environment);
  if (!theme.isEmpty() && theme != u"hicolor") paths.themes.append(theme);
  paths.themes.append(QStringLiteral("hicolor"));
  return paths;
}

IconTheme::IconTheme(IconThemePaths paths) : paths_(std::move(paths)) {}

const IconTheme::Layout& IconTheme::layout(const QString& theme) {
  const auto known = layouts_.constFind(theme);
  if (known != layouts_.constEnd()) return *known;
  Layout found;
  std::optional<QByteArray> text;
  for (const QString& iconFolder : paths_.iconFolders) {
    const QString root = iconFolder + u'/' + theme;
    if (!QFileInfo(root).isDir()) continue;
    found.roots.append(root);
    if (!text) text = readRegularFile(root + QStringLiteral("/index.theme"), maxIndexBytes);
  }
  if (text) {
    const auto groups = parseGroups(*text);
    const auto index = groups.value(QStringLiteral("Icon Theme"));
    QStringList listed = index.value(QStringLiteral("Directories")).split(u',', Qt::SkipEmptyParts);
    listed += index.value(QStringLiteral("ScaledDirectories")).split(u',', Qt::SkipEmptyParts);
    for (QString path : listed) {
      path = path.trimmed();
      if (path.isEmpty() || path.startsWith(u'/') || path.split(u'/').contains(QStringLiteral(".."))) continue;
      const auto keys = groups.value(path);
      bool sized = false;
      const int size = keys.value(QStringLiteral("Size")).toInt(&sized);
      if (!sized || size <= 0) continue;
      const int scale = std::max(1, keys.value(QStringLiteral("Scale"), QStringLiteral("1")).toInt());
      found.folders.push_back({path, size * scale, keys.value(QStringLiteral("Type")) == u"Scalable"});
    }
  }
  return *layouts_.insert(theme, std::move(found));
}

std::optional<QString> IconTheme::find(const QString& rawName) {
  const QString name = withoutImageExtension(rawName);
  if (!isPlainName(name)) return std::nullopt;
  for (const QString& theme : paths_.themes) {
    // The best candidate of this theme: the largest up to the preferred size, else the smallest above.
    std::optional<QString> best;
    int bestSize = 0;
    const auto better = [&](int size) {
      if (!best) return true;
      const bool fits = size <= preferredSize;
      const bool bestFits = bestSize <= preferredSize;
      if (fits != bestFits) return fits;
      return fits ? size > bestSize : size < bestSize;
    };
    const Layout& themeLayout = layout(theme);
    for (const Folder& folder : themeLayout.folders) {
      const int size = folder.scalable ? preferredSize : folder.size;
      if (!better(size)) continue;
      // The earlier icon folder wins (the user's own before the system's).
      for (const QString& root : themeLayout.roots) {
        if (auto path = imageFile(root + u'/' + folder.path + u'/' + name)) {
          best = std::move(path);
          bestSize = size;
          break;
        }
      }
    }
    if (best) return best;
  }
  for (const QString& folder : paths_.pixmapFolders) {
    if (auto path = imageFile(folder + u'/' + name)) return path;
  }
  return std::nullopt;
}

}  // namespace tw
