#pragma once

#include "platform/AlertPresenter.h"

namespace tw {

// Alerts as modal message boxes.
class MessageBoxAlerts final : public AlertPresenter {
 public:
  int present(const Alert& alert) override;
};

}  // namespace tw
