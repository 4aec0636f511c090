/*
 * Asks the compositor to report when a seat has gone without input for the timeout, and passes its
 * idled and resumed events to `idle_`, from which `read` takes the seconds. Either protocol builds
 * the same chain: a seat, a notifier, then a notification with a listener. Where a global is
 * lacking the chain stops, and `read` gives no idle time. The connection has to outlive this
 * object, whose destructor still sends requests over it.
 */
#include "platform/linux/WaylandIdle.h"

#include <ext-idle-notify-v1-client.h>
#include <kde-idle-client.h>
#include <wayland-client.h>

#include "platform/linux/WaylandConnection.h"

namespace tw {
namespace {

// Notified after this long without input; the readings are exact from then on.
constexpr std::uint32_t timeoutMilliseconds = 5000;

const char* interfaceOf(WaylandIdle::Protocol protocol) {
  return protocol == WaylandIdle::Protocol::ext ? ext_idle_notifier_v1_interface.name
                                                : org_kde_kwin_idle_interface.name;
}

template <class Proxy>
Proxy* bind(const WaylandConnection& connection, const wl_interface& interface) {
  // Binds version 1 even when the compositor offers a higher one, so only the events of version 1
  // can arrive and the two-entry listeners below cover them. Gives null when the global is not
  // listed.
  const auto global = connection.global(interface.name);
  if (!global) return nullptr;
  return static_cast<Proxy*>(wl_registry_bind(connection.registry(), global->name, &interface, 1));
}

}  // namespace

bool WaylandIdle::offered(const WaylandConnection& connection, Protocol protocol) {
  // Looks at the globals received so far, so it is worth asking only once the connection has
  // listed them.
  return connection.global(interfaceOf(protocol)) && connection.global(wl_seat_interface.name);
}

WaylandIdle::WaylandIdle(WaylandConnection& connection, Protocol protocol, const Clock& clock)
    : connection_(connection), idle_(clock, timeoutMilliseconds / 1000.0) {
  seat_ = bind<wl_seat>(connection, wl_seat_interface);
  if (!seat_) return;
  if (protocol == Protocol::ext) {
    // Static because the proxy keeps a pointer to the listener. The lambdas capture nothing, as C
    // function pointers require, and get the object through `data`.
    static const ext_idle_notification_v1_listener listener{
        [](void* data, ext_idle_notification_v1*) { static_cast<WaylandIdle*>(data)->idle_.idled(); },
        [](void* data, ext_idle_notification_v1*) { static_cast<WaylandIdle*>(data)->idle_.resumed(); }};
    extNotifier_ = bind<ext_idle_notifier_v1>(connection, ext_idle_notifier_v1_interface);
    if (extNotifier_) {
      extNotification_ = ext_idle_notifier_v1_get_idle_notification(extNotifier_, timeoutMilliseconds, seat_);
      ext_idle_notification_v1_add_listener(extNotification_, &listener, this);
    }
  } else {
    static const org_kde_kwin_idle_timeout_listener listener{
        [](void* data, org_kde_kwin_idle_timeout*) { static_cast<WaylandIdle*>(data)->idle_.idled(); },
        [](void* data, org_kde_kwin_idle_timeout*) { static_cast<WaylandIdle*>(data)->idle_.resumed(); }};
    kdeIdle_ = bind<org_kde_kwin_idle>(connection, org_kde_kwin_idle_interface);
    if (kdeIdle_) {
      kdeTimeout_ = org_kde_kwin_idle_get_idle_timeout(kdeIdle_, seat_, timeoutMilliseconds);
      org_kde_kwin_idle_timeout_add_listener(kdeTimeout_, &listener, this);
    }
  }
  // This may run outside the connection's event handling, where nothing else would send the
  // requests soon.
  connection_.flush();
}

WaylandIdle::~WaylandIdle() {
  // Destroyed in the reverse order of creation, the notification before the notifier and seat it
  // was made from. Members of the protocol not chosen are null and skipped.
  if (extNotification_) ext_idle_notification_v1_destroy(extNotification_);
  if (extNotifier_) ext_idle_notifier_v1_destroy(extNotifier_);
  if (kdeTimeout_) org_kde_kwin_idle_timeout_release(kdeTimeout_);
  if (kdeIdle_) org_kde_kwin_idle_destroy(kdeIdle_);
  if (seat_) wl_seat_destroy(seat_);
  connection_.flush();
}

PresenceReading WaylandIdle::read() {
  PresenceReading reading{std::nullopt, std::nullopt, false};
  // After a lost connection no resumed event can arrive, so the count could run on through new
  // input; the reading leaves it out instead.
  if (!connection_.lost() && (extNotification_ || kdeTimeout_)) reading.idleSeconds = idle_.secondsSinceInput();
  return reading;
}

}  // namespace tw
