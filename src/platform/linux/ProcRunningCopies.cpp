/*
 * Finds the other live processes of one user that run a given executable, by walking the numbered
 * folders of a /proc tree. Each candidate passes the checks on pid, owner, executable link and
 * state in turn, the state last as it needs a file read. Nothing is kept between calls.
 */
#include "platform/linux/ProcRunningCopies.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace tw {
namespace {

// The state letter follows the last ')' of /proc/PID/stat, as the command name may hold ')'.
bool isZombie(const QString& statPath) {
  QFile file(statPath);
  // A process can end between the listing and this read; a stat file that is gone or too short
  // counts as ended.
  if (!file.open(QIODevice::ReadOnly)) return true;
  const QByteArray stat = file.read(4096);
  const qsizetype close = stat.lastIndexOf(')');
  if (close < 0 || close + 2 >= stat.size()) return true;
  const char state = stat.at(close + 2);
  return state == 'Z' || state == 'X';
}

}  // namespace

ProcRunningCopies::ProcRunningCopies(QString procRoot, QString ownExecutable, qint64 ownPid, uid_t user)
    : procRoot_(std::move(procRoot)), ownExecutable_(std::move(ownExecutable)), ownPid_(ownPid), user_(user) {}

ProcRunningCopies ProcRunningCopies::forThisProcess() {
  return ProcRunningCopies(QStringLiteral("/proc"), QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                           getpid(), getuid());
}

std::vector<RunningCopy> ProcRunningCopies::otherRunningCopies() const {
  std::vector<RunningCopy> copies;
  // symLinkTarget is empty for a link that cannot be read, so an empty path of our own would match
  // such processes.
  if (ownExecutable_.isEmpty()) return copies;
  const QDir proc(procRoot_);
  for (const QString& name : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool numeric = false;
    const qint64 pid = name.toLongLong(&numeric);
    if (!numeric || pid == ownPid_) continue;
    const QString folder = proc.filePath(name);
    struct stat info {};
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || info.st_uid != user_) continue;
    const QString executable = QFileInfo(folder + QStringLiteral("/exe")).symLinkTarget();
    if (executable != ownExecutable_ || isZombie(folder + QStringLiteral("/stat"))) continue;
    copies.push_back(RunningCopy{pid, executable, executable});
  }
  // entryList sorts by name, which puts "10" before "9"; this orders by number.
  std::sort(copies.begin(), copies.end(), [](const RunningCopy& a, const RunningCopy& b) { return a.pid < b.pid; });
  return copies;
}

}  // namespace tw
