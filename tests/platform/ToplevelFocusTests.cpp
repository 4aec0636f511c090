/*
 * Plays short event sequences into ToplevelFocus and checks which app id it reports as in front.
 * Names and states are gathered per handle and count only once done arrives for that handle. Each
 * case starts with a fresh ToplevelFocus and looks only at the answer after its last event.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/linux/ToplevelFocus.h"

namespace tw {
namespace {

constexpr std::uint32_t maximized = 0;
constexpr std::uint32_t minimized = 1;
constexpr std::uint32_t activated = 2;

// One event of the toplevel list, on toplevel `handle`.
struct Event {
  // The kind decides which other fields are read: named uses appId, state uses states, and done
  // and closed need the handle alone.
  enum Kind { named, state, done, closed } kind;
  ToplevelFocus::Handle handle;
  const char* appId = "";
  std::vector<std::uint32_t> states = {};
};

// No value means that no window is in front, while an activated window that never gave an app id
// yields an empty string. When the new window is told before the old, the later one wins: handle 2
// gives XTerm although handle 1 has not lost its activated state.
TEST(ToplevelFocusTest, TheActivatedToplevelIsInFront) {
  struct Case {
    const char* name;
    std::vector<Event> events;
    std::optional<QString> expected;
  };
  using E = Event;
  for (const Case& test : {
           Case{"nothing listed", {}, std::nullopt},
           Case{"one activated window", {{E::named, 1, "foot"}, {E::state, 1, "", {activated}}, {E::done, 1}}, "foot"},
           Case{"not applied before done", {{E::named, 1, "foot"}, {E::state, 1, "", {activated}}}, std::nullopt},
           Case{"activated among other states",
                {{E::named, 1, "foot"}, {E::state, 1, "", {maximized, activated}}, {E::done, 1}},
                "foot"},
           Case{"only inactive windows",
                {{E::named, 1, "foot"}, {E::state, 1, "", {minimized}}, {E::done, 1}},
                std::nullopt},
           Case{"focus moves: the old loses, the new gains",
                {{E::named, 1, "foot"},
                 {E::state, 1, "", {activated}},
                 {E::done, 1},
                 {E::named, 2, "XTerm"},
                 {E::state, 2, "", {}},
                 {E::done, 2},
                 {E::state, 1, "", {}},
                 {E::done, 1},
                 {E::state, 2, "", {activated}},
                 {E::done, 2}},
                "XTerm"},
           Case{"the new is told before the old",
                {{E::named, 1, "foot"},
                 {E::state, 1, "", {activated}},
                 {E::done, 1},
                 {E::named, 2, "XTerm"},
                 {E::state, 2, "", {activated}},
                 {E::done, 2}},
                "XTerm"},
           Case{"the window in front closes",
                {{E::named, 1, "foot"}, {E::state, 1, "", {activated}}, {E::done, 1}, {E::closed, 1}},
                std::nullopt},
           Case{"the app id changes while in front",
                {{E::named, 1, "foot"},
                 {E::state, 1, "", {activated}},
                 {E::done, 1},
                 {E::named, 1, "org.example.Viewer"},
                 {E::done, 1}},
                "org.example.Viewer"},
           Case{"a window without an app id", {{E::state, 1, "", {activated}}, {E::done, 1}}, ""},
       }) {
    SCOPED_TRACE(test.name);
    ToplevelFocus focus;
    for (const Event& event : test.events) {
      switch (event.kind) {
        case Event::named: focus.appIdChanged(event.handle, QString::fromUtf8(event.appId)); break;
        // The list replaces the handle's earlier states rather than adding to them, so an empty
        // one takes activated away. For an empty vector data() may be null, with a count of 0.
        case Event::state: focus.stateChanged(event.handle, event.states.data(), event.states.size()); break;
        case Event::done: focus.done(event.handle); break;
        case Event::closed: focus.closed(event.handle); break;
      }
    }
    EXPECT_EQ(focus.activatedAppId(), test.expected);
  }
}

}  // namespace
}  // namespace tw
