#pragma once

#include <QPointer>
#include <QToolButton>

class QMenu;

namespace tw {

class HistoryRecorder;
class LaunchAtLogin;
class Settings;
class ViewContext;

// The gear at the start of the panel's footer. It keeps no state: each item reads its model when
// the menu is built (every time it opens, and again while open when a model it read changes) and
// writes the model when chosen.
class SettingsMenu final : public QToolButton {
  Q_OBJECT

 public:
  // `history` is absent when nothing is recorded (test and preview runs).
  SettingsMenu(Settings& settings, LaunchAtLogin& launchAtLogin, HistoryRecorder* history, const ViewContext* context,
               QWidget* parent = nullptr);

  // Fills `menu` with the items as the models stand now.
  void populate(QMenu& menu);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void rebuildIfOpen();

  Settings& settings_;
  LaunchAtLogin& launchAtLogin_;
  QPointer<HistoryRecorder> history_;
  QPointer<const ViewContext> context_;
  QMenu* menu_;
};

}  // namespace tw
