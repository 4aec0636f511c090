#pragma once

#include <QPointer>
#include <QTimer>

#include "platform/NotificationCenter.h"

namespace tw {

// Answers permission requests as the test says, on the next pass of the event loop.
class FakeNotificationCenter final : public NotificationCenter {
 public:
  void setGrants(bool grants) { grants_ = grants; }
  int requestCount() const { return requests_; }

  void requestPermission(QObject* context, std::function<void(bool granted)> answer) override {
    ++requests_;
    QTimer::singleShot(0, context, [answer, granted = grants_] { answer(granted); });
  }

 private:
  bool grants_ = true;
  int requests_ = 0;
};

}  // namespace tw
