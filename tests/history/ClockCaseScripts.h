#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>
#include <algorithm>
#include <vector>

#include "history/ClockCases.h"

namespace tw::test {

// One run of the program: the script of a session, from its start to its end.
inline QJsonObject clockCaseScript(Date wall, const QJsonArray& steps) {
  return {{"timeZone", "UTC"},
          {"start", QDateTime::fromSecsSinceEpoch(static_cast<qint64>(wall.secondsSince1970), QTimeZone::utc())
                        .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))},
          {"uptime", 3600},
          {"settings", QJsonObject{{"updateInterval", 5}, {"includeAppUsage", true}}},
          {"steps", steps}};
}

// A case as the scripts a user's sessions would play: three hours of a notes app at work, recorded
// every 5 s with app usage, then the case's steps; a start after time with the program closed is
// the next run's script, the notes app still at work. A script cannot take the history folder
// away: a failed start plays as a start.
inline std::vector<QJsonObject> clockCaseScripts(const std::vector<ClockCaseStep>& played, Date start) {
  const QJsonObject notes{{"pid", 4100},
                          {"started", -600},
                          {"executable", "/usr/bin/example-notes"},
                          {"desktopId", "org.example.Notes"},
                          {"desktopName", "Notes"},
                          {"footprint", 209715200},
                          {"cpuRate", 0.25}};
  const auto atWork = [&notes](double hold) {
    return QJsonObject{{"hold", hold}, {"cpu", 0.25}, {"processes", QJsonArray{notes}}};
  };
  std::vector<QJsonObject> runs;
  Date real = start;
  Date wall = start;
  double off = 0;
  QJsonArray steps{atWork(clockCaseSetup)};
  real = real + clockCaseSetup;
  using Kind = ClockCaseStep::Kind;
  for (const ClockCaseStep& step : played) {
    switch (step.kind) {
      case Kind::run:
        steps.append(QJsonObject{{"hold", step.seconds}});
        real = real + step.seconds;
        break;
      case Kind::clockStep: {
        QJsonObject event{{"event", "clockStep"}, {"seconds", step.seconds}};
        if (step.noticeAfter != 0) {
          event.insert("noticeAfter", step.noticeAfter == noNotice ? QJsonValue() : QJsonValue(step.noticeAfter));
        }
        steps.append(event);
        off += step.seconds;
        real = real + std::max(step.noticeAfter, 0.0);
        break;
      }
      case Kind::restart: steps.append(QJsonObject{{"event", "restart"}}); break;
      case Kind::deleteHistory: steps.append(QJsonObject{{"event", "deleteHistory"}}); break;
      case Kind::synchronized:
        steps.append(QJsonObject{{"event", "clockSynchronized"}, {"synchronized", step.offset != 0}});
        break;
      case Kind::appUsage:
        steps.append(QJsonObject{{"event", "setting"}, {"key", "includeAppUsage"}, {"value", step.offset != 0}});
        break;
      case Kind::sleep:
        steps.append(QJsonObject{{"event", "sleep"}});
        steps.append(QJsonObject{{"event", "wake"}, {"after", step.seconds}, {"noticeAfter", step.noticeAfter}});
        real = real + step.seconds + step.noticeAfter;
        break;
      case Kind::start:
      case Kind::failedStart:
      case Kind::failedRun:
      case Kind::takeover:
        steps.append(QJsonObject{{"event", "terminate"}});
        runs.push_back(clockCaseScript(wall, steps));
        real = real + step.seconds;
        off = step.offset;
        wall = real + off;
        steps = QJsonArray{atWork(0)};
        // A script cannot take the folder away: the run that fails plays as a run that quits.
        if (step.kind == Kind::failedRun) {
          steps.append(QJsonObject{{"hold", step.noticeAfter}});
          steps.append(QJsonObject{{"event", "restart"}});
          real = real + step.noticeAfter;
        }
        break;
    }
  }
  steps.append(QJsonObject{{"event", "terminate"}});
  runs.push_back(clockCaseScript(wall, steps));
  return runs;
}

}  // namespace tw::test
