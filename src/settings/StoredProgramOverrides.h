#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <cstddef>

#include "processes/ProgramOverride.h"

namespace tw {

// The most overrides the store holds, entries this version cannot read included.
inline constexpr std::size_t maxProgramOverrides = 200;

// The stored JSON object of overrides by program id. An entry this version cannot read (a kind of
// work added later, a hand edit) is kept verbatim in `unreadable` and written back as it was, so
// that one such entry neither empties the map nor is lost at the next save.
struct StoredProgramOverrides {
  ProgramOverrideMap overrides;
  QJsonObject unreadable;

  // Data that is no JSON object gives nothing at all. Entries without a program id or without any
  // choice are dropped; readable entries are kept first, up to the cap, then unreadable ones while
  // room is left. Kept entries come back normalised.
  static StoredProgramOverrides decode(const QByteArray& data);
  // Compact JSON, readable and unreadable entries in one object.
  QByteArray encode() const;
};

}  // namespace tw
