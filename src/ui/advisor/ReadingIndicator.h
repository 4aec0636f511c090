#pragma once

#include <QString>
#include <QWidget>

namespace tw {

// A read in progress: an indeterminate bar across the full width and its label centred under it.
QWidget* readingIndicator(const QString& label, QWidget* parent);

}  // namespace tw
