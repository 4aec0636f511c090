/*
 * Forwards the wish to the login-entry service, then publishes the status the service reports.
 */
#include "ui/panel/LaunchAtLogin.h"

namespace tw {

LaunchAtLogin::LaunchAtLogin(Autostart& service, QObject* parent)
    : QObject(parent), service_(service), status_(service.status()) {}

void LaunchAtLogin::setEnabled(bool enabled) {
  // Cleared first, so the same failure twice in a row still signals a change.
  setErrorMessage(std::nullopt);
  const QString error = service_.setEnabled(enabled);
  if (!error.isEmpty()) setErrorMessage(error);
  // Read after a failure too, since the status must be the service's.
  refreshStatus();
}

void LaunchAtLogin::refreshStatus() {
  const LoginItemStatus status = service_.status();
  if (status == status_) return;
  status_ = status;
  emit statusChanged();
}

void LaunchAtLogin::setErrorMessage(std::optional<QString> message) {
  if (message == errorMessage_) return;
  errorMessage_ = std::move(message);
  emit errorMessageChanged();
}

}  // namespace tw
