/*
 * Recognises test and preview runs: a test variable counts by its mere presence, even when empty,
 * while the preview variable must be exactly 1.
 */
#include "settings/LaunchSwitches.h"

namespace tw {

bool runsUnderTestOrPreviewSwitch(const LaunchContext& launch) {
  for (const char* key : {"XCTestConfigurationFilePath", "XCTestBundlePath", "XCTestSessionIdentifier"}) {
    if (launch.environment.contains(QString::fromLatin1(key))) return true;
  }
  if (launch.environment.value(QStringLiteral("XCODE_RUNNING_FOR_PREVIEWS")) == QLatin1String("1")) return true;
  return launch.arguments.contains(QStringLiteral("-renderStoreScreenshots"));
}

}  // namespace tw
