#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace tw {

// The absolute folders of a colon-separated list such as PATH; relative entries are ignored.
QStringList absoluteFolders(const QString& list);

// XDG_DATA_HOME (else ~/.local/share), XDG_DATA_DIRS (else its defaults), then the Flatpak export
// folders, which not every session adds to XDG_DATA_DIRS.
QStringList xdgDataFolders(const QMap<QString, QString>& environment);

}  // namespace tw
