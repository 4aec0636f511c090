#pragma once

#include <QSet>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/ProcessSource.h"
#include "processes/AppUsageSample.h"

namespace tw {

// Which app process a web engine helper works for, when the system cannot say: the running app
// whose name stands as a whole word in the helper's running-application name. Here a running
// application is a process of an installed app, named after that app; the one at the top of its
// app's process tree is the app's regular process, the others are its helpers. A process outside
// any app is named after the app its parent chain leads to. Made for one linking step: its caches
// live as long as it does.
class ResponsibleProcessGuess {
 public:
  using Readings = std::map<AppProcessIdentity, AppProcessReading>;

  struct RunningApp {
    std::int32_t pid = 0;
    QString name;  // never empty
    bool regular = false;

    friend bool operator==(const RunningApp&, const RunningApp&) = default;
  };

  struct RunningAppName {
    QString name;
    bool regular = false;

    friend bool operator==(const RunningAppName&, const RunningAppName&) = default;
  };

  // A candidate host app: its names and its regular processes.
  struct Host {
    QSet<QString> names;
    std::vector<std::int32_t> regular;

    friend bool operator==(const Host&, const Host&) = default;
  };

  // `processes` are the readings of the pass; both must outlive the guess.
  ResponsibleProcessGuess(const Readings& processes, ProcessSource& source);

  // The pid responsible for `pid`: the single regular process of the one app whose name matches best.
  std::optional<std::int32_t> guessResponsibleProcess(std::int32_t pid);

  // Keyed by program id; built on first use.
  const std::map<QString, Host>& hostsByApp();
  std::vector<RunningApp> runningApps() const;
  std::optional<RunningAppName> runningAppName(std::int32_t pid) const;

  // `word` occurs in `text` (literally, case-sensitively) without running on into a letter or digit
  // at an end where the word itself ends in one.
  static bool containsWord(QStringView text, QStringView word);

 private:
  const AppIdentity* appOf(std::int32_t pid) const;
  bool isTopOfApp(std::int32_t pid, const AppIdentity& app) const;

  ProcessSource& source_;
  std::map<std::int32_t, const AppProcessReading*> byPid_;
  std::map<std::int32_t, std::optional<RunningAppName>> names_;
  std::optional<std::map<QString, Host>> hosts_;
};

}  // namespace tw
