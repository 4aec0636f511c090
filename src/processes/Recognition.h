#pragma once

#include <QString>
#include <optional>

#include "processes/WorkflowCategory.h"

namespace tw {

enum class RecognitionSource { catalogue, appCategory, gameLibrarySuggestion, location, user };

// What a program's identity and hint say about it.
struct Recognition {
  WorkflowCategory category = WorkflowCategory::none;
  RecognitionSource source = RecognitionSource::catalogue;
  std::optional<QString> role;   // what the program is for, shown on its page
  std::optional<QString> badge;  // its origin, in a word or two
  bool isUtility = false;        // accompanies work rather than being the work

  friend bool operator==(const Recognition&, const Recognition&) = default;
};

}  // namespace tw
