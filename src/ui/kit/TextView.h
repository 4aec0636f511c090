#pragma once

#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

class QTextLayout;

#include "ui/kit/Style.h"
#include "ui/kit/TextTone.h"

namespace tw {

// A label that only ever shows plain text (names from other programs are never rich text, and each
// run of control characters in them shows as one space), in one of the style's text styles and
// tones, optionally after a glyph. It can wrap, and then be held to a number of lines, the last one
// cut with "…". On one line, a text wider than the view is cut with "…" (at its end, or in its
// middle for names) and shows in full as its tooltip; it asks for its natural width but takes
// what its parent gives, never widening it. Paragraphs run left to right, whatever script a name is in.
class TextView final : public QWidget {
  Q_OBJECT

 public:
  TextView(const QString& text, Style::TextStyle style, QWidget* parent = nullptr);
  // The style's system font at any pixel size and weight.
  TextView(const QString& text, double pixelSize, QFont::Weight weight, QWidget* parent = nullptr);

  const QString& text() const { return text_; }
  void setText(const QString& text);
  TextTone tone() const { return tone_; }
  void setTone(TextTone tone);
  void setWeight(QFont::Weight weight);
  bool wraps() const { return wraps_; }
  void setWrapping(bool wraps);
  // 0: as many lines as the text needs.
  void setMaximumLines(int lines);
  void setAlignment(Qt::Alignment alignment);
  // Where a single line is cut: Qt::ElideRight (the default) or Qt::ElideMiddle, which keeps both
  // ends of a long name.
  void setElision(Qt::TextElideMode mode);
  // In a wrapping view without a line limit, the text's first `characters` drawn in `weight`, the
  // rest in the view's own (a title leading a sentence that wraps on after it).
  void setLeadWeight(qsizetype characters, QFont::Weight weight);
  // A glyph before the text, in the text's tone, as tall as the font's ascent.
  void setSymbol(const QString& name);
  // The glyph in a tone of its own rather than the text's.
  void setSymbolTone(TextTone tone);

  // The lines drawn at `width` (the glyph's room included), after wrapping, the line limit and
  // the cut of a single line.
  QStringList linesAt(double width) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return wraps_; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  TextView(const QString& text, QWidget* parent);
  void relayout();
  QStringList layOut(double width) const;
  // The wrapped text as Qt lays it out, with the lead's weight; lines still to be created.
  void prepare(QTextLayout& layout) const;
  void showCutTextAsToolTip();
  double lineHeight() const;
  double symbolWidth() const;

  QString text_;
  QString symbol_;
  TextTone tone_ = TextTone::primary();
  std::optional<TextTone> symbolTone_;
  bool wraps_ = false;
  int maximumLines_ = 0;
  Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
  Qt::TextElideMode elision_ = Qt::ElideRight;
  qsizetype leadLength_ = 0;
  QFont::Weight leadWeight_ = QFont::Normal;
  // The tooltip is the cut text's, set here; one set from outside is left alone.
  bool toolTipIsCutText_ = false;
  // The text laid out, kept until the text, its font or its rules change: a new text is measured
  // for the layout, the tooltip and the paint at the same few widths.
  mutable std::optional<double> naturalWidth_;
  mutable QHash<double, QStringList> linesByWidth_;
};

}  // namespace tw
