#pragma once

#include <QObject>
#include <QString>
#include <optional>
#include <set>

#include "platform/PresenceSource.h"
#include "platform/linux/DesktopEntryIndex.h"
#include "platform/linux/ToplevelFocus.h"

struct wl_callback;
struct zwlr_foreign_toplevel_handle_v1;
struct zwlr_foreign_toplevel_manager_v1;

namespace tw {

class WaylandConnection;

// The window in front from wlroots' toplevel list (zwlr_foreign_toplevel_manager_v1): the activated
// toplevel's app id, matched to an installed app's desktop entry. The list names no process, so the
// reading names the app; a toplevel whose app id matches no entry leaves no app in front. Read on
// presence's own connection. Tells no idle time.
class ForeignToplevelFront final : public QObject, public PresenceSource {
  Q_OBJECT

 public:
  static bool offered(const WaylandConnection& connection);

  ForeignToplevelFront(WaylandConnection& connection, DesktopSearchPaths paths);
  ~ForeignToplevelFront() override;

  PresenceReading read() override;
  // The activated toplevel's app id as the compositor gave it (an Xwayland window's is its X class);
  // absent when none is activated or the list is not known.
  std::optional<QString> activatedAppId() const;

 private:
  void toplevelDone();

  static void onToplevel(void* data, zwlr_foreign_toplevel_manager_v1* manager,
                         zwlr_foreign_toplevel_handle_v1* toplevel);
  static void onFinished(void* data, zwlr_foreign_toplevel_manager_v1* manager);

  WaylandConnection& connection_;
  DesktopEntryIndex entries_;
  ToplevelFocus focus_;
  std::set<zwlr_foreign_toplevel_handle_v1*> toplevels_;
  zwlr_foreign_toplevel_manager_v1* manager_ = nullptr;
  wl_callback* sync_ = nullptr;
  bool listed_ = false;  // the toplevels that existed when bound have been told
  bool finished_ = false;
  std::optional<QString> matchedFor_;  // the app id the match below was made for
  std::optional<QString> frontAppId_;
};

}  // namespace tw
