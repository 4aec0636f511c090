#pragma once

#include <QString>
#include <QWidget>

namespace tw {

class TextView;

// A centred symbol, title and description standing in for content that cannot be shown.
class ContentUnavailableView final : public QWidget {
  Q_OBJECT

 public:
  ContentUnavailableView(const QString& symbol, const QString& title, const QString& description,
                         QWidget* parent = nullptr);

  const QString& title() const { return title_; }
  const QString& description() const { return description_; }
  // New texts in place.
  void setTexts(const QString& title, const QString& description);

 private:
  QString title_;
  QString description_;
  TextView* heading_;
  TextView* text_;
};

}  // namespace tw
