#pragma once

#include <QString>
#include <optional>

namespace tw {

// The line under a section's title that says how much of the recorded time its figures rest on.
// None when there is nothing recorded or the figure covers the recorded time to within a second.

// For a measure with a state in every recorded second (memory pressure, thermal state); time with
// an unknown state is always named.
std::optional<QString> stateCoverageLine(const QString& label, double known, double unknown, double recorded);
// For a measure read from counters or samplers that may be missing (swap counters, CPU, GPU).
std::optional<QString> readingCoverageLine(const QString& label, double covered, double recorded);

}  // namespace tw
