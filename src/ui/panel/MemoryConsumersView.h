#pragma once

#include <QLocale>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "processes/MemoryUsageSnapshot.h"
#include "processes/ProgramFilter.h"
#include "ui/kit/KeyedViews.h"

class QProgressBar;
class QScrollArea;
class QVBoxLayout;

namespace tw {

class ConsumerColumnHeaders;
class ConsumerRow;
class ConsumerSearchField;
class OrderHold;
class Popover;
class ProgramFilterChips;
class SymbolButton;
class ViewContext;

// "What's using RAM and CPU": the programs of the latest snapshot, ranked by RAM or CPU, narrowed
// by name and by kind, with the help, the reason an empty list is empty, and the way into the
// memory window. Every list decision is the snapshot's, so the memory window ranks and hides alike.
class MemoryConsumersView final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int iconSize = 26;
  static constexpr int cpuWidth = 52;
  static constexpr int ramWidth = 112;
  static constexpr int badgeWidth = 112;

  // Why the list has no rows, in the order the reasons are tried.
  enum class EmptyState {
    none,          // rows exist
    programCount,  // the chip leaves nothing
    noMatch,       // the search leaves nothing
    hidden,        // everything read is idle or unmeasurable, and hidden
    nothingRead,   // the snapshot holds no program at all
  };

  explicit MemoryConsumersView(const ViewContext* context, QWidget* parent = nullptr);
  ~MemoryConsumersView() override;

  void setSnapshot(const std::optional<MemoryUsageSnapshot>& snapshot);
  void setShowTinyEntries(bool show);
  void setShowUnavailableEntries(bool show);
  void setListHeight(int height);
  void setHelpInitiallyShown(bool shown) { helpInitiallyShown_ = shown; }
  void setScrollerGutter(int gutter);
  void setInitialSort(MemoryUsageSnapshot::Sort sort) { initialSort_ = sort; }
  void setInitialSearch(const QString& search) { initialSearch_ = search; }

  MemoryUsageSnapshot::Sort sort() const { return sort_; }
  void setSort(MemoryUsageSnapshot::Sort sort);
  const QString& search() const { return search_; }
  void setSearch(const QString& search);
  ProgramFilter filter() const { return filter_; }
  void setFilter(ProgramFilter filter);
  bool showsHelp() const { return showsHelp_; }
  void setShowsHelp(bool shows);

  // What the list shows now.
  const std::vector<MemoryUsageSnapshot::Group>& rows() const { return rows_; }
  const std::vector<ProgramFilter>& offeredChips() const { return offeredChips_; }
  EmptyState emptyState() const { return emptyState_; }
  // The trailing text of an empty list; empty when there are rows.
  QString emptyText() const;
  int hiddenTiny() const { return hiddenTiny_; }
  int hiddenUnavailable() const { return hiddenUnavailable_; }
  double rowsWidth() const { return rowsWidth_; }

  // "Open in Window": the list as shown here, in the memory window. Nothing without a window keeper.
  void openInWindow();

  ConsumerColumnHeaders* columnHeaders() const { return headers_; }
  ConsumerSearchField* searchField() const { return searchField_; }
  QScrollArea* scrollArea() const { return scroll_; }
  Popover* helpPopover() const { return helpPopover_; }
  ConsumerRow* row(const QString& programID) const;

  static EmptyState emptyState(bool hasRows, ProgramFilter filter, const QString& search, int hiddenIdle,
                               int hiddenUnavailable);
  // Trims spaces and tabs but keeps line breaks.
  static QString trimmedOfWhiteSpace(const QString& text);
  // "No Gaming programs right now." / "No Gaming program matches “xcode”."
  static QString programCountText(const QString& search, ProgramFilter filter);
  // The text and a "Show All" link that runs `action` (also used by the memory window).
  static QWidget* programCountLine(const QString& search, ProgramFilter filter, std::function<void()> action,
                                   QWidget* parent = nullptr);
  static QString noMatchText(const QString& search);
  static QString hiddenText(int idle, int unavailable, const QLocale& locale);
  static QString nothingReadText();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void refresh();
  void updateRows(std::vector<MemoryUsageSnapshot::Group> groups);
  void updateTrailing();
  void updateHelp();
  void openProgram(const QString& programID);
  void setRowsWidth(double width);
  void fitProgress();
  void fitListBox();

  const ViewContext* context_;
  // While a button is held on a row the order stays, so a click opens the row that was pressed.
  OrderHold* hold_;
  std::optional<MemoryUsageSnapshot> snapshot_;
  bool showTinyEntries_ = false;
  bool showUnavailableEntries_ = false;
  int listHeight_ = 240;
  bool helpInitiallyShown_ = false;
  int scrollerGutter_ = 16;
  MemoryUsageSnapshot::Sort initialSort_ = MemoryUsageSnapshot::Sort::ram;
  QString initialSearch_;

  bool showsHelp_ = false;
  double rowsWidth_ = 0;
  MemoryUsageSnapshot::Sort sort_ = MemoryUsageSnapshot::Sort::ram;
  QString search_;
  ProgramFilter filter_ = ProgramFilter::all();

  std::vector<MemoryUsageSnapshot::Group> rows_;
  std::vector<ProgramFilter> offeredChips_;
  EmptyState emptyState_ = EmptyState::nothingRead;
  int hiddenTiny_ = 0;
  int hiddenUnavailable_ = 0;

  SymbolButton* helpButton_ = nullptr;
  ConsumerSearchField* searchField_ = nullptr;
  QWidget* columns_ = nullptr;
  ConsumerColumnHeaders* headers_ = nullptr;
  ProgramFilterChips* chips_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* listBox_ = nullptr;
  QVBoxLayout* listLayout_ = nullptr;
  KeyedViews<QString, ConsumerRow*> rowViews_;
  QWidget* trailing_ = nullptr;
  std::pair<EmptyState, QString> trailingShown_{EmptyState::none, QString()};  // what trailing_ says
  QWidget* progress_ = nullptr;
  Popover* helpPopover_ = nullptr;
};

}  // namespace tw
