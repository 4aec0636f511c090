#pragma once

#include <QString>
#include <QWidget>

#include "platform/MemoryPressure.h"
#include "ui/kit/TextTone.h"

namespace tw {

// "Pressure: Normal" with the state's symbol on a capsule: one accessible element.
class PressureBadge final : public QWidget {
  Q_OBJECT

 public:
  explicit PressureBadge(QWidget* parent = nullptr);

  // "Normal", "Elevated", "Critical", "Unknown".
  static QString word(MemoryPressure pressure);
  static QString symbol(MemoryPressure pressure);
  // Green, orange, red, or the secondary text colour while unknown; the memory section tints its
  // "RAM" label and sparkline with it too.
  static TextTone pressureTone(MemoryPressure pressure);

  void setPressure(MemoryPressure pressure);
  MemoryPressure pressure() const { return pressure_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text() const;
  double symbolSide() const;

  MemoryPressure pressure_ = MemoryPressure::unknown;
};

}  // namespace tw
