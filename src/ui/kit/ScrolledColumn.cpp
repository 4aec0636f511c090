#include "ui/kit/ScrolledColumn.h"

namespace tw {

QSize ScrolledColumn::minimumSizeHint() const { return QSize(QWidget::minimumSizeHint().width(), 0); }

}  // namespace tw
