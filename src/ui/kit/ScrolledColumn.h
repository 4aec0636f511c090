#pragma once

#include <QScrollArea>
#include <QWidget>

namespace tw {

// The content of a vertical scroll area whose parts wrap their text. Its least height is what it
// needs at the width it is given, which is what the scroll area asks for; a plain widget's would be
// the sum of its parts' least heights, each wrapped at its least width, far taller than the column:
// the area would then scroll a column that fits and leave an empty stretch below its end.
class ScrolledColumn final : public QWidget {
 public:
  explicit ScrolledColumn(QScrollArea& area);

  // Has the area size this content again (once laid out) whenever the column's parts grow or
  // shrink: a disclosure opened or closed, a new report. Without it a closed part keeps its height.
  void watch(QWidget& column);

  QSize minimumSizeHint() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refit();

  QScrollArea& area_;
  QWidget* column_ = nullptr;
  bool refitQueued_ = false;
};

}  // namespace tw
