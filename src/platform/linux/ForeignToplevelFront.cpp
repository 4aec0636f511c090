/*
 * Follows the compositor's toplevel list and reports the app of the activated window. Events for
 * each toplevel feed focus_, and each done or closed event makes toplevelDone compare the
 * activated app id with the last one matched, looking up a desktop entry only when it differs.
 * read just returns that stored match. Until the first sync returns, and after the manager has
 * finished or the connection is lost, the front is reported as unknown.
 */
#include "platform/linux/ForeignToplevelFront.h"

#include <wayland-client.h>
#include <wlr-foreign-toplevel-client.h>

#include "platform/linux/WaylandConnection.h"

namespace tw {
namespace {

// The proxy's address is the key in focus_. An address can be reused after the proxy is destroyed,
// so focus_ has to be told of the closing first.
ToplevelFocus::Handle handleOf(zwlr_foreign_toplevel_handle_v1* toplevel) {
  return reinterpret_cast<ToplevelFocus::Handle>(toplevel);
}

}  // namespace

bool ForeignToplevelFront::offered(const WaylandConnection& connection) {
  return connection.global(zwlr_foreign_toplevel_manager_v1_interface.name).has_value();
}

ForeignToplevelFront::ForeignToplevelFront(WaylandConnection& connection, DesktopSearchPaths paths)
    : connection_(connection), entries_(std::move(paths)) {
  // Both listeners are static because libwayland keeps the pointer it is given and does not copy
  // the table.
  static const zwlr_foreign_toplevel_manager_v1_listener managerListener{&ForeignToplevelFront::onToplevel,
                                                                         &ForeignToplevelFront::onFinished};
  static const wl_callback_listener listedListener{[](void* data, wl_callback* callback, std::uint32_t) {
    auto* self = static_cast<ForeignToplevelFront*>(data);
    wl_callback_destroy(callback);
    self->sync_ = nullptr;
    self->listed_ = true;
  }};
  const auto global = connection.global(zwlr_foreign_toplevel_manager_v1_interface.name);
  // Without the global listed_ stays false, so every reading leaves the front unknown.
  if (!global) return;
  // Bound at version 1 whatever the compositor offers: the listener in onToplevel has handlers for
  // that version's events only, and a higher version needs the added ones too.
  manager_ = static_cast<zwlr_foreign_toplevel_manager_v1*>(
      wl_registry_bind(connection.registry(), global->name, &zwlr_foreign_toplevel_manager_v1_interface, 1));
  zwlr_foreign_toplevel_manager_v1_add_listener(manager_, &managerListener, this);
  // The compositor tells every existing toplevel right after the bind: once this sync returns, the
  // list is whole.
  sync_ = wl_display_sync(connection.display());
  wl_callback_add_listener(sync_, &listedListener, this);
  connection_.flush();
}

// The pending callback is destroyed as well, since its listener would otherwise write to a deleted
// object. stop is not sent after finished, when the compositor has already let go of the manager.
ForeignToplevelFront::~ForeignToplevelFront() {
  for (zwlr_foreign_toplevel_handle_v1* toplevel : toplevels_) zwlr_foreign_toplevel_handle_v1_destroy(toplevel);
  if (sync_) wl_callback_destroy(sync_);
  if (manager_) {
    if (!finished_) zwlr_foreign_toplevel_manager_v1_stop(manager_);
    zwlr_foreign_toplevel_manager_v1_destroy(manager_);
  }
  connection_.flush();
}

void ForeignToplevelFront::onToplevel(void* data, zwlr_foreign_toplevel_manager_v1*,
                                      zwlr_foreign_toplevel_handle_v1* toplevel) {
  // Handlers stand in the protocol's event order: title, app id, output enter, output leave,
  // state, done, closed. The unused ones are empty functions, not null, because libwayland aborts
  // on an event with a null handler.
  static const zwlr_foreign_toplevel_handle_v1_listener listener{
      [](void*, zwlr_foreign_toplevel_handle_v1*, const char*) {},
      [](void* data, zwlr_foreign_toplevel_handle_v1* toplevel, const char* appId) {
        static_cast<ForeignToplevelFront*>(data)->focus_.appIdChanged(handleOf(toplevel), QString::fromUtf8(appId));
      },
      [](void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {},
      [](void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {},
      [](void* data, zwlr_foreign_toplevel_handle_v1* toplevel, wl_array* states) {
        // The array's size is in bytes, so 8 bytes are two states.
        static_cast<ForeignToplevelFront*>(data)->focus_.stateChanged(
            handleOf(toplevel), static_cast<const std::uint32_t*>(states->data), states->size / sizeof(std::uint32_t));
      },
      [](void* data, zwlr_foreign_toplevel_handle_v1* toplevel) {
        auto* self = static_cast<ForeignToplevelFront*>(data);
        self->focus_.done(handleOf(toplevel));
        self->toplevelDone();
      },
      [](void* data, zwlr_foreign_toplevel_handle_v1* toplevel) {
        auto* self = static_cast<ForeignToplevelFront*>(data);
        self->focus_.closed(handleOf(toplevel));
        self->toplevels_.erase(toplevel);
        zwlr_foreign_toplevel_handle_v1_destroy(toplevel);
        self->toplevelDone();
      }};
  auto* self = static_cast<ForeignToplevelFront*>(data);
  self->toplevels_.insert(toplevel);
  zwlr_foreign_toplevel_handle_v1_add_listener(toplevel, &listener, self);
}

void ForeignToplevelFront::onFinished(void* data, zwlr_foreign_toplevel_manager_v1*) {
  static_cast<ForeignToplevelFront*>(data)->finished_ = true;
}

void ForeignToplevelFront::toplevelDone() {
  // Matched when the app in front changes, not on every reading: the entries are files.
  const std::optional<QString> appId = focus_.activatedAppId();
  if (appId == matchedFor_) return;
  matchedFor_ = appId;
  // Cleared before the lookup, so an app id without an entry does not keep the previous app in
  // front.
  frontAppId_.reset();
  if (!appId) return;
  entries_.refresh();
  if (const std::optional<DesktopApp> app = entries_.applicationForWindow(*appId)) frontAppId_ = app->id;
}

std::optional<QString> ForeignToplevelFront::activatedAppId() const {
  if (!listed_ || finished_ || connection_.lost()) return std::nullopt;
  return focus_.activatedAppId();
}

PresenceReading ForeignToplevelFront::read() {
  PresenceReading reading{std::nullopt, std::nullopt, false};
  if (!listed_ || finished_ || connection_.lost()) return reading;
  // From here an absent frontAppId means that no known app is in front, not that the answer is
  // missing.
  reading.frontKnown = true;
  reading.frontAppId = frontAppId_;
  return reading;
}

}  // namespace tw
