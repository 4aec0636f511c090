/*
 * Wraps the build's TW_APP_ID macro, a string literal, in a QString.
 */
#include "platform/linux/DesktopId.h"

namespace tw {

QString ownDesktopId() { return QStringLiteral(TW_APP_ID); }

}  // namespace tw
