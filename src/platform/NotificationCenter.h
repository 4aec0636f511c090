#pragma once

#include <functional>

class QObject;

namespace tw {

// The desktop's notification service.
class NotificationCenter {
 public:
  virtual ~NotificationCenter() = default;
  // Asks whether alerts may be shown. The answer arrives later on the main thread and is dropped
  // when the context is gone; a failed request answers false.
  virtual void requestPermission(QObject* context, std::function<void(bool granted)> answer) = 0;
};

}  // namespace tw
