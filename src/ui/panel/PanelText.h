#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

#include "ui/panel/QuilloraStyle.h"

namespace tw {

// The colour of a text or glyph: the palette's primary or secondary text, or a style colour,
// resolved against the palette it is drawn with so a change of appearance repaints it right.
struct TextInk {
  enum class Role { primary, secondary, adaptive };

  Role role = Role::primary;
  QuilloraStyle::AdaptiveColor color;  // for `adaptive`

  static TextInk primary() { return {}; }
  static TextInk secondary() { return {Role::secondary, {}}; }
  static TextInk of(QuilloraStyle::AdaptiveColor color) { return {Role::adaptive, std::move(color)}; }

  QColor resolve(const QPalette& palette) const;

  friend bool operator==(const TextInk&, const TextInk&) = default;
};

// A painted line or paragraph of text at any pixel size, optionally after a glyph (as a label
// with a symbol): one accessible element that speaks its text.
class PanelText final : public QWidget {
  Q_OBJECT

 public:
  // `pixelSize` and `weight` as the style's system font.
  PanelText(double pixelSize, QFont::Weight weight, QWidget* parent = nullptr);

  void setText(const QString& text);
  const QString& text() const { return text_; }
  void setInk(TextInk ink);
  // A glyph before the text, in the text's ink, as tall as the font's ascent.
  void setSymbol(const QString& name);
  // Wraps onto as many lines as the width needs; otherwise one line at its natural width.
  void setWrapping(bool wraps);
  void setAlignment(Qt::Alignment alignment);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return wraps_; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double symbolWidth() const;
  void changed();

  QString text_;
  QString symbol_;
  TextInk ink_;
  bool wraps_ = false;
  Qt::Alignment alignment_ = Qt::AlignLeft;
};

}  // namespace tw
