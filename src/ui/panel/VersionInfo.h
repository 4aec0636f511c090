#pragma once

#include <QString>
#include <optional>

namespace tw {

// The program's version and build, shown together or not at all.
struct VersionInfo {
  QString version;
  QString build;

  // Absent unless both are non-empty.
  static std::optional<VersionInfo> of(const QString& version, const QString& build);
  // The constants this binary was built with.
  static std::optional<VersionInfo> ofThisBuild();

  friend bool operator==(const VersionInfo&, const VersionInfo&) = default;
};

}  // namespace tw
