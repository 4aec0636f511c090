/*
 * Checks which picture a memory group is drawn with: a glyph tile, an application's own icon, a
 * process's icon or a generic one. The fixture feeds an AppIconCache from fake icon and process
 * sources and hands it to ProgramIcon::paint through the view context. Results are read as pixels,
 * either at one telling point or by comparing whole images. All draws within one test share the
 * same cache, so the order of draws and of changes to the fakes matters.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>

#include "RenderHarness.h"
#include "platform/fake/FakeAppIconSource.h"
#include "platform/fake/FakeProcessSource.h"
#include "platform/fake/ManualClock.h"
#include "ui/kit/AppIconCache.h"
#include "ui/kit/Style.h"
#include "ui/kit/ViewContext.h"
#include "ui/panel/ProgramIcon.h"

namespace tw {
namespace {

// Both draw and scaled use this size, which lets their images be compared directly.
constexpr int side = 44;

// Encodes a plain 32 by 32 square as a PNG in memory, with no file on disk. The path is built from
// the colour, so blue gives "/icons/#0000ff.png" and two colours never share a path.
IconFile pngFile(const QColor& color) {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return {QStringLiteral("/icons/%1.png").arg(color.name()), bytes};
}

MemoryUsageSnapshot::Group group(const AppIdentity& app, MemoryUsageSnapshot::Kind kind) {
  MemoryUsageSnapshot::Group g;
  g.app = app;
  g.kind = kind;
  return g;
}

class ProgramIconTest : public ::testing::Test {
 protected:
  // The context holds a pointer to cache_, so the cache has to live as long as the context is used
  // for drawing.
  ProgramIconTest() { context_.setAppIconCache(&cache_); }

  // Starts from a transparent image, so any colour or opacity found later was put there by the
  // paint call.
  QImage draw(const MemoryUsageSnapshot::Group& group) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    ProgramIcon::paint(painter, QRectF(0, 0, side, side), group, &context_, test::palette(test::Appearance::light));
    return image;
  }
  // Builds the expected picture in the same size and pixel format as draw, with smooth scaling,
  // because the tests compare whole images for equality.
  static QImage scaled(const QImage& icon) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, side, side), icon);
    return image;
  }

  // Members are built in this order, and it matters: the process source takes the clock, and the
  // cache takes both sources.
  ManualClock clock_{Date(1'700'000'000), 1000};
  FakeAppIconSource icons_;
  FakeProcessSource processes_{clock_};
  AppIconCache cache_{icons_, processes_, nullptr};
  ViewContext context_;
};

TEST_F(ProgramIconTest, TheWebEngineAndTheSimulatorRuntimeGetGlyphTiles) {
  const QColor tile = Style::color(Style::PaletteColor::trackFill).light;
  for (const MemoryUsageSnapshot::Group& g :
       {group({QStringLiteral("process:webkit:content"), QStringLiteral("Web Content")},
              MemoryUsageSnapshot::Kind::background),
        group(AppIdentity::simulatorGroup(), MemoryUsageSnapshot::Kind::simulatorSystem)}) {
    SCOPED_TRACE(g.app.id.toStdString());
    const QImage image = draw(g);
    // The tile's fill at its leading edge, beside the glyph.
    const QColor edge = QColor::fromRgba(image.pixel(3, side / 2));
    // The tolerance of 0.02 is about five steps of an 8-bit channel, enough for rounding in the
    // image format.
    EXPECT_NEAR(edge.alphaF(), tile.alphaF(), 0.02);
    // Glyph tiles must be chosen from the group itself, without asking for an application icon or
    // trying a process.
    EXPECT_TRUE(icons_.applicationQuestions.isEmpty());
    EXPECT_TRUE(cache_.triedProcesses().empty());
  }
}

TEST_F(ProgramIconTest, AppsTakeTheirIconAndSimulatorAppsTheGenericOne) {
  icons_.applicationIcons[QStringLiteral("org.example.Editor")] = pngFile(Qt::blue);
  const QImage editor =
      draw(group({QStringLiteral("org.example.Editor"), QStringLiteral("Editor")}, MemoryUsageSnapshot::Kind::host));
  // The icon is one flat colour, so its centre stays exactly blue after scaling from 32 to 44
  // pixels.
  EXPECT_EQ(editor.pixel(side / 2, side / 2), QColor(Qt::blue).rgba());
  const QImage simulated = draw(group({QStringLiteral("simulator:com.example.Game"), QStringLiteral("Game")},
                                      MemoryUsageSnapshot::Kind::simulatorApp));
  EXPECT_EQ(simulated, scaled(AppIconCache::genericApplicationIcon()));
}

TEST_F(ProgramIconTest, ABackgroundProgramKeepsItsProcessIconAfterTheProcessEnds) {
  const QString path = QStringLiteral("/opt/tool/bin/indexer");
  icons_.executableIcons[path] = pngFile(Qt::red);
  // The pid and start time match iconProcess below. Both are needed to name a process, since a
  // system can give the same pid to a later one.
  FakeProcess process;
  process.pid = 300;
  process.start = 5'000'000;
  process.executablePath = path;
  processes_.setProcesses({process});
  MemoryUsageSnapshot::Group g = group(AppIdentity::ofExecutable(path), MemoryUsageSnapshot::Kind::background);
  g.iconProcess = AppProcessIdentity{300, 5'000'000};

  EXPECT_EQ(draw(g).pixel(side / 2, side / 2), QColor(Qt::red).rgba());
  // The first draw had to come before this, while the process could still be read. The second draw
  // uses the same cache with the process gone.
  processes_.setProcesses({});
  EXPECT_EQ(draw(g).pixel(side / 2, side / 2), QColor(Qt::red).rgba());

  // Another program whose process cannot be read shows the generic executable icon.
  MemoryUsageSnapshot::Group other =
      group(AppIdentity::ofExecutable(QStringLiteral("/usr/bin/gone")), MemoryUsageSnapshot::Kind::background);
  // Pid 301 was never given to the process source, and no icon is registered for this path either.
  other.iconProcess = AppProcessIdentity{301, 6'000'000};
  EXPECT_EQ(draw(other), scaled(AppIconCache::genericExecutableIcon()));
}

TEST(ProgramIconRenderTest, BothGlyphTilesAndAnApp) {
  ASSERT_TRUE(test::fontsResolve());
  ViewContext context;
  QWidget row;
  // Each icon has a cell of 52 pixels, 44 plus a margin of 4 on both sides, so they start at x =
  // 4, 56 and 108.
  row.resize(3 * 52, 52);
  int x = 4;
  for (const MemoryUsageSnapshot::Group& g :
       {group({QStringLiteral("process:webkit:content"), QStringLiteral("Web Content")},
              MemoryUsageSnapshot::Kind::background),
        group(AppIdentity::simulatorGroup(), MemoryUsageSnapshot::Kind::simulatorSystem),
        group({QStringLiteral("org.example.Editor"), QStringLiteral("Editor")}, MemoryUsageSnapshot::Kind::host)}) {
    // The row is the parent and deletes the icons with itself.
    auto* icon = new ProgramIcon(44, &context, &row);
    icon->setGroup(g);
    icon->move(x, 4);
    x += 52;
  }
  test::renderAll(row, QStringLiteral("detail"), QStringLiteral("program-icons"));
}

}  // namespace
}  // namespace tw
