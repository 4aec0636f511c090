/*
 * Runs XdgAutostart against real files below a temporary folder, so that what it writes can be
 * read back and what it finds can be planted. A test first creates the program and, where needed,
 * desktop entries, then switches the login item with setEnabled, which gives an empty string on
 * success and an error text on failure. It then compares status() with the state of the file at
 * entryPath(). One table of cases decides when the entry copies the installed Exec line and when
 * it names the running executable.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/linux/DesktopId.h"
#include "platform/linux/XdgAutostart.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

// A file that cannot be opened reads as an empty string, so a `contains` check on it fails like
// one on wrong contents.
QString read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The function returns void because ASSERT_TRUE needs that. A failed assertion leaves only this
// helper: the calling test is marked failed but runs on.
void write(const QString& path, const QByteArray& contents) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(contents);
}

// An executable file at `path`, which it gives back.
QString executable(const QString& path) {
  // The file must exist before its permissions can be set, and a newly created file has no execute
  // bit of its own.
  write(path, "#!/bin/sh\n");
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return path;
}

TEST(XdgAutostartTest, EnableWritesAnEntryThatStartsThisExecutable) {
  test::TempFolder config;
  // The path holds a space, a `$` and a `%u`, which all mean something in an Exec line. In the
  // text expected below, `arg` fills in only `%1`; `%%u` has no digit and stays as it is.
  const QString program = executable(config.file(QStringLiteral("tide watcher/$bin/tidewatcher%u")));
  XdgAutostart autostart(config.path(), program);
  EXPECT_EQ(autostart.status(), LoginItemStatus::notRegistered);

  EXPECT_EQ(autostart.setEnabled(true), QString());
  // Quoted, with `$` escaped and `%` doubled: the path cannot expand or add arguments, and it reads
  // back as this very program.
  EXPECT_TRUE(read(autostart.entryPath())
                  .contains(QStringLiteral("Exec=\"%1/tide watcher/\\$bin/tidewatcher%%u\"\n").arg(config.path())));
  EXPECT_EQ(autostart.status(), LoginItemStatus::enabled);

  // Turning the item off deletes the entry rather than marking it hidden, as the last check shows.
  EXPECT_EQ(autostart.setEnabled(false), QString());
  EXPECT_EQ(autostart.status(), LoginItemStatus::notRegistered);
  EXPECT_FALSE(QFile::exists(autostart.entryPath()));
}

// Installed, the entry starts what the installed desktop entry starts, so it outlives upgrades;
// anything else starts this executable by its path.
TEST(XdgAutostartTest, AnInstalledCopyStartsWhatItsDesktopEntryStarts) {
  const struct {
    const char* name;
    const char* running;       // this executable, below the root
    QByteArray localEntry;     // the id's entry in the user's folder, when any
    QByteArray systemEntry;    // the id's entry in the system folder, when any
    bool expectInstalledExec;  // Exec=tidewatcher, else this executable's quoted path
  } cases[] = {
      {"installed, found through PATH", "usr/bin/tidewatcher", "", "Exec=tidewatcher\n", true},
      {"installed, field codes kept", "usr/bin/tidewatcher", "", "Exec=tidewatcher %U\n", true},
      {"a build folder beside an installed copy", "src/build/bin/tidewatcher", "", "Exec=tidewatcher\n", false},
      {"not installed", "src/build/bin/tidewatcher", "", "", false},
      {"a prefix outside PATH", "opt/a prefix/bin/tidewatcher", "", "Exec=tidewatcher\n", false},
      {"the installed entry hidden by the user", "usr/bin/tidewatcher", "Hidden=true\n", "Exec=tidewatcher\n", false},
      {"the user's entry starts something else", "usr/bin/tidewatcher", "Exec=other\n", "Exec=tidewatcher\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder root;
    // Both programs exist in every case, so the cases differ only in their entries and in which
    // copy is running. For `usr/bin/tidewatcher` the line that sets `running` writes the same file
    // again.
    executable(root.file(QStringLiteral("usr/bin/tidewatcher")));
    executable(root.file(QStringLiteral("usr/bin/other")));
    const QString running = executable(root.file(QString::fromUtf8(c.running)));
    const QString entryName = QStringLiteral("/applications/") + ownDesktopId() + QStringLiteral(".desktop");
    // An empty entry must write no file at all, since a file in the user's folder would take the
    // place of the system's.
    if (!c.localEntry.isEmpty())
      write(root.file(QStringLiteral("local")) + entryName, "[Desktop Entry]\n" + c.localEntry);
    if (!c.systemEntry.isEmpty())
      write(root.file(QStringLiteral("usr/share")) + entryName,
            "[Desktop Entry]\nType=Application\nCategories=System;Monitor;\n" + c.systemEntry);
    // The user's folder is listed first, so its entry with the same id wins. That is why
    // `Hidden=true` or `Exec=other` there leads to the quoted path although the system entry
    // matches.
    DesktopSearchPaths desktop;
    desktop.applicationFolders = {root.file(QStringLiteral("local/applications")),
                                  root.file(QStringLiteral("usr/share/applications"))};
    // This list stands for PATH. In the `opt/a prefix` case `Exec=tidewatcher` resolves to the
    // copy in usr/bin, not to the running one, so the entry needs the full path.
    desktop.programFolders = {root.file(QStringLiteral("usr/bin"))};
    XdgAutostart autostart(root.file(QStringLiteral("config")), running, desktop, ownDesktopId());

    ASSERT_EQ(autostart.setEnabled(true), QString());
    const QString written = read(autostart.entryPath());
    // The installed line is expected word for word, so `Exec=tidewatcher %U` keeps its field code.
    const QString expected =
        c.expectInstalledExec ? QString::fromUtf8(c.systemEntry) : QStringLiteral("Exec=\"%1\"\n").arg(running);
    // The leading newline ties the match to the start of a line, so the end of a longer key such
    // as `TryExec=` cannot satisfy it.
    EXPECT_TRUE(written.contains(u'\n' + expected)) << written.toStdString();
    EXPECT_EQ(autostart.status(), LoginItemStatus::enabled);
  }
}

TEST(XdgAutostartTest, AnEntryLeftByARemovedBuildIsNotFoundUntilTurnedOnAgain) {
  test::TempFolder root;
  const QString program = executable(root.file(QStringLiteral("new build/bin/tidewatcher")));
  // The old program is never created, so this entry names a missing file. It sits where
  // entryPath() points, and turning the item on must overwrite it.
  write(root.file(QStringLiteral("config/autostart/tidewatcher.desktop")),
        QStringLiteral("[Desktop Entry]\nType=Application\nName=Tidewatcher\nExec=\"%1\"\n")
            .arg(root.file(QStringLiteral("old build/bin/tidewatcher")))
            .toUtf8());
  XdgAutostart autostart(root.file(QStringLiteral("config")), program);
  EXPECT_EQ(autostart.status(), LoginItemStatus::notFound);

  EXPECT_EQ(autostart.setEnabled(true), QString());
  EXPECT_EQ(autostart.status(), LoginItemStatus::enabled);
  EXPECT_TRUE(read(autostart.entryPath()).contains(QStringLiteral("Exec=\"%1\"\n").arg(program)));
}

TEST(XdgAutostartTest, AHiddenEntryCountsAsOff) {
  test::TempFolder config;
  XdgAutostart autostart(config.path(), executable(config.file(QStringLiteral("bin/tidewatcher"))));
  ASSERT_EQ(autostart.setEnabled(true), QString());
  QFile file(autostart.entryPath());
  ASSERT_TRUE(file.open(QIODevice::Append));
  file.write("Hidden=true\n");
  // Closing flushes the buffered line to disk, where status() has to find it.
  file.close();
  EXPECT_EQ(autostart.status(), LoginItemStatus::notRegistered);
}

TEST(XdgAutostartTest, AnUnwritableFolderGivesTheFileSystemsError) {
  test::TempFolder config;
  QFile blocker(config.file(QStringLiteral("autostart")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
  blocker.close();
  XdgAutostart autostart(config.path(), executable(config.file(QStringLiteral("bin/tidewatcher"))));
  const QString error = autostart.setEnabled(true);
  EXPECT_FALSE(error.isEmpty());
  // `Unknown error` is what Qt reports for a file on which nothing has failed, so getting it would
  // mean the text did not come from the failed step.
  EXPECT_NE(error, QStringLiteral("Unknown error"));
  EXPECT_EQ(autostart.status(), LoginItemStatus::notRegistered);
}

TEST(XdgAutostartTest, WithoutAKnownExecutableTheEntryIsNotFound) {
  test::TempFolder config;
  XdgAutostart autostart(config.path(), QString());
  EXPECT_EQ(autostart.status(), LoginItemStatus::notFound);
  EXPECT_FALSE(autostart.setEnabled(true).isEmpty());
  EXPECT_FALSE(QFile::exists(autostart.entryPath()));
  // Turning off an item that was never written counts as success.
  EXPECT_EQ(autostart.setEnabled(false), QString());
}

}  // namespace
}  // namespace tw
