#pragma once

#include <QByteArray>
#include <QImage>
#include <optional>

namespace tw {

class Clipboard;

// The report image as it is shown and copied: a PNG without alpha and its pixel size.
struct ReportShareImageOutput {
  QByteArray png;
  int pixelWidth = 0;
  int pixelHeight = 0;

  friend bool operator==(const ReportShareImageOutput&, const ReportShareImageOutput&) = default;
};

// Turning the drawn page into the PNG that is copied, and copying it. Main thread only.
namespace ReportImageEncoding {

// The image over white, without alpha, as a PNG holding only image, colour and resolution data;
// none when encoding fails.
std::optional<ReportShareImageOutput> flattenedPNG(const QImage& image);
// The PNG's signature and its image, colour and resolution chunks up to IEND, in order; none when
// the bytes are not a complete PNG stream. CRCs are copied as found.
std::optional<QByteArray> filterPNGChunks(const QByteArray& png);
// Puts the PNG (and a TIFF of it, when one can be made) on the clipboard as one item; true only
// when the clipboard then holds exactly these PNG bytes.
bool writeImage(const QByteArray& png, Clipboard& clipboard);

}  // namespace ReportImageEncoding

}  // namespace tw
