/*
 * Turns a tone into a colour for the given palette; a named colour also depends on whether that
 * palette is dark.
 */
#include "ui/kit/TextTone.h"

namespace tw {

QColor TextTone::resolve(const QPalette& palette) const {
  switch (kind) {
    case Kind::primary: return Style::primaryText(palette);
    case Kind::secondary: return Style::secondaryText(palette);
    case Kind::tertiary: return Style::tertiaryText(palette);
    case Kind::named: return Style::color(named).resolve(Style::isDarkAppearance(palette));
  }
  return Style::primaryText(palette);
}

}  // namespace tw
