#pragma once

#include <QString>
#include <QWidget>

namespace tw {

// A read in progress: an indeterminate bar across the full width and its label centred under it.
QWidget* readingIndicator(const QString& label, QWidget* parent);

// Figures that are another period's while the chosen one's are read: `view` is drawn faded, in place, until
// they come.
void fadeWhileReading(QWidget& view, bool reading);

}  // namespace tw
