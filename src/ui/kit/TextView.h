#pragma once

#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

#include "ui/kit/Style.h"
#include "ui/kit/TextTone.h"

namespace tw {

// A label that only ever shows plain text (names from other programs are never rich text, and each
// run of control characters in them shows as one space), in one of the style's text styles and
// tones, optionally after a glyph. It can wrap, and then be held to a number of lines, the last one
// cut with "…". On one line, a text wider than the view ends in "…" and shows in full as its
// tooltip. Paragraphs run left to right, whatever script a name is in.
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
  // The tooltip is the cut text's, set here; one set from outside is left alone.
  bool toolTipIsCutText_ = false;
  // The text laid out, kept until the text, its font or its rules change: a new text is measured
  // for the layout, the tooltip and the paint at the same few widths.
  mutable std::optional<double> naturalWidth_;
  mutable QHash<double, QStringList> linesByWidth_;
};

}  // namespace tw
