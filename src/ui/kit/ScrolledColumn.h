#pragma once

#include <QWidget>

namespace tw {

// The content of a vertical scroll area whose parts wrap their text. Its least height is what it
// needs at the width it is given, which is what the scroll area asks for; a plain widget's would be
// the sum of its parts' least heights, each wrapped at its least width, far taller than the column:
// the area would then scroll a column that fits and leave an empty stretch below its end.
class ScrolledColumn final : public QWidget {
 public:
  using QWidget::QWidget;

  QSize minimumSizeHint() const override;
};

}  // namespace tw
