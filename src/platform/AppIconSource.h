#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace tw {

// An icon file as read: where it lies (its extension tells SVG from bitmaps) and its bytes.
struct IconFile {
  QString path;
  QByteArray contents;

  friend bool operator==(const IconFile&, const IconFile&) = default;
};

// The icons the desktop gives installed apps. Absent whenever there is none to be had: no app, no
// icon named, no such file, or a file that is not a regular file of modest size.
class AppIconSource {
 public:
  virtual ~AppIconSource() = default;

  // The icon of the app with this desktop id. Slow: called on the icon worker, one call at a time.
  virtual std::optional<IconFile> applicationIcon(const QString& desktopId) = 0;
  // The icon of the app whose desktop entry starts the executable at this real path. Slow: called
  // on the icon worker, once per process the icon cache checks.
  virtual std::optional<IconFile> executableIcon(const QString& executablePath) = 0;
};

}  // namespace tw
