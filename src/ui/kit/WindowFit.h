#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

namespace tw {

// Keeps a top-level window's frame (the title bar and borders its window manager adds) inside the
// available area of its screen. Before the window is mapped its frame is not known: the window is
// placed with room for a typical frame, and moved and shrunk once the window manager reports the
// real one, so its title bar and close button never lie off the screen.
class WindowFit final : public QObject {
  Q_OBJECT

 public:
  // What a frame of the common window managers takes at most.
  static constexpr QMargins kTypicalFrame{6, 36, 6, 8};

  // Places `window` at `wanted` (its client area, say a saved frame), else centred over `over` (the
  // window it belongs to), else centred in the screen's available area, at `ideal` size shrunk to
  // that area; its minimum size is the content's, shrunk to the area too.
  static void place(QWidget& window, QSize ideal, std::optional<QRect> wanted = std::nullopt,
                    const QWidget* over = nullptr);

  // The client rectangle of `size` centred over `rect`.
  static QRect centredOver(const QRect& rect, QSize size);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  WindowFit(QWidget& window, QSize ideal, QMargins assumed);
  static void apply(QWidget& window, QSize ideal, std::optional<QRect> wanted, QMargins frame);

  QWidget& window_;
  QSize ideal_;
  QMargins assumed_;
};

}  // namespace tw
