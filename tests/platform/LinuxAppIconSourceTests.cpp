/*
 * Runs the icon lookup against desktop entries, theme folders and image files written into a
 * temporary folder. A test writes its files first, then asks by entry id or by executable path.
 * The source is built at the first request and kept until the test ends. The last test does
 * without it and checks the search paths derived from a given environment.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/linux/LinuxAppIconSource.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

class LinuxAppIconSourceTest : public ::testing::Test {
 protected:
  // Creates the parent folders first, because QFile creates a file but not its folders. Writing
  // the same path again replaces the contents. A failed ASSERT_TRUE marks the test as failed but
  // leaves only this helper, so the test body goes on.
  void write(const QString& path, const QByteArray& contents) {
    const QString file = root_.file(path);
    QDir().mkpath(QFileInfo(file).path());
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(contents);
  }
  void entry(const QString& id, const QString& icon, const QString& exec = QStringLiteral("/bin/true")) {
    write("share/applications/" + id + ".desktop",
          ("[Desktop Entry]\nType=Application\nName=" + id + "\nExec=" + exec + "\nIcon=" + icon + "\n").toUtf8());
  }
  // Keeps only the contents, since the tests give competing files different contents and can tell
  // by them which file was chosen.
  std::optional<QByteArray> icon(const QString& id) {
    const auto file = source().applicationIcon(id);
    return file ? std::optional<QByteArray>(file->contents) : std::nullopt;
  }
  // The folders count only in the first call of a test, as later calls return the source already
  // built. icon() calls this with the default, so a test that needs other folders must call
  // source() itself before it.
  LinuxAppIconSource& source(const QStringList& iconFolders = {"share/icons"}) {
    if (!source_) {
      DesktopSearchPaths desktop;
      desktop.applicationFolders = {root_.file("share/applications")};
      IconThemePaths icons;
      for (const QString& folder : iconFolders) icons.iconFolders.append(root_.file(folder));
      icons.pixmapFolders = {root_.file("share/pixmaps")};
      icons.themes = {"Mine", "hicolor"};
      source_.emplace(desktop, icons);
    }
    return *source_;
  }

  test::TempFolder root_;
  std::optional<LinuxAppIconSource> source_;
};

TEST_F(LinuxAppIconSourceTest, ANameIsLookedUpInTheCurrentThemeThenHicolorThenThePixmaps) {
  write("share/icons/hicolor/index.theme",
        "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps,128x128/apps,256x256/apps,scalable/apps\n\n"
        "[48x48/apps]\nSize=48\n\n[128x128/apps]\nSize=128\n\n[256x256/apps]\nSize=256\n\n"
        "[scalable/apps]\nSize=64\nType=Scalable\n");
  write("share/icons/Mine/index.theme", "[Icon Theme]\nName=Mine\nDirectories=32x32/apps\n\n[32x32/apps]\nSize=32\n");
  // Each file holds the name of its size folder, so the result shows which size won.
  for (const char* size : {"48x48", "128x128", "256x256"})
    write(QStringLiteral("share/icons/hicolor/%1/apps/org.example.Editor.png").arg(size), size);
  write("share/icons/hicolor/256x256/apps/org.example.Big.png", "256");
  write("share/icons/hicolor/48x48/apps/org.example.Vector.png", "48");
  write("share/icons/hicolor/scalable/apps/org.example.Vector.svg", "<svg/>");
  write("share/icons/hicolor/48x48/apps/org.example.Themed.png", "hicolor");
  // The 32 px icon of Mine must beat the 48 px one of hicolor: the order of themes ranks above
  // size. Its entry also names the icon with ".png", which must not hinder the lookup.
  write("share/icons/Mine/32x32/apps/org.example.Themed.png", "mine");
  write("share/pixmaps/loose.png", "pixmap");
  write("elsewhere/absolute.png", "absolute");
  entry("org.example.Editor", "org.example.Editor");
  entry("org.example.Big", "org.example.Big");
  entry("org.example.Vector", "org.example.Vector");
  entry("org.example.Themed", "org.example.Themed.png");
  entry("org.example.Loose", "loose");
  entry("org.example.Absolute", root_.file("elsewhere/absolute.png"));
  // Joined to share/pixmaps, this name would lead to elsewhere/absolute.png, which exists. Getting
  // nothing therefore shows that the name was refused, not that the file was absent.
  entry("org.example.Climbing", "../../elsewhere/absolute");
  entry("org.example.Nameless", "");

  EXPECT_EQ(icon("org.example.Editor"), QByteArray("128x128"));  // the largest up to 128 px
  EXPECT_EQ(icon("org.example.Big"), QByteArray("256"));         // else the smallest above
  EXPECT_EQ(icon("org.example.Vector"), QByteArray("<svg/>"));   // scalable counts as 128
  EXPECT_EQ(icon("org.example.Themed"), QByteArray("mine"));
  EXPECT_EQ(icon("org.example.Loose"), QByteArray("pixmap"));
  EXPECT_EQ(icon("org.example.Absolute"), QByteArray("absolute"));
  EXPECT_EQ(source().applicationIcon("org.example.Absolute")->path, root_.file("elsewhere/absolute.png"));
  EXPECT_EQ(icon("org.example.Climbing"), std::nullopt);
  EXPECT_EQ(icon("org.example.Nameless"), std::nullopt);
  EXPECT_EQ(icon("org.example.Missing"), std::nullopt);
  EXPECT_EQ(icon("process:0123"), std::nullopt);
}

// A user's own icon folder rarely has an index.theme: the theme's folders come from the first icon
// folder that has one and are looked up in all of them, the user's first.
TEST_F(LinuxAppIconSourceTest, AThemeIsMergedAcrossEveryIconFolder) {
  // Only the system folder gets index files. The icons under user/icons can be found only if the
  // sizes listed here are applied to that folder too.
  write("system/icons/hicolor/index.theme",
        "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps,128x128/apps\n\n[48x48/apps]\nSize=48\n\n"
        "[128x128/apps]\nSize=128\n");
  write("system/icons/Mine/index.theme", "[Icon Theme]\nName=Mine\nDirectories=32x32/apps\n\n[32x32/apps]\nSize=32\n");
  write("user/icons/hicolor/48x48/apps/org.example.Mine.png", "user 48");
  write("user/icons/hicolor/128x128/apps/org.example.Both.png", "user 128");
  write("system/icons/hicolor/128x128/apps/org.example.Both.png", "system 128");
  // 48x48 comes first in the index, yet the 128 px file must win, so the search may not stop at
  // the first size that has the icon.
  write("system/icons/hicolor/48x48/apps/org.example.Sizes.png", "system 48");
  write("user/icons/hicolor/128x128/apps/org.example.Sizes.png", "user 128");
  write("user/icons/Mine/32x32/apps/org.example.Themed.png", "user mine");
  write("user/icons/hicolor/unlisted/apps/org.example.Unlisted.png", "unlisted");
  for (const char* id :
       {"org.example.Mine", "org.example.Both", "org.example.Sizes", "org.example.Themed", "org.example.Unlisted"})
    entry(id, id);
  // Called for its effect alone: it builds the source with both folders, the user's first. Without
  // it the first icon() below would build one that looks in share/icons only.
  source({"user/icons", "system/icons"});

  EXPECT_EQ(icon("org.example.Mine"), QByteArray("user 48"));
  EXPECT_EQ(icon("org.example.Both"), QByteArray("user 128"));
  EXPECT_EQ(icon("org.example.Sizes"), QByteArray("user 128"));
  EXPECT_EQ(icon("org.example.Themed"), QByteArray("user mine"));
  EXPECT_EQ(icon("org.example.Unlisted"), std::nullopt);  // only the index's folders count
}

TEST_F(LinuxAppIconSourceTest, OnlyRegularFilesOfModestSizeAreRead) {
  // An ordinary blocking open of a FIFO for reading waits for a writer. None comes here, so a
  // source that opened it that way would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo(QFile::encodeName(root_.file("fifo.png")).constData(), 0600), 0);
  // One byte over the limit, so the limit itself is tested and not just some very large file.
  write("huge.png", QByteArray(LinuxAppIconSource::maxIconBytes + 1, 'x'));
  write("real.png", "real");
  // The link's target decides: it is a regular file, so the link is followed and read.
  QFile::link(root_.file("real.png"), root_.file("link.png"));
  QDir().mkpath(root_.file("folder.png"));
  entry("org.example.Fifo", root_.file("fifo.png"));
  entry("org.example.Huge", root_.file("huge.png"));
  entry("org.example.Link", root_.file("link.png"));
  entry("org.example.Folder", root_.file("folder.png"));

  EXPECT_EQ(icon("org.example.Fifo"), std::nullopt);
  EXPECT_EQ(icon("org.example.Huge"), std::nullopt);
  EXPECT_EQ(icon("org.example.Link"), QByteArray("real"));
  EXPECT_EQ(icon("org.example.Folder"), std::nullopt);
}

TEST_F(LinuxAppIconSourceTest, AnExecutableTakesTheIconOfTheEntryThatStartsIt) {
  write("opt/tool/bin/tool", "#!/bin/true\n");
  ASSERT_TRUE(
      QFile::setPermissions(root_.file("opt/tool/bin/tool"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  write("tool.png", "tool");
  entry("org.example.Tool", root_.file("tool.png"), root_.file("opt/tool/bin/tool") + " --open");
  // Asks with symbolic links resolved, since the temporary folder may itself lie behind one. The
  // entry holds the path as written plus an argument, so the match has to cope with both
  // differences.
  const auto file = source().executableIcon(QFileInfo(root_.file("opt/tool/bin/tool")).canonicalFilePath());
  ASSERT_TRUE(file);
  EXPECT_EQ(file->contents, QByteArray("tool"));
  EXPECT_EQ(source().executableIcon(root_.file("opt/tool/bin/other")), std::nullopt);
}

TEST_F(LinuxAppIconSourceTest, TheCurrentThemeComesFromTheToolkitSettings) {
  write("home/.config/gtk-3.0/settings.ini", "[Settings]\ngtk-icon-theme-name=Mine\n");
  const QString home = root_.file("home");
  // No XDG_DATA_HOME is given, so the user's data folder falls back to .local/share under HOME.
  const IconThemePaths paths =
      IconThemePaths::fromEnvironment({{"HOME", home}, {"XDG_DATA_DIRS", "/usr/share:relative/ignored"}});
  EXPECT_EQ(paths.themes, (QStringList{"Mine", "hicolor"}));
  EXPECT_EQ(paths.iconFolders.mid(0, 3),
            (QStringList{home + "/.icons", home + "/.local/share/icons", "/usr/share/icons"}));
  EXPECT_TRUE(paths.pixmapFolders.contains("/usr/share/pixmaps"));

  // A theme name becomes part of a folder path, so one that climbs out of the icon folders is
  // dropped and hicolor alone remains.
  write("home/.config/gtk-3.0/settings.ini", "[Settings]\ngtk-icon-theme-name=../escape\n");
  EXPECT_EQ(IconThemePaths::fromEnvironment({{"HOME", home}}).themes, QStringList{"hicolor"});
}

}  // namespace
}  // namespace tw
