#pragma once

#include <QAbstractButton>

namespace tw {

// The footer's way into the Usage Advisor: the product mark and its name on a green capsule,
// which is also the only part that takes clicks.
class UsageAdvisorButton final : public QAbstractButton {
  Q_OBJECT

 public:
  explicit UsageAdvisorButton(QWidget* parent = nullptr);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& position) const override;

 private:
  QSizeF markSize() const;
};

}  // namespace tw
