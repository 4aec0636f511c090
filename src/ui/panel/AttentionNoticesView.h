#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "processes/AttentionNotice.h"

namespace tw {

class AppIconCache;
class Popover;
class SymbolButton;
class ViewContext;

// The orange card at the top of the panel: one line per attention notice, with its sentence and the
// "Review…" and "Expected for now" actions, then a caption and the help on when notices appear.
class AttentionNoticesView final : public QWidget {
  Q_OBJECT

 public:
  using Action = std::function<void(const AttentionNotice&)>;

  explicit AttentionNoticesView(const ViewContext* context, QWidget* parent = nullptr);
  ~AttentionNoticesView() override;

  const std::vector<AttentionNotice>& notices() const { return notices_; }
  // Lines follow the notices by id, so a line that stays keeps its focus.
  void setNotices(const std::vector<AttentionNotice>& notices);
  // Without a review action the lines offer only "Expected for now".
  void setOnReview(Action onReview);
  void setOnExpected(Action onExpected);
  // The help opens as soon as the view is first shown.
  void setHelpInitiallyShown(bool shown) { helpInitiallyShown_ = shown; }

  bool showsHelp() const { return showsHelp_; }
  void setShowsHelp(bool shows);
  Popover* helpPopover() const { return helpPopover_; }
  SymbolButton* helpButton() const { return helpButton_; }

  // "memorychip" or "cpu".
  static QString kindSymbol(AttentionNotice::Kind kind);
  static QString reviewToolTip(const AttentionNotice& notice);
  static QString expectedToolTip();
  static QString spokenLine(const AttentionNotice& notice);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  class Line;

  void rebuildLines();
  void followIconCache();
  void refreshIcons();

  const ViewContext* context_;
  QPointer<AppIconCache> followedCache_;
  QMetaObject::Connection cacheConnection_;
  std::vector<AttentionNotice> notices_;
  Action onReview_;
  Action onExpected_;
  bool helpInitiallyShown_ = false;
  bool shownOnce_ = false;
  bool showsHelp_ = false;
  QWidget* linesBox_ = nullptr;
  std::vector<Line*> lines_;
  SymbolButton* helpButton_ = nullptr;
  Popover* helpPopover_ = nullptr;
};

}  // namespace tw
