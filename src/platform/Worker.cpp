#include "platform/Worker.h"

#include <QCoreApplication>

namespace tw {

void Worker::deliverToMainThread(std::function<void()> call) {
  // The application object lives on the main thread, so the queued call runs there; the context
  // guard inside the call is only ever read on that thread.
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(call), Qt::QueuedConnection);
}

}  // namespace tw
