#pragma once

#include <QString>

namespace tw {

// The desktop id the program is installed under: its desktop entry, icon and AppStream metainfo are
// named after it. The build sets it, so the installed files and the program always agree.
QString ownDesktopId();

}  // namespace tw
