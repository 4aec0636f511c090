/*
 * Raises SIGTERM, SIGINT and SIGHUP in the test process while a SignalPipe lives and checks that
 * its callback has run once for each by the time the event loop has turned. All three are set to
 * ignored first, so that state must be back when the pipe's scope ends.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "platform/linux/SignalPipe.h"

namespace tw {
namespace {

// The notifier sees the byte on the next pass of the event loop.
void processEventsUntil(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

TEST(SignalPipeTest, EachTerminationSignalReachesTheMainThreadAndTheEarlierHandlersComeBack) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction earlier[3];
  const int handled[] = {SIGTERM, SIGINT, SIGHUP};
  for (int i = 0; i < 3; ++i) sigaction(handled[i], &ignore, &earlier[i]);

  {
    int received = 0;
    SignalPipe pipe([&] { ++received; });
    for (int signal : handled) {
      const int before = received;
      raise(signal);
      processEventsUntil([&] { return received > before; });
      EXPECT_EQ(received, before + 1) << signal;
    }
  }

  // Puts back the handler from before the test and, in the same call, fetches the one in force
  // until now.
  for (int i = 0; i < 3; ++i) {
    struct sigaction now {};
    sigaction(handled[i], &earlier[i], &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN) << handled[i];
  }
}

}  // namespace
}  // namespace tw
