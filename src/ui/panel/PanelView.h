#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "processes/AttentionNotice.h"
#include "ui/panel/PanelSnapshot.h"
#include "ui/panel/SparklineMotion.h"

namespace tw {

class AttentionNoticesView;
class CPUSectionView;
class Clock;
class FooterView;
class GPUSectionView;
class LaunchAtLogin;
class MemoryConsumersView;
class MemorySectionView;
class SystemMonitor;
class ThermalRow;
class ViewContext;

// The live panel's content: the notices, CPU and GPU side by side with the thermal row, memory, the
// programs list and the footer, all drawn from one snapshot of the readings per redraw. While the
// panel is on screen the snapshot is live and the panel is a viewer of process data; while it is
// hidden it shows the snapshot taken when it was hidden and does no work on the sampling ticks.
class PanelView final : public QWidget {
  Q_OBJECT

 public:
  struct Services {
    SystemMonitor& monitor;
    LaunchAtLogin& launchAtLogin;
    // The clock the monitor runs on; the sensor readings are judged fresh against it.
    const Clock& clock;
    // The normal way to end the program.
    std::function<void()> quit;
  };

  // Lengths that hold text are given at the default font size and grow with the desktop's
  // (`Style::scaled`); the margins and gaps stay.
  static constexpr int panelWidth = 740;
  static constexpr int margin = 16;
  static constexpr int spacing = 12;
  // Between the CPU column, the divider and the GPU column.
  static constexpr int readingsSpacing = 16;
  static constexpr int fullListHeight = 414;
  static constexpr int minimumListHeight = 200;

  PanelView(Services services, const ViewContext* context, bool memoryHelpInitiallyShown = false,
            QWidget* parent = nullptr);
  ~PanelView() override;

  // The notices take their room from the list, down to the list's minimum.
  static int listHeight(bool noticesShown, double noticeHeight);
  // The list's height that brings a panel `panelHeight` tall, whose list is `shown` high, within
  // `limit`: what the panel lacks comes out of the list, below its minimum where it must (it
  // scrolls), down to `scrollingFloor`; never more than `wanted`.
  static int fittedListHeight(int wanted, int shown, int panelHeight, std::optional<int> limit);
  static constexpr int scrollingFloor = 60;

  // The most height the panel may take where it is shown; none: no limit.
  void setHeightLimit(std::optional<int> limit);
  // Lays its window out now, innermost layouts first, the list fitted to the notices and the height
  // limit until nothing moves, so that the window's size hint is the size it should take.
  void settle();

  // The window's visibility as its observer reports it.
  void visibilityChanged(bool visible);
  // The notices' actions: open the memory window on the notice; quiet the notice's episode.
  void review(const AttentionNotice& notice);
  void expectForNow(const AttentionNotice& notice);

  // The last reported visibility.
  bool isReportedVisible() const { return reportedVisible_; }
  // The snapshot shown while hidden; none before the first hidden report.
  const std::optional<PanelSnapshot>& frozen() const { return frozen_; }
  // What the last redraw showed, and the process list it gave the list.
  const PanelSnapshot& shown() const { return shown_; }
  const std::optional<MemoryUsageSnapshot>& shownList() const { return shownList_; }
  std::optional<SparklineMotion> sparklineMotion() const { return motion_; }
  int currentListHeight() const;
  // Snapshots taken of the live readings, for each redraw and each freeze.
  int snapshotsTaken() const { return snapshotsTaken_; }

  const AttentionNoticesView& notices() const { return *notices_; }
  const CPUSectionView& cpuSection() const { return *cpu_; }
  const GPUSectionView& gpuSection() const { return *gpu_; }
  const ThermalRow& thermalRow() const { return *thermal_; }
  const MemorySectionView& memorySection() const { return *memory_; }
  MemoryConsumersView& consumers() const { return *consumers_; }
  FooterView& footer() const { return *footer_; }

 private:
  PanelSnapshot take();
  // The process list to show with the new snapshot `shown_`.
  std::optional<MemoryUsageSnapshot> listToShow() const;
  // Connected while the readings are live; dropped while a frozen snapshot stands in for them.
  void followReadings();
  void scheduleRedraw();
  void redraw();
  void showNotices();
  // Its height at its width, as its layout would give it.
  int contentHeight() const;
  void updateListHeight();

  Services services_;
  QPointer<const ViewContext> context_;
  bool reportedVisible_ = false;
  bool offersReview_ = false;
  double noticeHeight_ = 0;
  std::optional<int> heightLimit_;
  int listHeight_ = fullListHeight;
  std::optional<PanelSnapshot> frozen_;
  PanelSnapshot shown_;
  std::optional<MemoryUsageSnapshot> shownList_;
  // The collector's passes since the panel last came on screen.
  int passesSinceShown_ = 0;
  std::optional<SparklineMotion> motion_;
  std::vector<QMetaObject::Connection> readings_;
  bool redrawPending_ = false;
  int snapshotsTaken_ = 0;

  AttentionNoticesView* notices_;
  CPUSectionView* cpu_;
  GPUSectionView* gpu_;
  ThermalRow* thermal_;
  MemorySectionView* memory_;
  MemoryConsumersView* consumers_;
  FooterView* footer_;
};

}  // namespace tw
