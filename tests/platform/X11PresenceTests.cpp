/*
 * Exercises X11Presence with no display to reach, and then against an Xvfb server that the test
 * starts for itself. In the second test a separate xcb connection plays both client and window
 * manager: it creates a window, sets the properties that describe it, and names it on the root
 * window as the active one. The presence is given the same display name and must report what the
 * server holds at that moment, so the requests are pushed through before it looks.
 */
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QProcess>
#include <QStandardPaths>
#include <cstdlib>
#include <cstring>

#include "platform/linux/X11Presence.h"

namespace tw {
namespace {

// Without a display (a headless run, or a server that is not there) nothing is read, every time.
TEST(X11PresenceTest, WithoutADisplayNothingIsRead) {
  for (const char* display : {"", ":4093"}) {
    SCOPED_TRACE(display);
    X11Presence presence(display, "host");
    const PresenceReading nothing{std::nullopt, std::nullopt, false};
    EXPECT_EQ(presence.read(), nothing);
    EXPECT_EQ(presence.read(), nothing);
  }
}

// The 0 lets the server create a missing atom, which a bare server without a window manager may
// need. The reply belongs to the caller and is freed here; a null reply gives XCB_ATOM_NONE.
xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// Under Xwayland the active window may be stale: one that was unmapped since still names itself.
TEST(X11PresenceTest, TheActiveWindowSaysWhetherItIsViewable) {
  if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) GTEST_SKIP() << "no Xvfb";
  QProcess server;
  // `-displayfd 1` makes Xvfb pick a free display number and print it once it is ready, so `99`
  // and a newline become `:99`.
  server.start(QStringLiteral("Xvfb"),
               {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
  ASSERT_TRUE(server.waitForReadyRead(10000));
  const QByteArray display = ":" + server.readLine().trimmed();
  xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
  ASSERT_FALSE(xcb_connection_has_error(connection));
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const xcb_window_t window = xcb_generate_id(connection);
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 10, 10, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
  // WM_CLASS holds two null-terminated strings, instance then class; sizeof counts the closing
  // null too, 12 bytes in all.
  const char windowClass[] = "xterm\0XTerm";
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                      sizeof windowClass, windowClass);
  const std::uint32_t pid = 4242;
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atomNamed(connection, "_NET_WM_PID"),
                      XCB_ATOM_CARDINAL, 32, 1, &pid);
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, screen->root, atomNamed(connection, "_NET_ACTIVE_WINDOW"),
                      XCB_ATOM_WINDOW, 32, 1, &window);
  // xcb only queues requests; waiting for this reply makes the server handle the earlier ones
  // first.
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

  X11Presence presence(display, "host");
  std::optional<X11Presence::ActiveWindow> active = presence.activeWindow();
  ASSERT_TRUE(active);
  EXPECT_EQ(active->windowClass, "XTerm");
  EXPECT_EQ(active->pid, 4242);
  EXPECT_FALSE(active->viewable) << "not mapped";

  xcb_map_window(connection, window);
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  active = presence.activeWindow();
  ASSERT_TRUE(active);
  EXPECT_TRUE(active->viewable);

  // The property stays in place but names no window, which must read the same as having no active
  // window.
  const xcb_window_t none = XCB_WINDOW_NONE;
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, screen->root, atomNamed(connection, "_NET_ACTIVE_WINDOW"),
                      XCB_ATOM_WINDOW, 32, 1, &none);
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  EXPECT_EQ(presence.activeWindow(), std::nullopt) << "no active window";
  xcb_disconnect(connection);
  server.terminate();
  server.waitForFinished();
}

}  // namespace
}  // namespace tw
