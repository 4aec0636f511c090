#include "platform/linux/XdgSystemMonitorLauncher.h"

#include <QProcess>

#include "platform/RegularFile.h"
#include "platform/linux/DesktopEntry.h"
#include "platform/linux/DesktopEntryFiles.h"

namespace tw {
namespace {

constexpr qint64 maxEntryBytes = 256 * 1024;

bool isSystemMonitor(const DesktopEntry& entry) {
  return entry.type == u"Application" && !entry.hidden && entry.categories.contains(QStringLiteral("System")) &&
         entry.categories.contains(QStringLiteral("Monitor"));
}

}  // namespace

XdgSystemMonitorLauncher::XdgSystemMonitorLauncher(DesktopSearchPaths paths, QString ownId)
    : paths_(std::move(paths)), ownId_(std::move(ownId)) {}

std::optional<QStringList> XdgSystemMonitorLauncher::find() const {
  // Per kind, the first qualifying entry is the one; when its program is missing it stays empty and
  // nothing of that kind starts.
  std::optional<QStringList> windowed;
  std::optional<QStringList> inTerminal;
  walkApplicationFolders(paths_.applicationFolders, [&](const QString& id, const QString& file) {
    if (windowed || id == ownId_) return;
    const std::optional<QByteArray> content = readRegularFile(file, maxEntryBytes);
    if (!content) return;
    const std::optional<DesktopEntry> entry = parseDesktopEntry(*content, QString());
    if (!entry || !isSystemMonitor(*entry)) return;
    std::optional<QStringList>& found = entry->terminal ? inTerminal : windowed;
    if (found) return;
    if (!entry->tryExec.isEmpty() && !resolvedProgram(entry->tryExec, paths_.programFolders)) return;
    found = QStringList();
    std::optional<QStringList> command = execCommandWithoutFieldCodes(entry->exec);
    if (!command) return;
    const std::optional<QString> program = resolvedProgram(command->first(), paths_.programFolders);
    if (!program) return;
    command->first() = *program;
    found = command;
  });
  if (windowed) return windowed->isEmpty() ? std::nullopt : windowed;
  if (!inTerminal || inTerminal->isEmpty()) return std::nullopt;
  // Started without a terminal, such a monitor quits at once and nothing shows; the desktop's
  // terminal runs the rest of its arguments as the command.
  const std::optional<QString> terminal = resolvedProgram(QStringLiteral("x-terminal-emulator"), paths_.programFolders);
  if (!terminal) return std::nullopt;
  return QStringList{*terminal, QStringLiteral("-e")} + *inTerminal;
}

bool XdgSystemMonitorLauncher::start(const QStringList& command) {
  if (command.isEmpty()) return false;
  return QProcess::startDetached(command.first(), command.mid(1));
}

}  // namespace tw
