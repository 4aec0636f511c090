/*
 * Picks Steam's app number, the install folder and file paths out of the environment and command
 * line of a process. Both parsers walk their text through the same splitter, which drops a last
 * piece without a NUL, and both clean paths the same way. Nothing is kept between calls.
 */
#include "platform/linux/SteamLaunch.h"

#include <QDir>
#include <cstdint>

#include "platform/linux/KernelFiles.h"

namespace tw {
namespace {

// Calls `visit` with each NUL-ended entry of the text.
template <typename Visit>
void forEachEntry(std::string_view text, Visit visit) {
  for (std::size_t end = text.find('\0'); end != std::string_view::npos; end = text.find('\0')) {
    visit(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
}

// Steam's app numbers are 32-bit; a shortcut's or a mod's game id is larger.
std::optional<QString> appNumber(std::string_view text) {
  // 4294967295 has ten digits, so longer texts are refused before parsing; 4294967296 also has ten
  // and falls to the range check below.
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  const std::optional<std::uint64_t> number = kernelfiles::parseUnsigned(text);
  if (!number || *number == 0 || *number > UINT32_MAX) return std::nullopt;
  return QString::number(*number);
}

QString cleaned(std::string_view path) {
  return QDir::cleanPath(QString::fromUtf8(path.data(), qsizetype(path.size())));
}

}  // namespace

SteamLaunch parseSteamLaunch(std::string_view environment) {
  std::optional<std::string_view> appId;
  std::optional<std::string_view> gameId;
  std::optional<std::string_view> installPath;
  forEachEntry(environment, [&](std::string_view entry) {
    const std::size_t equals = entry.find('=');
    if (equals == std::string_view::npos) return;
    const std::string_view name = entry.substr(0, equals);
    const std::string_view value = entry.substr(equals + 1);
    // The first entry wins even when its value is empty or useless, because the test is whether
    // one was seen.
    if (name == "SteamAppId" && !appId) appId = value;
    if (name == "SteamGameId" && !gameId) gameId = value;
    if (name == "STEAM_COMPAT_INSTALL_PATH" && !installPath) installPath = value;
  });
  SteamLaunch launch;
  if (appId) launch.appId = appNumber(*appId);
  // Also reached when SteamAppId was there but no valid number, such as 0.
  if (!launch.appId && gameId) launch.appId = appNumber(*gameId);
  if (installPath && installPath->starts_with('/')) launch.installFolder = cleaned(*installPath);
  return launch;
}

QStringList pathsOfCommandLine(std::string_view commandLine) {
  QStringList paths;
  forEachEntry(commandLine, [&](std::string_view argument) {
    if (argument.starts_with('/')) {
      paths.append(cleaned(argument));
    } else if (argument.size() > 3 && (argument[0] == 'Z' || argument[0] == 'z') && argument[1] == ':' &&
               argument[2] == '\\') {
      // Skips only "Z:", so the first backslash becomes the leading slash: "Z:\games\a.exe" gives
      // "/games/a.exe".
      QString path = QString::fromUtf8(argument.data() + 2, qsizetype(argument.size() - 2));
      paths.append(QDir::cleanPath(path.replace(u'\\', u'/')));
    }
  });
  return paths;
}

}  // namespace tw
