/*
 * Checks which command XdgSystemMonitorLauncher chooses for the desktop's system monitor, using
 * entries and programs written below a temporary folder. A test fills a SystemMonitorFolders first
 * and then calls command(), which builds a new launcher over those folders and returns the
 * program's path with its arguments, or nothing. The cases cover the order of the search, entries
 * that are passed over, entries that end the search without a result, and monitors that need a
 * terminal. The last tests start commands that cannot run and split Exec lines directly.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/linux/DesktopEntry.h"
#include "platform/linux/DesktopId.h"
#include "platform/linux/XdgSystemMonitorLauncher.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

// A small desktop installation on disk. Entries go to the folder "home" or "usr", searched in that
// order, and programs go to `bin`, the one program folder. The methods are const because they
// change files, not the fields.
class SystemMonitorFolders {
 public:
  SystemMonitorFolders() {
    paths_.applicationFolders = {root_.file(QStringLiteral("home/applications")),
                                 root_.file(QStringLiteral("usr/applications"))};
    paths_.programFolders = {root_.file(QStringLiteral("bin"))};
    // The program folder is made here so that it exists even in a test that installs no program.
    QDir().mkpath(root_.file(QStringLiteral("bin")));
  }

  // `keys` is appended as it is after the group header, so each key in it has to end with a
  // newline.
  void entry(const QString& folder, const QString& file, const QByteArray& keys) const {
    write(folder + QStringLiteral("/applications/") + file, "[Desktop Entry]\nType=Application\n" + keys);
  }

  void program(const QString& name) const {
    const QString path = root_.file(QStringLiteral("bin/") + name);
    write(QStringLiteral("bin/") + name, "#!/bin/sh\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  // This program's desktop entry as the install rules place it, under its own file name.
  void installOurs(const QString& folder) const {
    QFile built(QStringLiteral(TW_DESKTOP_ENTRY));
    if (!built.open(QIODevice::ReadOnly)) ADD_FAILURE() << "no desktop entry at " << TW_DESKTOP_ENTRY;
    // The file name is kept because an entry's id comes from it, and the test relies on that id
    // matching ownDesktopId().
    write(folder + QStringLiteral("/applications/") + QFileInfo(built).fileName(), built.readAll());
  }

  QString bin(const QString& name) const {
    // The canonical path resolves symbolic links, which the temporary folder may lie behind. It is
    // empty for a file that does not exist, so program() has to be called first.
    return QFileInfo(root_.file(QStringLiteral("bin/") + name)).canonicalFilePath();
  }

  // The default id matches the `tidewatcher.desktop` that the first test plants. Each call makes
  // its own launcher, so nothing found earlier carries over.
  std::optional<QStringList> command(const QString& ownId = QStringLiteral("tidewatcher")) const {
    return XdgSystemMonitorLauncher(paths_, ownId).find();
  }

 private:
  void write(const QString& relative, const QByteArray& contents) const {
    const QString path = root_.file(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(contents);
  }

  test::TempFolder root_;
  DesktopSearchPaths paths_;
};

TEST(XdgSystemMonitorLauncher, TakesTheFirstSystemMonitorEntryInSearchOrder) {
  SystemMonitorFolders folders;
  folders.program(QStringLiteral("monitor"));
  folders.program(QStringLiteral("other"));
  // The first folder holds three entries that must not win: this program's own id, a hidden one,
  // and one without the Monitor category. The search then moves on to "usr", where `a-monitor` has
  // to come before `b-monitor`.
  folders.entry(QStringLiteral("home"), QStringLiteral("tidewatcher.desktop"),
                "Exec=tidewatcher\nCategories=System;Monitor;\n");
  folders.entry(QStringLiteral("home"), QStringLiteral("hidden.desktop"),
                "Exec=other\nCategories=System;Monitor;\nHidden=true\n");
  folders.entry(QStringLiteral("home"), QStringLiteral("editor.desktop"), "Exec=other\nCategories=System;\n");
  // The quoted words stay one argument, `100%%` becomes `100%`, and `%U` is dropped. The extra
  // GNOME category does no harm.
  folders.entry(QStringLiteral("usr"), QStringLiteral("a-monitor.desktop"),
                "Exec=monitor --tab \"two words\" 100%% %U\nCategories=GNOME;System;Monitor;\n");
  folders.entry(QStringLiteral("usr"), QStringLiteral("b-monitor.desktop"), "Exec=other\nCategories=System;Monitor;\n");

  EXPECT_EQ(folders.command(), (QStringList{folders.bin(QStringLiteral("monitor")), "--tab", "two words", "100%"}));
}

// Installed, this program is itself in System;Monitor, and in the first folder here.
TEST(XdgSystemMonitorLauncher, LeavesOutThisProgramsInstalledEntry) {
  SystemMonitorFolders folders;
  // Our program is installed too, so its entry could run; it is left out for its id, not for a
  // missing program.
  folders.program(QStringLiteral("tidewatcher"));
  folders.program(QStringLiteral("monitor"));
  folders.installOurs(QStringLiteral("home"));
  folders.entry(QStringLiteral("usr"), QStringLiteral("monitor.desktop"), "Exec=monitor\nCategories=System;Monitor;\n");
  EXPECT_EQ(folders.command(ownDesktopId()), QStringList{folders.bin(QStringLiteral("monitor"))});
}

TEST(XdgSystemMonitorLauncher, StartsNothingWhenTheFirstEntryCannotRun) {
  const struct {
    const char* name;
    QByteArray exec;
  } cases[] = {
      {"empty Exec", "Exec=\n"},
      {"quote left open", "Exec=monitor \"--tab\n"},
      {"program not installed", "Exec=missing-monitor\n"},
      {"only field codes", "Exec=%U\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SystemMonitorFolders folders;
    folders.program(QStringLiteral("monitor"));
    folders.entry(QStringLiteral("home"), QStringLiteral("broken.desktop"), c.exec + "Categories=System;Monitor;\n");
    // This entry would work, and its program is installed. Getting nothing therefore shows that
    // the first system monitor entry settles the matter and the search does not fall through to
    // later ones.
    folders.entry(QStringLiteral("usr"), QStringLiteral("later.desktop"), "Exec=monitor\nCategories=System;Monitor;\n");
    EXPECT_EQ(folders.command(), std::nullopt);
  }
}

TEST(XdgSystemMonitorLauncher, StartsATerminalProgramOnlyThroughTheDesktopsTerminal) {
  const QByteArray terminalMonitor = "Exec=top-like --tree\nTerminal=true\nCategories=System;Monitor;\n";
  const struct {
    const char* name;
    QByteArray laterEntry;  // in the second folder, after the terminal monitor
    bool hasTerminal;
    QStringList expected;  // program names under bin/, "-e" as it is; empty: nothing starts
  } cases[] = {
      {"a windowed monitor found later wins", "Exec=monitor\nCategories=System;Monitor;\n", true, {"monitor"}},
      {"Terminal=false is windowed", "Exec=monitor\nTerminal=false\nCategories=System;Monitor;\n", false, {"monitor"}},
      {"only a terminal monitor, run in the terminal", "", true, {"x-terminal-emulator", "-e", "top-like", "--tree"}},
      {"only a terminal monitor and no terminal", "", false, {}},
      {"a broken windowed entry starts nothing", "Exec=missing-monitor\nCategories=System;Monitor;\n", true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SystemMonitorFolders folders;
    folders.program(QStringLiteral("monitor"));
    folders.program(QStringLiteral("top-like"));
    if (c.hasTerminal) folders.program(QStringLiteral("x-terminal-emulator"));
    // The terminal monitor comes first in search order, so a windowed one in the second folder
    // wins by its kind and not by its place.
    folders.entry(QStringLiteral("home"), QStringLiteral("a-top.desktop"), terminalMonitor);
    if (!c.laterEntry.isEmpty())
      folders.entry(QStringLiteral("usr"), QStringLiteral("b-monitor.desktop"), c.laterEntry);
    // An empty list in the table stands for nullopt, not for an empty command.
    std::optional<QStringList> expected;
    if (!c.expected.isEmpty()) {
      expected = QStringList();
      // Parts that begin with `-` are arguments; the others become full paths. The terminal is
      // thus expected to receive the full path of `top-like`, not its bare name.
      for (const QString& part : c.expected) expected->append(part.startsWith(u'-') ? part : folders.bin(part));
    }
    EXPECT_EQ(folders.command(), expected);
  }
}

TEST(XdgSystemMonitorLauncher, NoEntryMeansNothingToOpen) {
  SystemMonitorFolders folders;
  // Neither applications folder has been created at this point, and a listed folder that does not
  // exist must count as empty.
  EXPECT_EQ(folders.command(), std::nullopt);
  XdgSystemMonitorLauncher launcher(DesktopSearchPaths{}, QStringLiteral("tidewatcher"));
  EXPECT_EQ(launcher.find(), std::nullopt);
  // A program gone since it was found does not start, and says so.
  EXPECT_FALSE(launcher.start({QStringLiteral("/nonexistent/system-monitor")}));
  // An empty command has no program to take from its front, so start() must refuse it.
  EXPECT_FALSE(launcher.start({}));
}

TEST(ExecCommandWithoutFieldCodes, DropsFieldCodesAndKeepsQuotedText) {
  // A field code standing alone vanishes with its argument, `--name=%c` keeps its literal part,
  // and `%%d` becomes the text `%d` rather than a field code.
  EXPECT_EQ(execCommandWithoutFieldCodes(QStringLiteral("prog %f --name=%c --x \"%%d\"")),
            (QStringList{"prog", "--name=", "--x", "%d"}));
  // The empty quotes form a real but empty first word, which leaves no program to run.
  EXPECT_EQ(execCommandWithoutFieldCodes(QStringLiteral("\"\" arg")), std::nullopt);
}

}  // namespace
}  // namespace tw
