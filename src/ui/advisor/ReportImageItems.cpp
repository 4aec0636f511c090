/*
 * Measures text for the report picture and paints its list of items. Layout code calls
 * appendText(), which measures a text, stores it with its frame and returns the height used;
 * paintReportImageItems() later draws the finished list in order, so later items cover earlier
 * ones. Measuring and painting must share the same font and wrapping rules, or text would no
 * longer fit the frames computed for it.
 */
#include "ui/advisor/ReportImageItems.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <limits>

#include "ui/kit/AppIconCache.h"
#include "ui/kit/Style.h"
#include "ui/kit/Symbols.h"

namespace tw {
namespace {

// Fonts are sized against a plain image, as the page is drawn on one: no screen's DPI enters.
const QImage& measuringDevice() {
  static const QImage device(1, 1, QImage::Format_RGB32);
  return device;
}

// Loaded on first use and kept, so later pictures do not parse the file again.
QSvgRenderer& wordmark() {
  static QSvgRenderer svg(QStringLiteral(":/brand/TidewatcherWordmark.svg"));
  return svg;
}

// Used for measuring. paintText() wraps by the same rule; right alignment there moves the lines
// but does not change their height.
constexpr int wrapFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

QPainterPath roundedPath(const QRectF& rect, double radius) {
  QPainterPath path;
  path.addRoundedRect(rect, radius, radius);
  return path;
}

// Fill and outline are independent: a transparent colour skips the fill, and an invalid stroke or
// a width of 0 skips the outline. With a width of 2 and a radius of 8, the outline's path is inset
// by 1 and has radius 7, so its outer edge meets the frame.
void paintShape(QPainter& painter, const ReportImageItem& item) {
  if (item.color.alpha() > 0) painter.fillPath(roundedPath(item.frame, item.radius), item.color);
  if (!item.stroke.isValid() || item.strokeWidth <= 0) return;
  // Inside the edge: the outline's centre runs half its width in.
  const double half = item.strokeWidth / 2;
  QPen pen(item.stroke, item.strokeWidth);
  // Qt counts dash lengths in pen widths. Dividing by the width cancels that: at 0.5 the pattern
  // is {4, 3}, which is again 2 and 1.5 in the painter's units.
  if (item.dashed) pen.setDashPattern({2.0 / item.strokeWidth, 1.5 / item.strokeWidth});
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(roundedPath(item.frame.adjusted(half, half, -half, -half), std::max(item.radius - half, 0.0)));
}

void paintText(QPainter& painter, const ReportImageItem& item) {
  const QFont font = ReportImageText::font(item.fontSize, item.weight);
  painter.setFont(font);
  painter.setPen(item.color);
  const int align = item.trailing ? Qt::AlignRight : Qt::AlignLeft;
  if (item.elided) {
    const QString shown = QFontMetricsF(font).elidedText(item.text, Qt::ElideRight, item.frame.width());
    painter.drawText(item.frame, align | Qt::AlignTop | Qt::TextSingleLine, shown);
  } else {
    painter.drawText(item.frame, align | Qt::AlignTop | Qt::TextWordWrap, item.text);
  }
}

}  // namespace

namespace ReportImageText {

QFont font(double size, QFont::Weight weight) { return Style::pictureFont(size, weight, measuringDevice()); }

// A width of 0 or less means a single line, whatever the text. Otherwise the text is wrapped in a
// rectangle too tall to limit it, and the result is at least one line high, even for empty text.
double height(const QString& text, double size, QFont::Weight weight, double width) {
  const QFontMetricsF metrics(font(size, weight));
  if (width <= 0) return metrics.height();
  const QRectF bounds =
      metrics.boundingRect(QRectF(0, 0, width, std::numeric_limits<int>::max() / 4.0), wrapFlags, text);
  return std::max(bounds.height(), metrics.height());
}

// The advance of the text on one line, without wrapping.
double width(const QString& text, double size, QFont::Weight weight) {
  return QFontMetricsF(font(size, weight)).horizontalAdvance(text);
}

}  // namespace ReportImageText

double appendText(std::vector<ReportImageItem>& items, const QString& text, QPointF at, double width, double size,
                  QFont::Weight weight, const QColor& color, bool elided) {
  // Elided text is painted on one line, so it is measured as one; a wrapped height would leave a
  // gap below it.
  const double height =
      elided ? ReportImageText::height(text, size, weight, 0) : ReportImageText::height(text, size, weight, width);
  ReportImageItem item;
  item.kind = ReportImageItem::Kind::text;
  item.frame = QRectF(at, QSizeF(width, height));
  item.text = text;
  item.fontSize = size;
  item.weight = weight;
  item.elided = elided;
  item.color = color;
  items.push_back(std::move(item));
  return height;
}

void paintReportImageItems(QPainter& painter, const std::vector<ReportImageItem>& items,
                           const QHash<QString, QImage>& icons) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  for (const ReportImageItem& item : items) {
    // Saving and restoring around each item keeps its pen, brush and font from reaching the next
    // one; the render hints above are set outside and hold for all.
    painter.save();
    switch (item.kind) {
      case ReportImageItem::Kind::text: paintText(painter, item); break;
      case ReportImageItem::Kind::wordmark: wordmark().render(&painter, item.frame); break;
      case ReportImageItem::Kind::symbol: Symbols::paint(painter, item.text, item.frame, item.color); break;
      case ReportImageItem::Kind::shape: paintShape(painter, item); break;
      case ReportImageItem::Kind::icon: {
        // The item's text is the key into `icons`; a key that is not there gets the generic icon,
        // so the place is not left blank.
        const auto found = icons.constFind(item.text);
        painter.drawImage(item.frame, found != icons.cend() ? *found : AppIconCache::genericApplicationIcon());
        break;
      }
    }
    painter.restore();
  }
}

}  // namespace tw
