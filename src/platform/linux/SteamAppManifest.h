#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

namespace tw {

// One installed game as its Steam library names it in steamapps/appmanifest_<id>.acf, a text of
// quoted keys and values in nested braces: "AppState" { "appid" "570" "name" "…" "installdir" "…" }.
// What it says is the library's, not ours: the name is shown as outside text.
struct SteamAppManifest {
  QString appId;       // decimal digits only
  QString name;        // may be empty
  QString installDir;  // the game's folder in steamapps/common, a single folder name

  friend bool operator==(const SteamAppManifest&, const SteamAppManifest&) = default;
};

// Absent unless the text holds an AppState with a number for its id and a plain folder name.
std::optional<SteamAppManifest> parseSteamAppManifest(QByteArrayView text);

}  // namespace tw
