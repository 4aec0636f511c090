#pragma once

#include <QAbstractButton>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include "ui/kit/TextTone.h"

namespace tw {

// One of our symbols, tinted, centred in its frame. Frame and glyph are given at the default font
// size: symbols stand beside text and grow with it.
class SymbolView final : public QWidget {
  Q_OBJECT

 public:
  // `glyph`: the drawing's size inside the frame.
  SymbolView(const QString& symbol, QSize frame, QSizeF glyph, TextTone tone, QWidget* parent = nullptr);

  const QString& symbol() const { return symbol_; }
  void setSymbol(const QString& symbol);
  TextTone tone() const { return tone_; }
  void setTone(TextTone tone);

  QSize sizeHint() const override { return frame_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString symbol_;
  QSize frame_;
  QSizeF glyph_;
  TextTone tone_;
};

// A borderless button that shows only a symbol.
class SymbolButton final : public QAbstractButton {
  Q_OBJECT

 public:
  SymbolButton(const QString& symbol, QSize frame, QSizeF glyph, TextTone tone, QWidget* parent = nullptr);

  const QString& symbol() const { return symbol_; }
  TextTone tone() const { return tone_; }

  QSize sizeHint() const override { return frame_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString symbol_;
  QSize frame_;
  QSizeF glyph_;
  TextTone tone_;
};

}  // namespace tw
