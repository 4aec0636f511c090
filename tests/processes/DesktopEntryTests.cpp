/*
 * Checks how Linux desktop entries are parsed and then matched to the programs and windows they
 * belong to. The parsing tests pass literal text, category lists and environments straight to the
 * functions under test. The index tests work on a temporary DesktopSession: they put their entries
 * and programs into its folders, build an index from its search paths, call refresh() and only
 * then query by id, executable or window. What a query should find therefore has to be on disk
 * before refresh().
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "DesktopSession.h"
#include "platform/linux/DesktopCategories.h"
#include "platform/linux/DesktopEntry.h"
#include "platform/linux/DesktopEntryIndex.h"

namespace tw {
namespace {

using test::DesktopSession;

TEST(DesktopEntryTest, ExecNamesTheProgramItStarts) {
  // Each pair holds an Exec value and the program expected from it: its first word once quotes and
  // backslash escapes are undone. Arguments and field codes such as %u are dropped. A leading env
  // is skipped with its own options and assignments: in the sixth row -u takes DISPLAY with it and
  // GDK_BACKEND=x11 goes too, which leaves gimp-2.10. An env with nothing to start gives an empty
  // string, as an empty value does.
  const std::vector<std::pair<QString, QString>> cases = {
      {"firefox-esr %u", "firefox-esr"},
      {"/usr/lib/firefox-esr/firefox-esr --new-window", "/usr/lib/firefox-esr/firefox-esr"},
      {R"("/opt/My Editor/editor" %F)", "/opt/My Editor/editor"},
      {R"("/opt/quote\"d/app")", "/opt/quote\"d/app"},
      {"env BAMF_DESKTOP_FILE_HINT=/x.desktop /snap/bin/firefox %u", "/snap/bin/firefox"},
      {"/usr/bin/env -u DISPLAY GDK_BACKEND=x11 gimp-2.10 %U", "gimp-2.10"},
      {"  spaced\tapp  ", "spaced"},
      {"env", ""},
      {"", ""},
  };
  for (const auto& [exec, program] : cases) EXPECT_EQ(execProgram(exec), program) << exec.toStdString();
}

TEST(DesktopEntryTest, ReadsOnlyTheDesktopEntryGroup) {
  // The second group repeats Name and adds Hidden=true, so a parser that ignores group limits
  // would fail on both. The doubled backslashes are C++ escapes; the parser sees \s and \; in the
  // values.
  const QByteArray text =
      "# comment\n[Desktop Entry]\nType=Application\nName = Notes\\sand\\sLists\nName[fr]=Notes\n"
      "Categories=Office;X-Custom\\;Thing;\nNoDisplay=true\nX-Flatpak=org.example.Notes\n"
      "[Desktop Action new]\nName=New Note\nHidden=true\n";
  // No Name[fr_CA] is given, so the lookup has to fall back from the country form to Name[fr].
  const auto entry = parseDesktopEntry(text, QStringLiteral("fr_CA"));
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->name, QStringLiteral("Notes"));
  // An empty locale takes the plain Name, where each \s becomes a space.
  EXPECT_EQ(parseDesktopEntry(text, {})->name, QStringLiteral("Notes and Lists"));
  // An escaped semicolon belongs to the item and does not split it, and the closing semicolon adds
  // no empty third item.
  EXPECT_EQ(entry->categories, (QStringList{"Office", "X-Custom;Thing"}));
  EXPECT_TRUE(entry->noDisplay);
  EXPECT_TRUE(entry->sandboxed);
  EXPECT_FALSE(entry->hidden);
  // Text without a [Desktop Entry] group gives no entry at all, not one with empty fields.
  EXPECT_EQ(parseDesktopEntry("[Other]\nName=x\n", {}), std::nullopt);
}

TEST(DesktopEntryTest, CategoriesBecomeAppCategoryTokens) {
  // Several categories compete in most rows. The narrower one wins, as Photography does over
  // Graphics, and Office wins over Graphics. AudioVideo alone does not decide between video and
  // music; the Video or Audio beside it does. Names of desktops and toolkits give no token.
  const std::vector<std::pair<QStringList, std::optional<QString>>> cases = {
      {{"Game", "ActionGame"}, "public.app-category.games"},
      {{"GNOME", "GTK", "Graphics", "Photography"}, "public.app-category.photography"},
      {{"Graphics", "2DGraphics", "RasterGraphics"}, "public.app-category.graphics-design"},
      {{"Office", "Viewer", "Graphics"}, "public.app-category.productivity"},  // a document viewer
      {{"AudioVideo", "Video", "Player"}, "public.app-category.video"},
      {{"AudioVideo", "Audio", "Player"}, "public.app-category.music"},
      {{"Development", "IDE"}, "public.app-category.developer-tools"},
      {{"Network", "InstantMessaging"}, "public.app-category.social-networking"},
      {{"Network", "WebBrowser"}, "public.app-category.productivity"},
      {{"Education", "Science"}, "public.app-category.education"},
      {{"System", "TerminalEmulator"}, "public.app-category.utilities"},
      {{"GNOME", "GTK"}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& [categories, token] : cases)
    EXPECT_EQ(declaredCategoryOfDesktopCategories(categories), token) << categories.join(';').toStdString();
}

TEST(DesktopEntryTest, SearchPathsFollowTheSession) {
  // Relative folders in XDG_DATA_DIRS and PATH are left out, and a trailing slash must not end up
  // doubled in the result.
  const auto paths = DesktopSearchPaths::fromEnvironment({{"HOME", "/home/ana"},
                                                          {"XDG_DATA_DIRS", "/usr/share/gnome:relative:/usr/share/"},
                                                          {"PATH", "/usr/bin:bin:/usr/local/bin"},
                                                          {"LANG", "de_DE.UTF-8"},
                                                          {"LC_MESSAGES", "sr_RS.UTF-8@latin"}});
  // The order matters, since the first entry of an id wins: the user's own folder, then
  // XDG_DATA_DIRS as listed, then the Flatpak and snap folders, which this environment does not
  // name.
  EXPECT_EQ(paths.applicationFolders,
            (QStringList{"/home/ana/.local/share/applications", "/usr/share/gnome/applications",
                         "/usr/share/applications", "/home/ana/.local/share/flatpak/exports/share/applications",
                         "/var/lib/flatpak/exports/share/applications", "/var/lib/snapd/desktop/applications"}));
  EXPECT_EQ(paths.programFolders, (QStringList{"/usr/bin", "/usr/local/bin"}));
  // LC_MESSAGES goes before LANG. The encoding is cut out of the middle while the modifier stays:
  // sr_RS.UTF-8@latin becomes sr_RS@latin.
  EXPECT_EQ(paths.locale, QStringLiteral("sr_RS@latin"));

  // With no HOME, only the first three folders are compared. XDG_DATA_HOME replaces the folder
  // under HOME, the missing lists get defaults, and the locale C counts as no locale.
  const auto defaults = DesktopSearchPaths::fromEnvironment({{"XDG_DATA_HOME", "/data"}, {"LC_ALL", "C"}});
  EXPECT_EQ(defaults.applicationFolders.mid(0, 3),
            (QStringList{"/data/applications", "/usr/local/share/applications", "/usr/share/applications"}));
  EXPECT_EQ(defaults.programFolders, (QStringList{"/usr/local/bin", "/usr/bin", "/bin"}));
  EXPECT_EQ(defaults.locale, QString());
}

TEST(DesktopEntryIndexTest, KeepsTheFirstEntryOfAnIdAndOnlyInstalledApplications) {
  // Nothing is added to the copied fixture here, so these expectations hold only as long as the
  // entries under desktop-session keep their ids and contents.
  DesktopSession session;
  DesktopEntryIndex index(session.searchPaths());
  index.refresh();
  EXPECT_EQ(index.application("org.kde.dolphin")->name, QStringLiteral("Dolphin"));
  EXPECT_EQ(index.application("hidden-app"), std::nullopt);   // Hidden=true deletes the system's entry
  EXPECT_EQ(index.application("web-link"), std::nullopt);     // a link, no application
  EXPECT_EQ(index.application("uninstalled"), std::nullopt);  // its TryExec is not there
  EXPECT_EQ(index.application("kde4-kate")->name, QStringLiteral("Kate"));
  EXPECT_EQ(index.application("firefox_firefox")->icon, QStringLiteral("/snap/firefox/4336/default256.png"));
}

TEST(DesktopEntryIndexTest, MatchesExecutablesOnlyToEntriesThatStartThem) {
  DesktopSession session;
  // Programs go into the session's bin, the one program folder in searchPaths(), so a bare name in
  // Exec or TryExec is looked up there and not on the machine running the test.
  const QString editor = session.installProgram("editor");
  const QString python = session.installProgram("python3.11");
  // The entry below says python3 while the query uses python3.11; the link makes both the same
  // program, so the refusal has to hold across it.
  session.link("bin/python3", python);
  const QString sandbox = session.installProgram("flatpak");
  session.write(
      "share/applications/editor-url-handler.desktop",
      "[Desktop Entry]\nType=Application\nName=Editor URL Handler\nNoDisplay=true\nExec=editor --open-url %U\n");
  session.write(
      "share/applications/org.example.Editor.desktop",
      "[Desktop Entry]\nType=Application\nName=Editor\nExec=\"" + session.path("bin").toUtf8() + "/editor\" %F\n");
  session.write("share/applications/script.desktop",
                "[Desktop Entry]\nType=Application\nName=Script\nExec=python3 -m tool\n");
  session.write("share/applications/org.example.Boxed.desktop",
                "[Desktop Entry]\nType=Application\nName=Boxed\nExec=flatpak run "
                "org.example.Boxed\nX-Flatpak=org.example.Boxed\n");
  const QString tried = session.installProgram("tried-tool");
  session.write("share/applications/tried.desktop",
                "[Desktop Entry]\nType=Application\nName=Tried\nTryExec=tried-tool\nExec=sh -c 'tried-tool --x'\n");

  DesktopEntryIndex index(session.searchPaths());
  index.refresh();
  // Several entries start the editor: one that menus list wins over the hidden URL handler.
  EXPECT_EQ(index.applicationForExecutable(editor)->id, QStringLiteral("org.example.Editor"));
  // An interpreter or the sandbox's launcher is no app's own executable.
  EXPECT_EQ(index.applicationForExecutable(python), std::nullopt);
  EXPECT_EQ(index.applicationForExecutable(sandbox), std::nullopt);
  // The boxed app is refused only as the owner of the flatpak program; its entry stays in the
  // index.
  EXPECT_EQ(index.application("org.example.Boxed")->name, QStringLiteral("Boxed"));
  // TryExec names the program where Exec goes through a shell.
  EXPECT_EQ(index.applicationForExecutable(tried)->id, QStringLiteral("tried"));
}

// A compositor names a window by the app id its client gave: a native window's is the entry's id; an
// Xwayland window's is its X class, which the entry gives as StartupWMClass.
TEST(DesktopEntryIndexTest, MatchesAWindowsAppIdToItsEntry) {
  DesktopSession session;
  session.write("share/applications/foot.desktop", "[Desktop Entry]\nType=Application\nName=Foot\nExec=foot\n");
  session.write("share/applications/debian-xterm.desktop",
                "[Desktop Entry]\nType=Application\nName=XTerm\nExec=xterm\nStartupWMClass=XTerm\n");
  session.write("share/applications/org.example.Viewer.desktop",
                "[Desktop Entry]\nType=Application\nName=Viewer\nExec=viewer\n");
  // This entry claims as its window class the id of another entry. The first case below expects
  // the id match to win.
  session.write("share/applications/claims-foot.desktop",
                "[Desktop Entry]\nType=Application\nName=Other\nExec=other\nStartupWMClass=foot\n");
  DesktopEntryIndex index(session.searchPaths());
  index.refresh();
  struct Case {
    const char* appId;
    std::optional<QString> id;
  };
  // "xterm" and "org.example.viewer" differ from the class and the id only in case and must still
  // match. An empty app id matches nothing, although most entries here have no StartupWMClass.
  for (const Case& test : {Case{"foot", "foot"}, Case{"XTerm", "debian-xterm"}, Case{"xterm", "debian-xterm"},
                           Case{"org.example.viewer", "org.example.Viewer"}, Case{"claims-foot", "claims-foot"},
                           Case{"Unknown", std::nullopt}, Case{"", std::nullopt}}) {
    SCOPED_TRACE(test.appId);
    const std::optional<DesktopApp> app = index.applicationForWindow(QString::fromUtf8(test.appId));
    EXPECT_EQ(app ? std::optional(app->id) : std::nullopt, test.id);
  }
}

TEST(DesktopEntryIndexTest, ReadsOnlyRegularFilesOfBoundedSize) {
  DesktopSession session;
  const QString folder = session.path("share/applications/");
  // Opening a FIFO for reading blocks until a writer comes, so a wrong read would hang the test.
  // The ASSERT matters because without the FIFO the lookup of "pipe" would find nothing anyway.
  ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "pipe.desktop").constData(), 0600), 0);
  // Lines starting with # are comments, so the entry is valid apart from its size of just over 300
  // KiB.
  session.write("share/applications/huge.desktop",
                "[Desktop Entry]\nType=Application\nName=Huge\n" + QByteArray(300 * 1024, '#') + "\n");
  // This file lies outside the search folders and can be found only through the link, which shows
  // that links to regular files are followed.
  session.write("elsewhere/real.desktop", "[Desktop Entry]\nType=Application\nName=Linked\n");
  session.link("share/applications/linked.desktop", session.path("elsewhere/real.desktop"));
  session.link("share/applications/to-pipe.desktop", folder + "pipe.desktop");

  DesktopEntryIndex index(session.searchPaths());
  index.refresh();  // returns: neither the FIFO nor the link to it is opened for reading
  EXPECT_EQ(index.application("pipe"), std::nullopt);
  EXPECT_EQ(index.application("to-pipe"), std::nullopt);
  EXPECT_EQ(index.application("huge"), std::nullopt);
  EXPECT_EQ(index.application("linked")->name, QStringLiteral("Linked"));
}

}  // namespace
}  // namespace tw
