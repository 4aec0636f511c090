/*
 * Builds the list of data folders from the environment: the user's own first, then the system's,
 * then the Flatpak exports of the user and of the system. A variable without a single absolute
 * folder counts as unset and gets its default.
 */
#include "platform/linux/XdgFolders.h"

#include <QDir>

namespace tw {

QStringList absoluteFolders(const QString& list) {
  QStringList folders;
  for (const QString& folder : list.split(u':', Qt::SkipEmptyParts)) {
    // Relative entries are dropped: "/opt/share/:share::/usr/share" gives "/opt/share" and
    // "/usr/share".
    if (folder.startsWith(u'/')) folders.append(QDir::cleanPath(folder));
  }
  return folders;
}

QStringList xdgDataFolders(const QMap<QString, QString>& environment) {
  const QString home = environment.value(QStringLiteral("HOME"));
  QStringList data;
  const QStringList dataHome = absoluteFolders(environment.value(QStringLiteral("XDG_DATA_HOME")));
  if (!dataHome.isEmpty())
    data.append(dataHome.first());
  else if (home.startsWith(u'/'))
    data.append(home + QStringLiteral("/.local/share"));
  QStringList dataDirs = absoluteFolders(environment.value(QStringLiteral("XDG_DATA_DIRS")));
  if (dataDirs.isEmpty()) dataDirs = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
  data.append(dataDirs);
  if (home.startsWith(u'/')) data.append(home + QStringLiteral("/.local/share/flatpak/exports/share"));
  data.append(QStringLiteral("/var/lib/flatpak/exports/share"));
  return data;
}

}  // namespace tw
