#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "ui/kit/Style.h"

class QVBoxLayout;
class QWidget;

namespace tw {

class MoreDetails;
class TextView;
class ViewContext;

// One row of a section's figure grid, built as text first so a section's figures can be read
// without drawing them.
struct Figure {
  QString label;
  QString value;

  friend bool operator==(const Figure&, const Figure&) = default;
};
using Figures = std::vector<Figure>;

// The figures as one grid entry of the column; nothing for no figures.
void addFigures(QVBoxLayout& column, const Figures& figures, QWidget* parent,
                Style::TextStyle style = Style::TextStyle::body);
// A section's note: caption, secondary, wrapping at its full height.
TextView* makeNote(const QString& text, QWidget* parent);
// Further figures and their note behind a collapsed MoreDetails.
MoreDetails* makeMoreDetails(const QString& title, const Figures& figures, const QString& note,
                            const ViewContext* context, QWidget* parent);

// An average byte count, its fraction dropped; "–" when a damaged sum makes it negative, not
// finite or too large for a byte count.
QString averageBytesText(double weightedSum, double seconds);
// Byte counts that cannot wrap.
std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b);

}  // namespace tw
