#pragma once

#include <QColor>
#include <QPalette>

#include "ui/kit/Style.h"

namespace tw {

// How a text or glyph is coloured: the palette's text at full, half or quarter strength, or one of the
// standard colours. Resolved when drawn, so a palette change recolours it.
struct TextTone {
  enum class Kind { primary, secondary, tertiary, named };

  Kind kind = Kind::primary;
  Style::NamedColor named = Style::NamedColor::gray;  // only for `named`

  friend bool operator==(const TextTone&, const TextTone&) = default;

  static constexpr TextTone primary() { return {Kind::primary, Style::NamedColor::gray}; }
  static constexpr TextTone secondary() { return {Kind::secondary, Style::NamedColor::gray}; }
  static constexpr TextTone tertiary() { return {Kind::tertiary, Style::NamedColor::gray}; }
  static constexpr TextTone of(Style::NamedColor color) { return {Kind::named, color}; }

  QColor resolve(const QPalette& palette) const;
};

}  // namespace tw
