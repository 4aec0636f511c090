#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tw {

// The app-category token that stands for a desktop entry's Categories list, or none when no
// category of the list has one. Recognition reads these tokens; the table is in the .cpp file.
std::optional<QString> declaredCategoryOfDesktopCategories(const QStringList& categories);

}  // namespace tw
