/*
 * Turns the text of a process's cgroup file into candidate desktop ids. The path is taken from the
 * file, its innermost scope or service is found, and the prefix of that unit's name decides which
 * pattern is used to cut out the id. Names are split while still escaped and unescaped afterwards,
 * so that an escaped hyphen is never taken for a separator. A name that fits no pattern gives an
 * empty list.
 */
#include "platform/linux/SystemdAppScope.h"

#include <QRegularExpression>

namespace tw {
namespace {

// The cgroup path of the unified hierarchy, else of systemd's own v1 hierarchy.
QString cgroupPath(std::string_view file) {
  // Kept only as a fallback while the loop goes on, since the unified line may come after it.
  QString legacy;
  for (const QString& line : QString::fromUtf8(file.data(), qsizetype(file.size())).split(u'\n')) {
    const qsizetype first = line.indexOf(u':');
    const qsizetype second = first < 0 ? -1 : line.indexOf(u':', first + 1);
    if (second < 0) continue;
    const QStringView controllers = QStringView(line).mid(first + 1, second - first - 1);
    const QString path = line.mid(second + 1);
    if (QStringView(line).left(first) == u"0" && controllers.isEmpty()) return path;
    if (controllers == u"name=systemd") legacy = path;
  }
  return legacy;
}

// Unit names escape every byte outside [A-Za-z0-9:_.] as \xNN, so a hyphen left is a separator.
QString unescaped(QStringView text) {
  // Collected as bytes and decoded at the end, because one UTF-8 character may be spread over
  // several escapes.
  QByteArray bytes;
  const QByteArray utf8 = text.toUtf8();
  for (qsizetype i = 0; i < utf8.size(); ++i) {
    if (utf8.at(i) == '\\' && i + 3 < utf8.size() && utf8.at(i + 1) == 'x') {
      bool ok = false;
      const int value = utf8.mid(i + 2, 2).toInt(&ok, 16);
      if (ok) {
        bytes.append(char(value));
        // With the loop's own step this passes the four bytes of "\x2d", which gave one hyphen.
        i += 3;
        continue;
      }
    }
    bytes.append(utf8.at(i));
  }
  return QString::fromUtf8(bytes);
}

// Checked after unescaping, as "\x2f" or "\x00" can bring in a slash or NUL that the raw name did
// not show.
bool usable(const QString& id) { return !id.isEmpty() && !id.contains(u'/') && !id.contains(QChar(0)); }

std::vector<QString> only(const QString& id) {
  if (!usable(id)) return {};
  return {id};
}

// app[-<launcher>]-<id>-<random>.scope
std::vector<QString> appScope(QStringView body) {
  const auto parts = body.split(u'-');
  if (parts.size() < 2 || parts.size() > 3 || parts.back().isEmpty()) return {};
  // The id is next to last with or without a launcher: "gnome-org.example.App-1234" gives
  // "org.example.App".
  return only(unescaped(parts.at(parts.size() - 2)));
}

// app[-<launcher>]-<id>[@<random>].service
std::vector<QString> appService(QStringView body) {
  const qsizetype at = body.indexOf(u'@');
  // The instance after "@" goes first, so hyphens in it do not count as separators.
  const auto parts = (at < 0 ? body : body.left(at)).split(u'-');
  if (parts.size() > 2) return {};
  return only(unescaped(parts.back()));
}

// snap.<snap>.<app>-<uuid>.scope (older: .<uuid>), snap.<snap>.<app>.service
std::vector<QString> snapUnit(QStringView body, bool scope) {
  const qsizetype dot = body.indexOf(u'.');
  if (dot <= 0) return {};
  const QString snap = body.left(dot).toString();
  QString app = body.mid(dot + 1).toString();
  if (scope) {
    static const QRegularExpression uuid(
        QStringLiteral("[-.][0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    const QRegularExpressionMatch match = uuid.match(app);
    if (!match.hasMatch()) return {};
    app.truncate(match.capturedStart());
  }
  std::vector<QString> ids;
  if (!app.isEmpty() && usable(app) && usable(snap)) ids.push_back(snap + u'_' + app);
  // Second choice, the snap's main app: snap "foo" with app "bar" gives "foo_bar", then "foo_foo".
  // When both names are equal the line above has already added it.
  if (app != snap && usable(snap)) ids.push_back(snap + u'_' + snap);
  return ids;
}

std::vector<QString> appIdsOfUnit(QStringView unit) {
  const bool scope = unit.endsWith(u".scope");
  // Relies on the caller passing only names that end in ".scope" (6 characters) or ".service" (8).
  const QStringView body = unit.chopped(scope ? 6 : 8);
  if (body.startsWith(u"app-")) return scope ? appScope(body.mid(4)) : appService(body.mid(4));
  if (body.startsWith(u"snap.")) return snapUnit(body.mid(5), scope);
  if (scope && body.startsWith(u"gnome-launched-")) {
    const QStringView rest = body.mid(15);
    // Cut at the last hyphen, so hyphens within the id survive.
    const qsizetype dash = rest.lastIndexOf(u'-');
    if (dash <= 0 || !rest.left(dash).endsWith(u".desktop")) return {};
    return only(unescaped(rest.left(dash).chopped(8)));
  }
  if (scope && body.startsWith(u"flatpak-")) {
    const QStringView rest = body.mid(8);
    const qsizetype dash = rest.lastIndexOf(u'-');
    if (dash <= 0) return {};
    return only(unescaped(rest.left(dash)));
  }
  if (!scope && body.startsWith(u"dbus-:")) {
    const QStringView rest = body.mid(6);
    const qsizetype dash = rest.indexOf(u'-');
    const qsizetype at = rest.lastIndexOf(u'@');
    // Refuses an empty name and also a missing "@", whose index is -1.
    if (dash < 0 || at <= dash + 1) return {};
    return only(unescaped(rest.mid(dash + 1, at - dash - 1)));
  }
  return {};
}

}  // namespace

std::vector<QString> appIdsOfCgroup(std::string_view cgroupFile) {
  const QString path = cgroupPath(cgroupFile);
  const auto components = QStringView(path).split(u'/', Qt::SkipEmptyParts);
  // The first unit met from the end decides, even when it yields no id; outer units are not tried.
  for (auto it = components.rbegin(); it != components.rend(); ++it) {
    if (it->endsWith(u".scope") || it->endsWith(u".service")) return appIdsOfUnit(*it);
  }
  return {};
}

}  // namespace tw
