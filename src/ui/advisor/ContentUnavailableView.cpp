#include "ui/advisor/ContentUnavailableView.h"

#include <QPainter>
#include <QVBoxLayout>

#include "ui/kit/Symbols.h"
#include "ui/kit/TextView.h"

namespace tw {
namespace {

// The symbol in the secondary text colour, large above the title.
class SymbolView final : public QWidget {
 public:
  SymbolView(QString name, QWidget* parent) : QWidget(parent), name_(std::move(name)) { setFixedSize(44, 40); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Symbols::paint(painter, name_, rect(), Style::secondaryText(palette()));
  }

 private:
  QString name_;
};

}  // namespace

ContentUnavailableView::ContentUnavailableView(const QString& symbol, const QString& title,
                                               const QString& description, QWidget* parent)
    : QWidget(parent), title_(title), description_(description) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 24, 16, 24);
  layout->setSpacing(8);
  auto* glyph = new SymbolView(symbol, this);
  layout->addWidget(glyph, 0, Qt::AlignHCenter);
  auto* heading = new TextView(title, Style::TextStyle::title2, this);
  heading->setWeight(QFont::Bold);
  heading->setAlignment(Qt::AlignCenter);
  heading->setAccessibleName(title);
  layout->addWidget(heading);
  if (!description.isEmpty()) {
    auto* text = new TextView(description, Style::TextStyle::body, this);
    text->setTone(TextTone::secondary());
    text->setWrapping(true);
    text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    text->setAccessibleName(description);
    layout->addWidget(text);
  }
}

}  // namespace tw
