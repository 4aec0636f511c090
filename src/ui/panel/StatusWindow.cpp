#include "ui/panel/StatusWindow.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include "platform/UserDefaults.h"
#include "ui/kit/AccessibleElement.h"
#include "ui/kit/WindowFit.h"
#include "ui/kit/WindowPlacement.h"
#include "ui/panel/MenuBarRenderer.h"
#include "ui/panel/PaintedIconEngine.h"
#include "ui/panel/PanelPlacement.h"

namespace tw {
namespace {

// The client area of `size` whose frame lies in the corner of the work area where a tray icon would
// be: by the edge the desktop's bar reserves, on the right.
QRect cornerPlace(const QScreen& screen, QSize size, const QMargins& frame) {
  const QRect available = screen.availableGeometry();
  const QRectF corner = PanelPlacement::unknownButton(QRectF(screen.geometry()), QRectF(available));
  const bool top = corner.top() <= QRectF(available).top();
  const int x = available.right() + 1 - frame.right() - size.width();
  const int y = top ? available.top() + frame.top() : available.bottom() + 1 - frame.bottom() - size.height();
  return QRect(QPoint(x, y), size);
}

}  // namespace

const QString StatusWindow::frameName = QStringLiteral("StandIn");

class StatusWindow::Window final : public QWidget {
 public:
  explicit Window(StatusWindow& owner) : owner_(owner) {}

  // Opens at `place` (its client area), else in the corner, with room for a typical frame; once the
  // window manager has framed it, it goes there with the frame it has, all of it in the work area.
  void placeAt(const std::optional<QRect>& place) {
    place_ = place.value_or(QRect());
    placing_ = true;
    if (const QScreen* screen = place ? QGuiApplication::screenAt(place->center()) : nullptr) {
      setGeometry(placed(*screen, WindowFit::kTypicalFrame));
    } else if (const QScreen* primary = QGuiApplication::primaryScreen()) {
      place_ = QRect();
      setGeometry(placed(*primary, WindowFit::kTypicalFrame));
    }
  }

 protected:
  void closeEvent(QCloseEvent* event) override { event->ignore(); }
  void changeEvent(QEvent* event) override {
    QWidget::changeEvent(event);
    // The picture's ink is the text colour: a new palette composes it again, without a new render.
    if (event->type() == QEvent::PaletteChange) owner_.applyLook();
  }
  bool event(QEvent* event) override {
    const bool handled = QWidget::event(event);
    const QEvent::Type type = event->type();
    if (placing_ && isVisible() &&
        (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Expose ||
         type == QEvent::WindowActivate)) {
      const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
      if (!frame.isNull()) {
        placing_ = false;
        if (const QScreen* shownOn = screen()) {
          const QRect wanted = placed(*shownOn, frame);
          if (wanted != geometry()) setGeometry(wanted);
        }
      }
    }
    return handled;
  }

 private:
  QRect placed(const QScreen& screen, const QMargins& frame) const {
    if (place_.isNull()) return cornerPlace(screen, sizeHint(), frame);
    return WindowPlacement::place(QRect(place_.topLeft(), sizeHint()), sizeHint(), sizeHint(),
                                  screen.availableGeometry(), frame)
        .frame;
  }

  StatusWindow& owner_;
  QRect place_;
  bool placing_ = false;
};

StatusWindow::StatusWindow(UserDefaults* frames, QObject* parent) : StatusItem(parent), frames_(frames) {
  auto* window = new Window(*this);
  window_ = window;
  window_->setWindowTitle(QStringLiteral("Tidewatcher"));
  // Its size is fixed: no maximize button takes room from its title.
  window_->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint);
  button_ = new QPushButton(window_);
  button_->setFlat(true);
  // Checked while the panel is shown: unlike the pressed look, a change of focus keeps it. Still the
  // button it is to a screen reader, pressed by Return as by Space.
  button_->setCheckable(true);
  makeOneAccessibleElement(*button_, QAccessible::Button);
  button_->installEventFilter(this);
  auto* layout = new QVBoxLayout(window_);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(button_);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // Wide enough for its title in a title bar's bold face with the bar's buttons beside it: a window
  // manager cuts a longer title in its middle.
  QFont bold = window_->font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  button_->setMinimumWidth(metrics.horizontalAdvance(window_->windowTitle()) + 7 * metrics.height());
  connect(button_, &QPushButton::clicked, this, [this] { emit clicked(!pointerPress_); });
  applyLook();
  window_->adjustSize();
  std::optional<QRect> saved;
  if (const std::optional<QByteArray> stored = frames_ ? frames_->dataValue(frameName) : std::nullopt;
      stored && window_->restoreGeometry(*stored))
    saved = window_->geometry();
  window->placeAt(saved);
  window_->show();
}

StatusWindow::~StatusWindow() {
  // Where the user left it, for the next start.
  if (frames_) frames_->setValue(frameName, window_->saveGeometry());
  delete window_;
}

std::optional<QRectF> StatusWindow::buttonGeometry() const { return QRectF(window_->frameGeometry()); }

void StatusWindow::setLook(const StatusItemLook& look) {
  if (look == look_) return;
  look_ = look;
  applyLook();
}

void StatusWindow::applyLook() {
  if (!button_) return;
  if (look_.image) {
    const QImage picture = MenuBarRenderer::composed(*look_.image, button_->palette().color(QPalette::WindowText));
    // Drawn on demand: a pixmap icon would leave each second's old picture in the pixmap cache.
    button_->setIcon(QIcon(new PaintedIconEngine([picture](QPainter& painter, const QRectF& rect) {
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawImage(rect, picture);
    })));
    button_->setIconSize(look_.image->size().toSize());
    button_->setText(QString());
  } else {
    button_->setIcon(QIcon());
    button_->setText(look_.title);
  }
  button_->setToolTip(look_.accessibilityLabel);
  // Named by its title until the first readings give it their words.
  button_->setAccessibleName(look_.accessibilityLabel.isEmpty() ? look_.title : look_.accessibilityLabel);
}

void StatusWindow::setHighlighted(bool highlighted) { button_->setChecked(highlighted); }

void StatusWindow::takeKeyboardBack() {
  window_->raise();
  window_->activateWindow();
  button_->setFocus(Qt::OtherFocusReason);
}

bool StatusWindow::eventFilter(QObject* watched, QEvent* event) {
  // The pointer's release clicks the button while it is handled; a key, or a screen reader's action,
  // clicks it otherwise.
  if (watched == button_ && event->type() == QEvent::MouseButtonRelease) {
    pointerPress_ = true;
    QMetaObject::invokeMethod(
        this, [this] { pointerPress_ = false; }, Qt::QueuedConnection);
  }
  return StatusItem::eventFilter(watched, event);
}

}  // namespace tw
