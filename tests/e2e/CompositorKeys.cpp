// Types into a headless compositor by its own input route, for the end-to-end presence runs where
// wtype cannot (it needs zwp_virtual_keyboard_v1, which mutter and kwin do not offer): mutter's
// RemoteDesktop session over D-Bus, kwin's fake input protocol. Each line read from standard input
// presses and releases keys: Escape for the line "escape", Alt+Tab for "alt-tab", else X.
//   compositor-keys mutter|kwin
#include <wayland-client.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "fake-input-client.h"

namespace {

// evdev key codes
constexpr unsigned keyEscape = 1;
constexpr unsigned keyTab = 15;
constexpr unsigned keyX = 45;
constexpr unsigned keyLeftAlt = 56;

// The keys of a line in the order they go down; they come up in the reverse order.
std::vector<unsigned> keysOf(const std::string& line) {
  if (line == "escape") return {keyEscape};
  if (line == "alt-tab") return {keyLeftAlt, keyTab};
  return {keyX};
}

// Each key of the line down, then up again.
template <class Send>
void press(const std::string& line, Send send) {
  const std::vector<unsigned> keys = keysOf(line);
  for (unsigned key : keys) send(key, true);
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) send(*key, false);
}

QDBusMessage call(const QString& path, const QString& interface, const QString& method,
                  const QVariantList& arguments = {}) {
  QDBusMessage message =
      QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Mutter.RemoteDesktop"), path, interface, method);
  message.setArguments(arguments);
  return QDBusConnection::sessionBus().call(message);
}

// Held open for the whole run: mutter ends a session when its caller leaves.
int typeOnMutter() {
  const QDBusMessage created = call(QStringLiteral("/org/gnome/Mutter/RemoteDesktop"),
                                    QStringLiteral("org.gnome.Mutter.RemoteDesktop"), QStringLiteral("CreateSession"));
  if (created.type() != QDBusMessage::ReplyMessage) {
    std::fprintf(stderr, "CreateSession: %s\n", qPrintable(created.errorMessage()));
    return 1;
  }
  const QString session = created.arguments().front().value<QDBusObjectPath>().path();
  const QString interface = QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session");
  const QDBusMessage started = call(session, interface, QStringLiteral("Start"));
  if (started.type() != QDBusMessage::ReplyMessage) {
    std::fprintf(stderr, "Start: %s\n", qPrintable(started.errorMessage()));
    return 1;
  }
  for (std::string line; std::getline(std::cin, line);) {
    press(line, [&](unsigned key, bool down) {
      const QDBusMessage sent = call(session, interface, QStringLiteral("NotifyKeyboardKeycode"), {key, down});
      if (sent.type() != QDBusMessage::ReplyMessage) std::fprintf(stderr, "%s\n", qPrintable(sent.errorMessage()));
    });
  }
  call(session, interface, QStringLiteral("Stop"));
  return 0;
}

org_kde_kwin_fake_input* fakeInput = nullptr;

void global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
  if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4) {
    fakeInput =
        static_cast<org_kde_kwin_fake_input*>(wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
  }
}
void globalRemoved(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registryListener{global, globalRemoved};

int typeOnKWin() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::fprintf(stderr, "no Wayland display\n");
    return 1;
  }
  wl_registry_add_listener(wl_display_get_registry(display), &registryListener, nullptr);
  wl_display_roundtrip(display);
  if (!fakeInput) {
    std::fprintf(stderr, "no org_kde_kwin_fake_input version 4\n");
    return 1;
  }
  org_kde_kwin_fake_input_authenticate(fakeInput, "Tidewatcher tests", "types into the test session");
  for (std::string line; std::getline(std::cin, line);) {
    press(line, [](unsigned key, bool down) {
      org_kde_kwin_fake_input_keyboard_key(fakeInput, key,
                                           down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    });
    if (wl_display_roundtrip(display) < 0) return 1;
  }
  wl_display_disconnect(display);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::string route = argc > 1 ? argv[1] : "";
  if (route == "mutter") return typeOnMutter();
  if (route == "kwin") return typeOnKWin();
  std::fprintf(stderr, "usage: compositor-keys mutter|kwin\n");
  return 2;
}
