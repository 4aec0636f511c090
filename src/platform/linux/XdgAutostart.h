#pragma once

#include "platform/Autostart.h"

namespace tw {

// An XDG autostart entry, $XDG_CONFIG_HOME/autostart/<name>.desktop, that starts this executable.
// An entry marked Hidden=true counts as switched off, as desktop sessions treat it. Without a
// known executable path there is nothing to start: `notFound`.
class XdgAutostart final : public Autostart {
 public:
  XdgAutostart(QString configFolder, QString executablePath);

  LoginItemStatus status() const override;
  QString setEnabled(bool enabled) override;

  QString entryPath() const;

 private:
  QString configFolder_;
  QString executablePath_;
};

}  // namespace tw
