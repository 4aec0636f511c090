/*
 * Connects to a compositor and dispatches its events whenever the socket becomes readable. The
 * registry's events keep `globals_` up to date, and the answer to one sync marks the first listing
 * as complete. Code that sends requests outside an event handler has to call `flush` itself. A
 * failed dispatch, or a flush that fails with anything but EAGAIN, ends in `loseConnection`, which
 * signals once and is final.
 */
#include "platform/linux/WaylandConnection.h"

#include <wayland-client.h>

#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>

namespace tw {

std::unique_ptr<WaylandConnection> WaylandConnection::open(const QByteArray& display) {
  // wl_display_connect(nullptr) would try "wayland-0" on its own: an unset name means no compositor.
  if (display.isEmpty()) return nullptr;
  wl_display* connected = wl_display_connect(display.constData());
  if (!connected) return nullptr;
  return std::unique_ptr<WaylandConnection>(new WaylandConnection(connected));
}

WaylandConnection::WaylandConnection(wl_display* display) : display_(display) {
  // Static because libwayland keeps the pointer to a listener, not a copy of it.
  static const wl_registry_listener registry{&WaylandConnection::onGlobal, &WaylandConnection::onGlobalRemove};
  static const wl_callback_listener synced{&WaylandConnection::onSynced};
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &registry, this);
  // The compositor handles requests in order, so this sync is answered after the globals that the
  // registry request brings.
  sync_ = wl_display_sync(display_);
  wl_callback_add_listener(sync_, &synced, this);
  notifier_ = new QSocketNotifier(wl_display_get_fd(display_), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &WaylandConnection::readEvents);
  // Without this both requests would stay in the buffer, and no answer would make the socket
  // readable.
  flush();
}

WaylandConnection::~WaylandConnection() {
  // The notifier goes before the disconnect closes the descriptor it watches, and the proxies go
  // before the display they belong to.
  delete notifier_;
  if (sync_) wl_callback_destroy(sync_);
  wl_registry_destroy(registry_);
  wl_display_disconnect(display_);
}

std::optional<WaylandConnection::Global> WaylandConnection::global(const char* interface) const {
  const auto found = std::find_if(globals_.begin(), globals_.end(),
                                  [interface](const Global& global) { return global.interface == interface; });
  if (found == globals_.end()) return std::nullopt;
  return *found;
}

void WaylandConnection::flush() {
  // EAGAIN means the socket takes no more for now; the rest stays buffered for a later flush.
  if (!lost_ && wl_display_flush(display_) < 0 && errno != EAGAIN) loseConnection();
}

void WaylandConnection::readEvents() {
  if (lost_) return;
  // The socket is readable, so reading does not wait.
  if (wl_display_dispatch(display_) < 0) {
    loseConnection();
    return;
  }
  // Sends the requests that handlers made during the dispatch.
  flush();
}

void WaylandConnection::loseConnection() {
  if (lost_) return;
  lost_ = true;
  notifier_->setEnabled(false);
  emit connectionLost();
}

void WaylandConnection::onGlobal(void* data, wl_registry*, std::uint32_t name, const char* interface,
                                 std::uint32_t version) {
  static_cast<WaylandConnection*>(data)->globals_.push_back(Global{name, QByteArray(interface), version});
}

void WaylandConnection::onGlobalRemove(void* data, wl_registry*, std::uint32_t name) {
  std::erase_if(static_cast<WaylandConnection*>(data)->globals_,
                [name](const Global& global) { return global.name == name; });
}

void WaylandConnection::onSynced(void* data, wl_callback* callback, std::uint32_t) {
  auto* self = static_cast<WaylandConnection*>(data);
  // A sync is answered once. Clearing `sync_` keeps the destructor from destroying the callback
  // again, and `listed_` is set first so that slots of the signal already see it.
  wl_callback_destroy(callback);
  self->sync_ = nullptr;
  self->listed_ = true;
  emit self->globalsListed();
}

}  // namespace tw
