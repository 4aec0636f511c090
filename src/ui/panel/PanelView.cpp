#include "ui/panel/PanelView.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/panel/QuilloraStyle.h"

namespace tw {

PanelView::PanelView(QWidget* parent) : QWidget(parent) {
  setAccessibleName(QStringLiteral("Tidewatcher"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->setSpacing(12);
  auto* title = new QLabel(QStringLiteral("Tidewatcher"), this);
  title->setFont(QuilloraStyle::font(QuilloraStyle::TextStyle::headline, *title));
  layout->addWidget(title);
  auto* quit = new QPushButton(QStringLiteral("Quit"), this);
  quit->setObjectName(QStringLiteral("quitButton"));
  // exit(), not quit(): the panel and the tray's stand-in refuse to close, which would refuse quit().
  connect(quit, &QPushButton::clicked, qApp, [] { QCoreApplication::exit(0); });
  layout->addWidget(quit);
}

}  // namespace tw
