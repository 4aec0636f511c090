/*
 * Reads the settings file whole, telling an absent file from one that is not the program's, and
 * replaces it through QSaveFile, whose commit() renames the finished text into place.
 */
#include "platform/SettingsFile.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>

#include "platform/RegularFile.h"
#include "platform/SettingsFileFormat.h"

namespace tw {

SettingsFile::Contents SettingsFile::read() const {
  if (const std::optional<QByteArray> text = readRegularFile(path_, maxBytes))
    return {Kind::settings, settingsFromText(*text)};
  struct stat status {};
  // lstat does not follow links, so a dangling link counts as foreign, not missing; so does a
  // failure other than ENOENT.
  const bool missing = ::lstat(QFile::encodeName(path_).constData(), &status) != 0 && errno == ENOENT;
  return {missing ? Kind::missing : Kind::foreign, {}};
}

bool SettingsFile::write(const QVariantMap& values) const {
  const QByteArray text = settingsText(values);
  if (text.size() > maxBytes || !QDir().mkpath(QFileInfo(path_).absolutePath())) return false;
  QSaveFile file(path_);
  return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}

}  // namespace tw
