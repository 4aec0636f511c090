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
  QFile file(entryPath());
  if (!file.open(QIODevice::ReadOnly)) return LoginItemStatus::notRegistered;
  while (!file.atEnd()) {
    const QByteArray line = file.readLine().trimmed();
    if (line == "Hidden=true") return LoginItemStatus::notRegistered;
  }
  return LoginItemStatus::enabled;
}

QString XdgAutostart::setEnabled(bool enabled) {
  if (!enabled) {
    if (QFile::exists(entryPath()) && !QFile::remove(entryPath()))
      return QStringLiteral("The login entry could not be removed.");
    return {};
  }
  if (!QDir().mkpath(configFolder_ + QStringLiteral("/autostart")))
    return QStringLiteral("The autostart folder could not be created.");
  QSaveFile file(entryPath());
  if (!file.open(QIODevice::WriteOnly)) return QStringLiteral("The login entry could not be written.");
  const QString entry = QStringLiteral(
                            "[Desktop Entry]\n"
                            "Type=Application\n"
                            "Name=Tidewatcher\n"
                            "Exec=%1\n"
                            "Terminal=false\n"
                            "X-GNOME-Autostart-enabled=true\n")
                            .arg(quotedExec(executablePath_));
  file.write(entry.toUtf8());
  if (!file.commit()) return QStringLiteral("The login entry could not be written.");
  return {};
}

}  // namespace tw
