#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace tw {

// The machine a report names: the chip and the installed memory, either of which may be unknown.
struct ReportHardware {
  std::optional<QString> chip;
  std::optional<std::uint64_t> memoryBytes;

  // "Chip · 32 GB", either part alone, or none when neither is known.
  std::optional<QString> summary() const;

  friend bool operator==(const ReportHardware&, const ReportHardware&) = default;
};

}  // namespace tw
