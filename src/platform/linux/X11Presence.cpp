/*
 * Asks the X server for the idle time, the active window and that window's process, by request and
 * reply instead of events. `read` and `activeWindow` both start with `connected`, which makes or
 * renews the connection; the private helpers rely on it and use `connection_` unchecked. Requests
 * that do not depend on each other are sent before the first reply is awaited, so they share a
 * round trip. A window can vanish between two requests, so a missing reply leaves its part absent
 * and is no reason to give up the rest.
 */
#include "platform/linux/X11Presence.h"

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace tw {
namespace {

// xcb hands out replies allocated with malloc.
struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

xcb_atom_t atomOf(xcb_connection_t* connection, xcb_intern_atom_cookie_t cookie) {
  // With a null error argument xcb discards the error, so a failed request shows only as a null
  // reply. The other replies here are fetched the same way.
  const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_get_property_cookie_t requestProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                          xcb_atom_t type, std::uint32_t longs) {
  // The length counts 32-bit units: 1 asks for 4 bytes, 64 for at most 256. The first 0 keeps the
  // property from being deleted by the read, the second starts at its beginning.
  return xcb_get_property(connection, 0, window, property, type, 0, longs);
}

// The part before the first `separator`; all of it when there is none.
QByteArray before(const QByteArray& text, char separator) {
  const qsizetype at = text.indexOf(separator);
  return at < 0 ? text : text.first(at);
}

// The first 32-bit value of a property of that type; absent when it is missing or of another form.
std::optional<std::uint32_t> firstValue(xcb_connection_t* connection, xcb_get_property_cookie_t cookie,
                                        xcb_atom_t type) {
  const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr));
  // A property that is not set still gets a reply, of type None, which the type check turns away.
  // The length is in bytes, so fewer than 4 means there is no whole value to copy.
  if (!reply || reply->type != type || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
    return std::nullopt;
  std::uint32_t value = 0;
  std::memcpy(&value, xcb_get_property_value(reply.get()), sizeof value);
  return value;
}

std::optional<QByteArray> text(xcb_connection_t* connection, xcb_get_property_cookie_t cookie) {
  const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr));
  // Text in another encoding has another type and counts as absent.
  if (!reply || reply->type != XCB_ATOM_STRING || reply->format != 8) return std::nullopt;
  // The value need not end in a zero byte, so its length has to be passed along.
  const QByteArray value(static_cast<const char*>(xcb_get_property_value(reply.get())),
                         xcb_get_property_value_length(reply.get()));
  return before(value, '\0');
}

// "host" and "host.example.org" name the same machine.
QByteArray shortHostName(const QByteArray& name) { return before(name, '.'); }

}  // namespace

// One server connection with what is asked once for it. Atoms hold only for the server that gave
// them, so they are replaced together with the connection.
struct X11Presence::Connection {
  xcb_connection_t* connection = nullptr;
  xcb_window_t root = XCB_WINDOW_NONE;
  xcb_atom_t activeWindow = XCB_ATOM_NONE;
  xcb_atom_t windowPid = XCB_ATOM_NONE;
  bool screenSaver = false;

  ~Connection() { xcb_disconnect(connection); }
};

X11Presence::X11Presence(QByteArray display, QByteArray hostName)
    : display_(std::move(display)), hostName_(std::move(hostName)) {}

// Defined here because destroying the pointer needs the complete `Connection`.
X11Presence::~X11Presence() = default;

bool X11Presence::connected() {
  // A connection in error does not recover, so it is dropped and a new one is tried in the same
  // call. While the server stays away, each call tries again.
  if (connection_ && xcb_connection_has_error(connection_->connection)) connection_.reset();
  if (!connection_ && !display_.isEmpty()) {
    // Becomes `connection_` only once it is fully set up; on a failure before that, its destructor
    // disconnects. xcb_connect returns an object even when it fails, and that too has to be
    // released.
    auto made = std::make_unique<Connection>();
    int screen = 0;
    made->connection = xcb_connect(display_.constData(), &screen);
    if (!xcb_connection_has_error(made->connection)) {
      xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(made->connection));
      // For a display of ":0.1" `screen` is 1, so the iterator moves on once. The check of `rem`
      // stops it at the end of the list.
      for (int i = 0; i < screen && screens.rem > 0; ++i) xcb_screen_next(&screens);
      if (screens.rem > 0) {
        made->root = screens.data->root;
        // The 0 has the server create an atom that does not exist yet. Otherwise a window manager
        // started later would set a hint whose atom is kept here as none for as long as the
        // connection lasts. 18 and 11 are the lengths of the names.
        const auto active = xcb_intern_atom(made->connection, 0, 18, "_NET_ACTIVE_WINDOW");
        const auto pid = xcb_intern_atom(made->connection, 0, 11, "_NET_WM_PID");
        made->activeWindow = atomOf(made->connection, active);
        made->windowPid = atomOf(made->connection, pid);
        // This reply belongs to xcb's own cache and must not be freed, so it is not held in a
        // `Reply`.
        const xcb_query_extension_reply_t* extension = xcb_get_extension_data(made->connection, &xcb_screensaver_id);
        made->screenSaver = extension && extension->present;
        connection_ = std::move(made);
      }
    }
  }
  return connection_ != nullptr;
}

std::optional<std::uint32_t> X11Presence::activeWindowId() {
  // Absent means that no usable hint is set; a hint that names no window comes back as 0, and
  // callers tell the two apart.
  if (connection_->activeWindow == XCB_ATOM_NONE) return std::nullopt;
  xcb_connection_t* const connection = connection_->connection;
  return firstValue(connection,
                    requestProperty(connection, connection_->root, connection_->activeWindow, XCB_ATOM_WINDOW, 1),
                    XCB_ATOM_WINDOW);
}

std::optional<std::int32_t> X11Presence::pidOf(std::uint32_t window) {
  if (window == XCB_WINDOW_NONE || connection_->windowPid == XCB_ATOM_NONE) return std::nullopt;
  xcb_connection_t* const connection = connection_->connection;
  const auto pidCookie = requestProperty(connection, window, connection_->windowPid, XCB_ATOM_CARDINAL, 1);
  const auto machineCookie = requestProperty(connection, window, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 64);
  // Both replies are fetched before either is judged, so that no early return leaves one queued in
  // xcb.
  const std::optional<std::uint32_t> pid = firstValue(connection, pidCookie, XCB_ATOM_CARDINAL);
  const std::optional<QByteArray> machine = text(connection, machineCookie);
  // A client that does not name its machine counts as local. With a host name of "host", a client
  // on "host.example.org" is local too, as both shorten to "host".
  const bool local = !machine || shortHostName(*machine) == shortHostName(hostName_);
  // The property is unsigned: a value above 0x7fffffff would turn negative in the signed result,
  // and 0 names no process.
  if (!pid || *pid == 0 || *pid > 0x7fffffffu || !local) return std::nullopt;
  return static_cast<std::int32_t>(*pid);
}

std::optional<X11Presence::ActiveWindow> X11Presence::activeWindow() {
  if (!connected()) return std::nullopt;
  const std::optional<std::uint32_t> window = activeWindowId();
  if (!window || *window == XCB_WINDOW_NONE) return std::nullopt;
  xcb_connection_t* const connection = connection_->connection;
  const auto attributesCookie = xcb_get_window_attributes(connection, *window);
  const auto classCookie = requestProperty(connection, *window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 64);
  ActiveWindow active;
  const Reply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(connection, attributesCookie, nullptr));
  // A window that is gone by now gives no attributes and counts as not viewable.
  active.viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
  // WM_CLASS holds the instance and then the class, each ending in a zero byte.
  const Reply<xcb_get_property_reply_t> classReply(xcb_get_property_reply(connection, classCookie, nullptr));
  if (classReply && classReply->type == XCB_ATOM_STRING && classReply->format == 8) {
    const QByteArray value(static_cast<const char*>(xcb_get_property_value(classReply.get())),
                           xcb_get_property_value_length(classReply.get()));
    // For "term", zero, "Term", zero, `end` is 4; the text from 5 on is cut at its own zero and
    // leaves "Term". Without a first zero the class stays empty.
    const qsizetype end = value.indexOf('\0');
    if (end >= 0) active.windowClass = before(value.mid(end + 1), '\0');
  }
  active.pid = pidOf(*window);
  return active;
}

PresenceReading X11Presence::read() {
  if (!connected()) return PresenceReading{std::nullopt, std::nullopt, false};

  xcb_connection_t* const connection = connection_->connection;
  PresenceReading reading;
  std::optional<xcb_screensaver_query_info_cookie_t> idleCookie;
  // Sent only when the extension is present, because xcb shuts down the whole connection on a
  // request for an extension the server lacks.
  if (connection_->screenSaver) idleCookie = xcb_screensaver_query_info(connection, connection_->root);
  const std::optional<std::uint32_t> window = activeWindowId();
  // Without the root's hint no window manager says which window is in front.
  reading.frontKnown = window.has_value();
  if (window) reading.frontPid = pidOf(*window);
  if (idleCookie) {
    const Reply<xcb_screensaver_query_info_reply_t> info(
        xcb_screensaver_query_info_reply(connection, *idleCookie, nullptr));
    // Dividing by 1000.0 keeps the fraction: 1500 milliseconds give 1.5 seconds.
    if (info) reading.idleSeconds = info->ms_since_user_input / 1000.0;
  }
  return reading;
}

}  // namespace tw
