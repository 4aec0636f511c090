#include "ui/advisor/AdvisorSectionHeader.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/kit/Symbols.h"
#include "ui/kit/TextView.h"

namespace tw {
namespace {

class TintedSymbol final : public QWidget {
 public:
  TintedSymbol(QString name, Style::NamedColor tint, QWidget* parent)
      : QWidget(parent), name_(std::move(name)), tint_(tint) {
    setFixedSize(22, 22);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Symbols::paint(painter, name_, QRectF(rect()).adjusted(1, 1, -1, -1),
                   Style::color(tint_).resolve(Style::isDarkAppearance(palette())));
  }

 private:
  QString name_;
  Style::NamedColor tint_;
};

}  // namespace

AdvisorSectionHeader::AdvisorSectionHeader(const QString& title, const QString& symbol, Style::NamedColor tint,
                                           const std::optional<QString>& subtitle, QWidget* parent)
    : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(10);
  row->addWidget(new TintedSymbol(symbol, tint, this), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* heading = new TextView(title, Style::TextStyle::title2, this);
  heading->setWeight(QFont::Bold);
  heading->setAccessibleName(title);
  texts->addWidget(heading);
  if (subtitle) {
    auto* line = new TextView(*subtitle, Style::TextStyle::callout, this);
    line->setTone(TextTone::secondary());
    line->setWrapping(true);
    texts->addWidget(line);
  }
  row->addLayout(texts, 1);
}

}  // namespace tw
