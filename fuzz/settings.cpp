// The settings file, as a hand edit or another version may leave it: read at start-up into every
// setting, and the program overrides saved back.
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "FuzzInput.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "settings/Settings.h"

namespace {

class RefusingNotificationCenter final : public tw::NotificationCenter {
 public:
  void requestPermission(QObject*, std::function<void(bool)>) override {}
  void post(const tw::Notification&) override {}
};

}  // namespace

// The program reads its settings inside its application object, with a screen.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication application(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const QTemporaryDir folder;
  const QString path = folder.path() + QStringLiteral("/settings.conf");
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  tw::UserDefaults defaults(path);
  RefusingNotificationCenter notifications;
  tw::Settings settings(defaults, notifications);
  settings.shownMetrics();
  settings.updateInterval();
  settings.temperatureUnit();
  settings.programOverrides();
  settings.saveProgramOverrides();
  return 0;
}
