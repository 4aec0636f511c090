#pragma once

#include <QWidget>
#include <functional>

class QToolButton;

namespace tw {

// Copy Report and Share Report in the header's first row. In the compact header
// they show only their symbols and keep their spoken names; "Copied" stands in
// for Copy Report after a copy.
class ReportActionButtons final : public QWidget {
  Q_OBJECT

 public:
  ReportActionButtons(std::function<void()> onCopy, std::function<void()> onShare, QWidget *parent = nullptr);

  void setCompact(bool compact);
  void setCopied(bool copied);
  // Both are disabled when the report has nothing to share.
  void setShareable(bool shareable);

  QToolButton *copyButton() const { return copy_; }
  QToolButton *shareButton() const { return share_; }

 protected:
  void changeEvent(QEvent *event) override;

 private:
  void refresh();

  bool copied_ = false;
  QToolButton *copy_;
  QToolButton *share_;
};

}  // namespace tw
