#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>

#include "processes/AttentionNotice.h"
#include "processes/MemoryUsageSnapshot.h"
#include "processes/ProgramFilter.h"

namespace tw {

// What the "What's Using RAM and CPU?" window is asked to show. Everything that opens the window
// writes a request here first; each request raises `token` (written last), and the window applies
// the request whenever the token changes, whether it is just opening or already on screen. An
// assignment equal to the held value notifies nobody. One exists, kept by the window keeper.
// Main thread only.
class MemoryDetailFocus final : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  MemoryUsageSnapshot::Sort sort() const { return sort_; }
  const QString& search() const { return search_; }
  ProgramFilter filter() const { return filter_; }
  // The group key of the program whose page should open.
  const std::optional<QString>& program() const { return program_; }
  const std::optional<AttentionNotice>& notice() const { return notice_; }
  std::int64_t token() const { return token_; }

  // The panel list's "Open in Window": the list as the panel shows it.
  void showList(MemoryUsageSnapshot::Sort sort, const QString& search, ProgramFilter filter);
  // A click on a program row: that program's page; sort, search and filter stay.
  void showProgram(const QString& program);
  // Reviewing an attention notice: its program, listed by the notice's kind, nothing filtered.
  void showNotice(const AttentionNotice& notice);

 signals:
  void sortChanged();
  void searchChanged();
  void filterChanged();
  void programChanged();
  void noticeChanged();
  void tokenChanged();

 private:
  template <class T>
  void assign(T& field, T value, void (MemoryDetailFocus::*changed)());
  void raiseToken();

  MemoryUsageSnapshot::Sort sort_ = MemoryUsageSnapshot::Sort::ram;
  QString search_;
  ProgramFilter filter_ = ProgramFilter::all();
  std::optional<QString> program_;
  std::optional<AttentionNotice> notice_;
  std::int64_t token_ = 0;
};

}  // namespace tw
