#pragma once

#include <QColor>
#include <QFont>
#include <QGradientStops>
#include <QPalette>
#include <QSize>
#include <QSizeF>

#include "sampling/AlertLevel.h"

class QPaintDevice;

// The program's one look: the palette of light and dark colours, the standard named colours,
// the text styles and the shared gradients. Every view takes its colours and fonts from here.
namespace tw::Style {

// A colour with a light and a dark variant, resolved against the appearance it is drawn in.
struct AdaptiveColor {
  QColor light;
  QColor dark;

  QColor resolve(bool darkAppearance) const { return darkAppearance ? dark : light; }

  friend bool operator==(const AdaptiveColor&, const AdaptiveColor&) = default;
};

// Components 0–255 and an alpha fraction for each variant.
AdaptiveColor adaptive(QColor light, QColor dark);

// Qt has no colour-scheme setting here: a palette whose window colour is darker than middle grey
// is a dark appearance.
bool isDarkAppearance(const QPalette& palette);

enum class PaletteColor {
  cardFill,
  cardBorder,
  contrastBorder,
  rowFill,
  rowBorder,
  rowHoverFill,
  tileFill,
  trackFill,
  accent,
  accentFill,
  rowMaterialFill,
  rowMaterialHoverFill,
  rimHighlight,
  rimMiddle,
  rimShade,
  backdropTint,
};
inline constexpr int paletteColorCount = 16;

// Made once on first use and shared.
const AdaptiveColor& color(PaletteColor name);

// Leading to trailing, blue to green.
QGradientStops footprintGradient(bool darkAppearance);
// Top-leading to bottom-trailing: rimHighlight, rimMiddle, rimShade, evenly spaced.
QGradientStops rimGradient(bool darkAppearance);

// Our own values of the standard colours; alerts use green, orange and red.
enum class NamedColor { green, orange, red, yellow, gray, blue, teal, indigo, purple, pink, brown, cyan };
const AdaptiveColor& color(NamedColor name);
// `none` green, `warning` orange, `critical` red.
NamedColor alertColorName(AlertLevel level);
const AdaptiveColor& alertColor(AlertLevel level);

// The text colour and its weaker steps.
QColor primaryText(const QPalette& palette);
QColor secondaryText(const QPalette& palette);   // at 0.5
QColor tertiaryText(const QPalette& palette);    // at 0.25
QColor quaternaryText(const QPalette& palette);  // at 0.1
// Focus rings and selections.
QColor accentOfFocus(const QPalette& palette);

// The desktop's font size (the application font, as the platform theme sets it) over the size
// every length here is given for: Qt's own default of 9 pt, where the factor is 1. Text styles and
// every length that holds text grow by it, so text and the desktop's controls stay at one scale.
double textScale();
// A length that holds text, given at the default size, at the desktop's font size.
double scaled(double length);
int scaled(int length);
QSize scaled(QSize size);
QSizeF scaled(QSizeF size);

// The named text styles, in logical pixels at the default size.
enum class TextStyle { largeTitle, title, title2, title3, headline, body, callout, subheadline, caption, caption2 };
double pointSize(TextStyle style);

// One point is one logical pixel: the size is scaled by the device's logical DPI, so a fractional
// size such as 7.5 stays fractional. DejaVu Sans, whose digits are all equally wide. `systemFont`
// and `font` follow the desktop's font size; `pictureFont` is for pictures of a fixed size (the tray
// icon, the report image), which do not.
QFont systemFont(double logicalPixels, QFont::Weight weight, const QPaintDevice& device);
QFont font(TextStyle style, const QPaintDevice& device);
QFont pictureFont(double logicalPixels, QFont::Weight weight, const QPaintDevice& device);

}  // namespace tw::Style
