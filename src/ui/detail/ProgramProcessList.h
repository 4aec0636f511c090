#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "processes/MemoryUsageSnapshot.h"
#include "ui/kit/KeyedViews.h"

class QVBoxLayout;

namespace tw {

class ProgramPageState;
class TextView;

// One process of a program's page: its name (the app's when the app calls itself something else),
// its pid, CPU and RAM; stale rows are greyed and say "Not seen". A right click offers Find in
// System Monitor for its name, and so do the Menu key and Shift+F10 while the row has the focus. One
// accessibility element. A new reading of the same process changes only the texts that changed; an open
// menu stays open.
class ProcessRow final : public QWidget {
  Q_OBJECT

 public:
  ProcessRow(const MemoryUsageSnapshot::Member& member, std::optional<QString> appName, bool stale,
             QWidget* parent = nullptr);

  void setMember(const MemoryUsageSnapshot::Member& member, std::optional<QString> appName, bool stale);

  // Called with the row's search term from its context menu, offered only while `findOffered` says a
  // system monitor is found to search in (always without it).
  std::function<void(const QString&)> onFind;
  std::function<bool()> findOffered;

  // The remembered app name, else the process's own; none without either.
  const std::optional<QString>& term() const { return term_; }
  QString nameText() const;
  QString cpuText() const;
  QString ramText() const;
  // The remembered app name and the process's own, those present, joined by " · "; else "Process".
  // Plain text.
  QString nameHelp() const;

  static QString cpuText(const MemoryUsageSnapshot::Member& member, bool stale);
  static QString ramText(const MemoryUsageSnapshot::Member& member, bool stale, const QLocale& locale = QLocale());

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void refresh();
  void showMenu(const QPoint& globalPos);

  MemoryUsageSnapshot::Member member_;
  std::optional<QString> appName_;
  std::optional<QString> term_;
  bool stale_;
  TextView* name_;
  TextView* pid_;
  TextView* cpu_;
  TextView* ram_;
};

// The content of a page's process disclosure: the listed processes (at most 40, largest first),
// how many more there are, the ones that ended under a heading of their own ("Ended (1)"), so the
// disclosure's count heads the processes running, and notes when the reading no longer holds the
// program or holds no process of it. Rows are kept by process across readings.
class ProgramProcessList final : public QWidget {
  Q_OBJECT

 public:
  // `current`: the shown group is in the latest reading; `incompleteReading`: that reading missed
  // part of the process table.
  ProgramProcessList(const ProgramPageState& state, const MemoryUsageSnapshot::Group& shown, bool current,
                     bool incompleteReading, QWidget* parent = nullptr);

  void update(const ProgramPageState& state, const MemoryUsageSnapshot::Group& shown, bool current,
              bool incompleteReading);

  std::function<void(const QString&)> onFind;
  std::function<bool()> findOffered;

  const std::vector<ProcessRow*>& rows() const { return rows_; }
  // The notes, the "and n more" line and the ended rows' heading, top to bottom.
  QStringList notes() const;

  // "Processes (3)"
  static QString title(const MemoryUsageSnapshot::Group& group);

 private:
  QVBoxLayout* layout_;
  KeyedViews<QString, ProcessRow*> rowViews_;
  std::vector<ProcessRow*> rows_;
  // Above the rows, after the listed ones, above the ended ones, and in place of any.
  TextView* leading_;
  TextView* more_;
  TextView* ended_;
  TextView* empty_;
};

}  // namespace tw
