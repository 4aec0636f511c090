#pragma once

#include <QJsonValue>
#include <QString>

namespace tw {
class Settings;
class UserDefaults;
}  // namespace tw

namespace tw::scenario {

// Throws ScriptError when the key is not a user setting or the value has the wrong JSON type.
void checkSetting(const QString& key, const QJsonValue& value, const QString& where);
// Before start-up: writes the value to the store as the program would have.
void storeSetting(UserDefaults& defaults, const QString& key, const QJsonValue& value);
// While running: changes it through the settings, as the settings menu does.
void changeSetting(Settings& settings, const QString& key, const QJsonValue& value);

}  // namespace tw::scenario
