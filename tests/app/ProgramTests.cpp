#include <gtest/gtest.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include "support/TempFolder.h"

namespace tw {
namespace {

// The program as it is started, with its standard error a pipe nobody reads any more (a journal that
// restarted, a terminal pipe closed): the warnings Qt writes there fail, and the program carries on. Qt
// warns at once here, with no runtime folder named; the program is past that once its instance lock
// exists. It ends the normal way on SIGTERM.
TEST(ProgramTest, AStandardErrorNobodyReadsDoesNotEndIt) {
  test::TempFolder home;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("HOME"), home.path());
  environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
  QProcess program;
  program.setProcessEnvironment(environment);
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
  const QDeadlineTimer deadline(30000);
  while (!QFileInfo::exists(lock) && program.state() == QProcess::Running && !deadline.hasExpired())
    program.waitForFinished(50);
  ASSERT_EQ(program.state(), QProcess::Running)
      << (program.exitStatus() == QProcess::CrashExit ? "ended by a signal" : "ended") << ", code "
      << program.exitCode();
  ASSERT_TRUE(QFileInfo::exists(lock));

  program.terminate();
  ASSERT_TRUE(program.waitForFinished(30000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
}

}  // namespace
}  // namespace tw
