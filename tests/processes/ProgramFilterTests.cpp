/*
 * Checks how programs are labelled and filtered by kind of work. Small in-memory groups stand for
 * running programs, and a map keyed by app id holds the user's overrides. Both go into the
 * filter's matching, the row badge and the chip list, which combine them with what the catalogue
 * recognises. Three of the four tests are tables whose loop traces the name of each row, so a new
 * rule is best added as a new row. The groups are shared constants and the overrides belong to a
 * single row, so rows don't affect one another.
 */
#include <gtest/gtest.h>

#include "processes/ProgramBadge.h"
#include "processes/ProgramFilter.h"

namespace tw {
namespace {

using Group = MemoryUsageSnapshot::Group;
using Kind = MemoryUsageSnapshot::Kind;

// Builds a group with just an identity, a kind and perhaps a location. Without a location the hint
// stays unset instead of holding two empty fields. With one, the declared app category is still
// absent, so a declared category can't be what decides a row.
Group group(QString id, QString name, Kind kind = Kind::host, std::optional<ProgramHint::Location> location = {}) {
  Group g;
  g.app = {std::move(id), std::move(name)};
  g.kind = kind;
  if (location) g.hint = ProgramHint{std::nullopt, *location};
  return g;
}

// The ids decide what these are, not the displayed names: the catalogue knows the first two, and
// changing an id would move its rows to another badge.
const Group ourselves = group("ex.kestrelworks.Quillora", "Tidewatcher");  // a catalogue utility
const Group browser = group("firefox-esr", "Firefox");                     // everyday
const Group editor = group("org.example.Editor", "Editor");                // not recognised
const Group shell = group("org.example.Shell", "Shell", Kind::host, ProgramHint::Location::systemVolume);
// An executable outside any app. The catalogue isn't consulted for ids that start with "process:",
// so only the location can mark it as the system's.
const Group daemon = group("process:0123", "daemon", Kind::background, ProgramHint::Location::systemVolume);
// Has the same location as the shell, so what keeps it from counting as a system component must be
// that it belongs to a simulator.
const Group simulated =
    group("simulator:org.example.Game", "Game", Kind::simulatorApp, ProgramHint::Location::systemVolume);

// The three override fields are alias, category and utility mark, in that order. An unset field
// leaves that part of recognition in force, so each of these helpers changes one thing.
ProgramOverride utilityMark() { return {std::nullopt, std::nullopt, true}; }
ProgramOverride kindOfWork(WorkflowCategory category) { return {std::nullopt, category, std::nullopt}; }

TEST(ProgramBadgeTest, TitlesSymbolsAndHelpFollowTheTable) {
  struct Case {
    ProgramBadge badge;
    const char* title;
    const char* symbol;
    const char* help;
  };
  // The help doesn't simply start with the title: Video opens with "Video work" and Mixed with
  // "Mixed activity". Unclassified, System and Utilities have sentences of their own, so the help
  // can't be built from the title and one shared ending.
  const std::vector<Case> cases{
      {ProgramBadge::of(WorkflowCategory::gaming), "Gaming", "gamecontroller",
       "Gaming: the kind of program this is, not what you're doing right now. Change it in its details."},
      {ProgramBadge::of(WorkflowCategory::photoDesign), "Photo & design", "paintbrush.pointed",
       "Photo & design: the kind of program this is, not what you're doing right now. Change it in its details."},
      {ProgramBadge::of(WorkflowCategory::video), "Video", "film",
       "Video work: the kind of program this is, not what you're doing right now. Change it in its details."},
      {ProgramBadge::of(WorkflowCategory::localAI), "Local AI", "cpu",
       "Local AI: the kind of program this is, not what you're doing right now. Change it in its details."},
      {ProgramBadge::of(WorkflowCategory::everyday), "Everyday", "doc.text",
       "Everyday work: the kind of program this is, not what you're doing right now. Change it in its details."},
      {ProgramBadge::of(WorkflowCategory::mixed), "Mixed", "square.stack.3d.up",
       "Mixed activity: the kind of program this is, not what you're doing right now. Change it in its details."},
      {ProgramBadge::of(WorkflowCategory::none), "Unclassified", "questionmark.square.dashed",
       "Not recognised. Choose a kind of work in its details if you like; it's optional."},
      {ProgramBadge::macOS(), "System", "macwindow",
       "System component. This identifies its origin, not whether its current resource use is normal."},
      {ProgramBadge::utilities(), "Utilities", "wrench.and.screwdriver",
       "Utilities: a tool that supports your computer, not a kind of work, so its activity isn't counted as a "
       "workflow. Choose a kind of work in its details if you like."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(c.badge.title(), QString::fromUtf8(c.title));
    EXPECT_EQ(c.badge.symbol(), QString::fromUtf8(c.symbol));
    EXPECT_EQ(c.badge.help(), QString::fromUtf8(c.help));
  }
}

TEST(ProgramFilterTest, ChipsAreOfferedInOneOrderWithTheirIdsAndTitlesAndNeverMixed) {
  std::vector<QString> ids, titles;
  for (const ProgramFilter& filter : ProgramFilter::chipOrder()) {
    ids.push_back(filter.id());
    titles.push_back(filter.title());
  }
  // Vector equality checks the order as well as the contents. The ids aren't derived from the
  // titles: "macos" is shown as System and "none" as Unclassified, so rewording a chip must leave
  // its id as it is.
  EXPECT_EQ(ids, (std::vector<QString>{"all", "macos", "development", "gaming", "photo-design", "video", "local-ai",
                                       "everyday", "utilities", "none"}));
  EXPECT_EQ(titles, (std::vector<QString>{"All", "System", "Development", "Gaming", "Photo & design", "Video",
                                          "Local AI", "Everyday", "Utilities", "Unclassified"}));
  // Mixed is absent from the chip order, yet a filter for it can still be made and has an id and a
  // title.
  EXPECT_EQ(ProgramFilter::of(WorkflowCategory::mixed).id(), "mixed");
  EXPECT_EQ(ProgramFilter::of(WorkflowCategory::mixed).title(), "Mixed");
  // All stands for no single kind of work, so it has no badge to give, and callers have to handle
  // the empty optional.
  EXPECT_EQ(ProgramFilter::all().badge(), std::nullopt);
  EXPECT_EQ(ProgramFilter::macOS().badge(), ProgramBadge::macOS());

  // Even a selected Mixed filter whose programs are listed gets no chip.
  ProgramOverrideMap overrides{{editor.app.id, kindOfWork(WorkflowCategory::mixed)}};
  const auto chips = ProgramFilter::chipList({editor}, overrides, ProgramFilter::all());
  EXPECT_EQ(std::count(chips.begin(), chips.end(), ProgramFilter::of(WorkflowCategory::mixed)), 0);
}

// A program can match several filters but has a single badge. The badge puts System first, then
// the user's utility mark, then the user's category, and last what the catalogue says.
TEST(ProgramFilterTest, MatchingAndTheRowBadgeFollowTheUsersOverridesAndTheSystemsOwnComponents) {
  using C = WorkflowCategory;
  const ProgramFilter all = ProgramFilter::all(), system = ProgramFilter::macOS(),
                      utilities = ProgramFilter::utilities(), unclassified = ProgramFilter::of(C::none),
                      everyday = ProgramFilter::of(C::everyday), development = ProgramFilter::of(C::development);
  struct Case {
    const char* what;
    Group group;
    std::optional<ProgramOverride> override;
    std::vector<ProgramFilter> matching;  // among all, system, utilities, unclassified, everyday, development
    ProgramBadge badge;
  };
  // The shell with a Development override shows how filters and badge differ: it matches All,
  // System and Development, but its badge stays System. A utility mark on the same shell changes
  // nothing, while on the browser it replaces Everyday in both the filters and the badge. Without
  // an override the shell doesn't match Unclassified either, although it has no kind of work.
  const std::vector<Case> cases{
      {"a catalogue utility", ourselves, std::nullopt, {all, utilities}, ProgramBadge::utilities()},
      {"a user category over a catalogue utility",
       ourselves,
       kindOfWork(C::development),
       {all, development},
       ProgramBadge::of(C::development)},
      {"a utility override over recognition", browser, utilityMark(), {all, utilities}, ProgramBadge::utilities()},
      {"a utility override with a category too",
       browser,
       ProgramOverride{std::nullopt, C::development, true},
       {all, utilities},
       ProgramBadge::utilities()},
      {"recognised everyday", browser, std::nullopt, {all, everyday}, ProgramBadge::of(C::everyday)},
      {"an override that is only an alias",
       browser,
       ProgramOverride{"Web", std::nullopt, std::nullopt},
       {all, everyday},
       ProgramBadge::of(C::everyday)},
      {"unrecognised", editor, std::nullopt, {all, unclassified}, ProgramBadge::of(C::none)},
      {"a system component", shell, std::nullopt, {all, system}, ProgramBadge::macOS()},
      {"a system component with a category",
       shell,
       kindOfWork(C::development),
       {all, system, development},
       ProgramBadge::macOS()},
      {"a system component marked a utility", shell, utilityMark(), {all, system}, ProgramBadge::macOS()},
      {"a background system executable", daemon, std::nullopt, {all, system}, ProgramBadge::macOS()},
      // Recognised as development work, and never the system's own whatever its location.
      {"a simulator app on the system volume",
       simulated,
       std::nullopt,
       {all, development},
       ProgramBadge::of(C::development)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramOverrideMap overrides;
    if (c.override) overrides[c.group.app.id] = *c.override;
    std::vector<ProgramFilter> matching;
    // The filters are tried in the order in which the expected lists are written, because the
    // vector comparison below is order-sensitive.
    for (const ProgramFilter& filter : {all, system, utilities, unclassified, everyday, development}) {
      if (filter.matches(c.group, overrides)) matching.push_back(filter);
    }
    EXPECT_EQ(matching, c.matching);
    EXPECT_EQ(ProgramBadge::of(c.group, overrides), c.badge);
  }
}

TEST(ProgramFilterTest, TheChipListOffersAllTheSelectionAndWhatSomeProgramMatches) {
  using C = WorkflowCategory;
  struct Case {
    const char* what;
    std::vector<Group> groups;
    ProgramOverrideMap overrides;
    ProgramFilter selection;
    std::vector<QString> chips;
  };
  // Chips come out in the fixed chip order, not in the order of the programs: the second row
  // passes the utility first and the shell last, yet gets macos, everyday, utilities, none after
  // all. In the third row gaming matches nothing but stays because it is selected, and it keeps
  // its usual place before everyday.
  const std::vector<Case> cases{
      {"no programs", {}, {}, ProgramFilter::all(), {"all"}},
      {"one of each",
       {ourselves, browser, editor, shell},
       {},
       ProgramFilter::all(),
       {"all", "macos", "everyday", "utilities", "none"}},
      {"the selected chip stays when nothing matches",
       {browser},
       {},
       ProgramFilter::of(C::gaming),
       {"all", "gaming", "everyday"}},
      {"a system component's category has a chip",
       {shell},
       {{shell.app.id, kindOfWork(C::video)}},
       ProgramFilter::all(),
       {"all", "macos", "video"}},
      {"the utility mark moves a program's chip",
       {browser},
       {{browser.app.id, utilityMark()}},
       ProgramFilter::all(),
       {"all", "utilities"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<QString> ids;
    for (const ProgramFilter& filter : ProgramFilter::chipList(c.groups, c.overrides, c.selection))
      ids.push_back(filter.id());
    // Equality also rules out repeats: when All is the selection it has two reasons to be listed,
    // but it appears once.
    EXPECT_EQ(ids, c.chips);
  }
}

}  // namespace
}  // namespace tw
