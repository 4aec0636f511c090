/*
 * Holds a login item status in memory and switches it on request. While a failure text is set,
 * setEnabled returns that text and leaves the status alone; an empty text means success.
 */
#pragma once

#include "platform/Autostart.h"

namespace tw {

class FakeAutostart final : public Autostart {
 public:
  LoginItemStatus status() const override { return status_; }
  QString setEnabled(bool enabled) override {
    if (!failure_.isEmpty()) return failure_;
    status_ = enabled ? LoginItemStatus::enabled : LoginItemStatus::notRegistered;
    return {};
  }

  void setStatus(LoginItemStatus status) { status_ = status; }
  void setFailure(QString failure) { failure_ = std::move(failure); }

 private:
  LoginItemStatus status_ = LoginItemStatus::notRegistered;
  QString failure_;
};

}  // namespace tw
