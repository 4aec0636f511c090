/*
 * Turns the JSON text of a scenario into a Script, or throws ScriptError at the first thing that
 * doesn't fit, with the place it was found. parseScript reads the root object and passes the
 * machine, the settings and each step on to their own parsers, which share the small helpers for
 * numbers, shares, byte counts and choices. A step is either an event or a hold with readings and
 * processes. Checks that span several steps, such as the order of sleep and wake, are made in
 * parseScript, since a step's parser sees that step alone. Nothing is played here, so a script
 * with a mistake in its last step fails before its first one runs.
 */
#include "ScenarioScript.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <cmath>
#include <limits>

#include "ScenarioSettings.h"
#include "platform/linux/GameLibraries.h"
#include "platform/linux/SystemdAppScope.h"

namespace tw::scenario {
namespace {

// Marked noreturn because callers go on as if the check had passed, and dereference or convert the
// value right after it. A message reads like "steps[3]: unknown key "cpus"".
[[noreturn]] void fail(const QString& where, const QString& what) {
  throw ScriptError((where + QStringLiteral(": ") + what).toStdString());
}

// A misspelled key is refused rather than ignored; otherwise the script would play without the
// reading its writer meant to hold.
void allowOnly(const QJsonObject& object, const QSet<QString>& keys, const QString& where) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (!keys.contains(it.key())) fail(where, QStringLiteral("unknown key \"%1\"").arg(it.key()));
  }
}

// The key is required here: a missing one gives an undefined value, which is not a double and
// fails like a string would. Callers with an optional key test for it first.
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

// An absent key gives nullopt, but a key that is present must be right, so null and 0 both fail.
// JSON has no integer type of its own: 4.0 is taken as 4, and 4.5 is refused.
std::optional<qint64> optionalInteger(const QJsonObject& object, const QString& key, const QString& where) {
  if (!object.contains(key)) return std::nullopt;
  const double value = number(object, key, where);
  if (value != std::floor(value) || value <= 0)
    fail(where, QStringLiteral("\"%1\" must be a positive integer").arg(key));
  return static_cast<qint64>(value);
}

// Keys that are left out keep what Machine starts with or stay empty, so {} is a valid machine.
Machine parseMachine(const QJsonValue& value) {
  const QString where = QStringLiteral("machine");
  if (!value.isObject()) fail(where, QStringLiteral("must be an object"));
  const QJsonObject object = value.toObject();
  allowOnly(object, {"logicalCPUs", "memoryBytes", "pageSize", "chipName"}, where);
  Machine machine;
  if (auto cpus = optionalInteger(object, QStringLiteral("logicalCPUs"), where))
    machine.logicalCPUs = static_cast<int>(*cpus);
  machine.memoryBytes = optionalInteger(object, QStringLiteral("memoryBytes"), where);
  machine.pageSize = optionalInteger(object, QStringLiteral("pageSize"), where);
  if (object.contains(QStringLiteral("chipName"))) {
    if (!object.value(QStringLiteral("chipName")).isString())
      fail(where, QStringLiteral("\"chipName\" must be a string"));
    machine.chipName = object.value(QStringLiteral("chipName")).toString();
  }
  return machine;
}

// "period": one of the advisor's presets, or {"from": ..., "through": ...}.
CopyReport parseCopyReport(const QJsonObject& object, const QString& where) {
  // The whole step object comes in here, so "event" has to be allowed as well.
  allowOnly(object, {"event", "period", "includeAppNames"}, where);
  // Has no default: leaving the key out fails too, so each script says whether names go into the
  // report.
  if (!object.value(QStringLiteral("includeAppNames")).isBool())
    fail(where, QStringLiteral("\"includeAppNames\" must be true or false"));
  CopyReport copy;
  copy.includeAppNames = object.value(QStringLiteral("includeAppNames")).toBool();
  const QJsonValue period = object.value(QStringLiteral("period"));
  if (period.isObject()) {
    const QJsonObject custom = period.toObject();
    allowOnly(custom, {"from", "through"}, where + QStringLiteral(".period"));
    // The dates are checked here but kept as text, because one without an offset means a time in
    // the script's zone, which the runner applies when it plays the step.
    for (const QString& key : {QStringLiteral("from"), QStringLiteral("through")}) {
      const QJsonValue value = custom.value(key);
      if (!value.isString() || !QDateTime::fromString(value.toString(), Qt::ISODateWithMs).isValid())
        fail(where, QStringLiteral("\"period\" \"%1\" must be an ISO 8601 date or time").arg(key));
    }
    copy.from = custom.value(QStringLiteral("from")).toString();
    copy.through = custom.value(QStringLiteral("through")).toString();
    return copy;
  }
  // toInt gives -1 for a fraction such as 7.5 and for anything that isn't a number, and -1 matches
  // none of the presets.
  const int days = period.toInt(-1);
  if (!period.isDouble() || (days != 7 && days != 30 && days != 90 && days != 365))
    fail(where, QStringLiteral("\"period\" must be 7, 30, 90, 365 or {\"from\": ..., \"through\": ...}"));
  copy.days = days;
  return copy;
}

// Picks the kind of step by its event name, and each kind allows only its own keys. An event that
// isn't a string reads as an empty name and ends at the unknown event below.
Step parseEvent(const QJsonObject& object, const QString& where) {
  const QString event = object.value(QStringLiteral("event")).toString();
  if (event == QLatin1String("clockStep")) {
    allowOnly(object, {"event", "seconds", "noticeAfter"}, where);
    // The seconds may be negative, since a wall clock can be set back as well as forward.
    ClockStep step{number(object, QStringLiteral("seconds"), where)};
    // Null and a missing key differ here. Null means the program is never told of the step; a
    // missing key keeps ClockStep's own default; a number is the delay in seconds. isNull is false
    // for a missing key, whose value is undefined.
    if (object.value(QStringLiteral("noticeAfter")).isNull()) {
      step.noticeAfter.reset();
    } else if (object.contains(QStringLiteral("noticeAfter"))) {
      step.noticeAfter = nonNegative(object, QStringLiteral("noticeAfter"), where);
    }
    return step;
  }
  if (event == QLatin1String("clockSynchronized")) {
    allowOnly(object, {"event", "synchronized"}, where);
    const QJsonValue value = object.value(QStringLiteral("synchronized"));
    if (!value.isBool()) fail(where, QStringLiteral("\"synchronized\" must be true or false"));
    return ClockSynchronized{value.toBool()};
  }
  if (event == QLatin1String("sleep")) {
    allowOnly(object, {"event"}, where);
    return Sleep{};
  }
  if (event == QLatin1String("wake")) {
    allowOnly(object, {"event", "after", "noticeAfter"}, where);
    // The time asleep is required; without a noticeAfter the wake notice comes at once.
    return Wake{
        nonNegative(object, QStringLiteral("after"), where),
        object.contains(QStringLiteral("noticeAfter")) ? nonNegative(object, QStringLiteral("noticeAfter"), where) : 0};
  }
  if (event == QLatin1String("stall")) {
    allowOnly(object, {"event", "seconds"}, where);
    return Stall{nonNegative(object, QStringLiteral("seconds"), where)};
  }
  if (event == QLatin1String("setting")) {
    allowOnly(object, {"event", "key", "value"}, where);
    if (!object.value(QStringLiteral("key")).isString()) fail(where, QStringLiteral("\"key\" must be a string"));
    if (!object.contains(QStringLiteral("value"))) fail(where, QStringLiteral("\"value\" is missing"));
    // Checked while parsing, so that a wrong key or value stops the script before it plays rather
    // than halfway through.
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
  if (event == QLatin1String("restart")) {
    allowOnly(object, {"event"}, where);
    return Restart{};
  }
  if (event == QLatin1String("copyReport")) return parseCopyReport(object, where);
  if (event == QLatin1String("panel")) {
    allowOnly(object, {"event", "visible"}, where);
    if (!object.value(QStringLiteral("visible")).isBool())
      fail(where, QStringLiteral("\"visible\" must be true or false"));
    return Panel{object.value(QStringLiteral("visible")).toBool()};
  }
  if (event == QLatin1String("heap")) {
    allowOnly(object, {"event"}, where);
    return Heap{};
  }
  // Every branch above returns, so this is reached only when no event name matched.
  fail(where, QStringLiteral("unknown event \"%1\"").arg(event));
}

std::optional<QString> optionalString(const QJsonObject& object, const QString& key, const QString& where) {
  if (!object.contains(key)) return std::nullopt;
  if (!object.value(key).isString()) fail(where, QStringLiteral("\"%1\" must be a string").arg(key));
  return object.value(key).toString();
}

// Unlike optionalInteger this accepts 0, as a machine may well have no swap in use. Above 2^53 a
// double skips whole numbers: 9007199254740993 would be read as 9007199254740992, so larger values
// are refused rather than changed.
std::optional<qint64> optionalBytes(const QJsonObject& object, const QString& key, const QString& where) {
  if (!object.contains(key)) return std::nullopt;
  const double value = number(object, key, where);
  // Whole numbers are exact in JSON up to 2^53.
  if (value != std::floor(value) || value < 0 || value > 9007199254740992.0)
    fail(where, QStringLiteral("\"%1\" must be a whole number of bytes").arg(key));
  return static_cast<qint64>(value);
}

// The app is the desktop id given, else the game of a Steam library the executable lies in (as the
// machine's process list counts a game its launcher started), else the one the cgroup's app unit
// names.
std::optional<DesktopApp> parseApp(const QJsonObject& object, const std::optional<QString>& executable,
                                   const QString& where) {
  std::optional<QString> id = optionalString(object, QStringLiteral("desktopId"), where);
  const std::optional<QString> name = optionalString(object, QStringLiteral("desktopName"), where);
  GameLibraries steam;
  const std::optional<QString> game = executable ? steam.gameFolder(*executable) : std::nullopt;
  // A given desktopId wins over the game. A name alone is refused, because the game comes with the
  // library's own description and the name would be lost.
  if (game && !id) {
    if (name) fail(where, QStringLiteral("\"desktopName\" needs \"desktopId\" for a game's executable"));
    return steam.game(*game);
  }
  // The cgroup's type is checked even when a desktopId makes its content unneeded. Where the
  // cgroup yields several ids, the first one is taken.
  if (const auto cgroup = optionalString(object, QStringLiteral("cgroup"), where); cgroup && !id) {
    const std::vector<QString> ids = appIdsOfCgroup(cgroup->toStdString());
    if (!ids.empty()) id = ids.front();
  }
  if (id && id->isEmpty()) fail(where, QStringLiteral("\"desktopId\" must not be empty"));
  if (!id) {
    // A name with no app to carry it is an error; a process with neither simply belongs to no app.
    if (name) fail(where, QStringLiteral("\"desktopName\" needs \"desktopId\" or a cgroup of an app"));
    return std::nullopt;
  }
  // Without a desktopName the app goes by its id.
  return DesktopApp{*id, name.value_or(*id), QString(), std::nullopt};
}

std::vector<Process> parseProcesses(const QJsonValue& value, const QString& where) {
  if (!value.isArray()) fail(where, QStringLiteral("\"processes\" must be a list"));
  std::vector<Process> processes;
  // New for each list, so a pid can't appear twice in one list but can come back in a later step.
  // There it is the same process if its start matches too.
  QSet<std::int32_t> pids;
  const QJsonArray list = value.toArray();
  for (qsizetype i = 0; i < list.size(); ++i) {
    // Gives places such as "steps[2].processes[0]", counted from 0.
    const QString at = QStringLiteral("%1.processes[%2]").arg(where).arg(i);
    if (!list.at(i).isObject()) fail(at, QStringLiteral("a process must be an object"));
    const QJsonObject object = list.at(i).toObject();
    allowOnly(
        object,
        {"pid", "started", "executable", "cgroup", "desktopId", "desktopName", "footprint", "resident", "cpuRate"}, at);
    Process process;
    const auto pid = optionalInteger(object, QStringLiteral("pid"), at);
    // The helper treats the pid as optional, so its absence is caught here. The upper limit keeps
    // the conversion below exact: 2147483647 passes and 2147483648 fails.
    if (!pid || *pid > std::numeric_limits<std::int32_t>::max())
      fail(at, QStringLiteral("\"pid\" must be a positive integer"));
    process.pid = static_cast<std::int32_t>(*pid);
    if (pids.contains(process.pid)) fail(at, QStringLiteral("pid %1 is listed twice").arg(process.pid));
    pids.insert(process.pid);
    // Counted in seconds from the script's start, so a negative number is a process that was
    // already running then.
    if (object.contains(QStringLiteral("started"))) process.started = number(object, QStringLiteral("started"), at);
    process.executable = optionalString(object, QStringLiteral("executable"), at);
    process.app = parseApp(object, process.executable, at);
    const auto footprint = optionalBytes(object, QStringLiteral("footprint"), at);
    const auto resident = optionalBytes(object, QStringLiteral("resident"), at);
    // The resident part can't be larger than the whole: a footprint of 1000 with a resident of
    // 1200 fails, and so does a resident on its own.
    if (resident && (!footprint || *resident > *footprint))
      fail(at, QStringLiteral("\"resident\" needs a \"footprint\" at least as large"));
    // With no resident given, all of the footprint counts as resident: 1000 alone gives 1000 and
    // 1000. With no footprint, the process's memory is left as Process sets it.
    if (footprint)
      process.memory = ProcessMemory{std::uint64_t(*footprint), std::uint64_t(resident.value_or(*footprint))};
    if (object.contains(QStringLiteral("cpuRate")))
      process.cpuRate = nonNegative(object, QStringLiteral("cpuRate"), at);
    processes.push_back(std::move(process));
  }
  return processes;
}

// A fraction, not a percentage: 85 % is written 0.85, and 85 is refused. Both 0 and 1 are allowed.
std::optional<double> optionalShare(const QJsonObject& object, const QString& key, const QString& where) {
  if (!object.contains(key)) return std::nullopt;
  const double value = number(object, key, where);
  if (value < 0 || value > 1) fail(where, QStringLiteral("\"%1\" must be between 0 and 1").arg(key));
  return value;
}

std::optional<double> optionalRate(const QJsonObject& object, const QString& key, const QString& where) {
  if (!object.contains(key)) return std::nullopt;
  return nonNegative(object, key, where);
}

// One of `names`, by its position.
template <class E>
std::optional<E> optionalChoice(const QJsonObject& object, const QString& key, const QStringList& names,
                                const QString& where) {
  // The position in the list becomes the enum's value, so the names must stand in the order of its
  // enumerators, counted from 0. For the pressure names, "warning" is at 1 and gives the value 1.
  // An enumerator added in the middle needs its name at the same place here.
  if (!object.contains(key)) return std::nullopt;
  const qsizetype index = names.indexOf(object.value(key).toString());
  // The type is tested as well, because toString turns a value that isn't a string into an empty
  // one.
  if (!object.value(key).isString() || index < 0)
    fail(where, QStringLiteral("\"%1\" must be one of %2").arg(key, names.join(QStringLiteral(", "))));
  return static_cast<E>(index);
}

// Each process's GPU share: {"pid": share}.
std::map<std::int32_t, double> parseGPUClients(const QJsonValue& value, const QString& where) {
  if (!value.isObject()) fail(where, QStringLiteral("\"gpuClients\" must be an object of pids and shares"));
  const QJsonObject clients = value.toObject();
  std::map<std::int32_t, double> shares;
  for (auto it = clients.begin(); it != clients.end(); ++it) {
    // JSON keys are strings, so the pid has to be converted; toLongLong takes the key as a whole,
    // and "12a" is refused.
    bool isPid = false;
    const qint64 pid = it.key().toLongLong(&isPid);
    if (!isPid || pid <= 0 || pid > std::numeric_limits<std::int32_t>::max())
      fail(where, QStringLiteral("\"gpuClients\" key \"%1\" must be a pid").arg(it.key()));
    // The key comes from the object itself, so the optional is never empty here; a share outside
    // the range throws before it is dereferenced.
    shares[static_cast<std::int32_t>(pid)] = *optionalShare(clients, it.key(), where + QStringLiteral(".gpuClients"));
  }
  return shares;
}

// A list of fan speeds, each a number of RPM or null.
std::vector<std::optional<double>> parseFans(const QJsonValue& value, const QString& where) {
  if (!value.isArray()) fail(where, QStringLiteral("\"fans\" must be a list of speeds or null"));
  std::vector<std::optional<double>> speeds;
  for (const QJsonValue& speed : value.toArray()) {
    // A null keeps its place in the list, so the fans after it keep their positions: [1200, null,
    // 900] gives three entries with the middle one empty.
    if (speed.isNull()) {
      speeds.emplace_back();
      continue;
    }
    if (!speed.isDouble() || !std::isfinite(speed.toDouble()) || speed.toDouble() < 0)
      fail(where, QStringLiteral("\"fans\" speeds must be numbers of RPM or null"));
    speeds.emplace_back(speed.toDouble());
  }
  return speeds;
}

// A key that is left out leaves its reading empty, which means it stays as it was. Some readings
// can also be null, which says that there is no value from now on. Those hold an optional within
// an optional: empty for a missing key, set but empty inside for null, and set with a value
// otherwise.
Readings parseReadings(const QJsonObject& object, const QString& where) {
  Readings readings;
  readings.cpu = optionalShare(object, QStringLiteral("cpu"), where);
  readings.memoryUsed = optionalShare(object, QStringLiteral("memoryUsed"), where);
  readings.pressure = optionalChoice<MemoryPressure>(object, QStringLiteral("pressure"),
                                                     {"normal", "warning", "critical", "unknown"}, where);
  readings.compressed = optionalBytes(object, QStringLiteral("compressed"), where);
  readings.swapUsed = optionalBytes(object, QStringLiteral("swapUsed"), where);
  readings.swapTotal = optionalBytes(object, QStringLiteral("swapTotal"), where);
  readings.swapIn = optionalRate(object, QStringLiteral("swapIn"), where);
  readings.swapOut = optionalRate(object, QStringLiteral("swapOut"), where);
  readings.thermalState = optionalChoice<ThermalState>(object, QStringLiteral("thermalState"),
                                                       {"nominal", "fair", "serious", "critical", "unknown"}, where);
  if (object.contains(QStringLiteral("onBattery"))) {
    if (!object.value(QStringLiteral("onBattery")).isBool())
      fail(where, QStringLiteral("\"onBattery\" must be true or false"));
    readings.onBattery = object.value(QStringLiteral("onBattery")).toBool();
  }
  if (object.contains(QStringLiteral("front"))) {
    // Sets the outer optional with nothing inside, which is already the result for null. "front":
    // null therefore clears the front process, while a step without "front" keeps it.
    readings.front.emplace();
    if (!object.value(QStringLiteral("front")).isNull()) {
      // The key is known to be present and not null, so this returns a value or throws, and the
      // dereference below holds. A pid of 0 is refused.
      const auto pid = optionalInteger(object, QStringLiteral("front"), where);
      if (*pid > std::numeric_limits<std::int32_t>::max())
        fail(where, QStringLiteral("\"front\" must be a pid or null"));
      *readings.front = static_cast<std::int32_t>(*pid);
    }
  }
  // Follows the same three cases as "front", but 0 is a valid value here.
  if (object.contains(QStringLiteral("idle"))) {
    readings.idle.emplace();
    if (!object.value(QStringLiteral("idle")).isNull())
      *readings.idle = nonNegative(object, QStringLiteral("idle"), where);
  }
  // The share's optional is assigned to the inner one; the key is present, so it has a value.
  if (object.contains(QStringLiteral("gpu"))) {
    readings.gpu.emplace();
    if (!object.value(QStringLiteral("gpu")).isNull())
      *readings.gpu = optionalShare(object, QStringLiteral("gpu"), where);
  }
  // Takes no null: {} is the way to say that no process uses the GPU.
  if (object.contains(QStringLiteral("gpuClients")))
    readings.gpuClients = parseGPUClients(object.value(QStringLiteral("gpuClients")), where);
  // Read with number rather than nonNegative, so temperatures below zero are allowed.
  if (object.contains(QStringLiteral("temperature"))) {
    readings.temperature.emplace();
    if (!object.value(QStringLiteral("temperature")).isNull())
      *readings.temperature = number(object, QStringLiteral("temperature"), where);
  }
  // Null and [] are kept apart: null leaves the inner value empty, while [] is a list with no fans
  // in it.
  if (object.contains(QStringLiteral("fans"))) {
    readings.fans.emplace();
    if (!object.value(QStringLiteral("fans")).isNull())
      *readings.fans = parseFans(object.value(QStringLiteral("fans")), where);
  }
  return readings;
}

Step parseStep(const QJsonValue& value, const QString& where) {
  if (!value.isObject()) fail(where, QStringLiteral("a step must be an object"));
  const QJsonObject object = value.toObject();
  // An event is looked for first. A step with both "event" and "hold" still fails, because no
  // event allows the key "hold".
  if (object.contains(QStringLiteral("event"))) return parseEvent(object, where);
  if (!object.contains(QStringLiteral("hold"))) fail(where, QStringLiteral("a step needs \"hold\" or \"event\""));
  // Has to name every key that parseReadings reads, besides the two read here. A new reading must
  // be added in both places, or scripts that use it are refused.
  allowOnly(object,
            {"hold", "processes", "cpu", "memoryUsed", "pressure", "compressed", "swapUsed", "swapTotal", "swapIn",
             "swapOut", "thermalState", "onBattery", "front", "idle", "gpu", "gpuClients", "temperature", "fans"},
            where);
  // A hold of 0 seconds is valid: it changes the readings without moving time on.
  Hold hold{nonNegative(object, QStringLiteral("hold"), where), std::nullopt, parseReadings(object, where)};
  // Left out, the process list stays as it is; an empty list removes all processes.
  if (object.contains(QStringLiteral("processes")))
    hold.processes = parseProcesses(object.value(QStringLiteral("processes")), where);
  return hold;
}

}  // namespace

// The keys "timeZone", "start" and "steps" are required; the others may be left out.
Script parseScript(const QByteArray& json) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError)
    fail(QStringLiteral("script"),
         QStringLiteral("not JSON (%1 at offset %2)").arg(error.errorString()).arg(error.offset));
  if (!document.isObject()) fail(QStringLiteral("script"), QStringLiteral("must be a JSON object"));
  const QJsonObject root = document.object();
  allowOnly(root, {"timeZone", "start", "uptime", "boot", "clockSynchronized", "settings", "machine", "steps"},
            QStringLiteral("script"));

  Script script;
  const QJsonValue zone = root.value(QStringLiteral("timeZone"));
  // Only the form is checked here. Whether the zone exists is found out by the runner, when it
  // pins the zone.
  if (!zone.isString() || zone.toString().isEmpty())
    fail(QStringLiteral("timeZone"), QStringLiteral("must be an IANA zone name"));
  script.timeZone = zone.toString();
  const QJsonValue start = root.value(QStringLiteral("start"));
  if (!start.isString()) fail(QStringLiteral("start"), QStringLiteral("must be an ISO 8601 time"));
  script.start = start.toString();
  // The parsed time is used for this check only. The text is stored, since a start without an
  // offset can't be placed before the zone is applied.
  if (!QDateTime::fromString(script.start, Qt::ISODateWithMs).isValid())
    fail(QStringLiteral("start"), QStringLiteral("\"%1\" is not an ISO 8601 time").arg(script.start));
  script.uptime = root.contains(QStringLiteral("uptime"))
                      ? nonNegative(root, QStringLiteral("uptime"), QStringLiteral("script"))
                      : 0;
  if (root.contains(QStringLiteral("boot"))) {
    const double boot = nonNegative(root, QStringLiteral("boot"), QStringLiteral("script"));
    // The limit is the range the runner draws from when a script gives no boot, and whole numbers
    // up to it are exact in a double.
    if (boot < 1 || boot != std::floor(boot) || boot > 4503599627370495.0)
      fail(QStringLiteral("boot"), QStringLiteral("must be a whole number from 1 to 2^52 - 1"));
    script.boot = static_cast<std::uint64_t>(boot);
  }
  if (root.contains(QStringLiteral("clockSynchronized"))) {
    const QJsonValue synchronized = root.value(QStringLiteral("clockSynchronized"));
    if (!synchronized.isBool()) fail(QStringLiteral("clockSynchronized"), QStringLiteral("must be true or false"));
    script.clockSynchronized = synchronized.toBool();
  }
  if (root.contains(QStringLiteral("settings"))) {
    if (!root.value(QStringLiteral("settings")).isObject())
      fail(QStringLiteral("settings"), QStringLiteral("must be an object"));
    script.settings = root.value(QStringLiteral("settings")).toObject();
    // These go through the same check as a setting step, so the runner can store them without
    // looking at them again.
    for (auto it = script.settings.begin(); it != script.settings.end(); ++it)
      checkSetting(it.key(), it.value(), QStringLiteral("settings"));
  }
  if (root.contains(QStringLiteral("machine"))) script.machine = parseMachine(root.value(QStringLiteral("machine")));
  // The list may be empty, in which case the program starts and nothing more happens; leaving the
  // key out is an error.
  const QJsonValue steps = root.value(QStringLiteral("steps"));
  if (!steps.isArray()) fail(QStringLiteral("steps"), QStringLiteral("must be a list"));
  const QJsonArray list = steps.toArray();
  // Follows the steps in order, as the runner will play them. A hold, a sleep and a wake pass; a
  // sleep followed by a hold fails at steps[1]. A script may end while asleep.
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
      // Nothing runs on a sleeping machine, so a hold or another event there would have no
      // meaning.
      fail(where, QStringLiteral("only \"wake\" can follow \"sleep\""));
    }
    script.steps.push_back(std::move(step));
  }
  return script;
}

}  // namespace tw::scenario
