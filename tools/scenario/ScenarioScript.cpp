#include "ScenarioScript.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <cmath>

#include "ScenarioSettings.h"

namespace tw::scenario {
namespace {

[[noreturn]] void fail(const QString& where, const QString& what) {
  throw ScriptError((where + QStringLiteral(": ") + what).toStdString());
}

void allowOnly(const QJsonObject& object, const QSet<QString>& keys, const QString& where) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (!keys.contains(it.key())) fail(where, QStringLiteral("unknown key \"%1\"").arg(it.key()));
  }
}

double number(const QJsonObject& object, const QString& key, const QString& where) {
  const QJsonValue value = object.value(key);
  if (!value.isDouble() || !std::isfinite(value.toDouble()))
    fail(where, QStringLiteral("\"%1\" must be a number").arg(key));
  return value.toDouble();
}

double nonNegative(const QJsonObject& object, const QString& key, const QString& where) {
  const double value = number(object, key, where);
  if (value < 0) fail(where, QStringLiteral("\"%1\" must not be negative").arg(key));
  return value;
}

std::optional<qint64> optionalInteger(const QJsonObject& object, const QString& key, const QString& where) {
  if (!object.contains(key)) return std::nullopt;
  const double value = number(object, key, where);
  if (value != std::floor(value) || value <= 0) fail(where, QStringLiteral("\"%1\" must be a positive integer").arg(key));
  return static_cast<qint64>(value);
}

Machine parseMachine(const QJsonValue& value) {
  const QString where = QStringLiteral("machine");
  if (!value.isObject()) fail(where, QStringLiteral("must be an object"));
  const QJsonObject object = value.toObject();
  allowOnly(object, {"logicalCPUs", "memoryBytes", "pageSize", "chipName"}, where);
  Machine machine;
  if (auto cpus = optionalInteger(object, QStringLiteral("logicalCPUs"), where)) machine.logicalCPUs = static_cast<int>(*cpus);
  machine.memoryBytes = optionalInteger(object, QStringLiteral("memoryBytes"), where);
  machine.pageSize = optionalInteger(object, QStringLiteral("pageSize"), where);
  if (object.contains(QStringLiteral("chipName"))) {
    if (!object.value(QStringLiteral("chipName")).isString()) fail(where, QStringLiteral("\"chipName\" must be a string"));
    machine.chipName = object.value(QStringLiteral("chipName")).toString();
  }
  return machine;
}

Step parseEvent(const QJsonObject& object, const QString& where) {
  const QString event = object.value(QStringLiteral("event")).toString();
  if (event == QLatin1String("clockStep")) {
    allowOnly(object, {"event", "seconds"}, where);
    return ClockStep{number(object, QStringLiteral("seconds"), where)};
  }
  if (event == QLatin1String("sleep")) {
    allowOnly(object, {"event"}, where);
    return Sleep{};
  }
  if (event == QLatin1String("wake")) {
    allowOnly(object, {"event", "after"}, where);
    return Wake{nonNegative(object, QStringLiteral("after"), where)};
  }
  if (event == QLatin1String("stall")) {
    allowOnly(object, {"event", "seconds"}, where);
    return Stall{nonNegative(object, QStringLiteral("seconds"), where)};
  }
  if (event == QLatin1String("setting")) {
    allowOnly(object, {"event", "key", "value"}, where);
    if (!object.value(QStringLiteral("key")).isString()) fail(where, QStringLiteral("\"key\" must be a string"));
    if (!object.contains(QStringLiteral("value"))) fail(where, QStringLiteral("\"value\" is missing"));
    checkSetting(object.value(QStringLiteral("key")).toString(), object.value(QStringLiteral("value")), where);
    return SettingChange{object.value(QStringLiteral("key")).toString(), object.value(QStringLiteral("value"))};
  }
  if (event == QLatin1String("deleteHistory")) {
    allowOnly(object, {"event"}, where);
    return DeleteHistory{};
  }
  if (event == QLatin1String("terminate")) {
    allowOnly(object, {"event"}, where);
    return Terminate{};
  }
  fail(where, QStringLiteral("unknown event \"%1\"").arg(event));
}

Step parseStep(const QJsonValue& value, const QString& where) {
  if (!value.isObject()) fail(where, QStringLiteral("a step must be an object"));
  const QJsonObject object = value.toObject();
  if (object.contains(QStringLiteral("event"))) return parseEvent(object, where);
  if (!object.contains(QStringLiteral("hold"))) fail(where, QStringLiteral("a step needs \"hold\" or \"event\""));
  allowOnly(object, {"hold"}, where);
  return Hold{nonNegative(object, QStringLiteral("hold"), where)};
}

}  // namespace

Script parseScript(const QByteArray& json) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError)
    fail(QStringLiteral("script"), QStringLiteral("not JSON (%1 at offset %2)").arg(error.errorString()).arg(error.offset));
  if (!document.isObject()) fail(QStringLiteral("script"), QStringLiteral("must be a JSON object"));
  const QJsonObject root = document.object();
  allowOnly(root, {"timeZone", "start", "uptime", "settings", "machine", "steps"}, QStringLiteral("script"));

  Script script;
  const QJsonValue zone = root.value(QStringLiteral("timeZone"));
  if (!zone.isString() || zone.toString().isEmpty()) fail(QStringLiteral("timeZone"), QStringLiteral("must be an IANA zone name"));
  script.timeZone = zone.toString();
  const QJsonValue start = root.value(QStringLiteral("start"));
  if (!start.isString()) fail(QStringLiteral("start"), QStringLiteral("must be an ISO 8601 time"));
  script.start = start.toString();
  if (!QDateTime::fromString(script.start, Qt::ISODateWithMs).isValid())
    fail(QStringLiteral("start"), QStringLiteral("\"%1\" is not an ISO 8601 time").arg(script.start));
  script.uptime = root.contains(QStringLiteral("uptime")) ? nonNegative(root, QStringLiteral("uptime"), QStringLiteral("script")) : 0;
  if (root.contains(QStringLiteral("settings"))) {
    if (!root.value(QStringLiteral("settings")).isObject()) fail(QStringLiteral("settings"), QStringLiteral("must be an object"));
    script.settings = root.value(QStringLiteral("settings")).toObject();
    for (auto it = script.settings.begin(); it != script.settings.end(); ++it)
      checkSetting(it.key(), it.value(), QStringLiteral("settings"));
  }
  if (root.contains(QStringLiteral("machine"))) script.machine = parseMachine(root.value(QStringLiteral("machine")));
  const QJsonValue steps = root.value(QStringLiteral("steps"));
  if (!steps.isArray()) fail(QStringLiteral("steps"), QStringLiteral("must be a list"));
  const QJsonArray list = steps.toArray();
  bool asleep = false;
  for (qsizetype i = 0; i < list.size(); ++i) {
    const QString where = QStringLiteral("steps[%1]").arg(i);
    Step step = parseStep(list.at(i), where);
    if (std::holds_alternative<Sleep>(step)) {
      if (asleep) fail(where, QStringLiteral("\"sleep\" while already asleep"));
      asleep = true;
    } else if (std::holds_alternative<Wake>(step)) {
      if (!asleep) fail(where, QStringLiteral("\"wake\" without an earlier \"sleep\""));
      asleep = false;
    } else if (asleep) {
      fail(where, QStringLiteral("only \"wake\" can follow \"sleep\""));
    }
    script.steps.push_back(std::move(step));
  }
  return script;
}

}  // namespace tw::scenario
