#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <map>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

#include "platform/MemoryPressure.h"
#include "platform/ProcessSource.h"
#include "platform/ThermalStateSource.h"

namespace tw::scenario {

// A script that cannot be played, with where in the script the fault is.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Machine {
  std::optional<int> logicalCPUs;
  std::optional<qint64> memoryBytes;
  std::optional<qint64> pageSize;
  std::optional<QString> chipName;
};

// One process of the machine: absent figures cannot be read.
struct Process {
  std::int32_t pid = 0;
  double started = 0;  // seconds after the script's start; negative: before it
  std::optional<QString> executable;
  std::optional<DesktopApp> app;
  std::optional<ProcessMemory> memory;
  double cpuRate = 0;  // CPU seconds per second
};

// The machine's readings a step sets; a reading the step leaves out stays as it was.
struct Readings {
  std::optional<double> cpu;         // busy share 0..1 of every CPU
  std::optional<double> memoryUsed;  // used share 0..1 of physical memory
  std::optional<MemoryPressure> pressure;
  std::optional<qint64> compressed;  // bytes the compressor occupies
  std::optional<qint64> swapUsed;    // bytes of swap space in use
  std::optional<qint64> swapTotal;   // bytes of swap space
  std::optional<double> swapIn;      // bytes read from swap per second
  std::optional<double> swapOut;     // bytes written to swap per second
  std::optional<ThermalState> thermalState;
  std::optional<bool> onBattery;
  // Presence: the pid of the process whose window is in front, and the seconds since the last input.
  // The inner value is absent when the desktop does not tell it.
  std::optional<std::optional<std::int32_t>> front;
  std::optional<std::optional<double>> idle;
  // The GPU's busy share 0..1 (absent inside: no device gives one), and each process's share of it
  // by pid, at which its client's GPU time grows.
  std::optional<std::optional<double>> gpu;
  std::optional<std::map<std::int32_t, double>> gpuClients;
  // The die temperature in degrees Celsius (absent inside: no die sensors), and the fan speeds in RPM
  // in fan order (absent inside: the fans cannot be read; empty: fanless; an absent speed: unreadable).
  std::optional<std::optional<double>> temperature;
  std::optional<std::optional<std::vector<std::optional<double>>>> fans;
};

// Readings held for `hold` seconds while the program runs.
struct Hold {
  double seconds = 0;
  std::optional<std::vector<Process>> processes;  // the whole process list from now on
  Readings readings;
};

struct ClockStep {
  double seconds = 0;  // plus or minus
  // The clock-change notice goes out this many seconds after the step (the program runs meanwhile),
  // or never: the program then sees the step only in its readings.
  std::optional<double> noticeAfter = 0;
};
// The system starts or stops saying its clock is set from a time server.
struct ClockSynchronized {
  bool synchronized = false;
};
struct Sleep {};
struct Wake {
  double after = 0;        // seconds asleep
  double noticeAfter = 0;  // seconds the program runs awake before the wake notice goes out
};
struct Stall {
  double seconds = 0;  // the program does not run while every clock goes on
};
struct SettingChange {
  QString key;
  QJsonValue value;
};
struct DeleteHistory {};
struct Terminate {};
// The program quits as at terminate and starts again at once on the same data folder; every clock
// goes on.
struct Restart {};
// The report as the Usage Advisor copies it: of the last `days` days, or of the calendar days from
// `from` through `through` (ISO 8601, read like the script's start).
struct CopyReport {
  std::optional<int> days;
  QString from;
  QString through;
  bool includeAppNames = false;
};

// The panel is shown or hidden; while shown it is a viewer of the process list.
struct Panel {
  bool visible = false;
};

// The heap the program holds in use is logged, so a long script can show whether it stays flat.
struct Heap {};

using Step = std::variant<Hold, ClockStep, ClockSynchronized, Sleep, Wake, Stall, SettingChange, DeleteHistory,
                          Terminate, Restart, CopyReport, Panel, Heap>;

struct Script {
  QString timeZone;
  QString start;  // ISO 8601; read in the script's time zone when it carries no offset
  double uptime = 0;
  // The machine's boot, as a number: runs that name the same one go on by the continuous clock.
  // Without it each run is a boot of its own.
  std::optional<std::uint64_t> boot;
  bool clockSynchronized = false;
  QJsonObject settings;
  Machine machine;
  std::vector<Step> steps;
};

// Reads and checks a whole script before anything runs.
Script parseScript(const QByteArray& json);

}  // namespace tw::scenario
