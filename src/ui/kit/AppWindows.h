#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "ui/kit/MemoryDetailFocus.h"

namespace tw {

class SystemMonitor;
class UserDefaults;
class ViewContext;

// The keeper of the program's two windows, the Usage Advisor and "What's Using RAM and CPU?".
// Each is made on first use and brought forward on later ones; closing one saves its frame and
// drops it with all its content, so the next use builds it fresh where the user left it.
class AppWindows final : public QObject {
  Q_OBJECT

 public:
  // Frames are kept in `frames` under "UsageAdvisor" and "MemoryList".
  AppWindows(SystemMonitor& monitor, UserDefaults& frames, QObject* parent = nullptr);
  ~AppWindows() override;

  SystemMonitor& monitor() const { return monitor_; }
  // Where the panel's rows and notices write their request before opening the memory window.
  MemoryDetailFocus& memoryFocus() { return memoryFocus_; }
  QWidget* advisor() const { return advisor_; }
  QWidget* memory() const { return memory_; }

  // Called before either window comes forward; the panel closes then.
  std::function<void()> willShowWindow;

  void showUsageAdvisor();
  void showMemoryWindow();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Kind {
    QString title;
    QSize size;
    QString frameName;
  };

  void show(QPointer<QWidget>& slot, const Kind& kind);
  QWidget* make(const Kind& kind);
  void saveFrame(QWidget& window) const;

  SystemMonitor& monitor_;
  UserDefaults& frames_;
  MemoryDetailFocus memoryFocus_;
  ViewContext* context_;
  QPointer<QWidget> advisor_;
  QPointer<QWidget> memory_;
};

}  // namespace tw
