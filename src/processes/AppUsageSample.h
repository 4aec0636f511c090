#pragma once

#include <QString>
#include <cstdint>
#include <map>
#include <optional>

#include "platform/Date.h"
#include "processes/AppIdentity.h"
#include "processes/AppProcessIdentity.h"
#include "processes/ProgramHint.h"

namespace tw {

// One process in a pass.
struct AppProcessReading {
  // Why a process is shown under another program than its own in live lists.
  enum class Presentation {
    webKitHost,  // a web engine helper shown under the app that uses it
    webKitRole,  // a web engine helper shown under its role, "WebKit Web Content" say
  };

  AppProcessIdentity identity;
  AppIdentity app;                         // the program the process is counted under
  std::optional<std::uint64_t> footprint;  // bytes
  std::optional<double> cpuSeconds;        // user plus system since the process started
  std::uint64_t ownershipGeneration = 0;   // changes whenever the attribution was rebuilt
  std::optional<std::uint64_t> resident;   // bytes of the footprint in RAM; absent exactly when it is
  std::optional<QString> processName;      // the file name, only for the simulator group
  std::optional<QString> executableName;   // the executable's file name
  std::optional<ProgramHint> hint;
  std::optional<AppIdentity> presentedHost;  // the program shown in live lists, when not `app`
  std::optional<Presentation> presentation;  // absent exactly when presentedHost is

  friend bool operator==(const AppProcessReading&, const AppProcessReading&) = default;
};

// One pass over the process list.
struct AppUsageSample {
  Date date;              // when the pass began
  double uptime = 0;      // seconds since boot when the pass began
  double continuous = 0;  // the continuous clock when the pass began, read with `date`
  std::map<AppProcessIdentity, AppProcessReading> processes;
  bool inventoryComplete = false;  // the process table was read
  int unidentifiedCount = 0;       // listed processes that are not in `processes`

  friend bool operator==(const AppUsageSample&, const AppUsageSample&) = default;

  // The form in which a sample is recorded: readings under a "process:" identity or the simulator
  // group are removed (and counted as unidentified), except web engine helpers presented under
  // the app they work for, which are counted under that app. Live and other passes then reach
  // the recorder alike, and no per-executable entry is ever recorded.
  AppUsageSample normalized() const;
};

}  // namespace tw
