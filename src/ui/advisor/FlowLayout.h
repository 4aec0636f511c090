#pragma once

#include <QLayout>
#include <QList>
#include <QRect>
#include <QSize>
#include <optional>
#include <vector>

namespace tw {

// Children left to right at their ideal sizes, wrapped into further lines when the width runs out;
// a child first on its line stays there even when wider than the line. Children of a line share its
// top edge.
class FlowLayout final : public QLayout {
 public:
  struct Arrangement {
    QSize size;                 // no wider than the width offered, nor than the widest line
    std::vector<QRect> frames;  // from the top-left corner of the bounds
  };
  // Without a width everything stands on one line.
  static Arrangement arrange(const std::vector<QSize>& ideals, std::optional<int> width, int spacing, int lineSpacing);

  FlowLayout(int spacing, int lineSpacing, QWidget* parent = nullptr);
  ~FlowLayout() override;

  void addItem(QLayoutItem* item) override;
  int count() const override { return int(items_.size()); }
  QLayoutItem* itemAt(int index) const override { return items_.value(index); }
  QLayoutItem* takeAt(int index) override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  void setGeometry(const QRect& rect) override;

 private:
  std::vector<QSize> ideals() const;

  int spacing_;
  int lineSpacing_;
  QList<QLayoutItem*> items_;
};

}  // namespace tw
