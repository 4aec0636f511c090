#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string_view>

namespace tw {

// What Steam leaves in the environment of every process it starts for a game, the processes of the
// compatibility tool or runtime container the game runs through included (/proc/PID/environ:
// NAME=value entries, each ended by a NUL). SteamAppId holds the game's app number, as does
// SteamGameId (which, for a shortcut to a game outside Steam, holds a 64-bit number instead);
// STEAM_COMPAT_INSTALL_PATH the game's install folder when a tool runs it. Whoever started the
// process chose every byte.
struct SteamLaunch {
  std::optional<QString> appId;          // decimal, 1 to 4294967295, without leading zeros
  std::optional<QString> installFolder;  // an absolute path, cleaned

  friend bool operator==(const SteamLaunch&, const SteamLaunch&) = default;
};

// The first entry of a name counts, as for getenv; an entry that no NUL ends was cut short and is
// left out.
SteamLaunch parseSteamLaunch(std::string_view environment);

// The paths among the arguments of /proc/PID/cmdline (each ended by a NUL), cleaned: absolute ones,
// and Wine's "Z:\..." turned into one (Z: is the whole file system in a Wine prefix), as a program
// Wine runs shows its own path there.
QStringList pathsOfCommandLine(std::string_view commandLine);

}  // namespace tw
