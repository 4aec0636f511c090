#include "ui/advisor/ReportImageEncoding.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QSet>
#include <QString>
#include <cstdint>

#include "ui/kit/Clipboard.h"

namespace tw::ReportImageEncoding {
namespace {

// 144 pixels an inch.
constexpr int kDotsPerMeter = 5669;

const QByteArray signature("\x89PNG\r\n\x1a\n", 8);

// What a pasted picture needs; text, time stamps and private chunks are left behind.
const QSet<QByteArray>& keptChunks() {
  static const QSet<QByteArray> kept{"IHDR", "PLTE", "IDAT", "IEND", "sRGB", "iCCP", "gAMA", "cHRM", "pHYs"};
  return kept;
}

void appendBigEndian32(QByteArray& bytes, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes.append(static_cast<char>(value >> shift & 0xff));
}

// CRC-32 as PNG chunks carry it, over the type and the data.
std::uint32_t chunkCrc(const QByteArray& typeAndData) {
  std::uint32_t crc = 0xffffffffu;
  for (const char byte : typeAndData) {
    crc ^= static_cast<std::uint8_t>(byte);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

QByteArray pngChunk(const QByteArray& type, const QByteArray& data) {
  QByteArray bytes;
  appendBigEndian32(bytes, static_cast<std::uint32_t>(data.size()));
  bytes += type + data;
  appendBigEndian32(bytes, chunkCrc(type + data));
  return bytes;
}

std::uint64_t bigEndian32(const QByteArray& bytes, qsizetype offset) {
  std::uint64_t value = 0;
  for (qsizetype index = 0; index < 4; ++index) value = value << 8 | static_cast<std::uint8_t>(bytes[offset + index]);
  return value;
}

std::optional<QByteArray> encode(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  if (!writer.write(image)) return std::nullopt;
  return bytes;
}

}  // namespace

std::optional<ReportShareImageOutput> flattenedPNG(const QImage& image) {
  if (image.isNull()) return std::nullopt;
  QImage flat(image.size(), QImage::Format_RGB32);
  flat.fill(Qt::white);
  {
    QImage source = image;
    source.setDevicePixelRatio(1);
    QPainter painter(&flat);
    painter.drawImage(QPoint(0, 0), source);
  }
  // Without alpha: 8-bit RGB in the file, at the drawing's scale of two pixels a point (144 pixels an
  // inch). Qt would mark a colour space with a whole ICC profile; the sRGB it was drawn in is the
  // one-byte sRGB chunk, put right after the header (rendering intent 0, perceptual).
  QImage rgb = flat.convertToFormat(QImage::Format_RGB888);
  rgb.setDotsPerMeterX(kDotsPerMeter);
  rgb.setDotsPerMeterY(kDotsPerMeter);
  const std::optional<QByteArray> encoded = encode(rgb, "png");
  if (!encoded) return std::nullopt;
  std::optional<QByteArray> filtered = filterPNGChunks(*encoded);
  if (!filtered) return std::nullopt;
  constexpr qsizetype headerEnd = 8 + 12 + 13;
  if (filtered->mid(12, 4) != "IHDR") return std::nullopt;
  filtered->insert(headerEnd, pngChunk("sRGB", QByteArray(1, '\0')));
  return ReportShareImageOutput{std::move(*filtered), flat.width(), flat.height()};
}

std::optional<QByteArray> filterPNGChunks(const QByteArray& png) {
  const auto count = static_cast<std::uint64_t>(png.size());
  if (count <= 8 || !png.startsWith(signature)) return std::nullopt;
  QByteArray output = signature;
  std::uint64_t offset = 8;
  while (true) {
    if (count < offset + 12) return std::nullopt;
    // 64-bit sums: a length near 2^32 cannot wrap past the end.
    const std::uint64_t end = offset + 12 + bigEndian32(png, static_cast<qsizetype>(offset));
    if (end > count) return std::nullopt;
    const QByteArray type = png.mid(static_cast<qsizetype>(offset) + 4, 4);
    if (keptChunks().contains(type)) {
      output.append(png.constData() + offset, static_cast<qsizetype>(end - offset));
    }
    if (type == "IEND") return output;
    offset = end;
  }
}

bool writeImage(const QByteArray& png, Clipboard& clipboard) {
  QList<QPair<QString, QByteArray>> formats{{QStringLiteral("image/png"), png}};
  const QImage decoded = QImage::fromData(png, "PNG");
  if (!decoded.isNull() && QImageWriter::supportedImageFormats().contains("tiff")) {
    if (const std::optional<QByteArray> tiff = encode(decoded, "tiff")) {
      formats.append({QStringLiteral("image/tiff"), *tiff});
    }
  }
  clipboard.setData(formats);
  return clipboard.data(QStringLiteral("image/png")) == png;
}

}  // namespace tw::ReportImageEncoding
