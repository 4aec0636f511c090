#pragma once

#include <QAbstractButton>
#include <QWidget>

#include "processes/MemoryUsageSnapshot.h"

namespace tw {

// One sortable column title: semibold with a chevron when it is the current sort.
class SortHeader final : public QAbstractButton {
  Q_OBJECT

 public:
  // `width` at the default font size.
  SortHeader(MemoryUsageSnapshot::Sort column, int width, QWidget* parent = nullptr);

  MemoryUsageSnapshot::Sort column() const { return column_; }
  bool selected() const { return isChecked(); }
  void setSelected(bool selected);

  static QString title(MemoryUsageSnapshot::Sort column);
  static QString toolTipText(MemoryUsageSnapshot::Sort column);
  static QString spokenText(MemoryUsageSnapshot::Sort column);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void nextCheckState() override {}

 private:
  MemoryUsageSnapshot::Sort column_;
  int width_;
};

// The row over the program list: the leading content (the chips) stretched, then the CPU and RAM
// sort headers over the rows' columns.
class ConsumerColumnHeaders final : public QWidget {
  Q_OBJECT

 public:
  // Takes `leading`, which may be null. The widths are at the default font size, as the rows take them.
  ConsumerColumnHeaders(int cpuWidth, int ramWidth, QWidget* leading, QWidget* parent = nullptr);

  MemoryUsageSnapshot::Sort sort() const { return sort_; }
  void setSort(MemoryUsageSnapshot::Sort sort);
  SortHeader* header(MemoryUsageSnapshot::Sort column) const;

 signals:
  // A header was clicked and the sort changed.
  void sortChanged(tw::MemoryUsageSnapshot::Sort sort);

 private:
  MemoryUsageSnapshot::Sort sort_ = MemoryUsageSnapshot::Sort::ram;
  SortHeader* cpu_;
  SortHeader* ram_;
};

}  // namespace tw
