#pragma once

#include <QPointer>
#include <QTimer>
#include <vector>

#include "platform/NotificationCenter.h"

namespace tw {

// Answers permission requests as the test says, on the next pass of the event loop.
class FakeNotificationCenter final : public NotificationCenter {
 public:
  void setGrants(bool grants) { grants_ = grants; }
  int requestCount() const { return requests_; }
  const std::vector<Notification>& posted() const { return posted_; }

  void requestPermission(QObject* context, std::function<void(bool granted)> answer) override {
    ++requests_;
    QTimer::singleShot(0, context, [answer, granted = grants_] { answer(granted); });
  }

  void post(const Notification& notification) override {
    posted_.push_back(notification);
    if (onPost_) onPost_(notification);
  }
  // Told of every notification as it is posted.
  void setOnPost(std::function<void(const Notification&)> onPost) { onPost_ = std::move(onPost); }

 private:
  bool grants_ = true;
  int requests_ = 0;
  std::vector<Notification> posted_;
  std::function<void(const Notification&)> onPost_;
};

}  // namespace tw
