/*
 * Checks how Settings reads its stored values and what its setters write, signal and redraw. The
 * read tests put values in the backing file first, then call load() and compare the result as text
 * through reading(), with freshReadings as the shared baseline for whatever a test leaves alone.
 * The setter tests attach their signal counters after load() and before the first set, so that
 * they count only what the setters cause. Turning on the draining notification takes a further
 * step: the outcome arrives only when the test calls deliverAnswers().
 */
#include <QFile>
#include <QStringList>
#include <functional>
#include <map>

#include "SettingsFixture.h"
#include "platform/SettingsFileFormat.h"

namespace tw::test {
namespace {

// One reading of the settings as text, named like its key.
QString reading(const Settings& settings, const QString& property) {
  // shownMetrics() is an ordered set, so the joined text follows the order of the Metric values,
  // not the order in which metrics were shown. Hiding cpu from the fresh set therefore reads
  // "gpu,ram".
  if (property == u"shownMetrics") {
    QStringList names;
    for (Metric metric : settings.shownMetrics()) names << rawValue(metric);
    return names.join(u',');
  }
  if (property == u"updateInterval") return QString::number(rawValue(settings.updateInterval()));
  if (property == u"temperatureUnit") return rawValue(settings.temperatureUnit());
  // Whatever was not handled above must be a boolean getter listed here.
  const std::map<QString, bool (Settings::*)() const> flags{
      {QStringLiteral("notifyWhenDraining"), &Settings::notifyWhenDraining},
      {QStringLiteral("notificationsDenied"), &Settings::notificationsDenied},
      {QStringLiteral("recordHistory"), &Settings::recordHistory},
      {QStringLiteral("includeAppUsage"), &Settings::includeAppUsage},
      {QStringLiteral("showTinyMemoryEntries"), &Settings::showTinyMemoryEntries},
      {QStringLiteral("showUnavailableMemoryEntries"), &Settings::showUnavailableMemoryEntries},
      {QStringLiteral("showGauges"), &Settings::showGauges},
  };
  // at() throws for a name missing from the table, so a misspelt property fails the test instead
  // of reading as "false".
  return (settings.*flags.at(property))() ? QStringLiteral("true") : QStringLiteral("false");
}

// The texts reading() gives for an empty store, by property. A new setting needs an entry here as
// well as support in reading(), or the loops over this map pass it by. The program overrides have
// no text reading, so tests check them separately.
const std::map<QString, QString> freshReadings{
    {QStringLiteral("shownMetrics"), QStringLiteral("cpu,gpu,ram")},
    {QStringLiteral("updateInterval"), QStringLiteral("2")},
    {QStringLiteral("notifyWhenDraining"), QStringLiteral("false")},
    {QStringLiteral("notificationsDenied"), QStringLiteral("false")},
    {QStringLiteral("recordHistory"), QStringLiteral("true")},
    {QStringLiteral("includeAppUsage"), QStringLiteral("false")},
    {QStringLiteral("showTinyMemoryEntries"), QStringLiteral("false")},
    {QStringLiteral("showUnavailableMemoryEntries"), QStringLiteral("false")},
    {QStringLiteral("temperatureUnit"), QStringLiteral("celsius")},
    {QStringLiteral("showGauges"), QStringLiteral("true")},
};

TEST_F(SettingsTest, FreshStoreReadsTheDefaultsAndWritesNothing) {
  const Settings& settings = load();
  for (const auto& [property, expected] : freshReadings) {
    EXPECT_EQ(reading(settings, property), expected) << property.toStdString();
  }
  EXPECT_TRUE(settings.programOverrides().empty());
  // Loading must not save the defaults it fell back to: the file stays empty until something is
  // set.
  EXPECT_TRUE(fileValues().isEmpty());
}

// One stored value and the single reading it may affect. The key and the property differ for
// metrics: "show.cpu" is stored, "shownMetrics" is read. The value is a QVariant because its type
// matters as well as its text: the number 1 is accepted as an interval, the byte array "1" is not.
struct ReadCase {
  const char* key;
  QVariant stored;
  const char* property;
  const char* expected;
};

TEST_F(SettingsTest, StoredValuesReadByTheirRules) {
  // A value that is not accepted gives the default, not the nearest choice: an interval of 10
  // reads as 2, not 5. Text must match exactly, so "Fahrenheit" with a capital reads as celsius.
  const ReadCase cases[] = {
      {"show.cpu", false, "shownMetrics", "gpu,ram"},
      {"show.gpu", QStringLiteral("banana"), "shownMetrics", "cpu,gpu,ram"},
      {"updateInterval", 1, "updateInterval", "1"},
      {"updateInterval", 5, "updateInterval", "5"},
      {"updateInterval", 0, "updateInterval", "2"},
      {"updateInterval", 3, "updateInterval", "2"},
      {"updateInterval", 10, "updateInterval", "2"},
      {"updateInterval", -5, "updateInterval", "2"},
      {"updateInterval", QStringLiteral("five"), "updateInterval", "2"},
      {"updateInterval", QByteArray("1"), "updateInterval", "2"},
      {"temperatureUnit", QStringLiteral("fahrenheit"), "temperatureUnit", "fahrenheit"},
      {"temperatureUnit", QStringLiteral("Fahrenheit"), "temperatureUnit", "celsius"},
      {"temperatureUnit", QStringLiteral("celsius"), "temperatureUnit", "celsius"},
      {"temperatureUnit", QString(), "temperatureUnit", "celsius"},
      {"temperatureUnit", QByteArray("fahrenheit"), "temperatureUnit", "celsius"},
      {"recordHistory", false, "recordHistory", "false"},
      {"recordHistory", QStringLiteral("maybe"), "recordHistory", "true"},
      {"showGauges", false, "showGauges", "false"},
      {"showGauges", QByteArray("false"), "showGauges", "true"},
      {"notifyWhenDraining", true, "notifyWhenDraining", "true"},
      {"notifyWhenDraining", QStringLiteral("yes"), "notifyWhenDraining", "false"},
      {"includeAppUsage", true, "includeAppUsage", "true"},
      {"includeAppUsage", 2.5, "includeAppUsage", "false"},
      {"showTinyMemoryEntries", true, "showTinyMemoryEntries", "true"},
      {"showUnavailableMemoryEntries", true, "showUnavailableMemoryEntries", "true"},
  };
  for (const ReadCase& c : cases) {
    // The trace shows the value's text but not its type, so the number 1 and the byte array "1"
    // both appear as "updateInterval = 1".
    SCOPED_TRACE(std::string(c.key) + " = " + c.stored.toString().toStdString());
    // Without this, the key of the case before would stay in the file and upset the comparison of
    // the other readings.
    clearFile();
    storeInFile({{QString::fromLatin1(c.key), c.stored}});
    const Settings& settings = load();
    // Compares all ten readings, not just the one under test, so a bad value that disturbs a
    // neighbour is caught. With show.cpu false, shownMetrics must be "gpu,ram" and the other nine
    // must keep their fresh texts.
    for (const auto& [property, fresh] : freshReadings) {
      const QString expected = property == QLatin1String(c.property) ? QString::fromLatin1(c.expected) : fresh;
      EXPECT_EQ(reading(settings, property), expected) << property.toStdString();
    }
  }
}

TEST_F(SettingsTest, HandEditedGarbageReadsAsTheDefaults) {
  // Writes the file as raw text, since storeInFile() takes values and could not produce malformed
  // entries like these.
  QFile file(path());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The doubled backslashes put the escapes into the file as written text, leaving their decoding
  // to the settings reader.
  file.write(
      "[General]\n"
      "updateInterval=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x12garbage)\n"
      "showGauges=@ByteArray()\n"
      "temperatureUnit=@Rect(1 2 3 4)\n"
      "programOverrides=@Variant(\\xff\\xff)\n"
      "show.cpu=\n");
  // Closing flushes the buffered text to disk, which has to happen before load() reads it.
  file.close();
  const Settings& settings = load();
  for (const auto& [property, expected] : freshReadings) {
    EXPECT_EQ(reading(settings, property), expected) << property.toStdString();
  }
  EXPECT_TRUE(settings.programOverrides().empty());
}

// The fallback to cpu applies to the reading only: the stored "false" for show.cpu survives the
// load.
TEST_F(SettingsTest, NoShownMetricReadsAsCpuAloneWithoutWritingBack) {
  storeInFile({{"show.cpu", false}, {"show.gpu", false}, {"show.ram", false}});
  const Settings& settings = load();
  EXPECT_EQ(settings.shownMetrics(), std::set<Metric>{Metric::cpu});
  EXPECT_EQ(fileText("show.cpu"), "false");
}

TEST_F(SettingsTest, UnknownIntervalStaysStoredUntilTheIntervalIsSet) {
  storeInFile({{"updateInterval", 3}});
  Settings& settings = load();
  const auto changed = count(&Settings::updateIntervalChanged);
  EXPECT_EQ(settings.updateInterval(), UpdateInterval::twoSeconds);
  EXPECT_EQ(fileText("updateInterval"), "3");

  // Two seconds is already the value in effect, so no change is signalled, yet the set still
  // replaces the stored 3 with 2.
  settings.setUpdateInterval(UpdateInterval::twoSeconds);
  EXPECT_EQ(fileText("updateInterval"), "2");
  EXPECT_EQ(*changed, 0);
}

// One setter with two values to give it. setOther must differ from the fresh value, or the change
// counts expected below would not hold.
struct SetterCase {
  const char* key;
  std::function<void(Settings&)> setFresh;  // to the value a fresh store reads
  std::function<void(Settings&)> setOther;
  void (Settings::*changed)();
  const char* otherText;
  const char* freshText;
};

TEST_F(SettingsTest, SettersWriteOnEverySetAndNotifyOnlyOnChange) {
  const SetterCase cases[] = {
      {"updateInterval", [](Settings& s) { s.setUpdateInterval(UpdateInterval::twoSeconds); },
       [](Settings& s) { s.setUpdateInterval(UpdateInterval::fiveSeconds); }, &Settings::updateIntervalChanged, "5",
       "2"},
      {"recordHistory", [](Settings& s) { s.setRecordHistory(true); }, [](Settings& s) { s.setRecordHistory(false); },
       &Settings::recordHistoryChanged, "false", "true"},
      {"includeAppUsage", [](Settings& s) { s.setIncludeAppUsage(false); },
       [](Settings& s) { s.setIncludeAppUsage(true); }, &Settings::includeAppUsageChanged, "true", "false"},
      {"showTinyMemoryEntries", [](Settings& s) { s.setShowTinyMemoryEntries(false); },
       [](Settings& s) { s.setShowTinyMemoryEntries(true); }, &Settings::showTinyMemoryEntriesChanged, "true", "false"},
      {"showUnavailableMemoryEntries", [](Settings& s) { s.setShowUnavailableMemoryEntries(false); },
       [](Settings& s) { s.setShowUnavailableMemoryEntries(true); }, &Settings::showUnavailableMemoryEntriesChanged,
       "true", "false"},
      {"temperatureUnit", [](Settings& s) { s.setTemperatureUnit(TemperatureUnit::celsius); },
       [](Settings& s) { s.setTemperatureUnit(TemperatureUnit::fahrenheit); }, &Settings::temperatureUnitChanged,
       "fahrenheit", "celsius"},
      {"showGauges", [](Settings& s) { s.setShowGauges(true); }, [](Settings& s) { s.setShowGauges(false); },
       &Settings::showGaugesChanged, "false", "true"},
  };
  for (const SetterCase& c : cases) {
    SCOPED_TRACE(c.key);
    clearFile();
    Settings& settings = load();
    const auto changed = count(c.changed);

    // The file starts empty and the value equals the default, so a written key shows that the
    // setter stores even without a change.
    c.setFresh(settings);
    EXPECT_EQ(*changed, 0);
    EXPECT_EQ(fileText(c.key), c.freshText);

    // The second call repeats the value, so the pair counts as one change.
    c.setOther(settings);
    c.setOther(settings);
    EXPECT_EQ(*changed, 1);
    EXPECT_EQ(fileText(c.key), c.otherText);

    // Going back to the fresh value is a real change again, which brings the count from 1 to 2.
    c.setFresh(settings);
    EXPECT_EQ(*changed, 2);
    EXPECT_EQ(fileText(c.key), c.freshText);
  }
}

// The display callback and the change signal follow different rules. Setting true on a fresh store
// redraws once without a signal, as true is the default; setting false then brings the counts to 2
// redraws and 1 signal.
TEST_F(SettingsTest, ShowGaugesRedrawsOnEverySet) {
  Settings& settings = load();
  int redraws = 0;
  settings.setOnDisplayChange([&redraws] { ++redraws; });
  const auto changed = count(&Settings::showGaugesChanged);

  settings.setShowGauges(true);
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(*changed, 0);
  settings.setShowGauges(false);
  EXPECT_EQ(redraws, 2);
  EXPECT_EQ(*changed, 1);
}

// A starting file, one call to setMetricShown() and the set it must leave. Keys absent from the
// stored map count as shown, so an empty map starts with all three metrics.
struct MetricCase {
  const char* name;
  QVariantMap stored;
  Metric metric;
  bool shown;
  std::set<Metric> expected;
  const char* written;  // empty when nothing may be written
};

TEST_F(SettingsTest, SetMetricShownChangesMembershipButNeverHidesTheLastMetric) {
  const MetricCase cases[] = {
      {"hide one of three", {}, Metric::ram, false, {Metric::cpu, Metric::gpu}, "false"},
      {"hide one of two", {{"show.ram", false}}, Metric::gpu, false, {Metric::cpu}, "false"},
      {"show a hidden one", {{"show.gpu", false}}, Metric::gpu, true, {Metric::cpu, Metric::gpu, Metric::ram}, "true"},
      {"hide the last one", {{"show.cpu", false}, {"show.gpu", false}}, Metric::ram, false, {Metric::ram}, ""},
      {"show a shown one", {}, Metric::cpu, true, {Metric::cpu, Metric::gpu, Metric::ram}, ""},
      {"hide a hidden one", {{"show.gpu", false}}, Metric::gpu, false, {Metric::cpu, Metric::ram}, ""},
  };
  for (const MetricCase& c : cases) {
    SCOPED_TRACE(c.name);
    clearFile();
    storeInFile(c.stored);
    Settings& settings = load();
    // Taken before the call, so that whether a change is due follows from the sets themselves.
    // Hiding ram when it is the last one gives {ram} before and after, so no signal, redraw or
    // write is expected.
    const std::set<Metric> before = settings.shownMetrics();
    int redraws = 0;
    settings.setOnDisplayChange([&redraws] { ++redraws; });
    const auto changed = count(&Settings::shownMetricsChanged);
    const QString key = QStringLiteral("show.") + rawValue(c.metric);
    const QVariant storedBefore = c.stored.value(key);

    settings.setMetricShown(c.metric, c.shown);

    EXPECT_EQ(settings.shownMetrics(), c.expected);
    const bool changes = before != c.expected;
    EXPECT_EQ(*changed, changes ? 1 : 0);
    EXPECT_EQ(redraws, changes ? 1 : 0);
    if (changes) {
      EXPECT_EQ(fileText(key), c.written);
    } else {
      // With no change the key must be neither added nor removed: show.ram stays absent after the
      // refused hide, while show.gpu, stored beforehand, is still there after hiding it again.
      EXPECT_EQ(fileHas(key), storedBefore.isValid());
    }
  }
}

// Unlike setMetricShown(), these two setters leave the file alone. Each is called twice with the
// same value to show that only the first call signals.
TEST_F(SettingsTest, DirectAssignmentsNotifyButStoreNothing) {
  Settings& settings = load();
  const auto metricsChanged = count(&Settings::shownMetricsChanged);
  const auto deniedChanged = count(&Settings::notificationsDeniedChanged);

  settings.setShownMetrics({Metric::gpu});
  settings.setShownMetrics({Metric::gpu});
  settings.setNotificationsDenied(true);
  settings.setNotificationsDenied(true);

  EXPECT_EQ(settings.shownMetrics(), std::set<Metric>{Metric::gpu});
  EXPECT_TRUE(settings.notificationsDenied());
  EXPECT_EQ(*metricsChanged, 1);
  EXPECT_EQ(*deniedChanged, 1);
  EXPECT_TRUE(fileValues().isEmpty());
}

TEST_F(SettingsTest, GrantedPermissionTurnsNotificationsOn) {
  Settings& settings = load();
  const auto changed = count(&Settings::notifyWhenDrainingChanged);
  // The fake's answer is chosen before the request is made.
  notifications_.setGrants(true);

  settings.setNotifyWhenDraining(true);
  EXPECT_FALSE(settings.notifyWhenDraining()) << "on only once permission is granted";
  // Until the answer is delivered the setting still reads as off; the value, the signal and the
  // stored "true" are checked after it.
  deliverAnswers();

  EXPECT_EQ(notifications_.requestCount(), 1);
  EXPECT_TRUE(settings.notifyWhenDraining());
  EXPECT_FALSE(settings.notificationsDenied());
  EXPECT_EQ(*changed, 1);
  EXPECT_EQ(fileText("notifyWhenDraining"), "true");
}

TEST_F(SettingsTest, RefusedPermissionIsRememberedUntilTurnedOff) {
  Settings& settings = load();
  const auto deniedChanged = count(&Settings::notificationsDeniedChanged);
  notifications_.setGrants(false);

  settings.setNotifyWhenDraining(true);
  deliverAnswers();
  EXPECT_FALSE(settings.notifyWhenDraining());
  EXPECT_TRUE(settings.notificationsDenied());
  // A refusal is stored as "false", though the setting never became true.
  EXPECT_EQ(fileText("notifyWhenDraining"), "false");

  settings.setNotifyWhenDraining(false);
  EXPECT_FALSE(settings.notificationsDenied());
  // One signal for the refusal and one for clearing it when the setting is turned off.
  EXPECT_EQ(*deniedChanged, 2);
  EXPECT_EQ(notifications_.requestCount(), 1) << "turning off asks nothing";
}

TEST_F(SettingsTest, AnswerAfterTheSettingsAreGoneIsDropped) {
  load().setNotifyWhenDraining(true);
  // The settings go while the permission request is still open. The late answer must then neither
  // reach the destroyed object nor write the key.
  settings_.reset();
  deliverAnswers();
  EXPECT_FALSE(fileHas("notifyWhenDraining"));
}

}  // namespace
}  // namespace tw::test
