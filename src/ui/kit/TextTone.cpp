#include "ui/kit/TextTone.h"

namespace tw {

QColor TextTone::resolve(const QPalette& palette) const {
  switch (kind) {
    case Kind::primary: return QuilloraStyle::primaryText(palette);
    case Kind::secondary: return QuilloraStyle::secondaryText(palette);
    case Kind::named: return QuilloraStyle::color(named).resolve(QuilloraStyle::isDarkAppearance(palette));
  }
  return QuilloraStyle::primaryText(palette);
}

}  // namespace tw
