/*
 * Maps each memory segment to what the legend shows for it: title, colour, size in bytes and help
 * text. The functions hold no state and work from the segment and, where figures matter, the
 * breakdown passed in. The help for `other` is borrowed from MemoryLegend, which in turn calls
 * these functions for its cells.
 */
#include "ui/panel/MemorySegment.h"

#include "ui/panel/MemoryLegend.h"

namespace tw {
namespace {

Style::AdaptiveColor faded(Style::NamedColor name, double opacity) {
  Style::AdaptiveColor color = Style::color(name);
  // Scales the colour's own alpha instead of replacing it: an opaque colour at 0.65 ends up at
  // 0.65, one already at 0.8 ends up at 0.52.
  color.light.setAlphaF(float(color.light.alphaF() * opacity));
  color.dark.setAlphaF(float(color.dark.alphaF() * opacity));
  return color;
}

}  // namespace

QString title(MemorySegment segment) {
  switch (segment) {
    case MemorySegment::app: return QStringLiteral("App");
    case MemorySegment::wired: return QStringLiteral("Wired");
    case MemorySegment::compressed: return QStringLiteral("Compressed");
    case MemorySegment::other: return QStringLiteral("Other");
    case MemorySegment::cachedFiles: return QStringLiteral("Cached");
  }
  // Reached only by a value outside the enumerators, since each case above returns.
  return {};
}

Style::AdaptiveColor color(MemorySegment segment) {
  using Style::NamedColor;
  switch (segment) {
    case MemorySegment::app: return Style::color(NamedColor::green);
    // The kinds counted as used share one green that gets fainter from app to other; cached files
    // are gray because they are not counted as used.
    case MemorySegment::wired: return faded(NamedColor::green, 0.65);
    case MemorySegment::compressed: return faded(NamedColor::green, 0.4);
    case MemorySegment::other: return faded(NamedColor::green, 0.22);
    case MemorySegment::cachedFiles: return faded(NamedColor::gray, 0.35);
  }
  return Style::color(NamedColor::green);
}

std::uint64_t bytes(MemorySegment segment, const MemoryBreakdown& breakdown) {
  switch (segment) {
    case MemorySegment::app: return breakdown.app;
    case MemorySegment::wired: return breakdown.wired;
    case MemorySegment::compressed: return breakdown.compressed;
    // The sum of the two figures that the help spells out, so 0.8 GB purgeable and 0.5 GB reserved
    // show as 1.3 GB.
    case MemorySegment::other: return breakdown.purgeable + breakdown.reserved;
    case MemorySegment::cachedFiles: return breakdown.cachedFiles;
  }
  return 0;
}

QString help(MemorySegment segment, const MemoryBreakdown& breakdown, const QLocale& locale) {
  switch (segment) {
    case MemorySegment::app:
      return QStringLiteral(
          "Memory apps and processes are using, as System Monitor counts it. It includes memory apps have freed "
          "that the system hasn't taken back yet.");
    case MemorySegment::wired: return QStringLiteral("Kept in RAM by the system; can't be compressed or moved.");
    case MemorySegment::compressed:
      return QStringLiteral("App memory the system compressed to make room. Still in use, just smaller.");
    // The one text here that depends on the breakdown and the locale, so callers must ask again
    // with each reading.
    case MemorySegment::other: return MemoryLegend::otherCaption(breakdown, locale);
    case MemorySegment::cachedFiles:
      return QStringLiteral("Recently used files. Not counted as used; the system reclaims it when needed.");
  }
  return {};
}

}  // namespace tw
