#pragma once

#include <QObject>

#include "platform/Termination.h"
#include "platform/linux/SignalPipe.h"

namespace tw {

// The application's aboutToQuit, which also ends every quit asked for by a termination signal: the
// event loop ends, the observers write what must be kept, and the process exits normally.
class LinuxTermination final : public QObject, public Termination {
  Q_OBJECT

 public:
  LinuxTermination();

 private:
  SignalPipe signalPipe_;
};

}  // namespace tw
