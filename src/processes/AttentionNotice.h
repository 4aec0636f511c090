#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "processes/AppIdentity.h"
#include "processes/AppProcessIdentity.h"

namespace tw {

// A process that has kept a core busy for a long stretch, or whose footprint keeps growing. It
// only points at the process: nothing is ever done to it.
struct AttentionNotice {
  enum class Kind { cpu, memory };

  Kind kind = Kind::cpu;
  AppProcessIdentity process;
  AppIdentity app;
  QString name;                             // the process's own name when the sampler had one, else the program's
  bool oneOfSeveral = false;                // the program had two or more processes in the sample
  double duration = 0;                      // seconds of uptime the episode has lasted so far
  std::optional<double> cores;              // CPU notices: average cores over the run (1.0 = one core)
  std::optional<std::uint64_t> fromBytes;   // memory notices: footprint where the growth began
  std::optional<std::uint64_t> toBytes;     // memory notices: latest footprint
  QString id;                               // the episode: also the key under which it is snoozed
  std::optional<std::uint64_t> generation;  // the process's ownership generation when followed

  friend bool operator==(const AttentionNotice&, const AttentionNotice&) = default;

  // "One Compiler process has used about 140% CPU for 12 min." / "Editor's measured footprint
  // grew from 2.1 GB to 4.6 GB over 25 min.", the name as an isolated run of plain text.
  QString sentence() const;

  // x × 100 rounded half away from zero, then "%": 1.5 gives "150%".
  static QString percentText(double x);
  // The notice help in the panel, built once on first use.
  static const QStringList& helpParagraphs();
};

QLatin1StringView rawValue(AttentionNotice::Kind kind);

}  // namespace tw
