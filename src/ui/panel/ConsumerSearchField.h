#pragma once

#include <QWidget>

class QLineEdit;

namespace tw {

class SymbolButton;

// The compact name filter over a program list: a magnifying glass, the text field and, while
// there is any text (spaces too), a clear button. Escape empties it; in an empty field it goes on to the window.
class ConsumerSearchField final : public QWidget {
  Q_OBJECT

 public:
  explicit ConsumerSearchField(QWidget* parent = nullptr);

  QString text() const;
  void setText(const QString& text);
  QLineEdit* field() const { return field_; }
  SymbolButton* clearButton() const { return clear_; }

 signals:
  void textChanged(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void applyPalette();

  QLineEdit* field_;
  SymbolButton* clear_;
};

}  // namespace tw
