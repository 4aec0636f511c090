#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace tw {

// The user's settings store. A stored value of the wrong type reads as the key's registered
// default, never as a crash: a hand-edited settings file must not keep the program from starting.
class UserDefaults {
 public:
  explicit UserDefaults(std::unique_ptr<QSettings> store);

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
  std::unique_ptr<QSettings> store_;
  QVariantMap registered_;
};

}  // namespace tw
