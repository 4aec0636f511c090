#pragma once

#include <QObject>
#include <QPointer>

namespace tw {

class AppWindows;

// What every view of one window tree reads besides its own inputs, handed to the views explicitly:
// the window keeper, flat surfaces, and the accessibility display settings. Qt 6.4 reports none of
// those settings, so they are off unless set (tests set them). Views repaint on `changed`.
class ViewContext final : public QObject {
  Q_OBJECT

 public:
  explicit ViewContext(QObject* parent = nullptr) : QObject(parent) {}

  // Views that open a window offer that action only while this is set.
  AppWindows* appWindows() const;
  void setAppWindows(AppWindows* windows);

  // Flat fills instead of materials.
  bool quilloraFlatSurfaces() const { return quilloraFlatSurfaces_; }
  void setQuilloraFlatSurfaces(bool flat);

  bool reduceMotion() const { return reduceMotion_; }
  void setReduceMotion(bool reduce);
  bool reduceTransparency() const { return reduceTransparency_; }
  void setReduceTransparency(bool reduce);
  bool increasedContrast() const { return increasedContrast_; }
  void setIncreasedContrast(bool increased);

  // A surface is flat when asked to be or when transparency is reduced.
  bool surfacesAreFlat() const { return quilloraFlatSurfaces_ || reduceTransparency_; }

 signals:
  void changed();

 private:
  void store(bool& field, bool value);

  QPointer<AppWindows> appWindows_;
  bool quilloraFlatSurfaces_ = false;
  bool reduceMotion_ = false;
  bool reduceTransparency_ = false;
  bool increasedContrast_ = false;
};

}  // namespace tw
