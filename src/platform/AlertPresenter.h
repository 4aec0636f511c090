#pragma once

#include <QString>
#include <QStringList>

namespace tw {

// A modal alert with a message, an informative text and its buttons, first button default.
struct Alert {
  QString messageText;
  QString informativeText;
  QStringList buttons;

  friend bool operator==(const Alert&, const Alert&) = default;
};

class AlertPresenter {
 public:
  virtual ~AlertPresenter() = default;
  // Brings the program forward, shows the alert and gives the index of the button that closed it.
  virtual int present(const Alert& alert) = 0;
};

}  // namespace tw
