/*
 * Works out which badge a program group wears and supplies that badge's wording and glyph name. A
 * group is first tested for being a system component; otherwise it is classified with the user's
 * override, and a utility mark is considered before the kind of work. The text methods follow the
 * same split: kind is examined first, and category counts only when kind is Kind::category.
 */
#include "processes/ProgramBadge.h"

#include "processes/ProgramClassification.h"

namespace tw {
namespace {

// What the tooltip calls each kind of work.
QString helpPhrase(WorkflowCategory category) {
  switch (category) {
    case WorkflowCategory::gaming: return QStringLiteral("Gaming");
    case WorkflowCategory::photoDesign: return QStringLiteral("Photo & design");
    case WorkflowCategory::video: return QStringLiteral("Video work");
    case WorkflowCategory::development: return QStringLiteral("Development");
    case WorkflowCategory::localAI: return QStringLiteral("Local AI");
    case WorkflowCategory::everyday: return QStringLiteral("Everyday work");
    case WorkflowCategory::mixed: return QStringLiteral("Mixed activity");
    case WorkflowCategory::none: break;
  }
  // Reached for none. help() handles that category before calling here, so its sentence never
  // starts with a bare colon.
  return {};
}

std::optional<ProgramOverride> overrideOf(const QString& id, const ProgramOverrideMap& overrides) {
  const auto found = overrides.find(id);
  if (found == overrides.end()) return std::nullopt;
  return found->second;
}

}  // namespace

// The first switch returns for the two fixed badges and lets Kind::category through to the second.
// A new enumerator needs its case here, in symbol() and in help(); without one, title() falls
// through to "Unclassified".
QString ProgramBadge::title() const {
  switch (kind) {
    case Kind::macOS: return QStringLiteral("System");
    case Kind::utilities: return QStringLiteral("Utilities");
    case Kind::category: break;
  }
  switch (category) {
    case WorkflowCategory::gaming: return QStringLiteral("Gaming");
    case WorkflowCategory::photoDesign: return QStringLiteral("Photo & design");
    case WorkflowCategory::video: return QStringLiteral("Video");
    case WorkflowCategory::development: return QStringLiteral("Development");
    case WorkflowCategory::localAI: return QStringLiteral("Local AI");
    case WorkflowCategory::everyday: return QStringLiteral("Everyday");
    case WorkflowCategory::mixed: return QStringLiteral("Mixed");
    case WorkflowCategory::none: break;
  }
  return QStringLiteral("Unclassified");
}

QString ProgramBadge::symbol() const {
  switch (kind) {
    case Kind::macOS: return QStringLiteral("macwindow");
    case Kind::utilities: return QStringLiteral("wrench.and.screwdriver");
    case Kind::category: break;
  }
  switch (category) {
    case WorkflowCategory::gaming: return QStringLiteral("gamecontroller");
    case WorkflowCategory::photoDesign: return QStringLiteral("paintbrush.pointed");
    case WorkflowCategory::video: return QStringLiteral("film");
    case WorkflowCategory::development: return QStringLiteral("hammer");
    case WorkflowCategory::localAI: return QStringLiteral("cpu");
    case WorkflowCategory::everyday: return QStringLiteral("doc.text");
    case WorkflowCategory::mixed: return QStringLiteral("square.stack.3d.up");
    case WorkflowCategory::none: break;
  }
  return QStringLiteral("questionmark.square.dashed");
}

QString ProgramBadge::help() const {
  switch (kind) {
    case Kind::macOS:
      return QStringLiteral(
          "System component. This identifies its origin, not whether its current resource use is normal.");
    case Kind::utilities:
      return QStringLiteral(
          "Utilities: a tool that supports your computer, not a kind of work, so its activity isn't counted as "
          "a workflow. Choose a kind of work in its details if you like.");
    case Kind::category: break;
  }
  if (category == WorkflowCategory::none)
    return QStringLiteral("Not recognised. Choose a kind of work in its details if you like; it's optional.");
  return helpPhrase(category) +
         QStringLiteral(": the kind of program this is, not what you're doing right now. Change it in its details.");
}

bool ProgramBadge::isSystemComponent(const MemoryUsageSnapshot::Group& group) {
  const bool ownProgram =
      group.kind == MemoryUsageSnapshot::Kind::host || group.kind == MemoryUsageSnapshot::Kind::background;
  // A group without a hint, or whose hint has no location, is not a system component: an empty
  // location compares unequal to systemVolume.
  return ownProgram && group.hint && group.hint->location == ProgramHint::Location::systemVolume;
}

// The system test comes before the override is looked up, so choosing a kind of work for a system
// component leaves its badge at "System". For other groups the override counts: a program the
// catalogue marks as a utility, given development by the user, classifies with isUtility false and
// wears "Development".
ProgramBadge ProgramBadge::of(const MemoryUsageSnapshot::Group& group, const ProgramOverrideMap& overrides) {
  if (isSystemComponent(group)) return macOS();
  const ProgramClassification classification =
      ProgramClassification::make(group.app, group.hint, overrideOf(group.app.id, overrides));
  return classification.isUtility ? utilities() : of(classification.category);
}

}  // namespace tw
