/*
 * Fills the page with a Backdrop and centres the title on it as a heading.
 */
#include "ui/kit/PlaceholderPage.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/kit/Backdrop.h"
#include "ui/kit/Style.h"

namespace tw {

PlaceholderPage::PlaceholderPage(const QString& title, const ViewContext* context, QWidget* parent) : QWidget(parent) {
  auto* backdrop = new Backdrop(Backdrop::Kind::window, context, this);
  auto* heading = new QLabel(title, backdrop);
  heading->setFont(Style::font(Style::TextStyle::title2, *heading));
  heading->setAlignment(Qt::AlignCenter);
  auto* inner = new QVBoxLayout(backdrop);
  inner->addWidget(heading);
  auto* layout = new QVBoxLayout(this);
  // Without margins the backdrop reaches the page's edges; only the inner layout keeps space
  // around the heading.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(backdrop);
}

}  // namespace tw
