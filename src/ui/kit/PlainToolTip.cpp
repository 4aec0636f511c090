/*
 * Escapes the text into a paragraph that keeps line breaks and spaces.
 */
#include "ui/kit/PlainToolTip.h"

namespace tw {

QString plainToolTip(const QString& text) {
  return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

}  // namespace tw
