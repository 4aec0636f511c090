#pragma once

#include <QByteArray>
#include <QObject>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;
struct wl_callback;
struct wl_display;
struct wl_registry;

namespace tw {

// Presence's own connection to the compositor, whichever platform plugin draws the windows: Qt's
// connection (if any) hides the globals presence binds. Its events are read on the main thread
// from its own socket notifier; the globals are listed once the compositor has answered a sync.
class WaylandConnection final : public QObject {
  Q_OBJECT

 public:
  struct Global {
    std::uint32_t name = 0;
    QByteArray interface;
    std::uint32_t version = 0;
  };

  // `display` as WAYLAND_DISPLAY gives it; nullptr when it is empty or no compositor accepts.
  static std::unique_ptr<WaylandConnection> open(const QByteArray& display);
  ~WaylandConnection() override;

  wl_display* display() const { return display_; }
  wl_registry* registry() const { return registry_; }
  bool listed() const { return listed_; }
  bool lost() const { return lost_; }
  std::optional<Global> global(const char* interface) const;
  // Sends what was asked; requests wait in a buffer otherwise.
  void flush();

 signals:
  void globalsListed();
  void connectionLost();

 private:
  explicit WaylandConnection(wl_display* display);
  void readEvents();
  void loseConnection();

  static void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version);
  static void onGlobalRemove(void* data, wl_registry* registry, std::uint32_t name);
  static void onSynced(void* data, wl_callback* callback, std::uint32_t serial);

  wl_display* display_;
  wl_registry* registry_ = nullptr;
  wl_callback* sync_ = nullptr;
  QSocketNotifier* notifier_ = nullptr;
  std::vector<Global> globals_;
  bool listed_ = false;
  bool lost_ = false;
};

}  // namespace tw
