#pragma once

#include <QWidget>

namespace tw {

// A window that announces every appearance and disappearance itself, so a visibility observer
// can rely on that rather than on the window system's exposure reports. Only the panel is one.
class PresenceReportingWindow : public QWidget {
  Q_OBJECT

 public:
  using QWidget::QWidget;

 signals:
  // After each order to the front and each order out, with the window's new visibility to read.
  void presenceChanged();
};

}  // namespace tw
