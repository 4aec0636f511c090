#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <vector>

#include "processes/AppGPUUsage.h"

namespace tw {

// The GPU section's apps in one line: per app its 14-point icon (none without one, and no gap)
// and its name cut short at the end when the line runs out; recent apps at half opacity. As tall
// as one entry even when empty.
class GPUAppsRow final : public QWidget {
  Q_OBJECT

 public:
  // At the default font size; icons grow with the names beside them.
  static constexpr double iconSide = 14;
  static constexpr double iconSpacing = 4;
  static constexpr double entrySpacing = 8;
  static constexpr double recentOpacity = 0.5;

  struct Entry {
    AppGPUUsage app;
    QImage icon;  // null: none
  };

  explicit GPUAppsRow(QWidget* parent = nullptr);

  void setEntries(std::vector<Entry> entries, const QString& summary, const QString& help);
  const std::vector<Entry>& entries() const { return entries_; }

  // Name widths that fit `available` in all: each name keeps its natural width when it can, and
  // the longest ones are cut first, down to an equal share.
  static std::vector<double> fittedWidths(const std::vector<double>& natural, double available);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double rowHeight() const;

  std::vector<Entry> entries_;
};

}  // namespace tw
