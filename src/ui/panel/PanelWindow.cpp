#include "ui/panel/PanelWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tw {

PanelWindow::PanelWindow(bool standalone, QWidget* parent)
    : QWidget(parent, standalone ? Qt::Window : Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      standalone_(standalone) {
  setWindowTitle(QStringLiteral("Tidewatcher"));
  setAccessibleName(QStringLiteral("Tidewatcher"));
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(QStringLiteral("Tidewatcher"), this);
  QFont font = title->font();
  font.setBold(true);
  title->setFont(font);
  layout->addWidget(title);
  auto* quit = new QPushButton(QStringLiteral("Quit"), this);
  quit->setObjectName(QStringLiteral("quitButton"));
  connect(quit, &QPushButton::clicked, qApp, &QCoreApplication::quit);
  layout->addWidget(quit);
}

void PanelWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  emit visibilityChanged(true);
}

void PanelWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  emit visibilityChanged(false);
}

void PanelWindow::closeEvent(QCloseEvent* event) {
  // Without a tray icon this window is the only way to reach the program, so closing it quits.
  if (standalone_) QCoreApplication::quit();
  QWidget::closeEvent(event);
}

}  // namespace tw
