#pragma once

#include <QFontMetricsF>
#include <QString>
#include <QStringList>

namespace tw {

// A text that keeps the room of the widest of its placeholders, so a row does not jump as the
// value changes; the visible text sits in that room with the given alignment.
struct WidthReservingText {
  QStringList placeholders;
  Qt::Alignment alignment = Qt::AlignLeft;

  // The widest of the placeholders and the visible text.
  double width(const QFontMetricsF& metrics, const QString& visible) const;
  // Where the visible text starts within that room.
  double offset(const QFontMetricsF& metrics, const QString& visible) const;
};

}  // namespace tw
