#include "ui/panel/LaunchAtLogin.h"

namespace tw {

LaunchAtLogin::LaunchAtLogin(Autostart& service, QObject* parent)
    : QObject(parent), service_(service), status_(service.status()) {}

void LaunchAtLogin::refresh() {
  const LoginItemStatus status = service_.status();
  if (status == status_) return;
  status_ = status;
  emit statusChanged();
}

}  // namespace tw
