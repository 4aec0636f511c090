#pragma once

#include <QString>

namespace tw {

// A tooltip that shows `text` literally. Qt takes a tooltip that looks like HTML as rich text and
// loads the images it names; names from other programs must never get that far.
QString plainToolTip(const QString& text);

}  // namespace tw
