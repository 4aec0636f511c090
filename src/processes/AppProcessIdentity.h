#pragma once

#include <compare>
#include <cstdint>
#include <optional>

#include "platform/ProcessSource.h"

namespace tw {

// One process instance: its pid and when it started, in microseconds since 1970. A pid the system
// hands to a new process gives a new identity.
struct AppProcessIdentity {
  std::int32_t pid = 0;
  std::uint64_t start = 0;

  friend auto operator<=>(const AppProcessIdentity&, const AppProcessIdentity&) = default;
};

// None when the start could not be read or is not after 1970.
inline std::optional<AppProcessIdentity> processIdentity(std::int32_t pid, std::optional<std::uint64_t> start) {
  if (!start || *start < 1'000'000) return std::nullopt;
  return AppProcessIdentity{pid, *start};
}

// The process that has this pid now.
inline std::optional<AppProcessIdentity> currentProcessIdentity(ProcessSource& source, std::int32_t pid) {
  return processIdentity(pid, source.startTime(pid));
}

}  // namespace tw
