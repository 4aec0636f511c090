#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "processes/ProgramHint.h"
#include "processes/Recognition.h"

namespace tw {

// Well-known programs and what they are for, then what an app declares and where it lives.
struct ProgramCatalogue {
  struct Rule {
    std::vector<QString> ids;       // matched exactly, case-sensitively
    std::optional<QString> family;  // matches every longer id that begins with it
    WorkflowCategory category = WorkflowCategory::none;
    std::optional<QString> role;
    bool utility = false;
    // The desktop ids under which the same program is installed here, matched the same way.
    std::vector<QString> desktopIds;
    std::optional<QString> desktopFamily;
  };

  // Built once, on first use.
  static const std::vector<Rule>& rules();

  static std::optional<Recognition> recognize(const QString& id, const QString& name,
                                              const std::optional<ProgramHint>& hint);
  // Lower-cased "public.app-category." tokens for games, photography, graphics design, video and
  // developer tools.
  static std::optional<WorkflowCategory> category(const QString& declaredType);
  // The role of one of the web engine's shared helper processes: "WebKit Web Content",
  // "WebKit Graphics" or "WebKit Networking".
  static std::optional<QString> webKitHelperName(const QString& path);
};

}  // namespace tw
