#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "processes/ForeignText.h"

namespace tw {

// The machine a report names: the chip and the installed memory, either of which may be unknown.
struct ReportHardware {
  std::optional<QString> chip;
  std::optional<std::uint64_t> memoryBytes;

  // "Chip · 32 GB", either part alone, or none when neither is known. The chip's name is read from
  // the machine, so it goes through `shownName`: plain text by default, escaped for Markdown.
  std::optional<QString> summary(QString (*shownName)(const QString&) = ForeignText::plain) const;

  friend bool operator==(const ReportHardware&, const ReportHardware&) = default;
};

}  // namespace tw
