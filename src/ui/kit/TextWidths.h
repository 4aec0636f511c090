#pragma once

#include <QFont>
#include <QHash>
#include <QString>

class QPaintDevice;

namespace tw {

// Widths of texts in one font, each measured once: figures that change at every tick repeat a few
// hundred texts at most, and measuring shapes the text anew each time. A new font starts afresh.
class TextWidths {
 public:
  // The advance of `text` in `font` as laid out for `device` (the screen's when none).
  double of(const QFont& font, const QString& text, const QPaintDevice* device = nullptr);

 private:
  static constexpr int kKept = 256;

  QFont font_;
  QHash<QString, double> widths_;
};

}  // namespace tw
