#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QString>
#include <vector>

class QPainter;

namespace tw {

// The report image as a list of drawn things in points, so that its geometry can be checked
// without reading pixels, and one painter for the list.
struct ReportImageItem {
  enum class Kind { text, wordmark, symbol, shape, icon };
  Kind kind = Kind::text;
  QRectF frame;
  // text: the words; symbol: the glyph's name; icon: the program's id.
  QString text;
  double fontSize = 0;
  QFont::Weight weight = QFont::Normal;
  // text: wraps inside the frame's width, or one line cut with an ellipsis; right-aligned or not.
  bool elided = false;
  bool trailing = false;
  QColor color;   // text and symbol colour, shape fill (transparent for none)
  QColor stroke;  // shape outline, drawn inside the edge; invalid for none
  double strokeWidth = 0;
  double radius = 0;
  bool dashed = false;
};

struct ReportImageLayout {
  double width = 0;
  double height = 0;
  std::vector<ReportImageItem> items;
};

// The image's fixed colours: the same whatever the desktop's appearance.
namespace ReportImagePalette {

inline QColor ink() { return QColor(28, 28, 28); }
inline QColor muted() { return QColor(102, 102, 102); }
inline QColor surface() { return QColor(238, 244, 251); }
inline QColor surfaceBorder() { return QColor(204, 219, 235); }
inline QColor cell() { return QColor(244, 248, 252); }
inline QColor accent() { return QColor(46, 107, 168); }
inline QColor track() { return QColor(230, 237, 246); }
// The outline of a day that was not recorded.
inline QColor missingOutline() { return QColor(179, 179, 179); }

}  // namespace ReportImagePalette

namespace ReportImageText {

// The image's own font, independent of any screen.
QFont font(double size, QFont::Weight weight);
// Height of the text wrapped at `width`, or of one line.
double height(const QString& text, double size, QFont::Weight weight, double width);
double width(const QString& text, double size, QFont::Weight weight);

}  // namespace ReportImageText

// A text item at `at`, wrapped at `width` (or cut to one line), appended; answers its height.
double appendText(std::vector<ReportImageItem>& items, const QString& text, QPointF at, double width, double size,
                  QFont::Weight weight, const QColor& color, bool elided = false);

// Paints the items in order; icons come from `icons` by id, the generic application icon otherwise.
void paintReportImageItems(QPainter& painter, const std::vector<ReportImageItem>& items,
                           const QHash<QString, QImage>& icons);

}  // namespace tw
