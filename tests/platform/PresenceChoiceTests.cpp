/*
 * Tests three functions that work on plain values: one names the session type, one names the
 * desktop, and one takes both together with the sources on offer and picks an idle source and a
 * front source. The cases pass literal values, so no state is carried from one to the next, and
 * the choice is tested with the session and desktop given directly rather than through the first
 * two functions. The two picks are independent: one may be none while the other serves.
 */
#include <gtest/gtest.h>

#include "platform/linux/PresenceChoice.h"

namespace tw {
namespace {

// A compositor that answers outranks the session's own word: a connection with "x11" is still
// Wayland. Without an answer, "wayland" as the session type is enough even though a display is
// there too. Failing both, a display means X11, and without a display the result is none.
TEST(PresenceChoiceTest, TheSessionIsWaylandWhenTheCompositorAnswersOrTheSessionSaysSo) {
  struct Case {
    bool waylandConnects;
    const char* xdgSessionType;
    bool hasDisplay;
    SessionType expected;
  };
  // The elements spell out Case because a range loop can't deduce an element type from nested bare
  // braces.
  for (const Case& test :
       {Case{true, "", true, SessionType::wayland}, Case{false, "wayland", true, SessionType::wayland},
        Case{true, "x11", true, SessionType::wayland}, Case{false, "x11", true, SessionType::x11},
        Case{false, "", true, SessionType::x11}, Case{false, "tty", false, SessionType::none}}) {
    SCOPED_TRACE(testing::Message() << test.waylandConnects << " " << test.xdgSessionType << " " << test.hasDisplay);
    EXPECT_EQ(sessionTypeOf(test.waylandConnects, test.xdgSessionType, test.hasDisplay), test.expected);
  }
}

// A colon separates the names, so "ubuntu:GNOME" is recognised by its second one. An unlisted name
// and an empty list both give other rather than an error.
TEST(PresenceChoiceTest, TheDesktopIsAnyNameOfTheList) {
  EXPECT_EQ(desktopOf("ubuntu:GNOME"), Desktop::gnome);
  EXPECT_EQ(desktopOf("KDE"), Desktop::kde);
  EXPECT_EQ(desktopOf("sway"), Desktop::sway);
  EXPECT_EQ(desktopOf("Hyprland"), Desktop::hyprland);
  EXPECT_EQ(desktopOf("XFCE"), Desktop::other);
  EXPECT_EQ(desktopOf(""), Desktop::other);
}

// Preference shows where a case offers several sources: extIdleNotifier goes before kdeIdle,
// kdeIdle and mutterIdleMonitor go before screenSaverService, and a compositor's own IPC goes
// before foreignToplevel. An offer must also fit the session and desktop: kwinScript outside KDE
// gives none although no other front source is offered, and screenSaverService serves on Wayland
// but not in the X11 case.
TEST(PresenceChoiceTest, TheFirstSourceThatAnswersServes) {
  using I = IdleSource;
  using F = FrontSource;
  struct Case {
    const char* name;
    SessionType session;
    Desktop desktop;
    PresenceOffers offers;
    PresenceChoice expected;
  };
  // Three cases share this offer and the same desktop, so the session alone decides: X11 takes
  // both sources, while no session and Wayland take neither.
  const PresenceOffers x11Only{{I::x11ScreenSaver}, {F::x11ActiveWindow}};
  for (const Case& test : {
           Case{"X11 session", SessionType::x11, Desktop::other, x11Only, {I::x11ScreenSaver, F::x11ActiveWindow}},
           Case{"X11 KDE: the X server serves",
                SessionType::x11,
                Desktop::kde,
                {{I::screenSaverService}, {F::x11ActiveWindow, F::kwinScript}},
                {I::none, F::x11ActiveWindow}},
           Case{"no session", SessionType::none, Desktop::other, x11Only, {}},
           Case{"Wayland: Xwayland's view is never the desktop's", SessionType::wayland, Desktop::other, x11Only, {}},
           Case{"sway 1.7",
                SessionType::wayland,
                Desktop::sway,
                {{I::kdeIdle}, {F::swayIPC, F::x11ActiveWindow}},
                {I::kdeIdle, F::swayIPC}},
           Case{"sway 1.8",
                SessionType::wayland,
                Desktop::sway,
                {{I::extIdleNotifier, I::kdeIdle}, {F::swayIPC}},
                {I::extIdleNotifier, F::swayIPC}},
           Case{"sway 1.7 without its IPC",
                SessionType::wayland,
                Desktop::sway,
                {{I::kdeIdle}, {F::foreignToplevel, F::x11ActiveWindow}},
                {I::kdeIdle, F::foreignToplevel}},
           Case{"Hyprland",
                SessionType::wayland,
                Desktop::hyprland,
                {{I::extIdleNotifier}, {F::hyprlandIPC, F::foreignToplevel}},
                {I::extIdleNotifier, F::hyprlandIPC}},
           Case{"labwc, Wayfire: the toplevel list",
                SessionType::wayland,
                Desktop::other,
                {{I::extIdleNotifier}, {F::foreignToplevel}},
                {I::extIdleNotifier, F::foreignToplevel}},
           Case{"Plasma 5",
                SessionType::wayland,
                Desktop::kde,
                {{I::kdeIdle, I::screenSaverService}, {F::kwinScript}},
                {I::kdeIdle, F::kwinScript}},
           Case{"KWin elsewhere runs no script",
                SessionType::wayland,
                Desktop::other,
                {{I::kdeIdle}, {F::kwinScript}},
                {I::kdeIdle, F::none}},
           Case{"GNOME without the extension",
                SessionType::wayland,
                Desktop::gnome,
                {{I::mutterIdleMonitor, I::screenSaverService}, {}},
                {I::mutterIdleMonitor, F::none}},
           Case{"GNOME with the extension",
                SessionType::wayland,
                Desktop::gnome,
                {{I::mutterIdleMonitor}, {F::gnomeShellExtension}},
                {I::mutterIdleMonitor, F::gnomeShellExtension}},
           Case{"an extension's name on another desktop",
                SessionType::wayland,
                Desktop::kde,
                {{}, {F::gnomeShellExtension}},
                {I::none, F::none}},
           Case{"only the screen saver service",
                SessionType::wayland,
                Desktop::other,
                {{I::screenSaverService}, {}},
                {I::screenSaverService, F::none}},
           Case{"nothing answers", SessionType::wayland, Desktop::other, {}, {}},
       }) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(choosePresenceSources(test.session, test.desktop, test.offers), test.expected);
  }
}

}  // namespace
}  // namespace tw
