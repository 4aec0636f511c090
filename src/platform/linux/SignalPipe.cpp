// The termination signals (SIGTERM from a session ending or `kill`, SIGINT from a terminal, SIGHUP
// from a closed terminal) through the self-pipe pattern: the handler writes one byte, the event loop
// reads it.
#include "platform/linux/SignalPipe.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace tw {
namespace {

constexpr std::array<int, 3> handledSignals{SIGTERM, SIGINT, SIGHUP};

// Read end, write end. Written only outside any handler, read by the handler.
int pipeEnds[2] = {-1, -1};
struct sigaction earlierActions[handledSignals.size()];

extern "C" void handleSignal(int signal) {
  const int saved = errno;
  const char byte = static_cast<char>(signal);
  // A full pipe already holds a request that has not been read; nothing more is needed.
  [[maybe_unused]] const ssize_t written = write(pipeEnds[1], &byte, 1);
  errno = saved;
}

}  // namespace

SignalPipe::SignalPipe(std::function<void()> received) : received_(std::move(received)) {
  if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
    pipeEnds[0] = pipeEnds[1] = -1;
    return;
  }
  notifier_ = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { readable(); });

  struct sigaction action {};
  action.sa_handler = handleSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < handledSignals.size(); ++i) sigaction(handledSignals[i], &action, &earlierActions[i]);
}

SignalPipe::~SignalPipe() {
  if (pipeEnds[0] < 0) return;
  for (std::size_t i = 0; i < handledSignals.size(); ++i) sigaction(handledSignals[i], &earlierActions[i], nullptr);
  notifier_.reset();
  close(pipeEnds[0]);
  close(pipeEnds[1]);
  pipeEnds[0] = pipeEnds[1] = -1;
}

void SignalPipe::readable() {
  char bytes[16];
  while (read(pipeEnds[0], bytes, sizeof bytes) > 0) {
  }
  received_();
}

}  // namespace tw
