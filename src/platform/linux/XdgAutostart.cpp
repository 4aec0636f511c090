#include "platform/linux/XdgAutostart.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSettings>

namespace tw {
namespace {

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

}  // namespace

XdgAutostart::XdgAutostart(QString configFolder, QString executablePath)
    : configFolder_(std::move(configFolder)), executablePath_(std::move(executablePath)) {}

QString XdgAutostart::entryPath() const { return configFolder_ + QStringLiteral("/autostart/tidewatcher.desktop"); }

LoginItemStatus XdgAutostart::status() const {
  if (executablePath_.isEmpty()) return LoginItemStatus::notFound;
  QFile file(entryPath());
  if (!file.open(QIODevice::ReadOnly)) return LoginItemStatus::notRegistered;
  while (!file.atEnd()) {
    const QByteArray line = file.readLine().trimmed();
    if (line == "Hidden=true") return LoginItemStatus::notRegistered;
  }
  return LoginItemStatus::enabled;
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
                            .arg(quotedExec(executablePath_));
  file.write(entry.toUtf8());
  if (!file.commit()) return file.errorString();
  return {};
}

}  // namespace tw
