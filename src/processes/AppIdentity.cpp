/*
 * Derives program identities from executable paths and tells by id prefix which programs can have
 * an icon looked up.
 */
#include "processes/AppIdentity.h"

#include <QCryptographicHash>

namespace tw {

QString lastPathComponent(const QString& path) {
  // Trailing slashes go first, so "/opt/tool/" gives "tool"; stopping at length 1 keeps "/"
  // itself.
  qsizetype end = path.size();
  while (end > 1 && path.at(end - 1) == u'/') --end;
  const QStringView trimmed = QStringView(path).left(end);
  if (trimmed == u"/") return QStringLiteral("/");
  // Without a slash lastIndexOf gives -1, so the cut starts at 0 and the whole text is the name.
  return trimmed.mid(trimmed.lastIndexOf(u'/') + 1).toString();
}

AppIdentity AppIdentity::ofExecutable(const QString& executablePath) {
  const QByteArray digest = QCryptographicHash::hash(executablePath.toUtf8(), QCryptographicHash::Sha256);
  const QString name = lastPathComponent(executablePath);
  return {QStringLiteral("process:") + QString::fromLatin1(digest.left(16).toHex()),
          name.isEmpty() ? QStringLiteral("Process") : name};
}

AppIdentity AppIdentity::simulatorGroup() {
  return {QStringLiteral("simulator-runtime"), QStringLiteral("Simulator system processes")};
}

bool AppIdentity::isSimulatorGroup() const { return *this == simulatorGroup(); }

QString AppIdentity::iconBundleID() const {
  // These ids are built here or belong to simulator apps, so they name no app an icon could be
  // found for.
  if (id.startsWith(u"simulator:") || id.startsWith(u"process:") || isSimulatorGroup()) return {};
  return id;
}

bool AppIdentity::isSimulatorPath(const QString& path) {
  return path.contains(u"/Library/Developer/CoreSimulator/") || path.contains(u".simruntime/");
}

}  // namespace tw
