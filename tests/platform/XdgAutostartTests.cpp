#include <gtest/gtest.h>

#include <QFile>

#include "platform/linux/XdgAutostart.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

QString read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(XdgAutostartTest, EnableWritesAnEntryThatStartsThisExecutable) {
  test::TempFolder config;
  XdgAutostart autostart(config.path(), QStringLiteral("/opt/tide watcher/$bin/tidewatcher%u"));
  EXPECT_EQ(autostart.status(), LoginItemStatus::notRegistered);

  EXPECT_EQ(autostart.setEnabled(true), QString());
  EXPECT_EQ(autostart.status(), LoginItemStatus::enabled);
  // Quoted, with `$` escaped and `%` doubled: the path cannot expand or add arguments.
  EXPECT_TRUE(read(autostart.entryPath()).contains(QStringLiteral("Exec=\"/opt/tide watcher/\\$bin/tidewatcher%%u\"\n")));

  EXPECT_EQ(autostart.setEnabled(false), QString());
  EXPECT_EQ(autostart.status(), LoginItemStatus::notRegistered);
  EXPECT_FALSE(QFile::exists(autostart.entryPath()));
}

TEST(XdgAutostartTest, AHiddenEntryCountsAsOff) {
  test::TempFolder config;
  XdgAutostart autostart(config.path(), QStringLiteral("/usr/bin/tidewatcher"));
  ASSERT_EQ(autostart.setEnabled(true), QString());
  QFile file(autostart.entryPath());
  ASSERT_TRUE(file.open(QIODevice::Append));
  file.write("Hidden=true\n");
  file.close();
  EXPECT_EQ(autostart.status(), LoginItemStatus::notRegistered);
}

TEST(XdgAutostartTest, AnUnwritableFolderGivesTheFileSystemsError) {
  test::TempFolder config;
  QFile blocker(config.file(QStringLiteral("autostart")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
  blocker.close();
  XdgAutostart autostart(config.path(), QStringLiteral("/usr/bin/tidewatcher"));
  const QString error = autostart.setEnabled(true);
  EXPECT_FALSE(error.isEmpty());
  EXPECT_NE(error, QStringLiteral("Unknown error"));
  EXPECT_EQ(autostart.status(), LoginItemStatus::notRegistered);
}

TEST(XdgAutostartTest, WithoutAKnownExecutableTheEntryIsNotFound) {
  test::TempFolder config;
  XdgAutostart autostart(config.path(), QString());
  EXPECT_EQ(autostart.status(), LoginItemStatus::notFound);
  EXPECT_FALSE(autostart.setEnabled(true).isEmpty());
  EXPECT_FALSE(QFile::exists(autostart.entryPath()));
  EXPECT_EQ(autostart.setEnabled(false), QString());
}

}  // namespace
}  // namespace tw
