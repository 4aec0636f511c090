/*
 * Offers a copy and a share button side by side. The icons are pixmaps painted in a fixed colour
 * and can't follow the palette, so refresh() paints them anew after a palette change; it also sets
 * the copy button's wording. A click only runs the callback given for it: "Copied" appears when
 * the owner calls setCopied(), and stays until the owner takes it back.
 */
#include "ui/advisor/ReportActionButtons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include "ui/kit/Style.h"
#include "ui/kit/Symbols.h"

namespace tw {
namespace {

constexpr int kIconSize = 16;

QIcon symbolIcon(const QString &name, const QColor &color, qreal ratio) {
  // Sized in device pixels but painted in logical ones: at a ratio of 2 the pixmap is 32 by 32,
  // while the symbol is still drawn in a 16 by 16 space.
  QPixmap pixmap(QSize(kIconSize, kIconSize) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // Leaves a margin of 1 on each side, so the symbol gets 14 by 14.
  Symbols::paint(painter, name, QRectF(1, 1, kIconSize - 2, kIconSize - 2), color);
  return QIcon(pixmap);
}

QToolButton *makeButton(QWidget *parent) {
  auto *button = new QToolButton(parent);
  button->setAutoRaise(false);
  button->setIconSize(QSize(kIconSize, kIconSize));
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // A click gives it the keyboard, as a push button's does: else the click would give it to the page's
  // nameless scroll area, which a screen reader then hears on the way to what the button opens.
  button->setFocusPolicy(Qt::StrongFocus);
  return button;
}

}  // namespace

ReportActionButtons::ReportActionButtons(std::function<void()> onCopy, std::function<void()> onShare, QWidget *parent)
    : QWidget(parent), copy_(makeButton(this)), share_(makeButton(this)) {
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  row->addWidget(copy_);
  row->addWidget(share_);
  // Fixed in both directions, the size hint is the size, which is why setCompact() has to announce
  // a new one.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  copy_->setToolTip(QStringLiteral("Copy this report as text, to paste anywhere. Nothing is uploaded."));
  share_->setText(QStringLiteral("Share Report\u2026"));
  share_->setAccessibleName(QStringLiteral("Share Report"));
  share_->setToolTip(
      QStringLiteral("Preview this report as an image and copy it, to paste "
                     "anywhere. App names stay out unless you include them."));
  if (onCopy) connect(copy_, &QToolButton::clicked, this, std::move(onCopy));
  if (onShare) connect(share_, &QToolButton::clicked, this, std::move(onShare));
  // Comes last because the copy button has no text and neither button an icon until then.
  refresh();
}

void ReportActionButtons::setCompact(bool compact) {
  const Qt::ToolButtonStyle style = compact ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon;
  copy_->setToolButtonStyle(style);
  share_->setToolButtonStyle(style);
  // The buttons' hints change with their style; the row takes the new sizes.
  copy_->adjustSize();
  share_->adjustSize();
  adjustSize();
  updateGeometry();
}

void ReportActionButtons::setCopied(bool copied) {
  // An unchanged state returns early, which spares painting both icons again.
  if (copied_ == copied) return;
  copied_ = copied;
  refresh();
}

void ReportActionButtons::setShareable(bool shareable) {
  copy_->setEnabled(shareable);
  share_->setEnabled(shareable);
}

void ReportActionButtons::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  // The constructor's refresh() took its colour from the palette of that moment, so a switch
  // between light and dark needs another.
  if (event->type() == QEvent::PaletteChange) refresh();
}

void ReportActionButtons::refresh() {
  const QString title = copied_ ? QStringLiteral("Copied") : QStringLiteral("Copy Report");
  copy_->setText(title);
  // Follows the visible text, so the change to "Copied" also reaches a screen reader when the
  // compact style hides the text.
  copy_->setAccessibleName(title);
  const QColor color = Style::primaryText(palette());
  const qreal ratio = devicePixelRatioF();
  copy_->setIcon(symbolIcon(copied_ ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"), color, ratio));
  share_->setIcon(symbolIcon(QStringLiteral("square.and.arrow.up"), color, ratio));
}

}  // namespace tw
