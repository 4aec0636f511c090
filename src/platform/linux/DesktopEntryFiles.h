#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace tw {

bool isExecutableFile(const QString& path);

// When the folder's entries last changed, in nanoseconds; absent when it is no folder. Lets a
// reader of a folder's files read them again only after one was added, removed or replaced.
std::optional<qint64> folderModifiedTime(const QString& path);

// The real path of the program an Exec or TryExec names: an absolute path, or a bare name found in
// `programFolders`. Absent when it is not an executable file.
std::optional<QString> resolvedProgram(const QString& program, const QStringList& programFolders);

// Calls `visit` with the id and file of every desktop entry in the `applications` folders, the
// first found for an id winning (an id is the path below the folder with '/' as '-', without
// ".desktop"). `enterFolder`, when given, sees every folder first and may skip it.
void walkApplicationFolders(const QStringList& folders,
                            const std::function<void(const QString& id, const QString& file)>& visit,
                            const std::function<bool(const QString& folder)>& enterFolder = {});

}  // namespace tw
