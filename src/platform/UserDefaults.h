#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

#include "platform/SettingsFile.h"

namespace tw {

// The user's settings store. A stored value of the wrong type reads as the key's registered
// default, never as a crash: a hand-edited settings file must not keep the program from starting.
class UserDefaults {
 public:
  // Reads the settings file at `path` now; a file that is not the program's (see SettingsFile)
  // reads as empty, and changes then hold for the run only.
  explicit UserDefaults(const QString& path);

  void registerDefaults(const QVariantMap& defaults);

  bool boolValue(const QString& key) const;
  qint64 integerValue(const QString& key) const;
  std::optional<QString> stringValue(const QString& key) const;
  std::optional<QByteArray> dataValue(const QString& key) const;
  bool contains(const QString& key) const;

  // Written through at once, so a crash loses no choice the user made.
  void setValue(const QString& key, const QVariant& value);
  void remove(const QString& key);

  // What is stored under the key, as stored (no registered default).
  QVariant rawValue(const QString& key) const;

 private:
  // Applies one change to the file as it is now, so that what was written by hand meanwhile stays.
  void store(const QString& key, const std::optional<QVariant>& value);

  SettingsFile file_;
  QVariantMap stored_;
  QVariantMap registered_;
};

}  // namespace tw
