/*
 * Checks that a pid leads to an application through its executable: the process source gives the
 * path, and the desktop entry that starts this path gives the name and icon. The processes are
 * fake, while the executable and the entry are real files in a temporary folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/fake/FakeProcessSource.h"
#include "platform/fake/ManualClock.h"
#include "platform/linux/LinuxRunningApplications.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

TEST(LinuxRunningApplicationsTest, AProcessGetsTheEntryThatStartsItsExecutableAndAnUnreadableOneNoLookup) {
  test::TempFolder root;
  const QString tool = root.file("opt/tool/bin/tool");
  QDir().mkpath(QFileInfo(tool).path());
  {
    // The inner block closes the file, and so flushes it, before its permissions are set and it is
    // looked up.
    QFile out(tool);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("#!/bin/true\n");
  }
  ASSERT_TRUE(QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  QDir().mkpath(root.file("share/applications"));
  {
    QFile entry(root.file("share/applications/org.example.Tool.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write(
        ("[Desktop Entry]\nType=Application\nName=Tool Studio\nName[de]=Werkzeug\nExec=" + tool + " %U\nIcon=tool\n")
            .toUtf8());
  }
  const QString real = QFileInfo(tool).canonicalFilePath();
  ManualClock clock{Date(1'700'000'000), 1000};
  FakeProcessSource processes(clock);
  FakeProcess mine;
  mine.pid = 10;
  mine.start = 5'000'000;
  mine.executablePath = real;
  FakeProcess theirs;  // another user's: no executable to read
  theirs.pid = 11;
  theirs.start = 5'000'000;
  FakeProcess other;
  other.pid = 12;
  other.start = 5'000'000;
  other.executablePath = QStringLiteral("/usr/bin/unlisted");
  processes.setProcesses({mine, theirs, other});
  DesktopSearchPaths paths;
  paths.applicationFolders = {root.file("share/applications")};
  // The entry has no Name[de_DE], so the lookup must fall back to Name[de] and give Werkzeug, not
  // the plain Tool Studio.
  paths.locale = QStringLiteral("de_DE");
  LinuxRunningApplications registry(processes, paths);

  EXPECT_EQ(registry.application(10), (RunningApplication{real, QStringLiteral("Werkzeug"), QStringLiteral("tool")}));
  EXPECT_EQ(registry.application(11), std::nullopt);
  // Process 12 has a path but no entry; 13 is not in the process list at all.
  EXPECT_EQ(registry.application(12), std::nullopt);
  EXPECT_EQ(registry.application(13), std::nullopt);
}

}  // namespace
}  // namespace tw
