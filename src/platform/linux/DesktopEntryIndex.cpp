/*
 * Answers which installed app belongs to an id, a window or an executable. refresh() compares
 * folder times and runs scan() when they differ; scan() rebuilds every table, with addEntry()
 * filling the app and window tables during the walk and only collecting claims on executables,
 * which are settled once all are known. The lookups read the tables and never the disk, so they
 * find nothing before the first refresh() and see changes only after a later one.
 */
#include "platform/linux/DesktopEntryIndex.h"

// Desktop entries (as freedesktop defines them): an app's id is its file's
// path below applications/ with '/' as '-' and without ".desktop"; its name the Name for the
// locale; its icon Icon; its declared kind Categories, turned into an app-category token.

#include <QDir>
#include <QFile>
#include <QSet>
#include <algorithm>

#include "platform/RegularFile.h"
#include "platform/linux/DesktopCategories.h"
#include "platform/linux/DesktopEntry.h"
#include "platform/linux/DesktopEntryFiles.h"
#include "platform/linux/XdgFolders.h"

namespace tw {
namespace {

constexpr qint64 maxEntryBytes = 256 * 1024;

// Shells, interpreters and launchers run other programs' code, so an entry that starts one says
// nothing about which app their processes are. Version suffixes ("python3.11") are ignored.
bool isLauncher(QString name) {
  static const QSet<QString> launchers{
      "sh",       "bash",      "dash",     "zsh",      "fish",   "ksh",    "mksh",     "csh",        "tcsh",
      "env",      "flatpak",   "snap",     "sudo",     "pkexec", "nohup",  "xdg-open", "gtk-launch", "gio",
      "exo-open", "kioclient", "kde-open", "firejail", "bwrap",  "python", "perl",     "ruby",       "lua",
      "php",      "node",      "nodejs",   "java",     "gjs",    "mono",   "electron", "wine"};
  while (!name.isEmpty() && (name.back().isDigit() || name.back() == u'.')) name.chop(1);
  return launchers.contains(name);
}

// lang_COUNTRY.ENCODING@MODIFIER without the encoding; C and POSIX have no translations.
QString messagesLocale(const QMap<QString, QString>& environment) {
  for (const char* key : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    QString value = environment.value(QString::fromLatin1(key));
    // An empty variable counts as unset, so the next one in the order is tried.
    if (value.isEmpty()) continue;
    const qsizetype dot = value.indexOf(u'.');
    if (dot >= 0) {
      // "sr_RS.UTF-8@latin" becomes "sr_RS@latin": the part from the dot up to the '@' is dropped.
      const qsizetype at = value.indexOf(u'@', dot);
      value = value.left(dot) + (at >= 0 ? value.mid(at) : QString());
    }
    // Tested after the encoding is gone, so "C.UTF-8" also counts as untranslated.
    return value == u"C" || value == u"POSIX" ? QString() : value;
  }
  return {};
}

}  // namespace

DesktopSearchPaths DesktopSearchPaths::fromEnvironment(const QMap<QString, QString>& environment) {
  QStringList data = xdgDataFolders(environment);
  data.append(QStringLiteral("/var/lib/snapd/desktop"));

  DesktopSearchPaths paths;
  for (const QString& folder : data) {
    // Cleaning the path makes "/usr/share/" and "/usr/share" the same folder, which is then listed
    // once, at its first place. The order must be kept because earlier folders win.
    const QString applications = QDir::cleanPath(folder) + QStringLiteral("/applications");
    if (!paths.applicationFolders.contains(applications)) paths.applicationFolders.append(applications);
  }
  // The default folders apply only when PATH is unset; one that is set but empty is used as given.
  paths.programFolders =
      environment.contains(QStringLiteral("PATH"))
          ? absoluteFolders(environment.value(QStringLiteral("PATH")))
          : QStringList{QStringLiteral("/usr/local/bin"), QStringLiteral("/usr/bin"), QStringLiteral("/bin")};
  paths.locale = messagesLocale(environment);
  return paths;
}

DesktopEntryIndex::DesktopEntryIndex(DesktopSearchPaths paths) : paths_(std::move(paths)) {}

bool DesktopEntryIndex::refresh() {
  // scanned_ is needed because all_of is true for an empty list, which would otherwise skip the
  // first scan. A folder that was missing equals its stamp for as long as it stays missing, and
  // its appearance starts a new scan.
  if (scanned_ && std::all_of(stamps_.begin(), stamps_.end(), [](const FolderStamp& stamp) {
        return folderModifiedTime(stamp.path) == stamp.modified;
      }))
    return false;
  scan();
  return true;
}

void DesktopEntryIndex::scan() {
  scanned_ = true;
  stamps_.clear();
  apps_.clear();
  idsByExecutable_.clear();
  executablesById_.clear();
  idsByWindowClass_.clear();
  idsByFoldedName_.clear();
  std::vector<ExecutableClaim> claims;
  walkApplicationFolders(
      paths_.applicationFolders, [&](const QString& id, const QString& file) { addEntry(id, file, claims); },
      [this](const QString& folder) {
        // The time is taken before the folder is listed, so a change made during the scan shows up
        // at the next refresh(). Missing folders are stamped too, then skipped by returning false.
        stamps_.push_back({folder, folderModifiedTime(folder)});
        return stamps_.back().modified.has_value();
      });
  // An executable named by several entries goes to one that menus list, else to the first found.
  std::stable_sort(claims.begin(), claims.end(),
                   [](const ExecutableClaim& a, const ExecutableClaim& b) { return !a.noDisplay && b.noDisplay; });
  // The stable sort kept the walk order among equals, so the first claim on a path is the one to
  // keep. If a menu-hidden entry and a listed one both name a program, the path leads to the
  // listed one, while executablesById_ records it for both.
  for (const ExecutableClaim& claim : claims) {
    if (!idsByExecutable_.contains(claim.path)) idsByExecutable_.insert(claim.path, claim.id);
    executablesById_[claim.id].append(claim.path);
  }
}

void DesktopEntryIndex::addEntry(const QString& id, const QString& file, std::vector<ExecutableClaim>& claims) {
  const std::optional<QByteArray> content = readRegularFile(file, maxEntryBytes);
  if (!content) return;
  const std::optional<DesktopEntry> entry = parseDesktopEntry(*content, paths_.locale);
  // The walk has already marked this id as seen, so an entry refused here still masks one with the
  // same id in a later folder.
  if (!entry || entry->hidden || entry->type != u"Application") return;
  std::optional<QString> tryExec;
  if (!entry->tryExec.isEmpty()) {
    tryExec = resolvedProgram(entry->tryExec, paths_.programFolders);
    if (!tryExec) return;  // not installed: the entry is ignored
  }
  // An entry without a Name is shown under its id.
  apps_.insert(id, DesktopApp{id, entry->name.value_or(id), entry->icon,
                              declaredCategoryOfDesktopCategories(entry->categories)});
  if (!entry->startupWMClass.isEmpty() && !idsByWindowClass_.contains(entry->startupWMClass))
    idsByWindowClass_.insert(entry->startupWMClass, id);
  // The id and the window class share one lower-case table, where the first entry to take a name
  // keeps it.
  for (const QString& name : {id, entry->startupWMClass}) {
    if (!name.isEmpty() && !idsByFoldedName_.contains(name.toLower())) idsByFoldedName_.insert(name.toLower(), id);
  }
  // Leaves the app findable by id and window, but without a claim on any executable.
  if (entry->sandboxed) return;
  for (const std::optional<QString>& program :
       {tryExec, resolvedProgram(execProgram(entry->exec), paths_.programFolders)}) {
    // The name tested is that of the resolved file, so an entry whose program is a link to
    // python3.11 is refused as a launcher whatever the link is called.
    if (program && !isLauncher(program->mid(program->lastIndexOf(u'/') + 1)))
      claims.push_back({*program, id, entry->noDisplay});
  }
}

std::optional<DesktopApp> DesktopEntryIndex::application(const QString& id) const {
  const auto found = apps_.constFind(id);
  if (found == apps_.constEnd()) return std::nullopt;
  return *found;
}

std::optional<DesktopApp> DesktopEntryIndex::applicationForWindow(const QString& appId) const {
  if (appId.isEmpty()) return std::nullopt;
  if (const auto app = application(appId)) return app;
  // Tried from strict to loose after the exact id: the window class as written, then either name
  // ignoring case. A missing key gives an empty id, which is skipped.
  for (const QString& id : {idsByWindowClass_.value(appId), idsByFoldedName_.value(appId.toLower())}) {
    if (!id.isEmpty()) return application(id);
  }
  return std::nullopt;
}

QStringList DesktopEntryIndex::executables(const QString& id) const { return executablesById_.value(id); }

// The path is compared as text with resolved ones, so it must be a real path: if /bin links to
// /usr/bin, "/bin/app" finds nothing where "/usr/bin/app" does.
std::optional<DesktopApp> DesktopEntryIndex::applicationForExecutable(const QString& path) const {
  const auto found = idsByExecutable_.constFind(path);
  if (found == idsByExecutable_.constEnd()) return std::nullopt;
  return application(*found);
}

}  // namespace tw
