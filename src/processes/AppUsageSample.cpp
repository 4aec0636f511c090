/*
 * Works on a copy of a pass: each reading known only by its executable or the simulator group
 * either moves to the app it is presented under or is dropped.
 */
#include "processes/AppUsageSample.h"

namespace tw {
namespace {

bool isLiveOnly(const AppIdentity& app) { return app.isSimulatorGroup() || app.id.startsWith(u"process:"); }

}  // namespace

AppUsageSample AppUsageSample::normalized() const {
  AppUsageSample copy = *this;
  for (auto it = copy.processes.begin(); it != copy.processes.end();) {
    AppProcessReading& reading = it->second;
    if (!isLiveOnly(reading.app)) {
      ++it;
      continue;
    }
    const bool hosted = reading.presentation == AppProcessReading::Presentation::webKitHost && reading.presentedHost &&
                        !reading.presentedHost->id.isEmpty() && !isLiveOnly(*reading.presentedHost);
    if (hosted) {
      reading.app = *reading.presentedHost;
      // The hint and presentation belong to the helper's own program, so they go once the host
      // takes its place.
      reading.hint.reset();
      reading.presentedHost.reset();
      reading.presentation.reset();
      ++it;
    } else {
      // erase already returns the next entry, so this branch must not advance it again.
      it = copy.processes.erase(it);
      ++copy.unidentifiedCount;
    }
  }
  return copy;
}

}  // namespace tw
