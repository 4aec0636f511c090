#pragma once

#include <QPointer>

#include "platform/InstanceChannel.h"

namespace tw {

// Delivers a reopen request from a "second copy" in the same test process.
class FakeInstanceChannel final : public InstanceChannel {
 public:
  void listen(QObject* context, std::function<void()> onReopen) override {
    context_ = context;
    onReopen_ = std::move(onReopen);
  }
  void askRunningCopyToReopen() override {
    ++asks_;
    if (context_ && onReopen_) onReopen_();
  }
  int askCount() const { return asks_; }

 private:
  QPointer<QObject> context_;
  std::function<void()> onReopen_;
  int asks_ = 0;
};

}  // namespace tw
