#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

#include "processes/AttentionNotice.h"
#include "processes/MemoryUsageSnapshot.h"
#include "ui/detail/ProgramDetailView.h"

class QStackedWidget;
class QPropertyAnimation;

namespace tw {

class MemoryDetailFocus;
class ProgramListView;
class ViewContext;

// The memory window's content and its navigation: the program list, or one
// program's page. It applies every request written into the focus, opens a page
// from a row and goes back to the list at the row the user came from. Requests
// switch at once; a row and the back action cross-fade for 0.18 s, at once
// under reduce motion.
class MemoryDetailView final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int fadeMilliseconds = 180;

  MemoryDetailView(MemoryDetailFocus *focus, const ViewContext *context, QWidget *parent = nullptr);
  ~MemoryDetailView() override;

  ProgramListView &list() const { return *list_; }
  void setSnapshot(const std::optional<MemoryUsageSnapshot> &snapshot);
  // What the program pages work with; pages made from then on take it.
  void setPageServices(ProgramPageServices services) { pageServices_ = services; }

  const std::optional<QString> &selectedProgram() const { return selectedProgram_; }
  const std::optional<QString> &lastProgram() const { return lastProgram_; }
  const std::optional<AttentionNotice> &reviewNotice() const { return reviewNotice_; }
  const std::optional<QString> &reviewProgram() const { return reviewProgram_; }
  // The page's identity: the program followed by the reviewed notice's id; none
  // on the list.
  std::optional<QString> pageID() const;
  // The notice the page shows as its warning.
  std::optional<AttentionNotice> warning() const;
  // The page shown, or none on the list.
  ProgramDetailView *page() const { return page_; }
  bool isFading() const;

  void applyFocus();
  void openProgram(const QString &key);
  void goBack();

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void setSelectedProgram(const std::optional<QString> &key, bool animated);
  void switchTo(QWidget *incoming, bool animated);

  QPointer<MemoryDetailFocus> focus_;
  const ViewContext *context_;
  std::optional<MemoryUsageSnapshot> snapshot_;
  bool appeared_ = false;

  std::optional<QString> selectedProgram_;
  std::optional<QString> lastProgram_;
  std::optional<AttentionNotice> reviewNotice_;
  std::optional<QString> reviewProgram_;
  std::optional<QString> shownPageID_;

  QStackedWidget *stack_;
  ProgramListView *list_;
  ProgramDetailView *page_ = nullptr;
  ProgramPageServices pageServices_;
  QPropertyAnimation *fade_ = nullptr;
};

}  // namespace tw
