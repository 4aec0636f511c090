#include "platform/Worker.h"

#include <QCoreApplication>
#include <atomic>

namespace tw {

namespace {

std::atomic<int> undeliveredCalls{0};

}  // namespace

void Worker::deliverToMainThread(std::function<void()> call) {
  // The application object lives on the main thread, so the queued call runs there; the context
  // guard inside the call is only ever read on that thread.
  QCoreApplication* application = QCoreApplication::instance();
  if (!application) return;
  ++undeliveredCalls;
  QMetaObject::invokeMethod(
      application,
      [call = std::move(call)] {
        --undeliveredCalls;
        call();
      },
      Qt::QueuedConnection);
}

bool Worker::hasUndeliveredCalls() { return undeliveredCalls.load() > 0; }

}  // namespace tw
