#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace tw {

// SIGTERM, SIGINT and SIGHUP brought onto the main thread. The handler only writes a byte to a
// pipe, the one thing a signal handler may safely do; a notifier on the pipe's other end calls
// `received` from the event loop. One instance per process: the handlers are process-wide. The
// earlier handlers come back when it is destroyed.
class SignalPipe final : public QObject {
  Q_OBJECT

 public:
  explicit SignalPipe(std::function<void()> received);
  ~SignalPipe() override;

  SignalPipe(const SignalPipe&) = delete;
  SignalPipe& operator=(const SignalPipe&) = delete;

 private:
  void readable();

  std::function<void()> received_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace tw
