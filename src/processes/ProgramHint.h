#pragma once

#include <QString>
#include <optional>

namespace tw {

// What an executable's app and location say about its program.
struct ProgramHint {
  enum class Location { gameLibrary, windowsProgram, systemVolume };

  std::optional<QString> declaredCategory;  // the app's declared app-category token, as declared
  std::optional<Location> location;

  friend bool operator==(const ProgramHint&, const ProgramHint&) = default;

  // None when neither field would be set. `onSystemVolume`: the executable was installed with the
  // operating system (ProcessSource::onSystemVolume).
  static std::optional<ProgramHint> make(const QString& path, const std::optional<QString>& declaredCategory,
                                         bool onSystemVolume);

  // An absolute, plain path (no "//", "/./", "/../", no trailing "/..") in the folders where the
  // distribution keeps its programs and their helpers.
  static bool isSystemComponentPath(const QString& path);
};

}  // namespace tw
