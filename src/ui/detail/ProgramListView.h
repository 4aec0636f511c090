#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "processes/MemoryUsageSnapshot.h"
#include "processes/ProgramFilter.h"
#include "sampling/MemoryStats.h"
#include "sampling/SwapActivity.h"
#include "ui/kit/KeyedViews.h"

class QAbstractButton;
class QButtonGroup;
class QScrollArea;
class QVBoxLayout;

namespace tw {

class ConsumerRow;
class ConsumerSearchField;
class Disclosure;
class MemoryAccountingGrid;
class OrderHold;
class Popover;
class ProgramFilterChips;
class SymbolButton;
class TextView;
class ViewContext;

// The memory window's list mode: the title row with the About popover and "Open
// System Monitor" (where the context's is found), the RAM card with its breakdown, and the program section,
// whose header (sort, search, chips, headings) stays pinned at the top of the
// scroll area while the rows pass beneath it. Rows are kept by program across
// readings; while a mouse button is held on a row the order stays, so a click
// opens the row that was under the pointer when it was pressed.
class ProgramListView final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int iconSize = 28;
  static constexpr int cpuWidth = 52;
  static constexpr int ramWidth = 112;
  static constexpr int badgeWidth = 112;
  static constexpr int inset = 22;

  // What follows the rows: the empty-state text, or the count line with "Show
  // All", then the hidden-entry lines.
  struct Trailing {
    QString emptyText;
    bool showAll = false;  // emptyText is the count line
    QStringList hiddenLines;

    friend bool operator==(const Trailing &, const Trailing &) = default;
  };

  explicit ProgramListView(const ViewContext *context, QWidget *parent = nullptr);
  ~ProgramListView() override;

  void setMemory(const std::optional<MemoryStats> &memory, const std::optional<SwapActivity::Reading> &swapActivity);
  void setSnapshot(const std::optional<MemoryUsageSnapshot> &snapshot);
  void setSwitches(bool showIdle, bool showUnavailable);

  MemoryUsageSnapshot::Sort sort() const { return sort_; }
  void setSort(MemoryUsageSnapshot::Sort sort);
  const QString &search() const { return search_; }
  void setSearch(const QString &search);
  ProgramFilter filter() const { return filter_; }
  void setFilter(ProgramFilter filter);

  // A row's action; the group key.
  std::function<void(const QString &)> onOpenProgram;

  const std::vector<MemoryUsageSnapshot::Group> &rows() const { return rows_; }
  ConsumerRow *row(const QString &key) const;
  const Trailing &trailing() const { return trailing_; }
  bool isReading() const { return !snapshot_; }
  const std::vector<ProgramFilter> &offeredChips() const { return offeredChips_; }
  // Centres a row in the scroll area, when it is listed.
  void scrollToRow(const QString &key);

  QScrollArea *scrollArea() const { return scroll_; }
  QWidget *pinnedHeader() const { return header_; }
  Disclosure *breakdown() const { return breakdown_; }
  Popover *helpPopover() const { return helpPopover_; }
  ProgramFilterChips *chips() const { return chips_; }
  ConsumerSearchField *searchField() const { return searchField_; }
  QAbstractButton *sortButton(MemoryUsageSnapshot::Sort sort) const;
  QAbstractButton *systemMonitorButton() const { return systemMonitorButton_; }
  void setShowsHelp(bool shows);
  bool showsHelp() const { return showsHelp_; }

  static Trailing trailingFor(const std::optional<MemoryUsageSnapshot> &snapshot, const MemoryUsageSnapshot::List &list,
                              ProgramFilter filter, const QString &search, const QLocale &locale);
  // The About panel's texts, "Coverage: " only with a snapshot.
  static QStringList aboutTexts(const std::optional<MemoryUsageSnapshot> &snapshot);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  bool focusNextPrevChild(bool next) override;
  void changeEvent(QEvent *event) override;

 private:
  void refresh();
  void updateRows(std::vector<MemoryUsageSnapshot::Group> groups);
  void updateTrailing();
  void updateSummary();
  void updateAbout();
  void placeHeader();

  const ViewContext *context_;
  std::optional<MemoryStats> memory_;
  std::optional<SwapActivity::Reading> swapActivity_;
  std::optional<MemoryUsageSnapshot> snapshot_;
  bool showIdle_ = false;
  bool showUnavailable_ = false;
  MemoryUsageSnapshot::Sort sort_ = MemoryUsageSnapshot::Sort::ram;
  QString search_;
  ProgramFilter filter_ = ProgramFilter::all();
  bool showsHelp_ = false;

  std::vector<MemoryUsageSnapshot::Group> rows_;
  std::vector<ProgramFilter> offeredChips_;
  Trailing trailing_;
  OrderHold *hold_;

  QScrollArea *scroll_;
  QWidget *content_;
  QWidget *noMemory_ = nullptr;
  QWidget *card_ = nullptr;
  class RAMUsedLine *ramUsed_ = nullptr;
  class PressureBadge *pressure_ = nullptr;
  class MemoryBar *bar_ = nullptr;
  MemoryAccountingGrid *grid_ = nullptr;
  class SwapLines *swapLines_ = nullptr;
  Disclosure *breakdown_ = nullptr;
  SymbolButton *helpButton_ = nullptr;
  QAbstractButton *systemMonitorButton_ = nullptr;
  Popover *helpPopover_ = nullptr;
  QWidget *header_ = nullptr;
  QWidget *headerSlot_ = nullptr;
  QButtonGroup *sortGroup_ = nullptr;
  ConsumerSearchField *searchField_ = nullptr;
  ProgramFilterChips *chips_ = nullptr;
  QWidget *reading_ = nullptr;
  QWidget *rowsBox_ = nullptr;
  QVBoxLayout *rowsLayout_ = nullptr;
  QWidget *trailingBox_ = nullptr;
  QWidget *emptyLine_ = nullptr;
  Trailing emptyShown_;  // what emptyLine_ says
  std::vector<TextView *> hiddenLines_;
  std::vector<TextView *> aboutTexts_;  // the About panel's, in order
  KeyedViews<QString, ConsumerRow *> rowViews_;
};

}  // namespace tw
