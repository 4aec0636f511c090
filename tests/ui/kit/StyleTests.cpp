/*
 * Pins the look of the interface in numbers: palette colours, text sizes, the fills and strokes of
 * cards and rows, the footprint bar and the symbols. Many checks read a value resolved for an
 * appearance or an environment; a few paint into a transparent image and read single pixels back,
 * where nothing but the painted ink can give alpha. The view context is shared by the widgets
 * given it, and changing one of its settings must show in them without an event loop running in
 * between.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>

#include "RenderHarness.h"
#include "ui/kit/Backdrop.h"
#include "ui/kit/FootprintBar.h"
#include "ui/kit/Style.h"
#include "ui/kit/Surfaces.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/ViewContext.h"

namespace tw {
namespace {

using Style::AdaptiveColor;
using Style::PaletteColor;

QColor rgba(int r, int g, int b, double alpha) {
  QColor color(r, g, b);
  color.setAlphaF(float(alpha));
  return color;
}

// Components compared at 8 bits, alpha at the nearest step.
void expectColor(const QColor& actual, const QColor& expected) {
  EXPECT_EQ(actual.red(), expected.red());
  EXPECT_EQ(actual.green(), expected.green());
  EXPECT_EQ(actual.blue(), expected.blue());
  // One step of 8-bit alpha is 1/255, about 0.0039, and rounding is off by at most half of that.
  // So 0.003 accepts the nearest step and refuses the next: 0.62 is stored as 158/255, or 0.6196.
  EXPECT_NEAR(actual.alphaF(), expected.alphaF(), 0.003);
}

TEST(StyleTest, ThePaletteResolvesPerAppearance) {
  struct Case {
    PaletteColor name;
    QColor light;
    QColor dark;
  };
  const std::vector<Case> cases{
      {PaletteColor::cardFill, rgba(233, 241, 250, 0.62), rgba(22, 53, 90, 0.36)},
      {PaletteColor::contrastBorder, rgba(31, 91, 153, 0.45), rgba(155, 203, 243, 0.55)},
      {PaletteColor::rowFill, rgba(15, 76, 138, 0.035), rgba(155, 203, 243, 0.05)},
      {PaletteColor::tileFill, rgba(15, 76, 138, 0.09), rgba(6, 18, 34, 0.45)},
      {PaletteColor::accent, rgba(45, 106, 168, 1), rgba(155, 203, 243, 1)},
      {PaletteColor::rowMaterialHoverFill, rgba(255, 255, 255, 0.5), rgba(255, 255, 255, 0.095)},
      {PaletteColor::rimShade, rgba(15, 44, 74, 0.10), rgba(15, 44, 74, 0.22)},
      {PaletteColor::backdropTint, rgba(255, 255, 255, 0.42), rgba(14, 17, 23, 0.55)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.name));
    const AdaptiveColor& color = Style::color(c.name);
    // The light or dark choice comes from the palette itself, so this covers the detection of the
    // appearance together with the colour.
    expectColor(color.resolve(Style::isDarkAppearance(test::palette(test::Appearance::light))), c.light);
    expectColor(color.resolve(Style::isDarkAppearance(test::palette(test::Appearance::dark))), c.dark);
  }
  // Two names with the same values are still two colours, each made once.
  EXPECT_EQ(Style::color(PaletteColor::rowHoverFill), Style::color(PaletteColor::rowBorder));
  // Compares addresses, since equal values would also pass if a new colour were made at each call.
  EXPECT_EQ(&Style::color(PaletteColor::accent), &Style::color(PaletteColor::accent));
}

// The two greys lie just either side of the middle, 127 dark and 129 light; 128 itself is left
// open.
TEST(StyleTest, DarkIsAWindowColourBelowMiddleLightness) {
  QPalette palette;
  palette.setColor(QPalette::Window, QColor(127, 127, 127));
  EXPECT_TRUE(Style::isDarkAppearance(palette));
  palette.setColor(QPalette::Window, QColor(129, 129, 129));
  EXPECT_FALSE(Style::isDarkAppearance(palette));
}

TEST(StyleTest, TextStylesAreLogicalPixelsWhateverTheDeviceDPI) {
  QImage device(10, 10, QImage::Format_ARGB32_Premultiplied);
  for (const int dpi : {96, 144}) {
    // An image stores its resolution in dots per metre, and an inch is 0.0254 m: 96 dpi becomes
    // 3780 and 144 dpi becomes 5669. Qt rounds these back to 96 and 144 when asked for the logical
    // dpi.
    device.setDotsPerMeterX(qRound(dpi / 0.0254));
    device.setDotsPerMeterY(qRound(dpi / 0.0254));
    const QFont caption = Style::font(Style::TextStyle::caption, device);
    // A caption is 10 logical pixels, so its point size has to shrink as the dpi grows: 7.5 pt at
    // 96 dpi and 5 pt at 144. The figures in this test hold while the desktop's font gives a ratio
    // of 1.
    EXPECT_NEAR(caption.pointSizeF() * device.logicalDpiY() / 72.0, 10, 0.01);
    const QFont label = Style::systemFont(7.5, QFont::DemiBold, device);
    EXPECT_NEAR(label.pointSizeF() * device.logicalDpiY() / 72.0, 7.5, 0.01);
  }
  EXPECT_EQ(Style::font(Style::TextStyle::headline, device).weight(), QFont::DemiBold);
  EXPECT_EQ(Style::pointSize(Style::TextStyle::largeTitle), 26);
  EXPECT_EQ(Style::pointSize(Style::TextStyle::subheadline), 11);
}

// The text styles are the desktop's sizes: at Qt's own default of 9 pt the sizes they are given in,
// with a larger or smaller desktop font (in points or in pixels) every style and every length that
// holds text grown by the same ratio. Pictures of a fixed size keep theirs.
TEST(StyleTest, TextStylesAndLengthsFollowTheDesktopsFont) {
  const QImage device(10, 10, QImage::Format_ARGB32_Premultiplied);
  const auto pixels = [&device](const QFont& font) { return font.pointSizeF() * device.logicalDpiY() / 72.0; };
  struct Case {
    const char* name;
    QFont desktop;
    double ratio;
  };
  const auto points = [](double size) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(size);
    return font;
  };
  // A font set in pixels reports a point size of -1, so the ratio cannot be taken from its points
  // directly. At 96 dpi, 16 px is 16 * 72 / 96 = 12 pt, which gives the ratio 12 / 9.
  QFont sixteenPixels(QStringLiteral("DejaVu Sans"));
  sixteenPixels.setPixelSize(16);
  const Case cases[] = {
      {"9 pt, the default", points(9), 1}, {"11 pt", points(11), 11.0 / 9},           {"14 pt", points(14), 14.0 / 9},
      {"7 pt", points(7), 7.0 / 9},        {"16 px, 12 pt", sixteenPixels, 12.0 / 9},
  };
  // The application's font is global and would change the sizes seen by later tests, so it is put
  // back at the end. The checks in between are EXPECTs, which do not leave the function early.
  const QFont original = QApplication::font();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QApplication::setFont(c.desktop);
    for (const Style::TextStyle style :
         {Style::TextStyle::largeTitle, Style::TextStyle::title, Style::TextStyle::title2, Style::TextStyle::title3,
          Style::TextStyle::headline, Style::TextStyle::body, Style::TextStyle::callout, Style::TextStyle::subheadline,
          Style::TextStyle::caption, Style::TextStyle::caption2}) {
      // With a 14 pt desktop font the large title of 26 comes to 26 * 14 / 9, about 40.4 pixels.
      EXPECT_NEAR(pixels(Style::font(style, device)), Style::pointSize(style) * c.ratio, 0.01) << int(style);
    }
    EXPECT_NEAR(pixels(Style::systemFont(14.5, QFont::Normal, device)), 14.5 * c.ratio, 0.01);
    EXPECT_NEAR(pixels(Style::pictureFont(11, QFont::DemiBold, device)), 11, 0.01);
    EXPECT_NEAR(Style::scaled(337.5), 337.5 * c.ratio, 1e-9);
    // Whole-number lengths are rounded to the nearest pixel while fractional ones keep their
    // fraction: at 11 pt, 740 gives 904.4 and so 904. A QSize is rounded side by side, 780 x 900
    // becoming 953 x 1100.
    EXPECT_EQ(Style::scaled(740), qRound(740 * c.ratio));
    EXPECT_EQ(Style::scaled(QSize(780, 900)), QSize(qRound(780 * c.ratio), qRound(900 * c.ratio)));
  }
  QApplication::setFont(original);
}

TEST(StyleTest, TheWeakerTextStepsAreTheTextColourFaded) {
  const QPalette palette = test::palette(test::Appearance::dark);
  EXPECT_NEAR(Style::secondaryText(palette).alphaF(), 0.5, 0.003);
  EXPECT_NEAR(Style::tertiaryText(palette).alphaF(), 0.25, 0.003);
  EXPECT_NEAR(Style::quaternaryText(palette).alphaF(), 0.1, 0.003);
  // QColor::rgb() leaves the alpha out, so this compares the hue alone; the fading is what the
  // three checks above measure.
  EXPECT_EQ(Style::secondaryText(palette).rgb(), palette.color(QPalette::WindowText).rgb());
  EXPECT_EQ(Style::accentOfFocus(palette), palette.color(QPalette::Highlight));
  EXPECT_EQ(Style::alertColor(AlertLevel::warning), Style::color(Style::NamedColor::orange));
  EXPECT_EQ(Style::alertColor(AlertLevel::critical), Style::color(Style::NamedColor::red));
}

// The last value is the material, the opaque colour a surface shows when it is not flat. Tests
// compare fills against it through this same function.
SurfaceEnvironment environment(bool dark, bool flat, bool contrast) {
  return {dark, flat, contrast, dark ? QColor(30, 31, 35) : QColor(236, 236, 238)};
}

TEST(SurfacesTest, ACardDrawsItsFillOnlyFlatAndItsTintOnlyOverTheMaterial) {
  // Fill and tint are both set on the card, so each environment has to leave one of them out: flat
  // shows the fill without the tint, the material shows the tint without the fill.
  const AdaptiveColor fill = Style::color(PaletteColor::cardFill);
  const AdaptiveColor tint = Style::adaptive(QColor(255, 149, 0, 40), QColor(255, 159, 10, 60));
  const CardSurface card{12, fill, std::nullopt, tint};
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark);
    const SurfaceLook flat = card.look(environment(dark, true, false));
    EXPECT_EQ(flat.fills, std::vector<QColor>{fill.resolve(dark)});
    EXPECT_EQ(flat.stroke.color, Style::color(PaletteColor::cardBorder).resolve(dark));
    EXPECT_EQ(flat.stroke.width, 1);

    const SurfaceLook material = card.look(environment(dark, false, false));
    // Order counts here: the material is the first fill and the tint lies over it.
    EXPECT_EQ(material.fills, (std::vector<QColor>{environment(dark, false, false).material, tint.resolve(dark)}));
    // A stroke has either one colour or a gradient. Over the material the colour is empty and the
    // rim gradient of three stops takes its place.
    EXPECT_FALSE(material.stroke.color);
    EXPECT_EQ(material.stroke.gradient, Style::rimGradient(dark));
    EXPECT_EQ(material.stroke.gradient.size(), 3);
    EXPECT_EQ(material.stroke.width, 1);
  }
}

TEST(SurfacesTest, IncreasedContrastWinsOverACardsOwnBorder) {
  const AdaptiveColor border = Style::adaptive(Qt::red, Qt::darkRed);
  const CardSurface card{12, Style::color(PaletteColor::cardFill), border, std::nullopt};
  // The card's own border replaces both the palette's border when flat and the rim gradient over
  // the material, at the same width of 1.
  EXPECT_EQ(card.look(environment(false, true, false)).stroke, (SurfaceStroke{QColor(Qt::red), {}, 1}));
  EXPECT_EQ(card.look(environment(true, false, false)).stroke, (SurfaceStroke{QColor(Qt::darkRed), {}, 1}));
  for (const bool flat : {false, true}) {
    const SurfaceStroke stroke = card.look(environment(true, flat, true)).stroke;
    // With contrast on, the card's dark red is gone from both looks and the width grows from 1 to
    // 1.5.
    EXPECT_EQ(stroke.color, Style::color(PaletteColor::contrastBorder).dark);
    EXPECT_EQ(stroke.width, 1.5);
  }
}

TEST(SurfacesTest, RowsUseTheirOwnFillsAndAThinnerRim) {
  const RowSurface rest{10, false};
  const RowSurface hovered{10, true};
  EXPECT_EQ(rest.look(environment(false, true, false)).fills,
            std::vector<QColor>{Style::color(PaletteColor::rowFill).light});
  EXPECT_EQ(hovered.look(environment(false, true, false)).fills,
            std::vector<QColor>{Style::color(PaletteColor::rowHoverFill).light});
  EXPECT_EQ(rest.look(environment(true, true, false)).stroke.color, Style::color(PaletteColor::rowBorder).dark);
  // Over the material a hovered row has a hover fill of its own, different from the flat one, and
  // it is the only fill.
  EXPECT_EQ(hovered.look(environment(true, false, false)).fills,
            std::vector<QColor>{Style::color(PaletteColor::rowMaterialHoverFill).dark});
  const SurfaceLook material = rest.look(environment(false, false, false));
  EXPECT_FALSE(material.stroke.color);
  EXPECT_EQ(material.stroke.width, 0.75);
  // Increased contrast also overrides the thinner rim of 0.75, so a row ends up with the same 1.5
  // as a card.
  EXPECT_EQ(rest.look(environment(false, false, true)).stroke.width, 1.5);
}

TEST(SurfacesTest, ReducedTransparencyMakesEverySurfaceFlat) {
  // Declared before the widgets that hold its address, so it is destroyed after them.
  ViewContext context;
  SurfaceView card(CardSurface{12, Style::color(PaletteColor::cardFill), std::nullopt, std::nullopt}, &context);
  Backdrop backdrop(Backdrop::Kind::panel, &context);
  card.setPalette(test::palette(test::Appearance::light));
  backdrop.setPalette(test::palette(test::Appearance::light));
  EXPECT_EQ(backdrop.fills().size(), 2u);
  EXPECT_FALSE(card.currentLook().stroke.color);

  context.setReduceTransparency(true);
  EXPECT_TRUE(context.surfacesAreFlat());
  // The two fills of the panel collapse into a single opaque one, so nothing behind it can show
  // through.
  EXPECT_EQ(backdrop.fills(), std::vector<QColor>{QColor(236, 236, 238)});
  EXPECT_EQ(card.currentLook().stroke.color, Style::color(PaletteColor::cardBorder).light);
}

TEST(SurfacesTest, TheStrokeLiesWhollyInsideTheShape) {
  QImage image(40, 20, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  SurfaceLook look;
  // The rectangle spans y 5 to 15, and a stroke of 1.5 kept inside covers 5 to 6.5, filling pixel
  // row 5 completely. Centred on the edge it would cover 4.25 to 5.75 and leave ink in row 4.
  look.stroke = {QColor(Qt::black), {}, 1.5};
  paintSurfaceStroke(painter, QRectF(5, 5, 30, 10), 0, look);
  painter.end();
  // Inside the edge, ink; one pixel outside it, none.
  EXPECT_GT(qAlpha(image.pixel(20, 5)), 200);
  EXPECT_EQ(qAlpha(image.pixel(20, 4)), 0);
  EXPECT_EQ(qAlpha(image.pixel(4, 10)), 0);
  EXPECT_EQ(qAlpha(image.pixel(35, 10)), 0);
}

MemoryUsageSnapshot::Group group(const QString& id, std::optional<std::uint64_t> footprint) {
  MemoryUsageSnapshot::Group group;
  group.app = AppIdentity{id, id};
  group.footprint = footprint;
  return group;
}

TEST(FootprintBarTest, FractionsScaleToTheLargestKnownFootprint) {
  constexpr std::uint64_t GB = 1ull << 30;
  MemoryUsageSnapshot snapshot;
  snapshot.groups = {group("big", 16 * GB), group("half", 8 * GB), group("byte", 1), group("none", std::nullopt)};
  // These fractions can be compared exactly because the sizes are powers of two: 8 GB over 16 GB
  // is 0.5 with no rounding. A single byte is 1 / 2^34, tiny but still above zero, so it does not
  // pass for an empty group.
  EXPECT_EQ(FootprintBar::fraction(snapshot.groups[0], snapshot), 1.0);
  EXPECT_EQ(FootprintBar::fraction(snapshot.groups[1], snapshot), 0.5);
  EXPECT_GT(*FootprintBar::fraction(snapshot.groups[2], snapshot), 0.0);
  EXPECT_EQ(FootprintBar::fraction(snapshot.groups[3], snapshot), std::nullopt);

  MemoryUsageSnapshot zeros;
  zeros.groups = {group("a", 0), group("b", 0), group("c", std::nullopt)};
  // With no footprint above zero there is nothing to divide by, so a known 0 gives no fraction
  // either.
  for (const auto& g : zeros.groups) EXPECT_EQ(FootprintBar::fraction(g, zeros), std::nullopt);
}

TEST(FootprintBarTest, TheFillIsAtLeastThreeAndNeverWiderThanTheTrack) {
  // The width is the fraction of the track, raised to 3 and then capped at the track. One byte of
  // 16 GB on a track of 200 is about 0.00000001 wide and becomes 3; on a track of 2 the minimum
  // itself is cut to 2.
  const std::vector<std::tuple<std::optional<double>, double, std::optional<double>>> cases{
      {std::nullopt, 200, std::nullopt},  // no figure: no bar at all
      {0.0, 200, std::nullopt},           // the track alone
      {1.0 / (16.0 * (1ull << 30)), 200, 3.0},
      {0.5, 200, 100.0},
      {1.0, 200, 200.0},
      {1.0, 2, 2.0},  // a track narrower than the minimum
  };
  for (const auto& [fraction, width, fill] : cases) EXPECT_EQ(FootprintBar::fillWidth(fraction, width), fill);
}

TEST(FootprintBarTest, ChangesGlideUnlessMotionIsReduced) {
  ViewContext context;
  FootprintBar bar(&context);
  bar.setFraction(0.2, false);
  EXPECT_EQ(bar.shownFraction(), 0.2);  // the first figure is drawn at once
  bar.setFraction(0.8, false);
  EXPECT_EQ(bar.shownFraction(), 0.2);  // gliding towards 0.8

  context.setReduceMotion(true);
  // The glide towards 0.8 has not finished when this figure arrives; with motion reduced, the new
  // one is shown at once.
  bar.setFraction(0.4, true);
  EXPECT_EQ(bar.shownFraction(), 0.4);
  EXPECT_TRUE(bar.partial());
  bar.setFraction(std::nullopt, false);
  EXPECT_EQ(bar.shownFraction(), std::nullopt);
}

TEST(FootprintBarTest, APartialFigureIsDrawnAtReducedOpacity) {
  ViewContext context;
  FootprintBar bar(&context);
  bar.setFixedWidth(100);
  bar.setPalette(test::palette(test::Appearance::light));
  const auto fillAlpha = [&bar](bool partial) {
    // Clearing the bar first makes the 0.5 a first figure, which is drawn at once. Motion is not
    // reduced here, so a change between two figures could be caught in the middle of its glide.
    bar.setFraction(std::nullopt, false);
    bar.setFraction(0.5, partial);
    QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren alone leaves the window background out, so the alpha read back belongs to the
    // bar.
    bar.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // Half of a width of 100 fills up to x 50, so x 25 lies well within the fill.
    return image.pixelColor(25, 2).alphaF();
  };
  // Two layers let through the product of what each lets through. If the track's alpha were 0.1,
  // the partial fill would give 1 - 0.45 * 0.9 = 0.595.
  const double trackAlpha = Style::color(PaletteColor::trackFill).light.alphaF();
  EXPECT_NEAR(fillAlpha(false), 1.0, 0.01);
  // The fill at 0.55 over the track.
  EXPECT_NEAR(fillAlpha(true), 1 - (1 - 0.55) * (1 - trackAlpha), 0.02);
}

TEST(SymbolsTest, UnknownNamesDrawTheFallbackGlyph) {
  EXPECT_TRUE(Symbols::contains(QStringLiteral("thermometer.high")));
  EXPECT_FALSE(Symbols::contains(QStringLiteral("no.such.symbol")));
  for (const QString& symbol : {QStringLiteral("thermometer.high"), QStringLiteral("no.such.symbol")}) {
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    Symbols::paint(painter, symbol, QRectF(2, 2, 20, 20), QColor(Qt::red));
    painter.end();
    int inked = 0;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x) {
        const QColor pixel = image.pixelColor(x, y);
        // Faint edge pixels are passed over: premultiplied storage rounds their colours too
        // coarsely to judge the tint.
        if (pixel.alpha() > 128) {
          ++inked;
          EXPECT_GT(pixel.red(), 200);  // tinted, never the drawing's own black
          EXPECT_LT(pixel.green(), 40);
        }
      }
    // The unknown name has to pass this as well, so a missing symbol shows as a glyph and not as
    // an empty space.
    EXPECT_GT(inked, 20) << symbol.toStdString();
  }
}

}  // namespace
}  // namespace tw
