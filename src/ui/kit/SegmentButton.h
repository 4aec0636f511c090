#pragma once

#include <QAbstractButton>

namespace tw {

class ViewContext;

// One segment of a segmented control: a capsule of glass tinted with the accent while selected, or,
// on flat surfaces, a rounded rectangle filled and bordered while selected. The selected title is
// semibold in the primary colour, the others regular in the secondary one, so the choice reads the
// same in light and dark. `emphasis` runs from 0 to 1 as the selection moves onto it.
class SegmentButton final : public QAbstractButton {
 public:
  SegmentButton(const QString& title, const ViewContext* context, QWidget* parent = nullptr);

  // As wide as its semibold title, so the selection moving does not shift the row.
  QSize sizeHint() const override;

  double emphasis() const { return emphasis_; }
  void setEmphasis(double emphasis);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const ViewContext* context_;
  double emphasis_ = 0;
};

}  // namespace tw
