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
auto readWithDefault(const QSettings& store, const QVariantMap& registered, const QString& key, Read read)
    -> decltype(read(QVariant())) {
  if (store.contains(key)) {
    if (auto value = read(store.value(key))) return value;
  }
  if (auto it = registered.find(key); it != registered.end()) return read(*it);
  return std::nullopt;
}

}  // namespace

UserDefaults::UserDefaults(std::unique_ptr<QSettings> store) : store_(std::move(store)) {}

void UserDefaults::registerDefaults(const QVariantMap& defaults) {
  for (auto it = defaults.begin(); it != defaults.end(); ++it) registered_.insert(it.key(), it.value());
}

bool UserDefaults::boolValue(const QString& key) const {
  return readWithDefault(*store_, registered_, key, asBool).value_or(false);
}

qint64 UserDefaults::integerValue(const QString& key) const {
  return readWithDefault(*store_, registered_, key, asInteger).value_or(0);
}

std::optional<QString> UserDefaults::stringValue(const QString& key) const {
  return readWithDefault(*store_, registered_, key, asString);
}

std::optional<QByteArray> UserDefaults::dataValue(const QString& key) const {
  return readWithDefault(*store_, registered_, key, asData);
}

bool UserDefaults::contains(const QString& key) const { return store_->contains(key); }

void UserDefaults::setValue(const QString& key, const QVariant& value) {
  store_->setValue(key, value);
  store_->sync();
}

void UserDefaults::remove(const QString& key) {
  store_->remove(key);
  store_->sync();
}

QVariant UserDefaults::rawValue(const QString& key) const { return store_->value(key); }

}  // namespace tw
