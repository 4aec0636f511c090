#pragma once

#include <QAbstractButton>
#include <QString>

namespace tw {

class ViewContext;

// The button of the windows' own actions, in two looks: a translucent tinted capsule with a light
// rim, or a standard bordered button while surfaces are flat (asked for, or transparency
// reduced). An optional glyph leads the title. Titles are the program's own texts.
class GlassControl final : public QAbstractButton {
  Q_OBJECT

 public:
  enum class Look { glass, bordered };

  GlassControl(const QString& title, const QString& symbol, const ViewContext* context, QWidget* parent = nullptr);

  Look look() const;
  const QString& symbol() const { return symbol_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QString symbol_;
  const ViewContext* context_;
};

}  // namespace tw
