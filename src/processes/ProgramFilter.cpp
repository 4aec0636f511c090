/*
 * Decides which programs a filter chip keeps and which chips to offer. matches() builds on the
 * same system test and classification as the badges, and chipList() runs it over the groups for
 * each candidate in chipOrder().
 */
#include "processes/ProgramFilter.h"

#include <algorithm>

#include "processes/ProgramClassification.h"

namespace tw {

QString ProgramFilter::id() const {
  switch (kind) {
    case Kind::all: return QStringLiteral("all");
    case Kind::macOS: return QStringLiteral("macos");
    case Kind::utilities: return QStringLiteral("utilities");
    case Kind::category: break;
  }
  return rawValue(category);
}

QString ProgramFilter::title() const {
  if (kind == Kind::all) return QStringLiteral("All");
  // badge() is empty only for Kind::all, which has already returned, so the dereference holds.
  return badge()->title();
}

std::optional<ProgramBadge> ProgramFilter::badge() const {
  switch (kind) {
    case Kind::all: return std::nullopt;
    case Kind::macOS: return ProgramBadge::macOS();
    case Kind::utilities: return ProgramBadge::utilities();
    case Kind::category: break;
  }
  return ProgramBadge::of(category);
}

const std::vector<ProgramFilter>& ProgramFilter::chipOrder() {
  static const std::vector<ProgramFilter> order{
      all(),
      macOS(),
      of(WorkflowCategory::development),
      of(WorkflowCategory::gaming),
      of(WorkflowCategory::photoDesign),
      of(WorkflowCategory::video),
      of(WorkflowCategory::localAI),
      of(WorkflowCategory::everyday),
      utilities(),
      of(WorkflowCategory::none),
  };
  return order;
}

bool ProgramFilter::matches(const MemoryUsageSnapshot::Group& group, const ProgramOverrideMap& overrides) const {
  if (kind == Kind::all) return true;
  const bool system = ProgramBadge::isSystemComponent(group);
  if (kind == Kind::macOS) return system;
  const auto found = overrides.find(group.app.id);
  const std::optional<ProgramOverride> override =
      found == overrides.end() ? std::nullopt : std::optional<ProgramOverride>(found->second);
  const ProgramClassification classification = ProgramClassification::make(group.app, group.hint, override);
  if (kind == Kind::utilities) return !system && classification.isUtility;
  // System components and utilities can have category none too, so both are excluded here;
  // otherwise they would also appear under "Unclassified".
  if (category == WorkflowCategory::none)
    return !system && !classification.isUtility && classification.category == WorkflowCategory::none;
  // Utilities need no test of their own: their category is none, which the branch above has dealt
  // with.
  return classification.category == category;
}

std::vector<ProgramFilter> ProgramFilter::chipList(const std::vector<MemoryUsageSnapshot::Group>& groups,
                                                   const ProgramOverrideMap& overrides, ProgramFilter selection) {
  std::vector<ProgramFilter> chips;
  // Walking the fixed order keeps chips from changing places as programs come and go. A selection
  // missing from that order, such as mixed, is not added. With one development program and gaming
  // selected, the result is All, Development, Gaming.
  for (const ProgramFilter& filter : chipOrder()) {
    const bool offered = filter.kind == Kind::all || filter == selection ||
                         std::any_of(groups.begin(), groups.end(), [&](const MemoryUsageSnapshot::Group& group) {
                           return filter.matches(group, overrides);
                         });
    if (offered) chips.push_back(filter);
  }
  return chips;
}

}  // namespace tw
