/*
 * Builds a disclosure that fills the widget, with an empty column inside it for entries; the
 * second constructor runs the first, then puts a figure grid and a note in that column.
 */
#include "ui/advisor/MoreDetails.h"

#include <QVBoxLayout>

#include "ui/kit/Disclosure.h"
#include "ui/kit/TextView.h"

namespace tw {

MoreDetails::MoreDetails(const QString& title, const ViewContext* context, QWidget* parent)
    : QWidget(parent), disclosure_(new Disclosure(title, textStyle, context, this)) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(disclosure_);
  auto* content = new QWidget(disclosure_);
  column_ = new QVBoxLayout(content);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(6);
  disclosure_->setContent(content, 4);
}

MoreDetails::MoreDetails(const QString& title, const Figures& figures, const QString& note, const ViewContext* context,
                         QWidget* parent)
    : MoreDetails(title, context, parent) {
  // `column_` is the layout of the disclosure's content widget, so its parentWidget() is that
  // widget: grid and note become its children, not direct children of MoreDetails.
  grid_ = new FigureGrid(textStyle, column_->parentWidget());
  grid_->setFigures(figures);
  column_->addWidget(grid_);
  column_->addWidget(makeNote(note, column_->parentWidget()));
}

}  // namespace tw
