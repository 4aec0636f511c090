#include <gtest/gtest.h>

#include <QSettings>

#include "platform/SettingsFileFormat.h"
#include "platform/UserDefaults.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

class UserDefaultsTest : public ::testing::Test {
 protected:
  UserDefaults make() { return UserDefaults(std::make_unique<QSettings>(path, settingsFileFormat())); }
  void storeRaw(const QString& key, const QVariant& value) {
    QSettings raw(path, settingsFileFormat());
    raw.setValue(key, value);
  }

  test::TempFolder folder;
  QString path = folder.file(QStringLiteral("settings.ini"));
};

TEST_F(UserDefaultsTest, ReadsStoredValuesThroughTheFileRoundTrip) {
  {
    UserDefaults defaults = make();
    defaults.setValue("flag", true);
    defaults.setValue("count", 5);
    defaults.setValue("unit", QStringLiteral("fahrenheit"));
    defaults.setValue("blob", QByteArray("{\"a\":1}"));
  }
  UserDefaults defaults = make();
  EXPECT_TRUE(defaults.boolValue("flag"));
  EXPECT_EQ(defaults.integerValue("count"), 5);
  EXPECT_EQ(defaults.stringValue("unit"), QStringLiteral("fahrenheit"));
  EXPECT_EQ(defaults.dataValue("blob"), QByteArray("{\"a\":1}"));
}

TEST_F(UserDefaultsTest, WrongTypesAndMissingKeysReadAsTheRegisteredDefault) {
  storeRaw("flag", QStringLiteral("maybe"));
  storeRaw("count", QStringLiteral("ten"));
  storeRaw("blob", QStringLiteral("plain text"));
  storeRaw("unit", 7);
  UserDefaults defaults = make();
  defaults.registerDefaults({{"flag", true}, {"count", 2}, {"other", true}});
  EXPECT_TRUE(defaults.boolValue("flag"));
  EXPECT_EQ(defaults.integerValue("count"), 2);
  EXPECT_EQ(defaults.dataValue("blob"), std::nullopt);
  EXPECT_EQ(defaults.stringValue("unit"), std::nullopt);
  EXPECT_TRUE(defaults.boolValue("other"));
  EXPECT_FALSE(defaults.boolValue("unregistered"));
  EXPECT_EQ(defaults.integerValue("unregistered"), 0);
}

TEST_F(UserDefaultsTest, WritesThroughAtOnce) {
  UserDefaults defaults = make();
  defaults.setValue("count", 3);
  EXPECT_EQ(QSettings(path, settingsFileFormat()).value("count").toInt(), 3);
  defaults.remove("count");
  EXPECT_FALSE(QSettings(path, settingsFileFormat()).contains("count"));
}

}  // namespace
}  // namespace tw
