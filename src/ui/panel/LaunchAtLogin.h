#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include "platform/Autostart.h"

namespace tw {

// Whether the program starts when the user logs in. The status is always what the login-entry
// service reports, never what was wished for, and is read again after every change and whenever
// the panel is shown (the user may change the entry elsewhere). Observers hear only of changes.
// Main thread only.
class LaunchAtLogin final : public QObject {
  Q_OBJECT

 public:
  explicit LaunchAtLogin(Autostart& service, QObject* parent = nullptr);

  LoginItemStatus status() const { return status_; }
  // The error of the last failed change; cleared only when the next change begins.
  const std::optional<QString>& errorMessage() const { return errorMessage_; }
  Autostart& service() const { return service_; }

  // Never fails: the outcome shows in `status` and `errorMessage`.
  void setEnabled(bool enabled);
  void refreshStatus();

 signals:
  void statusChanged();
  void errorMessageChanged();

 private:
  void setErrorMessage(std::optional<QString> message);

  Autostart& service_;
  LoginItemStatus status_;
  std::optional<QString> errorMessage_;
};

}  // namespace tw
