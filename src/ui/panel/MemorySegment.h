#pragma once

#include <QLocale>
#include <QString>
#include <array>
#include <cstdint>

#include "sampling/MemoryStats.h"
#include "ui/kit/Style.h"

namespace tw {

// The kinds of memory the panel and the memory window draw, in the order of the bar from left to
// right and of the legend's cells. Free memory has no segment: it is the bar's uncovered rest.
enum class MemorySegment { app, wired, compressed, other, cachedFiles };

inline constexpr std::array<MemorySegment, 5> allMemorySegments{MemorySegment::app, MemorySegment::wired,
                                                                MemorySegment::compressed, MemorySegment::other,
                                                                MemorySegment::cachedFiles};

QString title(MemorySegment segment);
// Shades of green for what counts as used, gray for cached files.
Style::AdaptiveColor color(MemorySegment segment);
// `other` is purgeable plus reserved.
std::uint64_t bytes(MemorySegment segment, const MemoryBreakdown& breakdown);
// What the segment is; `other` names its two figures, written in `locale`.
QString help(MemorySegment segment, const MemoryBreakdown& breakdown, const QLocale& locale = QLocale());

}  // namespace tw
