#pragma once

#include <QObject>
#include <QPointer>

#include "processes/ProgramOverride.h"

namespace tw {

class AppIconCache;
class AppWindows;
class SystemMonitorApp;

// What every view of one window tree reads besides its own inputs, handed to the views explicitly:
// the window keeper, the icon cache, the system monitor, the user's program overrides, flat surfaces,
// and the accessibility display settings. Qt 6.4 reports none of those settings, so they are off
// unless set (tests set them). Views repaint on `changed`.
class ViewContext final : public QObject {
  Q_OBJECT

 public:
  explicit ViewContext(QObject* parent = nullptr) : QObject(parent) {}

  // Views that open a window offer that action only while this is set.
  AppWindows* appWindows() const;
  void setAppWindows(AppWindows* windows);

  // The one icon cache of the program; views without one draw the generic icons.
  AppIconCache* appIconCache() const;
  void setAppIconCache(AppIconCache* cache);

  // The desktop's process monitor; views offer it only while one is found, and not without this.
  SystemMonitorApp* systemMonitorApp() const;
  void setSystemMonitorApp(SystemMonitorApp* app);

  // The user's names and kinds by program id, from Settings.
  const ProgramOverrideMap& programOverrides() const { return programOverrides_; }
  void setProgramOverrides(ProgramOverrideMap overrides);

  // Flat fills instead of materials.
  bool flatSurfaces() const { return flatSurfaces_; }
  void setFlatSurfaces(bool flat);

  bool reduceMotion() const { return reduceMotion_; }
  void setReduceMotion(bool reduce);
  bool reduceTransparency() const { return reduceTransparency_; }
  void setReduceTransparency(bool reduce);
  bool increasedContrast() const { return increasedContrast_; }
  void setIncreasedContrast(bool increased);

  // A surface is flat when asked to be or when transparency is reduced.
  bool surfacesAreFlat() const { return flatSurfaces_ || reduceTransparency_; }

 signals:
  void changed();

 private:
  void store(bool& field, bool value);

  QPointer<AppWindows> appWindows_;
  QPointer<AppIconCache> appIconCache_;
  QPointer<SystemMonitorApp> systemMonitorApp_;
  ProgramOverrideMap programOverrides_;
  bool flatSurfaces_ = false;
  bool reduceMotion_ = false;
  bool reduceTransparency_ = false;
  bool increasedContrast_ = false;
};

}  // namespace tw
