#pragma once

#include <QList>
#include <QMap>
#include <functional>

#include "platform/RunningApplications.h"

namespace tw {

// Apps a test sets by pid; records every question.
class FakeRunningApplications final : public RunningApplications {
 public:
  std::optional<RunningApplication> application(std::int32_t pid) override {
    questions.append(pid);
    if (beforeAnswer) beforeAnswer(pid);
    return applications.value(pid);
  }

  QMap<std::int32_t, std::optional<RunningApplication>> applications;
  QList<std::int32_t> questions;
  // Runs before each answer, so a test can replace a process between the checks.
  std::function<void(std::int32_t)> beforeAnswer;
};

}  // namespace tw
