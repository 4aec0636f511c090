#pragma once

#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <vector>

namespace tw {

// An invisible widget that reports whether the window it sits in is visible: once shortly after
// it lands in a window, then on every change. A window that reports its own presence (the panel)
// is believed; any other window counts as visible while it is shown, not minimised and exposed
// (X11 reports no occlusion, so a window that others cover fully counts as visible there).
// Reports may repeat a value. Once it leaves its window, or is gone, it reports nothing more.
class WindowVisibilityObserver final : public QWidget {
  Q_OBJECT

 public:
  explicit WindowVisibilityObserver(std::function<void(bool)> onChange, QWidget* parent = nullptr);

  // The closure called at the moment of each report.
  void setOnChange(std::function<void(bool)> onChange) { onChange_ = std::move(onChange); }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Called whenever the observer or one of its ancestors may have moved to another window.
  void moved();
  void unsubscribe();
  void watchHandle();
  void report();
  bool windowIsVisible() const;

  std::function<void(bool)> onChange_;
  QPointer<QWidget> window_;
  QPointer<QWindow> handle_;
  std::vector<QPointer<QWidget>> ancestors_;
  QMetaObject::Connection presence_;
  bool reportsPresence_ = false;
};

}  // namespace tw
