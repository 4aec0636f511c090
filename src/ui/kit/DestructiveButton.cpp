#include "ui/kit/DestructiveButton.h"

#include <QAbstractButton>
#include <QEvent>

#include "ui/kit/Style.h"

namespace tw {
namespace {

// An equal palette is not set again, so the change this makes ends here.
void tint(QAbstractButton& button) {
  QPalette palette = button.palette();
  palette.setColor(QPalette::ButtonText,
                   Style::color(Style::NamedColor::red).resolve(Style::isDarkAppearance(palette)));
  button.setPalette(palette);
}

// A window turned dark or light (the desktop's palette, or the window's own) turns the red with it.
class PaletteWatcher final : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::PaletteChange) tint(static_cast<QAbstractButton&>(*watched));
    return false;
  }
};

}  // namespace

void markDestructive(QAbstractButton& button) {
  static PaletteWatcher watcher;
  tint(button);
  button.installEventFilter(&watcher);
}

}  // namespace tw
