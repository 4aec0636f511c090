#pragma once

#include <QObject>
#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

#include "sampling/MenuBarImage.h"
#include "sampling/MenuBarReading.h"

class QWidget;

namespace tw {

// What the status item shows: the monitor's picture with the readings and gauge setting it was drawn
// from, the title "Tidewatcher" while there is no picture, and the spoken label.
struct StatusItemLook {
  std::optional<MenuBarImage> image;
  std::vector<MenuBarReading> readings;
  AlertLevel thermalAlert = AlertLevel::none;
  bool showGauges = true;
  QString title;
  QString accessibilityLabel;

  friend bool operator==(const StatusItemLook&, const StatusItemLook&) = default;
};

// The program's one permanent piece of interface: the tray icon, or the small window that stands in
// for it where the desktop has no tray. A click on it toggles the panel; where the keyboard pressed it,
// the panel takes the keyboard and gives it back to the item when it closes.
class StatusItem : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Where the status button is on screen, when that is known; the panel hangs next to it and never
  // over it.
  virtual std::optional<QRectF> buttonGeometry() const = 0;
  virtual void setLook(const StatusItemLook& look) = 0;
  // On while the panel is shown, where the item can show it.
  virtual void setHighlighted(bool highlighted) = 0;
  // Whether the look's picture is what the item shows; an item that draws its own icon from the
  // readings spares the monitor drawing it at every change.
  virtual bool showsPicture() const = 0;
  // A window of its own, in the work area where the user left it, rather than an icon on the desktop's
  // bar: the panel may go beside it.
  virtual bool isWindow() const { return false; }
  // Whether `window` is one of the item's own (its window, its menu): the panel stays while it is used.
  virtual bool holds(const QWidget& /*window*/) const { return false; }
  // Takes the keyboard back from the panel that a key of the item opened; an item that never holds
  // the keyboard (a tray icon) has nothing to take.
  virtual void takeKeyboardBack() {}

 signals:
  // `byKeyboard`: a key pressed it (or a screen reader's action), not the pointer.
  void clicked(bool byKeyboard = false);
};

}  // namespace tw
