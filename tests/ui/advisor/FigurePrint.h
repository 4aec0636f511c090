#pragma once

#include <ostream>

#include "ui/advisor/Figures.h"

namespace tw {

// Failure messages show a figure as its two texts.
inline void PrintTo(const Figure& figure, std::ostream* os) {
  *os << '"' << figure.label.toStdString() << "\" = \"" << figure.value.toStdString() << '"';
}

}  // namespace tw
