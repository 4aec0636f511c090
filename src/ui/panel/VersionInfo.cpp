/*
 * Pairs a version with a build, or yields nothing if either is empty; ofThisBuild() passes
 * compile-time constants through the same check.
 */
#include "ui/panel/VersionInfo.h"

namespace tw {

std::optional<VersionInfo> VersionInfo::of(const QString& version, const QString& build) {
  if (version.isEmpty() || build.isEmpty()) return std::nullopt;
  return VersionInfo{version, build};
}

std::optional<VersionInfo> VersionInfo::ofThisBuild() {
  return of(QStringLiteral(TW_VERSION), QStringLiteral(TW_BUILD));
}

}  // namespace tw
