/*
 * Keeps settings in memory over a file and answers typed reads from two maps: the stored values
 * first, then the registered defaults. Each typed getter hands its converter to one shared lookup,
 * and a converter returns nothing for a type or text it does not accept. Both changes go through
 * store, which rereads the file before changing it, so the getters themselves never touch the
 * file.
 */
#include "platform/UserDefaults.h"

namespace tw {
namespace {

// The settings file keeps no types: a bool comes back as the text "true", a number as its digits.
std::optional<bool> asBool(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return value.toLongLong() != 0;
    case QMetaType::QString: {
      const QString text = value.toString();
      if (text == QLatin1String("true")) return true;
      if (text == QLatin1String("false")) return false;
      // Only the exact lowercase words count: "True" or "1" gives nothing, and the lookup moves on
      // to the default.
      return std::nullopt;
    }
    default: return std::nullopt;
  }
}

std::optional<qint64> asInteger(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt: return value.toLongLong();
    case QMetaType::QString: {
      bool ok = false;
      // The whole text must be a number that fits 64 bits; "12px" or an overlong number clears ok.
      const qint64 number = value.toString().toLongLong(&ok);
      return ok ? std::optional<qint64>(number) : std::nullopt;
    }
    default: return std::nullopt;
  }
}

std::optional<QString> asString(const QVariant& value) {
  if (value.typeId() == QMetaType::QString) return value.toString();
  return std::nullopt;
}

std::optional<QByteArray> asData(const QVariant& value) {
  if (value.typeId() == QMetaType::QByteArray) return value.toByteArray();
  return std::nullopt;
}

template <class Read>
auto readWithDefault(const QVariantMap& stored, const QVariantMap& registered, const QString& key, Read read)
    -> decltype(read(QVariant())) {
  if (auto it = stored.find(key); it != stored.end()) {
    // A stored value that does not convert falls through: "abc" under an integer key registered as
    // 5 reads as 5.
    if (auto value = read(*it)) return value;
  }
  if (auto it = registered.find(key); it != registered.end()) return read(*it);
  return std::nullopt;
}

}  // namespace

// file_ must stay declared before stored_, since members are initialized in declaration order and
// stored_ is read through it.
UserDefaults::UserDefaults(const QString& path) : file_(path), stored_(file_.read().values) {}

void UserDefaults::registerDefaults(const QVariantMap& defaults) {
  // Merges into earlier registrations; a key registered again takes the newer default.
  for (auto it = defaults.begin(); it != defaults.end(); ++it) registered_.insert(it.key(), it.value());
}

bool UserDefaults::boolValue(const QString& key) const {
  return readWithDefault(stored_, registered_, key, asBool).value_or(false);
}

qint64 UserDefaults::integerValue(const QString& key) const {
  return readWithDefault(stored_, registered_, key, asInteger).value_or(0);
}

std::optional<QString> UserDefaults::stringValue(const QString& key) const {
  return readWithDefault(stored_, registered_, key, asString);
}

std::optional<QByteArray> UserDefaults::dataValue(const QString& key) const {
  return readWithDefault(stored_, registered_, key, asData);
}

bool UserDefaults::contains(const QString& key) const { return stored_.contains(key); }

void UserDefaults::setValue(const QString& key, const QVariant& value) { store(key, value); }

void UserDefaults::remove(const QString& key) { store(key, std::nullopt); }

QVariant UserDefaults::rawValue(const QString& key) const { return stored_.value(key); }

void UserDefaults::store(const QString& key, const std::optional<QVariant>& value) {
  SettingsFile::Contents now = file_.read();
  // For example, with a=1 in memory and a=2, b=3 now in the file, setting a to 5 writes a=5, b=3.
  if (now.kind == SettingsFile::Kind::settings) stored_ = std::move(now.values);
  if (value) {
    stored_.insert(key, *value);
  } else {
    stored_.remove(key);
  }
  // A file gone meanwhile is written again with all the run holds; one that is not the program's
  // is left alone.
  if (now.kind != SettingsFile::Kind::foreign) file_.write(stored_);
}

}  // namespace tw
