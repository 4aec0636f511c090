/*
 * Shows a program's name centred on a window backdrop and hands Escape to the onBack callback when
 * one is set.
 */
#include "ui/detail/ProgramPlaceholderPage.h"

#include <QKeyEvent>
#include <QVBoxLayout>

#include "ui/kit/Backdrop.h"
#include "ui/kit/TextView.h"

namespace tw {

ProgramPlaceholderPage::ProgramPlaceholderPage(const QString &name, const ViewContext *context, QWidget *parent)
    : QWidget(parent), name_(name) {
  // Lets the page take keyboard focus by Tab or click; key presses reach it only while it has
  // focus.
  setFocusPolicy(Qt::StrongFocus);
  auto *backdrop = new Backdrop(Backdrop::Kind::window, context, this);
  heading_ = new TextView(name, Style::TextStyle::title2, backdrop);
  heading_->setAlignment(Qt::AlignCenter);
  heading_->setAccessibleName(name);
  auto *inner = new QVBoxLayout(backdrop);
  inner->addWidget(heading_);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(backdrop);
}

void ProgramPlaceholderPage::setName(const QString &name) {
  name_ = name;
  heading_->setText(name);
  // Set apart from the visible text, so both must change together.
  heading_->setAccessibleName(name);
}

void ProgramPlaceholderPage::keyPressEvent(QKeyEvent *event) {
  // With no callback, Escape takes the default path like other keys.
  if (event->key() == Qt::Key_Escape && onBack) {
    onBack();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace tw
