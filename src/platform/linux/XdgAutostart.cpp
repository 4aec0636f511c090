#include "platform/linux/XdgAutostart.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "platform/RegularFile.h"
#include "platform/linux/DesktopEntry.h"
#include "platform/linux/DesktopEntryFiles.h"

namespace tw {
namespace {

constexpr qint64 maxEntryBytes = 256 * 1024;

// Exec quoting of the desktop entry format: the path in double quotes, with `"`, `` ` ``, `$`
// and `\` escaped and `%` doubled, so no character of the path can add arguments or expand anything.
QString quotedExec(const QString& path) {
  QString quoted;
  for (const QChar c : path) {
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
    if (c == u'%') quoted += u'%';
    quoted += c;
  }
  return u'"' + quoted + u'"';
}

// The string escapes a value read from an entry lost, put back so it is written as it was read.
QString escapedValue(const QString& value) {
  QString escaped = value;
  return escaped.replace(u'\\', QStringLiteral("\\\\"))
      .replace(u'\n', QStringLiteral("\\n"))
      .replace(u'\t', QStringLiteral("\\t"))
      .replace(u'\r', QStringLiteral("\\r"));
}

std::optional<DesktopEntry> readEntry(const QString& path) {
  const std::optional<QByteArray> content = readRegularFile(path, maxEntryBytes);
  if (!content) return std::nullopt;
  return parseDesktopEntry(*content, QString());
}

}  // namespace

XdgAutostart::XdgAutostart(QString configFolder, QString executablePath, DesktopSearchPaths desktop, QString desktopId)
    : configFolder_(std::move(configFolder)),
      executablePath_(std::move(executablePath)),
      desktop_(std::move(desktop)),
      desktopId_(std::move(desktopId)) {}

QString XdgAutostart::entryPath() const { return configFolder_ + QStringLiteral("/autostart/tidewatcher.desktop"); }

LoginItemStatus XdgAutostart::status() const {
  if (executablePath_.isEmpty()) return LoginItemStatus::notFound;
  const std::optional<DesktopEntry> entry = readEntry(entryPath());
  if (!entry || entry->hidden) return LoginItemStatus::notRegistered;
  if (!program(entry->exec)) return LoginItemStatus::notFound;
  return LoginItemStatus::enabled;
}

std::optional<QString> XdgAutostart::program(const QString& exec) const {
  const std::optional<QStringList> command = execCommandWithoutFieldCodes(exec);
  if (!command) return std::nullopt;
  return resolvedProgram(command->first(), desktop_.programFolders);
}

QString XdgAutostart::exec() const {
  const std::optional<QString> self = resolvedProgram(executablePath_, {});
  if (self && !desktopId_.isEmpty()) {
    // The first folder that holds the id decides, as it does for the desktop's menus.
    for (const QString& folder : desktop_.applicationFolders) {
      const QString file = folder + u'/' + desktopId_ + QStringLiteral(".desktop");
      if (!QFile::exists(file)) continue;
      const std::optional<DesktopEntry> installed = readEntry(file);
      if (installed && !installed->hidden && program(installed->exec) == self) return escapedValue(installed->exec);
      break;
    }
  }
  return quotedExec(executablePath_);
}

// A failure gives the file system's own description of it.
QString XdgAutostart::setEnabled(bool enabled) {
  if (!enabled) {
    QFile entry(entryPath());
    if (entry.exists() && !entry.remove()) return entry.errorString();
    return {};
  }
  if (executablePath_.isEmpty()) return QStringLiteral("The location of the tidewatcher executable is unknown.");
  // A folder that cannot be made shows as the entry's own write error below.
  QDir().mkpath(configFolder_ + QStringLiteral("/autostart"));
  QSaveFile file(entryPath());
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  const QString entry = QStringLiteral(
                            "[Desktop Entry]\n"
                            "Type=Application\n"
                            "Name=Tidewatcher\n"
                            "Exec=%1\n"
                            "Terminal=false\n"
                            "X-GNOME-Autostart-enabled=true\n")
                            .arg(exec());
  file.write(entry.toUtf8());
  if (!file.commit()) return file.errorString();
  return {};
}

}  // namespace tw
