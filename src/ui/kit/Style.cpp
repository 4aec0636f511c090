/*
 * Holds the colour tables and turns text styles into fonts. A colour is looked up by its enum
 * value in a table built on first use, then resolved to its light or dark variant by the caller,
 * usually from isDarkAppearance. Lengths and fonts go through textScale, which reads the
 * application font at each call, so a changed font counts from the next call on. pictureFont stays
 * outside that scaling.
 */
#include "ui/kit/Style.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <array>
#include <cmath>
#include <utility>

namespace tw::Style {
namespace {

// Qt's application font without a platform theme, and qt6ct's until a font is chosen.
constexpr double kDefaultPoints = 9;

// Float components keep small alphas finer than 8 bits would: 0.035 of 255 is 8.9, which would
// have to round to 9.
QColor rgba(int r, int g, int b, double alpha) {
  return QColor::fromRgbF(r / 255.0f, g / 255.0f, b / 255.0f, float(alpha));
}

// The rows stand in the order of PaletteColor, whose value is the index. A name added or moved
// there needs the same change here and in paletteColorCount. A missing row still compiles: the
// array's last entries would then be invalid colours, and the names after the gap would show their
// neighbours' colours.
const std::array<AdaptiveColor, paletteColorCount>& palette() {
  static const std::array<AdaptiveColor, paletteColorCount> colors{
      adaptive(rgba(233, 241, 250, 0.62), rgba(22, 53, 90, 0.36)),      // cardFill
      adaptive(rgba(31, 91, 153, 0.13), rgba(47, 82, 119, 0.62)),       // cardBorder
      adaptive(rgba(31, 91, 153, 0.45), rgba(155, 203, 243, 0.55)),     // contrastBorder
      adaptive(rgba(15, 76, 138, 0.035), rgba(155, 203, 243, 0.05)),    // rowFill
      adaptive(rgba(15, 76, 138, 0.08), rgba(155, 203, 243, 0.10)),     // rowBorder
      adaptive(rgba(15, 76, 138, 0.08), rgba(155, 203, 243, 0.10)),     // rowHoverFill
      adaptive(rgba(15, 76, 138, 0.09), rgba(6, 18, 34, 0.45)),         // tileFill
      adaptive(rgba(15, 76, 138, 0.09), rgba(155, 203, 243, 0.12)),     // trackFill
      adaptive(rgba(45, 106, 168, 1.0), rgba(155, 203, 243, 1.0)),      // accent
      adaptive(rgba(31, 91, 153, 0.16), rgba(155, 203, 243, 0.20)),     // accentFill
      adaptive(rgba(255, 255, 255, 0.34), rgba(255, 255, 255, 0.055)),  // rowMaterialFill
      adaptive(rgba(255, 255, 255, 0.5), rgba(255, 255, 255, 0.095)),   // rowMaterialHoverFill
      adaptive(rgba(255, 255, 255, 0.85), rgba(255, 255, 255, 0.16)),   // rimHighlight
      adaptive(rgba(255, 255, 255, 0.22), rgba(255, 255, 255, 0.04)),   // rimMiddle
      adaptive(rgba(15, 44, 74, 0.10), rgba(15, 44, 74, 0.22)),         // rimShade
      adaptive(rgba(255, 255, 255, 0.42), rgba(14, 17, 23, 0.55)),      // backdropTint
  };
  return colors;
}

// Indexed by NamedColor in the same way, so the order has to match that enum, and the 12 has to
// grow with it.
const std::array<AdaptiveColor, 12>& namedColors() {
  static const std::array<AdaptiveColor, 12> colors{
      adaptive(rgba(46, 158, 79, 1), rgba(60, 200, 100, 1)),     // green
      adaptive(rgba(232, 131, 12, 1), rgba(245, 160, 48, 1)),    // orange
      adaptive(rgba(217, 58, 48, 1), rgba(240, 85, 74, 1)),      // red
      adaptive(rgba(214, 174, 0, 1), rgba(242, 204, 48, 1)),     // yellow
      adaptive(rgba(138, 138, 144, 1), rgba(152, 152, 158, 1)),  // gray
      adaptive(rgba(31, 111, 214, 1), rgba(61, 143, 240, 1)),    // blue
      adaptive(rgba(42, 155, 168, 1), rgba(76, 192, 204, 1)),    // teal
      adaptive(rgba(80, 80, 200, 1), rgba(114, 114, 230, 1)),    // indigo
      adaptive(rgba(157, 76, 200, 1), rgba(189, 111, 230, 1)),   // purple
      adaptive(rgba(224, 64, 122, 1), rgba(242, 96, 143, 1)),    // pink
      adaptive(rgba(152, 114, 76, 1), rgba(176, 140, 102, 1)),   // brown
      adaptive(rgba(42, 168, 216, 1), rgba(90, 200, 238, 1)),    // cyan
  };
  return colors;
}

// Multiplies the alpha the colour already has: a text colour at 0.8 comes out at 0.4 for a factor
// of 0.5.
QColor withAlpha(QColor color, double alpha) {
  color.setAlphaF(float(color.alphaF() * alpha));
  return color;
}

}  // namespace

AdaptiveColor adaptive(QColor light, QColor dark) { return {std::move(light), std::move(dark)}; }

// Lightness is the mean of the largest and smallest component: a window of (40, 40, 40) gives
// about 0.16 and is dark, (240, 240, 240) gives about 0.94 and is light.
bool isDarkAppearance(const QPalette& palette) { return palette.color(QPalette::Window).lightnessF() < 0.5; }

const AdaptiveColor& color(PaletteColor name) { return palette()[static_cast<std::size_t>(name)]; }

QGradientStops footprintGradient(bool darkAppearance) {
  static const AdaptiveColor blue = adaptive(rgba(43, 120, 201, 1), rgba(60, 143, 217, 1));
  static const AdaptiveColor green = adaptive(rgba(46, 158, 91, 1), rgba(95, 211, 138, 1));
  return {{0.0, blue.resolve(darkAppearance)}, {1.0, green.resolve(darkAppearance)}};
}

QGradientStops rimGradient(bool darkAppearance) {
  return {{0.0, color(PaletteColor::rimHighlight).resolve(darkAppearance)},
          {0.5, color(PaletteColor::rimMiddle).resolve(darkAppearance)},
          {1.0, color(PaletteColor::rimShade).resolve(darkAppearance)}};
}

const AdaptiveColor& color(NamedColor name) { return namedColors()[static_cast<std::size_t>(name)]; }

NamedColor alertColorName(AlertLevel level) {
  switch (level) {
    case AlertLevel::none: return NamedColor::green;
    case AlertLevel::warning: return NamedColor::orange;
    case AlertLevel::critical: return NamedColor::red;
  }
  // Reached only by a value outside the three levels, which then shows as green.
  return NamedColor::green;
}

const AdaptiveColor& alertColor(AlertLevel level) { return color(alertColorName(level)); }

QColor primaryText(const QPalette& palette) { return palette.color(QPalette::WindowText); }
QColor secondaryText(const QPalette& palette) { return withAlpha(primaryText(palette), 0.5); }
QColor tertiaryText(const QPalette& palette) { return withAlpha(primaryText(palette), 0.25); }
QColor quaternaryText(const QPalette& palette) { return withAlpha(primaryText(palette), 0.1); }
QColor accentOfFocus(const QPalette& palette) { return palette.color(QPalette::Highlight); }

double pointSize(TextStyle style) {
  switch (style) {
    case TextStyle::largeTitle: return 26;
    case TextStyle::title: return 22;
    case TextStyle::title2: return 17;
    case TextStyle::title3: return 15;
    // The same size as body; font() sets the headline apart by its weight.
    case TextStyle::headline: return 13;
    case TextStyle::body: return 13;
    case TextStyle::callout: return 12;
    case TextStyle::subheadline: return 11;
    case TextStyle::caption: return 10;
    case TextStyle::caption2: return 10;
  }
  return 13;
}

// The factor is the font's size in points over 9: a 12 pt font gives 1.33. A font set to 16 pixels
// counts as 16 * 72 / 96 = 12 pt and gives the same factor.
double textScale() {
  const QFont desktop = QGuiApplication::font();
  double points = desktop.pointSizeF();
  // A font set in pixels has no point size; Qt's logical inch is 96 pixels.
  if (points <= 0 && desktop.pixelSize() > 0) points = desktop.pixelSize() * 72.0 / 96.0;
  // With no usable size the lengths stay as given; a factor of zero or less would make them vanish
  // or turn negative.
  if (points <= 0) return 1;
  return points / kDefaultPoints;
}

double scaled(double length) { return length * textScale(); }
// Each length is rounded by itself, so scaled parts need not add up to the scaled whole: at 11 pt
// the factor is 1.22, where 2 becomes 2 but 4 becomes 5. Scale a sum once when it has to match.
int scaled(int length) { return int(std::lround(length * textScale())); }
QSize scaled(QSize size) { return {scaled(size.width()), scaled(size.height())}; }
QSizeF scaled(QSizeF size) { return size * textScale(); }

QFont pictureFont(double logicalPixels, QFont::Weight weight, const QPaintDevice& device) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setWeight(weight);
  // A point is 1/72 inch, so the device's DPI turns pixels into points: 13 pixels at 96 DPI are
  // 9.75 pt, which that device draws 13 pixels high again.
  font.setPointSizeF(logicalPixels * 72.0 / device.logicalDpiY());
  return font;
}

// The desktop's scale is applied here, so pass the unscaled length: one already put through
// scaled() would grow twice.
QFont systemFont(double logicalPixels, QFont::Weight weight, const QPaintDevice& device) {
  return pictureFont(scaled(logicalPixels), weight, device);
}

QFont font(TextStyle style, const QPaintDevice& device) {
  const QFont::Weight weight = style == TextStyle::headline ? QFont::DemiBold : QFont::Normal;
  return systemFont(pointSize(style), weight, device);
}

}  // namespace tw::Style
