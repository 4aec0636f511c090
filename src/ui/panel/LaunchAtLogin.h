#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include "platform/Autostart.h"

namespace tw {

// Whether the program starts at login, as the login-entry service reports it.
class LaunchAtLogin final : public QObject {
  Q_OBJECT

 public:
  explicit LaunchAtLogin(Autostart& service, QObject* parent = nullptr);

  LoginItemStatus status() const { return status_; }
  const std::optional<QString>& errorMessage() const { return errorMessage_; }
  Autostart& service() const { return service_; }

  // Reads the status from the service again (the panel does so whenever it is shown).
  void refresh();

 signals:
  void statusChanged();
  void errorMessageChanged();

 private:
  Autostart& service_;
  LoginItemStatus status_;
  std::optional<QString> errorMessage_;
};

}  // namespace tw
