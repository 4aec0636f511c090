#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>

#include "ui/kit/MemoryDetailFocus.h"

namespace tw {

class SystemMonitor;
class UserDefaults;
class ViewContext;

// The keeper of the program's two windows, the Usage Advisor and "What's Using RAM and CPU?".
// Each is made on first use and brought forward on later ones; closing one saves its frame and
// drops it with all its content, so the next use builds it fresh where the user left it. A window's
// content comes from the page factory registered for it, else a placeholder page.
class AppWindows final : public QObject {
  Q_OBJECT

 public:
  enum class Window { usageAdvisor, memory };
  // Makes a window's page, which reads `context`. A page that must ask before its window closes
  // ignores the QCloseEvent it is sent, and the window stays.
  using PageFactory = std::function<QWidget*(const ViewContext& context)>;

  // Frames are kept in `frames` under "UsageAdvisor" and "MemoryList"; pages read `context`.
  AppWindows(SystemMonitor& monitor, UserDefaults& frames, const ViewContext& context, QObject* parent = nullptr);
  ~AppWindows() override;

  // Takes effect the next time the window is made.
  void setPageFactory(Window window, PageFactory factory);

  SystemMonitor& monitor() const { return monitor_; }
  // Where the panel's rows and notices write their request before opening the memory window.
  MemoryDetailFocus& memoryFocus() { return memoryFocus_; }
  QWidget* advisor() const { return slot(Window::usageAdvisor).window; }
  QWidget* memory() const { return slot(Window::memory).window; }

  // Called before either window comes forward; the panel closes then.
  std::function<void()> willShowWindow;

  void showUsageAdvisor();
  void showMemoryWindow();

  // The size a window opens at where no frame was saved: its content's at the desktop's font size.
  static QSize idealSize(Window window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Kind {
    Window window;
    QString title;
    QString frameName;
  };
  struct Slot {
    Kind kind;
    PageFactory factory;
    QPointer<QWidget> window;
    QPointer<QWidget> page;
  };

  const Slot& slot(Window window) const { return slots_[std::size_t(window)]; }
  Slot& slot(Window window) { return slots_[std::size_t(window)]; }
  void show(Slot& slot);
  void make(Slot& slot);
  void place(QWidget& window, const Kind& kind) const;
  void saveFrame(QWidget& window) const;

  SystemMonitor& monitor_;
  UserDefaults& frames_;
  const ViewContext& context_;
  MemoryDetailFocus memoryFocus_;
  std::array<Slot, 2> slots_;
};

}  // namespace tw
