#pragma once

#include <QString>

namespace tw {

// A program: a stable id, stored in the history file and used as a key everywhere, and the name
// shown for it. The id is an app's desktop id, "game:" and the game's own for a game in a game
// library without a desktop entry, "simulator:" and an app's id, "simulator-runtime" for the shared
// group of simulator system processes, or "process:" and 32 hexadecimal digits for an executable
// outside any app.
struct AppIdentity {
  QString id;
  QString name;

  friend bool operator==(const AppIdentity&, const AppIdentity&) = default;

  // "process:" followed by the first 16 bytes of SHA-256 over the path's UTF-8, in lower-case hex,
  // so one path gives one id on every pass, run and machine; the name is the file name.
  static AppIdentity ofExecutable(const QString& executablePath);
  static AppIdentity simulatorGroup();

  // Both fields are compared: a program that merely took the group's id is not the group.
  bool isSimulatorGroup() const;
  // A game the platform found in a game library (also one a compatibility tool runs), with no desktop
  // entry of its own.
  bool isGame() const { return id.startsWith(u"game:"); }
  // The id to fetch the program's icon with; empty for ids that have no app of their own.
  QString iconBundleID() const;

  static bool isSimulatorPath(const QString& path);
};

// The last component of a path; empty when there is none.
QString lastPathComponent(const QString& path);

}  // namespace tw
