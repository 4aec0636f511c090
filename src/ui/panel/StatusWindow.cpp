#include "ui/panel/StatusWindow.h"

#include <QCloseEvent>
#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/kit/AccessibleElement.h"
#include "ui/panel/MenuBarRenderer.h"
#include "ui/panel/PaintedIconEngine.h"

namespace tw {

class StatusWindow::Window final : public QWidget {
 public:
  explicit Window(StatusWindow& owner) : owner_(owner) {}

 protected:
  void closeEvent(QCloseEvent* event) override { event->ignore(); }
  void changeEvent(QEvent* event) override {
    QWidget::changeEvent(event);
    // The picture's ink is the text colour: a new palette composes it again, without a new render.
    if (event->type() == QEvent::PaletteChange) owner_.applyLook();
  }

 private:
  StatusWindow& owner_;
};

StatusWindow::StatusWindow(QObject* parent) : StatusItem(parent) {
  auto* window = new Window(*this);
  window_ = window;
  window_->setWindowTitle(QStringLiteral("Tidewatcher"));
  button_ = new QPushButton(window_);
  button_->setFlat(true);
  // Checked while the panel is shown: unlike the pressed look, a change of focus keeps it. Still the
  // button it is to a screen reader, pressed by Return as by Space.
  button_->setCheckable(true);
  makeOneAccessibleElement(*button_, QAccessible::Button);
  auto* layout = new QVBoxLayout(window_);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(button_);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  connect(button_, &QPushButton::clicked, this, &StatusItem::clicked);
  applyLook();
  window_->show();
}

StatusWindow::~StatusWindow() { delete window_; }

std::optional<QRectF> StatusWindow::buttonGeometry() const {
  return QRectF(QRect(button_->mapToGlobal(QPoint(0, 0)), button_->size()));
}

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

}  // namespace tw
