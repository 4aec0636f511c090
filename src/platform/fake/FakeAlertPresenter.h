#pragma once

#include <deque>
#include <vector>

#include "platform/AlertPresenter.h"

namespace tw {

// Records every alert and answers with the scripted button indexes, then with the first button.
class FakeAlertPresenter final : public AlertPresenter {
 public:
  int present(const Alert& alert) override {
    shown.push_back(alert);
    if (answers.empty()) return 0;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }

  std::vector<Alert> shown;
  std::deque<int> answers;
};

}  // namespace tw
