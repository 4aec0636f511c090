#pragma once

#include <QString>
#include <functional>

class QObject;

namespace tw {

// A notification shown at once, without sound.
struct Notification {
  QString identifier;
  QString title;
  QString body;

  friend bool operator==(const Notification&, const Notification&) = default;
};

// The desktop's notification service.
class NotificationCenter {
 public:
  virtual ~NotificationCenter() = default;
  // Asks whether alerts may be shown. The answer arrives later on the main thread and is dropped
  // when the context is gone; a failed request answers false.
  virtual void requestPermission(QObject* context, std::function<void(bool granted)> answer) = 0;
  // Shows a notification; whether the desktop showed it is not reported.
  virtual void post(const Notification& notification) = 0;
};

}  // namespace tw
