#pragma once

#include <QWidget>

#include "ui/detail/ProgramDetailView.h"

namespace tw {

class MemoryDetailFocus;
class MemoryDetailView;
class SystemMonitor;
class ViewContext;

// The page of the "What's Using RAM and CPU?" window: feeds the live readings
// into its content and counts the window as a viewer of live process data from
// its first showing until it closes (minimising is neither), so the first
// viewer gets a pass at once and the last one takes the snapshot with it. It
// only ever unregisters what it registered.
class MemoryDetailWindow final : public QWidget {
  Q_OBJECT

 public:
  // Program pages write to the monitor's settings and read processes through `pageServices`.
  MemoryDetailWindow(SystemMonitor &monitor, MemoryDetailFocus *focus, const ViewContext &context,
                     ProgramPageServices pageServices = {}, QWidget *parent = nullptr);
  ~MemoryDetailWindow() override;

  MemoryDetailView &view() const { return *view_; }
  bool isViewer() const { return viewer_; }

 protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

 private:
  void registerViewer();
  void unregisterViewer();
  void updateReadings();

  SystemMonitor &monitor_;
  MemoryDetailView *view_;
  bool viewer_ = false;
  bool closed_ = false;
};

}  // namespace tw
