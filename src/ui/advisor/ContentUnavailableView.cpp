/*
 * Shows a symbol above a title and an optional description, stacked in one column. The symbol is
 * fixed at construction, while `setTexts` replaces both texts in the existing views and keeps the
 * stored copies in step with them.
 */
#include "ui/advisor/ContentUnavailableView.h"

#include <QPainter>
#include <QVBoxLayout>

#include "ui/kit/Style.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/TextView.h"

namespace tw {
namespace {

// The symbol in the secondary text colour, large above the title.
class SymbolView final : public QWidget {
 public:
  SymbolView(QString name, QWidget* parent) : QWidget(parent), name_(std::move(name)) {
    setFixedSize(Style::scaled(QSize(44, 40)));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The colour is taken from the palette at each paint, so a repaint after a palette change
    // picks up the new one.
    Symbols::paint(painter, name_, rect(), Style::secondaryText(palette()));
  }

 private:
  QString name_;
};

}  // namespace

ContentUnavailableView::ContentUnavailableView(const QString& symbol, const QString& title, const QString& description,
                                               QWidget* parent)
    : QWidget(parent), title_(title), description_(description) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 24, 16, 24);
  layout->setSpacing(8);
  auto* glyph = new SymbolView(symbol, this);
  layout->addWidget(glyph, 0, Qt::AlignHCenter);
  heading_ = new TextView(title, Style::TextStyle::title2, this);
  heading_->setWeight(QFont::Bold);
  heading_->setAlignment(Qt::AlignCenter);
  layout->addWidget(heading_);
  text_ = new TextView(description, Style::TextStyle::body, this);
  text_->setTone(TextTone::secondary());
  text_->setWrapping(true);
  text_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  // An empty description is hidden so that it takes no line or spacing under the title. `setTexts`
  // repeats this test, since a later text may be empty or filled.
  text_->setVisible(!description.isEmpty());
  layout->addWidget(text_);
}

void ContentUnavailableView::setTexts(const QString& title, const QString& description) {
  title_ = title;
  description_ = description;
  heading_->setText(title);
  text_->setText(description);
  text_->setVisible(!description.isEmpty());
}

}  // namespace tw
