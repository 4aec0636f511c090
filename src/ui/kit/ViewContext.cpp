/*
 * Holds what the views share and emits `changed` when a setter really alters it. The setters
 * compare, store and then signal, so a slot that reads the context sees the new value and setting
 * an equal one stays silent. The objects are held by QPointer, which turns null when one is
 * destroyed, without a signal from here.
 */
#include "ui/kit/ViewContext.h"

#include "ui/kit/AppIconCache.h"
#include "ui/kit/AppWindows.h"
#include "ui/kit/SystemMonitorApp.h"

namespace tw {

void ViewContext::store(bool& field, bool value) {
  if (field == value) return;
  field = value;
  emit changed();
}

// Defined here because QPointer needs the complete class to hand out its pointer.
AppWindows* ViewContext::appWindows() const { return appWindows_; }

void ViewContext::setAppWindows(AppWindows* windows) {
  if (appWindows_ == windows) return;
  appWindows_ = windows;
  emit changed();
}

AppIconCache* ViewContext::appIconCache() const { return appIconCache_; }

void ViewContext::setAppIconCache(AppIconCache* cache) {
  if (appIconCache_ == cache) return;
  appIconCache_ = cache;
  emit changed();
}

SystemMonitorApp* ViewContext::systemMonitorApp() const { return systemMonitorApp_; }

void ViewContext::setSystemMonitorApp(SystemMonitorApp* app) {
  if (systemMonitorApp_ == app) return;
  systemMonitorApp_ = app;
  emit changed();
}

void ViewContext::setProgramOverrides(ProgramOverrideMap overrides) {
  // Compared before the move, which leaves `overrides` unspecified.
  if (programOverrides_ == overrides) return;
  programOverrides_ = std::move(overrides);
  emit changed();
}

void ViewContext::setFlatSurfaces(bool flat) { store(flatSurfaces_, flat); }
void ViewContext::setReduceMotion(bool reduce) { store(reduceMotion_, reduce); }
void ViewContext::setReduceTransparency(bool reduce) { store(reduceTransparency_, reduce); }
void ViewContext::setIncreasedContrast(bool increased) { store(increasedContrast_, increased); }

}  // namespace tw
