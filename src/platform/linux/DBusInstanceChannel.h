#pragma once

#include <QObject>
#include <QPointer>

#include "platform/InstanceChannel.h"

namespace tw {

// A Reopen method on the session bus under the program's reverse-domain name. The session bus
// belongs to the logged-in user alone, and the method only shows the panel.
class DBusInstanceChannel final : public QObject, public InstanceChannel {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "ex.kestrelworks.Quillora.Application")

 public:
  void listen(QObject* context, std::function<void()> onReopen) override;
  void askRunningCopyToReopen() override;

 public slots:
  void Reopen();

 private:
  QPointer<QObject> context_;
  std::function<void()> onReopen_;
};

}  // namespace tw
