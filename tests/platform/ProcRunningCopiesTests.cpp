#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "platform/linux/ProcRunningCopies.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

// A /proc tree: one folder per process with its `exe` link and `stat` line.
class ProcTree {
 public:
  void add(qint64 pid, const QString& executable, char state = 'S') {
    const QString folder = root.file(QString::number(pid));
    QDir().mkpath(folder);
    QFile::link(executable, folder + "/exe");
    QFile stat(folder + "/stat");
    stat.open(QIODevice::WriteOnly);
    // A command name with ") " inside, as a program may name itself.
    stat.write(QStringLiteral("%1 (tw (odd) name) %2 1 1 1 0 -1\n").arg(pid).arg(state).toUtf8());
  }
  test::TempFolder root;
};

TEST(ProcRunningCopiesTest, FindsLiveProcessesOfOurExecutableOnly) {
  ProcTree proc;
  const QString ours = QStringLiteral("/opt/tw/bin/tidewatcher");
  proc.add(10, ours);               // this process
  proc.add(300, ours);              // another copy
  proc.add(200, ours, 'R');         // another copy, running
  proc.add(400, ours, 'Z');         // quit, not yet reaped
  proc.add(500, "/usr/bin/other");  // another program
  QDir().mkpath(proc.root.file("self"));
  QDir().mkpath(proc.root.file("sys"));
  QDir().mkpath(proc.root.file("600"));  // unreadable exe: no link

  ProcRunningCopies copies(proc.root.path(), ours, 10, getuid());
  const auto found = copies.otherRunningCopies();
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], (RunningCopy{200, ours, ours}));
  EXPECT_EQ(found[1], (RunningCopy{300, ours, ours}));

  // Another user's processes are none of our business.
  ProcRunningCopies otherUser(proc.root.path(), ours, 10, getuid() + 1);
  EXPECT_TRUE(otherUser.otherRunningCopies().empty());
}

TEST(ProcRunningCopiesTest, TheRealProcListsNoCopyOfTheTestItself) {
  EXPECT_TRUE(ProcRunningCopies::forThisProcess().otherRunningCopies().empty());
}

}  // namespace
}  // namespace tw
