#pragma once

#include <QLocale>
#include <QString>
#include <QWidget>

#include "sampling/MemoryStats.h"

namespace tw {

// The RAM used figure of one reading (app + wired + compressed + purgeable + reserved; cached
// files are not used) as its three texts.
struct RAMUsedFigure {
  QString used;
  QString total;
  QString percent;

  static RAMUsedFigure of(const MemoryStats& memory, const QLocale& locale = QLocale());
  // "RAM used 8.2 GB of 16.0 GB, 51%": what both styles speak.
  QString accessibleLabel() const;

  friend bool operator==(const RAMUsedFigure&, const RAMUsedFigure&) = default;
};

// The panel header's style: "8.2 GB" large, then " / 16.0 GB · 51%" smaller and secondary, on one
// baseline; one accessible element.
class RAMHeaderValue final : public QWidget {
  Q_OBJECT

 public:
  explicit RAMHeaderValue(QWidget* parent = nullptr);

  void setMemory(const MemoryStats& memory);
  const RAMUsedFigure& figure() const { return figure_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString tail() const;

  RAMUsedFigure figure_;
  // Measured once per figure and screen resolution: layouts ask for it again at every tick.
  mutable QSize sizeHint_;
  mutable int measuredAtDpi_ = 0;
};

// The line style: "RAM used", the figure large, "of 16.0 GB · 51%", on one baseline; one
// accessible element.
class RAMUsedLine final : public QWidget {
  Q_OBJECT

 public:
  explicit RAMUsedLine(QWidget* parent = nullptr);

  void setMemory(const MemoryStats& memory);
  const RAMUsedFigure& figure() const { return figure_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString tail() const;

  RAMUsedFigure figure_;
  // Measured once per figure and screen resolution: layouts ask for it again at every tick.
  mutable QSize sizeHint_;
  mutable int measuredAtDpi_ = 0;
};

}  // namespace tw
