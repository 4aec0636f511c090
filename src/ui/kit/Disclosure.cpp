/*
 * Shows or hides a widget under a clickable header. Clicks, keys and setExpanded() all change the
 * button's checked state, the one record of open or closed. Its toggled signal runs apply(), which
 * turns the arrow, shows or hides the content, notifies assistive technology and emits
 * expandedChanged. Scrolling into view hangs on clicked instead, so opening from code does not
 * scroll.
 */
#include "ui/kit/Disclosure.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

#include "ui/kit/FocusRing.h"
#include "ui/kit/KeepInView.h"
#include "ui/kit/Style.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/ViewContext.h"

namespace tw {
namespace {

// The arrow's box, beside the title and as large as its letters.
double arrowBox() { return Style::scaled(10.0); }
constexpr double kArrowSpacing = 5;
constexpr double kSymbolSpacing = 5;
constexpr int kTurnMilliseconds = 180;
const QString kArrow = QStringLiteral("chevron.down");

// Spoken as a button with its title that can be expanded, and whether it is.
class DisclosureAccessible final : public QAccessibleWidget {
 public:
  explicit DisclosureAccessible(DisclosureButton *button) : QAccessibleWidget(button, QAccessible::Button) {
    // Lets Qt report the widgets connected to this signal as controlled by the button.
    addControllingSignal(QStringLiteral("toggled(bool)"));
  }

  QString text(QAccessible::Text t) const override {
    // Without an accessible name the visible title is spoken.
    if (t == QAccessible::Name)
      return button()->accessibleName().isEmpty() ? button()->text() : button()->accessibleName();
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    s.expanded = button()->isChecked();
    s.collapsed = !button()->isChecked();
    return s;
  }

  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString &action) override {
    // click() emits clicked as well as toggled, so opening through assistive technology also
    // brings the content into view.
    if (action == pressAction()) button()->click();
  }

 private:
  DisclosureButton *button() const { return static_cast<DisclosureButton *>(widget()); }
};

QAccessibleInterface *disclosureFactory(const QString &className, QObject *object) {
  // Qt passes the class name from the meta-object, namespace included, so this string must change
  // if the class is renamed or moved. Null leaves the object to other factories.
  if (className == QLatin1String("tw::DisclosureButton") && object && object->isWidgetType())
    return new DisclosureAccessible(static_cast<DisclosureButton *>(object));
  return nullptr;
}

}  // namespace

DisclosureButton::DisclosureButton(const QString &title, Style::TextStyle style, QWidget *parent)
    : QAbstractButton(parent) {
  // The static's initialiser runs once, so the factory is installed once however many buttons are
  // made.
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(disclosureFactory);
    return true;
  }();
  (void)factoryInstalled;
  setText(title);
  setAccessibleName(title);
  setCheckable(true);
  setFont(Style::font(style, *this));
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void DisclosureButton::setTitle(const QString &title) {
  if (title == text()) return;
  setText(title);
  setAccessibleName(title);
  updateGeometry();
}

void DisclosureButton::setArrowAngle(double degrees) {
  if (degrees == arrowAngle_) return;
  arrowAngle_ = degrees;
  update();
}

void DisclosureButton::setSymbol(const QString &name) {
  if (name == symbol_) return;
  symbol_ = name;
  updateGeometry();
  update();
}

// Scales the glyph to the height of the letters above the baseline: an ascent of 12 and a natural
// size of 20 × 16 give 15. Zero means no glyph, and then sizeHint() and paintEvent() leave out its
// spacing too.
double DisclosureButton::symbolWidth() const {
  if (symbol_.isEmpty()) return 0;
  const QSizeF natural = Symbols::naturalSize(symbol_);
  if (natural.isEmpty()) return 0;
  return QFontMetricsF(font()).ascent() * natural.width() / natural.height();
}

QSize DisclosureButton::sizeHint() const {
  const QFontMetricsF metrics(font());
  const double glyph = symbolWidth();
  // With an arrow box of 10, a glyph 15 wide and a title of 80, this is 10 + 5 + 20 + 80 + 2 =
  // 117; without the glyph it is 97. paintEvent() lays out the same parts, so a change to one
  // needs the other.
  const double width =
      arrowBox() + kArrowSpacing + (glyph > 0 ? glyph + kSymbolSpacing : 0) + metrics.horizontalAdvance(text()) + 2;
  return QSize(int(std::ceil(width)), int(std::ceil(std::max(metrics.lineSpacing(), arrowBox()))));
}

void DisclosureButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor ink = Style::primaryText(palette());
  QColor arrow = Style::secondaryText(palette());
  if (isDown()) {
    ink.setAlphaF(ink.alphaF() * 0.6f);
    arrow.setAlphaF(arrow.alphaF() * 0.6f);
  }
  // The drawing points down; turned back a quarter it points right.
  const QPointF centre(arrowBox() / 2, height() / 2.0);
  painter.save();
  // With the origin at the arrow's centre the arrow turns in place, and its rectangle is laid out
  // round zero.
  painter.translate(centre);
  painter.rotate(arrowAngle_ - 90);
  const double glyph = arrowBox() * 0.8;
  Symbols::paint(painter, kArrow, QRectF(-glyph / 2, -glyph / 2, glyph, glyph), arrow);
  painter.restore();
  double left = arrowBox() + kArrowSpacing;
  if (const double glyphWidth = symbolWidth(); glyphWidth > 0) {
    // As tall as the letters, level with them.
    const QFontMetricsF metrics(font());
    const double side = metrics.ascent();
    const double baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    // For a height of 20, a font height of 16 and an ascent of 12, the baseline is at 14 and the
    // glyph runs from 2.96 to 14.96, slightly below the baseline.
    Symbols::paint(painter, symbol_, QRectF(left, baseline - side * 0.92, glyphWidth, side), ink);
    left += glyphWidth + kSymbolSpacing;
  }
  painter.setPen(ink);
  painter.setFont(font());
  const QRectF textRect(left, 0, width() - left, height());
  painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text());
  if (hasFocus()) paintFocusRing(painter, palette(), QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3);
}

void DisclosureButton::keyPressEvent(QKeyEvent *event) {
  // Left and Right are used up even when the state already fits, so they do not go on to the
  // parent widget.
  switch (event->key()) {
    case Qt::Key_Right:
      if (!isChecked()) click();
      return;
    case Qt::Key_Left:
      if (isChecked()) click();
      return;
    default: QAbstractButton::keyPressEvent(event);
  }
}

Disclosure::Disclosure(const QString &title, Style::TextStyle style, const ViewContext *context, QWidget *parent)
    : QWidget(parent),
      context_(context),
      button_(new DisclosureButton(title, style, this)),
      layout_(new QVBoxLayout(this)),
      arrow_(new QVariantAnimation(this)) {
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  layout_->addWidget(button_, 0, Qt::AlignLeft);
  arrow_->setDuration(kTurnMilliseconds);
  arrow_->setEasingCurve(QEasingCurve::OutCubic);
  connect(arrow_, &QVariantAnimation::valueChanged, button_,
          [this](const QVariant &value) { button_->setArrowAngle(value.toDouble()); });
  connect(button_, &QAbstractButton::toggled, this, &Disclosure::apply);
  // What the user opens comes into view in the scroll area round it, its header first.
  connect(button_, &QAbstractButton::clicked, this, [this](bool open) {
    if (open) {
      KeepInView::start(*this, KeepInView::margin);
    } else {
      KeepInView::stop(*this);
    }
  });
}

void Disclosure::setContent(QWidget *content, int spacing) {
  // The holder owns the content, so the earlier content is deleted with it; do not pass the
  // current content again. A null content leaves the header alone.
  delete holder_;
  holder_ = nullptr;
  content_ = content;
  if (!content_) return;
  holder_ = new QWidget(this);
  auto *inner = new QVBoxLayout(holder_);
  inner->setContentsMargins(0, spacing, 0, 0);
  inner->addWidget(content_);
  layout_->addWidget(holder_);
  // Content set while the disclosure is open shows at once, as no toggle follows to show it.
  holder_->setVisible(isExpanded());
}

void Disclosure::setTitle(const QString &title) {
  if (button_->text() == title) return;
  button_->setText(title);
  button_->setAccessibleName(title);
  button_->updateGeometry();
}

// The button emits toggled only on a change, so setting the present state does nothing.
void Disclosure::setExpanded(bool expanded) { button_->setChecked(expanded); }

bool Disclosure::isAnimating() const { return arrow_->state() == QAbstractAnimation::Running; }

void Disclosure::apply(bool expanded) {
  const double target = expanded ? 90 : 0;
  arrow_->stop();
  if (context_ && context_->reduceMotion()) {
    button_->setArrowAngle(target);
  } else {
    // The turn starts from the present angle, so reversing midway does not jump: closed at 50
    // degrees, the arrow runs from 50 back to 0.
    arrow_->setStartValue(button_->arrowAngle());
    arrow_->setEndValue(target);
    arrow_->start();
  }
  if (holder_) holder_->setVisible(expanded);
  // The event's flags say which states changed, not their new values. Both change on each toggle,
  // so both are set; the values are read from DisclosureAccessible::state().
  QAccessibleStateChangeEvent change(button_, [] {
    QAccessible::State s;
    s.expanded = true;
    s.collapsed = true;
    return s;
  }());
  QAccessible::updateAccessibility(&change);
  // Emitted last, so listeners find the content already shown or hidden, though the arrow may
  // still be turning.
  emit expandedChanged(expanded);
}

}  // namespace tw
