#pragma once

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tw {

// Where the desktop's icon themes and loose pixmaps lie, and which themes to look in.
struct IconThemePaths {
  QStringList iconFolders;    // ~/.icons, then <data dir>/icons for each XDG data dir
  QStringList pixmapFolders;  // <data dir>/pixmaps
  QStringList themes;         // the current theme when one is set, then "hicolor"

  // HOME, XDG_DATA_HOME, XDG_DATA_DIRS (with their defaults) and the current theme from
  // $XDG_CONFIG_HOME/gtk-3.0/settings.ini (gtk-icon-theme-name).
  static IconThemePaths fromEnvironment(const QMap<QString, QString>& environment);
};

// Finds the file of a desktop entry's Icon name: in the themes (the largest size up to 128 px, a
// scalable SVG counting as 128), then among the pixmaps. A theme is merged across all icon folders. Only PNG
// and SVG files are considered. Reads each theme's index.theme once. Not thread-safe.
class IconTheme {
 public:
  static constexpr int preferredSize = 128;

  explicit IconTheme(IconThemePaths paths);

  // A plain name (an absolute path is the caller's business; a name with '/' finds nothing).
  std::optional<QString> find(const QString& name);

 private:
  struct Folder {
    QString path;  // relative to the theme folder, e.g. "48x48/apps"
    int size = 0;  // in device pixels
    bool scalable = false;
  };

  struct Layout {
    QStringList roots;            // <icon folder>/<theme> for each icon folder that has the theme
    std::vector<Folder> folders;  // from the index.theme of the first root that has one
  };

  const Layout& layout(const QString& theme);

  IconThemePaths paths_;
  QHash<QString, Layout> layouts_;  // by theme name
};

}  // namespace tw
