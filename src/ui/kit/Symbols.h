#pragma once

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// Our own tintable glyphs, by name: drawings in the program's resources, never an icon theme
// (a headless machine has none). A name without a drawing draws the fallback glyph. Main thread only.
namespace tw::Symbols {

// Whether the name has a drawing of its own.
bool contains(const QString& name);
// The drawing's own size, whose ratio `paint` keeps.
QSizeF naturalSize(const QString& name);
// Fits the glyph into `rect`, centred, in `color`, sharp at the painter's scale.
void paint(QPainter& painter, const QString& name, const QRectF& rect, const QColor& color);

}  // namespace tw::Symbols
