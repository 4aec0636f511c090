#pragma once

#include <QLatin1StringView>
#include <QString>
#include <array>
#include <optional>

namespace tw {

// The kind of work a program stands for. The raw values are stored (user overrides, workflow
// minutes), so they never change.
enum class WorkflowCategory { gaming, photoDesign, video, development, localAI, everyday, mixed, none };

inline constexpr std::array<WorkflowCategory, 8> allWorkflowCategories{
    WorkflowCategory::gaming,  WorkflowCategory::photoDesign, WorkflowCategory::video, WorkflowCategory::development,
    WorkflowCategory::localAI, WorkflowCategory::everyday,    WorkflowCategory::mixed, WorkflowCategory::none};

inline QLatin1StringView rawValue(WorkflowCategory category) {
  switch (category) {
    case WorkflowCategory::gaming: return QLatin1StringView("gaming");
    case WorkflowCategory::photoDesign: return QLatin1StringView("photo-design");
    case WorkflowCategory::video: return QLatin1StringView("video");
    case WorkflowCategory::development: return QLatin1StringView("development");
    case WorkflowCategory::localAI: return QLatin1StringView("local-ai");
    case WorkflowCategory::everyday: return QLatin1StringView("everyday");
    case WorkflowCategory::mixed: return QLatin1StringView("mixed");
    case WorkflowCategory::none: return QLatin1StringView("none");
  }
  return {};
}

// An unknown raw value is no category: nothing is substituted for it.
inline std::optional<WorkflowCategory> parseWorkflowCategory(QStringView raw) {
  for (WorkflowCategory category : allWorkflowCategories) {
    if (raw == rawValue(category)) return category;
  }
  return std::nullopt;
}

}  // namespace tw
