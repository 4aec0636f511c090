/*
 * Tests three steps of sharing a report as a picture: filtering a PNG down to certain chunk types,
 * turning an image into an opaque PNG, and putting the bytes on a clipboard. The filter is fed
 * byte strings assembled by hand from small chunk builders, which makes damaged lengths and odd
 * orders easy to produce. The flattened PNG is checked first by its raw bytes and chunk list, then
 * by decoding it with Qt. The clipboard test takes such a PNG and looks at the formats that
 * arrived and at the returned result.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>
#include <QStringList>
#include <optional>
#include <vector>

#include "FakeClipboard.h"
#include "ui/advisor/ReportImageEncoding.h"

namespace tw {
namespace {

namespace E = ReportImageEncoding;

const QByteArray signature("\x89PNG\r\n\x1a\n", 8);

// Lays out a chunk as length, type, data and check sum, with big-endian numbers. The length counts
// the data alone: "first" gives 00 00 00 05, and the whole chunk takes 17 bytes. The default check
// sum is a fixed number, not computed, so expected outputs that keep these chunks require the
// filter to pass the sum through unchecked.
QByteArray chunk(const QByteArray& type, const QByteArray& data, quint32 crc = 0xDEADBEEF) {
  QByteArray bytes;
  const auto length = static_cast<quint32>(data.size());
  for (int shift = 24; shift >= 0; shift -= 8) bytes.append(static_cast<char>(length >> shift & 0xff));
  bytes += type + data;
  for (int shift = 24; shift >= 0; shift -= 8) bytes.append(static_cast<char>(crc >> shift & 0xff));
  return bytes;
}

// Just the start of a chunk, for lengths that do not match the bytes put after it.
QByteArray lengthField(quint32 length, const QByteArray& type) {
  QByteArray bytes;
  for (int shift = 24; shift >= 0; shift -= 8) bytes.append(static_cast<char>(length >> shift & 0xff));
  return bytes + type;
}

const QByteArray ihdr = chunk("IHDR", QByteArray(13, '\1'));
const QByteArray idat1 = chunk("IDAT", "first");
const QByteArray idat2 = chunk("IDAT", "second");
const QByteArray iend = chunk("IEND", {});

// The chunk types of a PNG, in order.
QStringList chunkTypes(const QByteArray& png) {
  QStringList types;
  qsizetype offset = 8;
  // Reading a length and a type takes eight bytes; fewer than that ends the walk.
  while (offset + 8 <= png.size()) {
    // Without the casts, a byte of 0x80 or more would be sign-extended where char is signed and
    // spoil the higher bits of the length.
    const quint32 length = static_cast<quint8>(png[offset]) << 24 | static_cast<quint8>(png[offset + 1]) << 16 |
                           static_cast<quint8>(png[offset + 2]) << 8 | static_cast<quint8>(png[offset + 3]);
    types << QString::fromLatin1(png.mid(offset + 4, 4));
    // The 12 covers the length, type and check sum around the data: an IHDR with 13 data bytes at
    // offset 8 leads to offset 33.
    offset += 12 + length;
  }
  return types;
}

TEST(ReportImageEncodingTest, FilterChunks) {
  struct Case {
    const char* name;
    QByteArray input;
    // No value means the whole input is refused, rather than returned in part.
    std::optional<QByteArray> expected;
  };
  QByteArray wrongSignature = signature + ihdr + iend;
  // Replaces the G and leaves the rest as it was, so the signature alone decides this case.
  wrongSignature[3] = 'X';
  // The length of 40 has only 17 bytes after it. 0xFFFFFFFF plus 12 would wrap to 11 in 32 bits,
  // so a bounds check added up in that width would let it through. Input without IEND is refused,
  // while bytes after IEND are cut off even when they form no chunk.
  const std::vector<Case> cases = {
      {"empty", {}, std::nullopt},
      {"signature alone", signature, std::nullopt},
      {"eight bytes or less", signature.left(7), std::nullopt},
      {"wrong signature byte", wrongSignature, std::nullopt},
      {"length past the end", signature + ihdr + lengthField(40, "IDAT") + "short" + iend, std::nullopt},
      {"largest length", signature + ihdr + lengthField(0xFFFFFFFF, "IDAT") + QByteArray(8, '\0') + iend, std::nullopt},
      {"header cut short", signature + ihdr + QByteArray("\0\0", 2), std::nullopt},
      {"no IEND", signature + ihdr + idat1, std::nullopt},
      {"after IEND dropped", signature + ihdr + idat1 + iend + chunk("tEXt", "x") + "garbage",
       signature + ihdr + idat1 + iend},
      {"unknown chunk removed", signature + ihdr + chunk("tEXt", "Software\0Qt") + chunk("prIv", "z") + idat1 + iend,
       signature + ihdr + idat1 + iend},
      {"wrong CRC kept", signature + ihdr + chunk("IDAT", "data", 1) + iend,
       signature + ihdr + chunk("IDAT", "data", 1) + iend},
      {"several IDAT in order", signature + ihdr + idat1 + chunk("tIME", "1234567") + idat2 + iend,
       signature + ihdr + idat1 + idat2 + iend},
      {"colour chunks kept",
       signature + ihdr + chunk("sRGB", "\0") + chunk("gAMA", "abcd") + chunk("pHYs", "123456789") +
           chunk("eXIf", "x") + idat1 + iend,
       signature + ihdr + chunk("sRGB", "\0") + chunk("gAMA", "abcd") + chunk("pHYs", "123456789") + idat1 + iend},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(E::filterPNGChunks(c.input), c.expected);
  }
}

TEST(ReportImageEncodingTest, FlattenedPNGIsOpaqueRGBOfTheInputSize) {
  QImage transparent(1440, 90, QImage::Format_ARGB32_Premultiplied);
  transparent.fill(Qt::transparent);
  // Halves the logical size to 720 by 45, yet the output size is expected in pixels. The ratio
  // shows up as density instead: 2 * 72 is 144 pixels an inch, and 144 / 0.0254 rounds to 5669 a
  // metre.
  transparent.setDevicePixelRatio(2);
  const std::optional<ReportShareImageOutput> output = E::flattenedPNG(transparent);
  ASSERT_TRUE(output);
  EXPECT_EQ(output->pixelWidth, 1440);
  EXPECT_EQ(output->pixelHeight, 90);
  const QByteArray& png = output->png;
  ASSERT_TRUE(png.startsWith(signature));
  // IHDR: width, height, bit depth 8, colour type 2 (RGB, no alpha).
  EXPECT_EQ(png.mid(12, 4), "IHDR");
  // 1440 is 0x05a0. The 8 signature bytes and a 4-byte length put the type at 12, the width at 16,
  // the height at 20, the bit depth at 24 and the colour type at 25.
  EXPECT_EQ(png.mid(16, 4), QByteArray::fromHex("000005a0"));
  EXPECT_EQ(static_cast<int>(png[24]), 8);
  EXPECT_EQ(static_cast<int>(png[25]), 2);
  // iCCP is accepted by this list, but a later expectation rules it out for this image.
  const QStringList kept{"IHDR", "PLTE", "IDAT", "IEND", "sRGB", "iCCP", "gAMA", "cHRM", "pHYs"};
  const QStringList types = chunkTypes(png);
  EXPECT_EQ(types.last(), "IEND");
  for (const QString& type : types) EXPECT_TRUE(kept.contains(type)) << type.toStdString();
  // Marked sRGB by its own chunk (intent 0), right after the header, not by a profile; 144 pixels an
  // inch in both directions (5669 a metre, unit 1).
  EXPECT_EQ(types.count("sRGB"), 1) << types.join(' ').toStdString();
  EXPECT_EQ(types.indexOf("sRGB"), 1) << types.join(' ').toStdString();
  EXPECT_FALSE(types.contains("iCCP")) << types.join(' ').toStdString();
  // This is the offset of the type, so the length sits in the four bytes before it and the data
  // starts four bytes after it.
  const qsizetype srgb = png.indexOf("sRGB");
  EXPECT_EQ(png.mid(srgb - 4, 4), QByteArray::fromHex("00000001"));
  EXPECT_EQ(png.mid(srgb + 4, 1), QByteArray(1, '\0'));
  EXPECT_EQ(types.count("pHYs"), 1);
  const qsizetype phys = png.indexOf("pHYs");
  // indexOf returns -1 for an absent type, and the offset below would then read unrelated bytes.
  ASSERT_GT(phys, 0);
  EXPECT_EQ(png.mid(phys + 4, 9), QByteArray::fromHex("0000162500001625") + QByteArray(1, '\1'));
  // A decoder takes both: the chunk's check sum holds.
  const QImage decoded = QImage::fromData(png, "PNG");
  ASSERT_FALSE(decoded.isNull());
  EXPECT_EQ(decoded.colorSpace(), QColorSpace(QColorSpace::SRgb));
  EXPECT_EQ(decoded.dotsPerMeterX(), 5669);
  EXPECT_EQ(decoded.dotsPerMeterY(), 5669);
  EXPECT_FALSE(decoded.hasAlphaChannel());
  // The source was fully transparent, so white shows that flattening puts a background under it.
  // Dropping the alpha alone would leave black, since transparent premultiplied pixels are all
  // zero.
  EXPECT_EQ(decoded.pixelColor(700, 45), QColor(Qt::white));
}

TEST(ReportImageEncodingTest, WriteImageReportsWhatReachedTheClipboard) {
  QImage image(40, 20, QImage::Format_RGB32);
  image.fill(QColor(10, 120, 200));
  const std::optional<ReportShareImageOutput> output = E::flattenedPNG(image);
  ASSERT_TRUE(output);

  test::FakeClipboard clipboard;
  EXPECT_TRUE(E::writeImage(output->png, clipboard));
  EXPECT_EQ(clipboard.data("image/png"), output->png);
  // Qt's TIFF support comes from a plugin that may not be installed, so the second format is
  // checked just where this Qt can write it.
  if (QImageWriter::supportedImageFormats().contains("tiff")) {
    const QImage tiff = QImage::fromData(clipboard.data("image/tiff"), "TIFF");
    EXPECT_EQ(tiff.size(), QSize(40, 20));
    EXPECT_EQ(tiff.pixelColor(5, 5), QColor(10, 120, 200));
  }

  // Bytes that do not decode still go on the clipboard, as PNG alone.
  test::FakeClipboard undecodable;
  EXPECT_TRUE(E::writeImage("not a picture", undecodable));
  // Comparing the whole list also rules out an empty TIFF entry beside the PNG.
  EXPECT_EQ(undecodable.types(), QStringList{"image/png"});

  // A refusing clipboard is a failed copy, not a silent success.
  test::FakeClipboard refusing(false);
  // These are the same bytes that succeeded above, so the clipboard's refusal is what makes the
  // result false.
  EXPECT_FALSE(E::writeImage(output->png, refusing));
}

}  // namespace
}  // namespace tw
