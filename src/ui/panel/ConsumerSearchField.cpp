/*
 * Builds and paints a small filter strip around a line edit and passes its text on. Typing,
 * setText(), the clear button and Escape all end in a change of the line edit, whose signal both
 * updates the clear button and is sent on as this widget's own. The background is painted here, so
 * the line edit has to stay transparent, and its colours are set again after each palette change.
 */
#include "ui/panel/ConsumerSearchField.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include "ui/kit/Glyphs.h"
#include "ui/kit/Style.h"

namespace tw {
namespace {

constexpr double kBackgroundOpacity = 0.6;
constexpr double kCornerRadius = 6;

}  // namespace

ConsumerSearchField::ConsumerSearchField(QWidget* parent) : QWidget(parent) {
  setAccessibleName(QStringLiteral("Filter apps by name"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 3, 6, 3);
  layout->setSpacing(4);
  auto* glass =
      new SymbolView(QStringLiteral("magnifyingglass"), QSize(11, 11), QSizeF(10, 10), TextTone::secondary(), this);
  field_ = new QLineEdit(this);
  field_->setFrame(false);
  field_->setPlaceholderText(QStringLiteral("Filter by name"));
  field_->setFont(Style::font(Style::TextStyle::caption, *field_));
  field_->setAccessibleName(QStringLiteral("Filter by name"));
  field_->setTextMargins(0, 0, 0, 0);
  // The filter sees key presses before the line edit does, which lets Escape be taken here.
  field_->installEventFilter(this);
  clear_ =
      new SymbolButton(QStringLiteral("xmark.circle.fill"), QSize(12, 12), QSizeF(11, 11), TextTone::secondary(), this);
  clear_->setAccessibleName(QStringLiteral("Clear filter"));
  // Set by hand because the field starts empty and sends no change signal until its text differs.
  clear_->setVisible(false);
  layout->addWidget(glass, 0, Qt::AlignVCenter);
  layout->addWidget(field_, 1);
  layout->addWidget(clear_, 0, Qt::AlignVCenter);

  connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
    clear_->setVisible(!text.isEmpty());
    emit textChanged(text);
  });
  connect(clear_, &SymbolButton::clicked, field_, &QLineEdit::clear);
  applyPalette();
}

QString ConsumerSearchField::text() const { return field_->text(); }

void ConsumerSearchField::setText(const QString& text) { field_->setText(text); }

// Escape empties the field; in an empty field it goes on to the window, which closes.
bool ConsumerSearchField::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !field_->text().isEmpty()) {
    // The text is known not to be empty, so this sends textChanged with an empty string and hides
    // the clear button.
    field_->clear();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void ConsumerSearchField::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor fill = Style::quaternaryText(palette());
  // Scales the alpha the colour already has instead of replacing it: an alpha of 0.5 becomes 0.3.
  fill.setAlphaF(float(fill.alphaF() * kBackgroundOpacity));
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
}

void ConsumerSearchField::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Only the child's palette is set in response, so this widget gets no further palette change and
  // there is no loop.
  if (event->type() == QEvent::PaletteChange) applyPalette();
}

void ConsumerSearchField::applyPalette() {
  // A plain field: no base of its own, the placeholder in the secondary text colour.
  QPalette fieldPalette = field_->palette();
  // Lets the rounded background painted by the parent show through.
  fieldPalette.setColor(QPalette::Base, Qt::transparent);
  // Both text colours come from this widget's palette. Once set on the field they no longer follow
  // the parent by inheritance, hence the call from changeEvent().
  fieldPalette.setColor(QPalette::Text, Style::primaryText(palette()));
  fieldPalette.setColor(QPalette::PlaceholderText, Style::secondaryText(palette()));
  field_->setPalette(fieldPalette);
}

}  // namespace tw
