/*
 * Derives a hint from an executable's path and its app's declared category. The location comes
 * from known folder names, and the two parts are filled independently.
 */
#include "processes/ProgramHint.h"

#include <array>

namespace tw {
namespace {

// The closing slashes keep "/usr/library/x" from passing as "/usr/lib/".
constexpr std::array<const char16_t*, 11> componentFolders{
    u"/usr/bin/", u"/usr/sbin/", u"/usr/libexec/", u"/usr/lib/", u"/usr/lib32/", u"/usr/lib64/",
    u"/bin/",     u"/sbin/",     u"/lib/",         u"/lib32/",   u"/lib64/"};

// Printer filters and backends are often the printer maker's, installed into these folders.
constexpr std::array<const char16_t*, 2> excludedFolders{u"/usr/lib/cups/", u"/usr/libexec/cups/"};

// Prefix tests mean little on an unresolved path: "/usr/bin/../../home/x" starts with a system
// folder but leads elsewhere.
bool isPlainAbsolutePath(const QString& path) {
  return path.startsWith(u'/') && !path.contains(u"//") && !path.contains(u"/./") && !path.contains(u"/../") &&
         !path.endsWith(u"/..");
}

bool startsWithAny(const QString& path, const auto& folders) {
  for (const char16_t* folder : folders) {
    if (path.startsWith(QStringView(folder))) return true;
  }
  return false;
}

}  // namespace

bool ProgramHint::isSystemComponentPath(const QString& path) {
  return isPlainAbsolutePath(path) && startsWithAny(path, componentFolders) && !startsWithAny(path, excludedFolders);
}

std::optional<ProgramHint> ProgramHint::make(const QString& path, const std::optional<QString>& declaredCategory,
                                             bool onSystemVolume) {
  // Only the game and Windows folders are matched without regard to case; the system test gets the
  // path as given.
  const QString lower = path.toLower();
  std::optional<Location> location;
  // The first match wins, so a game in a steamapps folder inside a .cxoffice drive counts as
  // gameLibrary, not windowsProgram.
  if (lower.contains(u"/steamapps/common/") || lower.contains(u"/epic games/")) {
    location = Location::gameLibrary;
  } else if (lower.contains(u"/.cxoffice/") && lower.contains(u"/drive_c/")) {
    location = Location::windowsProgram;
  } else if (onSystemVolume && isSystemComponentPath(path)) {
    location = Location::systemVolume;
  }
  // An empty category is treated as absent.
  if (declaredCategory && !declaredCategory->isEmpty()) return ProgramHint{declaredCategory, location};
  if (location) return ProgramHint{std::nullopt, location};
  return std::nullopt;
}

}  // namespace tw
