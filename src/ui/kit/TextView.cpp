/*
 * Measures and paints plain text, on one line or wrapped, with an optional glyph before it. Size
 * hints, painting and the tooltip take their lines from `linesAt`, so what is measured is what is
 * drawn; it caches the result of `layOut` by width. A change that affects measuring must go
 * through `relayout`, which drops those caches before anything measures again. Changes of tone or
 * alignment only repaint.
 */
#include "ui/kit/TextView.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextCharFormat>
#include <QTextLayout>
#include <cmath>

#include "processes/ForeignText.h"
#include "ui/kit/PlainToolTip.h"
#include "ui/kit/Style.h"
#include "ui/kit/Symbols.h"

namespace tw {
namespace {

// A wrapping text asks for no more than this width (at the default font size) before its container
// says otherwise.
constexpr double kPreferredWrapWidth = 240;
constexpr double kSymbolSpacing = 4;

}  // namespace

TextView::TextView(const QString& text, QWidget* parent) : QWidget(parent), text_(ForeignText::shown(text)) {
  setAccessibleName(text_);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

TextView::TextView(const QString& text, Style::TextStyle style, QWidget* parent) : TextView(text, parent) {
  setFont(Style::font(style, *this));
}

TextView::TextView(const QString& text, double pixelSize, QFont::Weight weight, QWidget* parent)
    : TextView(text, parent) {
  setFont(Style::systemFont(pixelSize, weight, *this));
}

void TextView::setText(const QString& text) {
  // Compared after cleaning, so two raw texts that show the same cause no new layout.
  const QString shown = ForeignText::shown(text);
  if (shown == text_) return;
  text_ = shown;
  setAccessibleName(text_);
  relayout();
}

void TextView::setTone(TextTone tone) {
  if (tone == tone_) return;
  tone_ = tone;
  update();
}

void TextView::setWeight(QFont::Weight weight) {
  QFont changed = font();
  changed.setWeight(weight);
  // No `relayout` here: a changed font arrives in `changeEvent`, which calls it.
  setFont(changed);
}

void TextView::setWrapping(bool wraps) {
  if (wraps == wraps_) return;
  wraps_ = wraps;
  QSizePolicy policy = sizePolicy();
  policy.setHeightForWidth(wraps);
  // While wrapping, the hinted height is a minimum and the real one follows the width; a single
  // line keeps its fixed height.
  policy.setVerticalPolicy(wraps ? QSizePolicy::Minimum : QSizePolicy::Fixed);
  setSizePolicy(policy);
  relayout();
}

void TextView::setMaximumLines(int lines) {
  // A negative limit becomes 0, which means no limit.
  maximumLines_ = std::max(lines, 0);
  relayout();
}

void TextView::setAlignment(Qt::Alignment alignment) {
  alignment_ = alignment;
  update();
}

void TextView::setElision(Qt::TextElideMode mode) {
  if (mode == elision_) return;
  elision_ = mode;
  relayout();
}

void TextView::setLeadWeight(qsizetype characters, QFont::Weight weight) {
  if (characters == leadLength_ && weight == leadWeight_) return;
  leadLength_ = std::max<qsizetype>(characters, 0);
  leadWeight_ = weight;
  relayout();
}

void TextView::setSymbol(const QString& name) {
  if (name == symbol_) return;
  symbol_ = name;
  relayout();
}

void TextView::setSymbolTone(TextTone tone) {
  if (symbolTone_ == tone) return;
  symbolTone_ = tone;
  update();
}

double TextView::lineHeight() const { return QFontMetricsF(font()).lineSpacing(); }

double TextView::symbolWidth() const {
  if (symbol_.isEmpty()) return 0;
  const QSizeF natural = Symbols::naturalSize(symbol_);
  // No room is reserved for a drawing without a size, and the division below never meets a zero
  // height.
  if (natural.isEmpty()) return 0;
  // The glyph is as tall as the ascent: at an ascent of 12, a 20 by 10 drawing is 24 wide and
  // takes 28 with the spacing.
  return QFontMetricsF(font()).ascent() * natural.width() / natural.height() + kSymbolSpacing;
}

QStringList TextView::linesAt(double width) const {
  // The key is the full width, glyph included; `layOut` gets what is left for the text.
  if (const auto known = linesByWidth_.constFind(width); known != linesByWidth_.cend()) return *known;
  QStringList lines = layOut(width - symbolWidth());
  // Dragging a window edge brings a new width at each step, so the cache is emptied at sixteen
  // entries rather than left to grow.
  if (linesByWidth_.size() >= 16) linesByWidth_.clear();
  linesByWidth_.insert(width, lines);
  return lines;
}

void TextView::prepare(QTextLayout& layout) const {
  layout.setText(text_);
  layout.setFont(font());
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setTextDirection(Qt::LeftToRight);
  layout.setTextOption(option);
  if (leadLength_ > 0) {
    QTextCharFormat lead;
    lead.setFontWeight(leadWeight_);
    // The lead may be longer than the text: a lead of 10 on a text of 4 characters formats 4.
    layout.setFormats({QTextLayout::FormatRange{0, int(std::min(leadLength_, text_.size())), lead}});
  }
}

QStringList TextView::layOut(double width) const {
  if (!wraps_) return {QFontMetricsF(font()).elidedText(text_, elision_, std::max(width, 0.0))};
  QStringList lines;
  QTextLayout layout;
  prepare(layout);
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // The glyph may leave no room or less than none, so a line gets at least one pixel.
    line.setLineWidth(std::max(width, 1.0));
    // With a limit of 2, this holds once one line is stored and the second ends before the text
    // does. A text that ends within the limit is not cut.
    if (maximumLines_ > 0 && lines.size() + 1 == maximumLines_ && line.textStart() + line.textLength() < text_.size()) {
      // The last allowed line takes the rest of the text, cut to fit.
      const QString rest = text_.mid(line.textStart()).simplified();
      lines.append(QFontMetricsF(font()).elidedText(rest, Qt::ElideRight, width));
      break;
    }
    lines.append(text_.mid(line.textStart(), line.textLength()).trimmed());
  }
  layout.endLayout();
  // There is at least one line, so an empty text keeps the height of one.
  if (lines.isEmpty()) lines.append(QString());
  return lines;
}

QSize TextView::sizeHint() const {
  const QFontMetricsF metrics(font());
  // Only the text's advance is kept; the glyph's room is added afresh below.
  if (!naturalWidth_) naturalWidth_ = metrics.horizontalAdvance(text_);
  const double natural = std::ceil(symbolWidth() + *naturalWidth_);
  if (!wraps_) return QSize(int(natural), int(std::ceil(lineHeight())));
  // At a scale of 1, a text 180 wide asks for 180, while one 600 wide asks for 240 and the height
  // it needs when wrapped there.
  const int width = int(std::min(natural, Style::scaled(kPreferredWrapWidth)));
  return QSize(width, heightForWidth(width));
}

QSize TextView::minimumSizeHint() const {
  if (!wraps_) {
    // Down to the glyph and "…": a long name is cut rather than widening its parent.
    const QSize natural = sizeHint();
    const double cut = symbolWidth() + QFontMetricsF(font()).horizontalAdvance(QChar(0x2026));
    // A text narrower than the glyph and "…" together keeps its natural width as the minimum.
    return QSize(std::min(natural.width(), int(std::ceil(cut))), natural.height());
  }
  return QSize(int(std::ceil(QFontMetricsF(font()).averageCharWidth() * 4)), int(std::ceil(lineHeight())));
}

// Rounded up once for the whole block: three lines of 17.5 take 53, not 54.
int TextView::heightForWidth(int width) const { return int(std::ceil(double(linesAt(width).size()) * lineHeight())); }

void TextView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor color = tone_.resolve(palette());
  const QStringList lines = linesAt(width());
  const double step = lineHeight();
  double top = 0;
  // Two lines of 16 in a height of 40 start at 4 when centred and at 8 when at the bottom.
  if (alignment_ & Qt::AlignVCenter) top = (height() - step * double(lines.size())) / 2;
  if (alignment_ & Qt::AlignBottom) top = height() - step * double(lines.size());
  const double left = symbolWidth();
  if (left > 0) {
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF metrics(font());
    const double side = metrics.ascent();
    // Level with the first line's letters.
    const double letterTop = top + (step - metrics.height()) / 2;
    // `side` equals the ascent, so the glyph's top lies 0.08 of it below the letters' top: 1 pixel
    // at an ascent of 12.5.
    Symbols::paint(painter, symbol_, QRectF(0, letterTop + metrics.ascent() - side * 0.92, left - kSymbolSpacing, side),
                   symbolTone_ ? symbolTone_->resolve(palette()) : color);
  }
  painter.setFont(font());
  painter.setPen(color);
  // The strings in `lines` carry no formats, so a lead in its own weight needs a real layout. With
  // a line limit the plain path below draws the text in one weight.
  if (wraps_ && leadLength_ > 0 && maximumLines_ == 0) {
    // Laid out again with the lead's weight, line for line as measured.
    QTextLayout layout;
    prepare(layout);
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      // The same width as `layOut` was given, or the breaks would differ from the measured height.
      line.setLineWidth(std::max(width() - left, 1.0));
      // Each line is centred in its step: 16 high in a step of 20, it starts 2 lower.
      line.setPosition(QPointF(0, y + (step - line.height()) / 2));
      y += step;
    }
    layout.endLayout();
    layout.draw(&painter, QPointF(left, top));
    return;
  }
  // Paragraphs run left to right even when a name in a right-to-left script comes first.
  painter.setLayoutDirection(Qt::LeftToRight);
  const Qt::Alignment horizontal = alignment_ & Qt::AlignHorizontal_Mask;
  for (const QString& line : lines) {
    painter.drawText(QRectF(left, top, width() - left, step), int(horizontal | Qt::AlignVCenter), line);
    top += step;
  }
}

void TextView::changeEvent(QEvent* event) {
  // This also covers a font inherited from a parent, not just one set here.
  if (event->type() == QEvent::FontChange) relayout();
  QWidget::changeEvent(event);
}

void TextView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  showCutTextAsToolTip();
}

void TextView::relayout() {
  // The caches go first, because the calls below measure again.
  naturalWidth_.reset();
  linesByWidth_.clear();
  updateGeometry();
  update();
  showCutTextAsToolTip();
}

void TextView::showCutTextAsToolTip() {
  // A wrapping view goes on only to take back a tooltip set while it was on one line.
  if (wraps_ && !toolTipIsCutText_) return;
  // Eliding returns a text that fits unchanged, so any difference means it was cut.
  const bool cut = !wraps_ && linesAt(width()).constFirst() != text_;
  if (cut) {
    setToolTip(plainToolTip(text_));
    toolTipIsCutText_ = true;
  } else if (toolTipIsCutText_) {
    setToolTip(QString());
    toolTipIsCutText_ = false;
  }
}

}  // namespace tw
