#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QVariantMap>
#include <memory>
#include <optional>

#include "platform/SettingsFile.h"
#include "platform/UserDefaults.h"
#include "platform/fake/FakeNotificationCenter.h"
#include "settings/Settings.h"
#include "support/TempFolder.h"

namespace tw::test {

// Settings over a user-defaults file of the test's own folder. What the file holds is read back
// from the disk each time, so every check sees what reached it.
class SettingsTest : public ::testing::Test {
 protected:
  QString path() const { return folder_.file(QStringLiteral("settings.ini")); }

  // Puts values into the file as another run of the program would have left them.
  void storeInFile(const QVariantMap& values) {
    QVariantMap stored = fileValues();
    stored.insert(values);
    ASSERT_TRUE(SettingsFile(path()).write(stored));
  }
  void clearFile() { ASSERT_TRUE(SettingsFile(path()).write({})); }

  Settings& load() {
    settings_.reset();
    defaults_ = std::make_unique<UserDefaults>(path());
    settings_ = std::make_unique<Settings>(*defaults_, notifications_);
    return *settings_;
  }

  QVariantMap fileValues() const { return SettingsFile(path()).read().values; }
  bool fileHas(const QString& key) const { return fileValues().contains(key); }
  QString fileText(const QString& key) const { return fileValues().value(key).toString(); }
  QByteArray fileData(const QString& key) const { return fileValues().value(key).toByteArray(); }

  // Counts the emissions of one notify signal from now on.
  std::shared_ptr<int> count(void (Settings::*signal)()) {
    auto emitted = std::make_shared<int>(0);
    QObject::connect(settings_.get(), signal, settings_.get(), [emitted] { ++*emitted; });
    return emitted;
  }

  static void deliverAnswers() { QCoreApplication::processEvents(); }

  // Declared so that the settings go first and the folder last.
  TempFolder folder_;
  std::unique_ptr<UserDefaults> defaults_;
  FakeNotificationCenter notifications_;
  std::unique_ptr<Settings> settings_;
};

}  // namespace tw::test
