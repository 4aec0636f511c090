#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include "support/TempFolder.h"

namespace tw {
namespace {

// A user of its own in `home`, on a screen of no display.
QProcessEnvironment environmentIn(const test::TempFolder& home) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("HOME"), home.path());
  environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
  return environment;
}

// Waits while the program runs until `file` is there, for at most 30 s.
void waitForFile(QProcess& program, const QString& file) {
  const QDeadlineTimer deadline(30000);
  while (!QFileInfo::exists(file) && program.state() == QProcess::Running && !deadline.hasExpired())
    program.waitForFinished(50);
}

// The program as it is started, with its standard error a pipe nobody reads any more (a journal that
// restarted, a terminal pipe closed): the warnings Qt writes there fail, and the program carries on. Qt
// warns at once here, with no runtime folder named; the program is past that once its instance lock
// exists. It ends the normal way on SIGTERM.
TEST(ProgramTest, AStandardErrorNobodyReadsDoesNotEndIt) {
  test::TempFolder home;
  QProcess program;
  program.setProcessEnvironment(environmentIn(home));
  program.setChildProcessModifier([] {
    int ends[2];
    if (::pipe(ends) != 0) return;
    ::close(ends[0]);
    ::dup2(ends[1], STDERR_FILENO);
    ::close(ends[1]);
  });
  program.start(QStringLiteral(TW_PROGRAM), {});
  ASSERT_TRUE(program.waitForStarted(10000));

  const QString lock = home.path() + QStringLiteral("/data/tidewatcher/SingleInstance.lock");
  waitForFile(program, lock);
  ASSERT_EQ(program.state(), QProcess::Running)
      << (program.exitStatus() == QProcess::CrashExit ? "ended by a signal" : "ended") << ", code "
      << program.exitCode();
  ASSERT_TRUE(QFileInfo::exists(lock));

  program.terminate();
  ASSERT_TRUE(program.waitForFinished(30000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
}

// A FIFO in place of the settings file does not hold the start: the program opens its history with
// the defaults, ends the normal way, and leaves the FIFO as it was.
TEST(ProgramTest, AFifoInPlaceOfTheSettingsFileDoesNotHoldTheStart) {
  test::TempFolder home;
  ASSERT_TRUE(QDir().mkpath(home.path() + QStringLiteral("/config/tidewatcher")));
  const QByteArray settings = QFile::encodeName(home.path() + QStringLiteral("/config/tidewatcher/tidewatcher.conf"));
  ASSERT_EQ(::mkfifo(settings.constData(), 0600), 0);
  QProcess program;
  program.setProcessEnvironment(environmentIn(home));
  program.start(QStringLiteral(TW_PROGRAM), {});
  ASSERT_TRUE(program.waitForStarted(10000));

  const QString history = home.path() + QStringLiteral("/data/tidewatcher/History/UsageHistory.sqlite");
  waitForFile(program, history);
  ASSERT_EQ(program.state(), QProcess::Running);
  ASSERT_TRUE(QFileInfo::exists(history));

  program.terminate();
  ASSERT_TRUE(program.waitForFinished(30000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  struct stat status {};
  ASSERT_EQ(::lstat(settings.constData(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

}  // namespace
}  // namespace tw
