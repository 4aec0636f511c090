/*
 * Checks how per-program overrides pass between a JSON value in the settings file and the map that
 * `Settings` offers. A typical test puts JSON into the file, loads, edits through the setters,
 * then compares both the map and the bytes on disk. Loading must come after storing, and signal
 * counters after loading, because each load replaces the `Settings` object and ends its
 * connections. Entries that cannot be read are part of the contract too: they stay out of the map,
 * but take up room and are saved again.
 */
#include <QJsonDocument>
#include <QJsonObject>

#include "SettingsFixture.h"
#include "platform/SettingsFileFormat.h"

namespace tw::test {
namespace {

const QString key = QStringLiteral("programOverrides");

// Members not given stay unset, so `entry(std::nullopt)` is an override that says nothing.
ProgramOverride entry(std::optional<QString> alias, std::optional<WorkflowCategory> category = std::nullopt,
                      std::optional<bool> utility = std::nullopt) {
  return ProgramOverride{std::move(alias), category, utility};
}

// `count` readable entries "app.N" with an alias each, plus `unreadable` entries "bad.N".
QByteArray manyOverrides(int count, int unreadable = 0) {
  QJsonObject root;
  for (int i = 0; i < count; ++i) root.insert(QStringLiteral("app.%1").arg(i), QJsonObject{{"alias", "App"}});
  for (int i = 0; i < unreadable; ++i) {
    // "music" is no known category, which makes the whole entry unreadable.
    root.insert(QStringLiteral("bad.%1").arg(i), QJsonObject{{"category", "music"}});
  }
  return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

class SettingsOverridesTest : public SettingsTest {
 protected:
  // The returned reference is valid only until the next load, which destroys the object behind it.
  Settings& loadWith(const QByteArray& json) {
    storeInFile({{key, json}});
    return load();
  }
  // A missing key and data that is no object both give an empty object here, so tests that must
  // tell these apart use `fileHas` or `fileData`.
  QJsonObject fileOverrides() const { return QJsonDocument::fromJson(fileData(key)).object(); }
  // Takes the key out of the file behind the settings' back, to see whether the next edit writes it.
  void forgetInFile() const {
    // Writing replaces the whole file, so the other values are read first and written back with
    // it.
    QVariantMap stored = fileValues();
    stored.remove(key);
    ASSERT_TRUE(SettingsFile(path()).write(stored));
  }
};

TEST(ProgramOverrideAlias, NormalisesToOneTrimmedLineOfAtMostFortyCharacters) {
  const QString fortyA(40, u'a');
  // This is 42 code units but 41 characters. The limit counts characters, so the accented one
  // survives whole and the expected result is the first 41 units.
  const QString accented = QString(39, u'e') + QStringLiteral("e\u0301x");  // e + combining accent: one character
  // Each pair is an input and its result. A line break becomes one space, with "\r\n" counting as
  // a single break, while runs of spaces inside the text are kept. Text with nothing but white
  // space gives no alias.
  const std::pair<std::optional<QString>, std::optional<QString>> cases[] = {
      {std::nullopt, std::nullopt},
      {QStringLiteral(""), std::nullopt},
      {QStringLiteral("  \n \r\n\t "), std::nullopt},
      {QStringLiteral("  Big  App \n"), QStringLiteral("Big  App")},
      {QStringLiteral("a\r\nb\nc\u2028d"), QStringLiteral("a b c d")},
      {QStringLiteral("a\n\nb"), QStringLiteral("a  b")},
      {fortyA, fortyA},
      {fortyA + QStringLiteral("bcdefghij"), fortyA},
      {accented, accented.left(41)},
      // Cut where a space falls last: still trimmed, so that the stored alias reads back the same.
      {QString(39, u'a') + QStringLiteral(" b"), QString(39, u'a')},
  };
  for (const auto& [alias, expected] : cases) {
    EXPECT_EQ(ProgramOverride::normalizedAlias(alias), expected)
        << alias.value_or(QStringLiteral("<none>")).toStdString();
  }
}

TEST_F(SettingsOverridesTest, LoadingDropsEmptyEntriesAndNormalisesTheRest) {
  // Covers an empty id, a false mark, a blank alias, a category combined with the utility mark, an
  // alias that is too long, null members and an unknown member.
  const QByteArray stored =
      QJsonDocument(
          QJsonObject{
              {"", QJsonObject{{"alias", "No id"}}},
              {"only.false", QJsonObject{{"utility", false}}},
              {"blank", QJsonObject{{"alias", "   "}}},
              {"video.utility", QJsonObject{{"category", "video"}, {"utility", true}}},
              {"long", QJsonObject{{"alias", QString(20, u'x') + "\n" + QString(29, u'y')}}},
              {"gaming.false", QJsonObject{{"category", "gaming"}, {"utility", false}}},
              {"nulls", QJsonObject{{"alias", "Name"}, {"category", QJsonValue::Null}, {"utility", QJsonValue::Null}}},
              {"extra", QJsonObject{{"alias", "Kept"}, {"colour", "red"}}},
          })
          .toJson(QJsonDocument::Compact);
  const Settings& settings = loadWith(stored);

  // "only.false" disappears because a false mark counts as unset, but "blank" stays as an entry
  // without members. The utility mark wins over the video category. The long alias is 20 + 1 + 29
  // = 50 characters, cut to 20 + 1 + 19 = 40.
  const ProgramOverrideMap expected{
      {"blank", entry(std::nullopt)},
      {"video.utility", entry(std::nullopt, WorkflowCategory::none, true)},
      {"long", entry(QString(20, u'x') + " " + QString(19, u'y'))},
      {"gaming.false", entry(std::nullopt, WorkflowCategory::gaming)},
      {"nulls", entry("Name")},
      {"extra", entry("Kept")},
  };
  EXPECT_EQ(settings.programOverrides(), expected);
  EXPECT_EQ(fileData(key), stored) << "loading writes nothing back";
}

TEST_F(SettingsOverridesTest, UnreadableEntriesAreKeptAsideAndWrittenBackUnchanged) {
  // The alias alone would be valid; one bad member is enough to set the whole entry aside.
  const QJsonObject unknownCategory{{"alias", "Later"}, {"category", "music"}};
  const QJsonObject numericAlias{{"alias", 5}};
  Settings& settings = loadWith(QJsonDocument(QJsonObject{
                                                  {"good", QJsonObject{{"alias", "Good"}}},
                                                  {"unknown.category", unknownCategory},
                                                  {"numeric.alias", numericAlias},
                                                  {"not.an.object", "text"},
                                              })
                                    .toJson(QJsonDocument::Compact));
  EXPECT_EQ(settings.programOverrides(), (ProgramOverrideMap{{"good", entry("Good")}}));

  // An edit to an unrelated program triggers the save that has to carry the unreadable entries
  // along.
  settings.setAlias("other", QStringLiteral("Other"));

  const QJsonObject saved = fileOverrides();
  EXPECT_EQ(saved.value("unknown.category"), unknownCategory);
  EXPECT_EQ(saved.value("numeric.alias"), numericAlias);
  EXPECT_EQ(saved.value("not.an.object"), QJsonValue("text"));
  // Two readable entries, "good" and "other", plus the three unreadable ones.
  EXPECT_EQ(saved.size(), 5);
  EXPECT_EQ(load().programOverrides(), (ProgramOverrideMap{{"good", entry("Good")}, {"other", entry("Other")}}));
}

TEST_F(SettingsOverridesTest, DataThatIsNoObjectLoadsNothingAndIsReplacedAtTheNextSave) {
  // The last case is a valid JSON object, but stored as text instead of bytes, and that alone
  // makes it count as no data.
  const QVariant cases[] = {QByteArray("not json"), QByteArray("[{\"alias\":\"A\"}]"), QByteArray("\"text\""),
                            QByteArray(), QStringLiteral("{\"a\":{\"alias\":\"Stored as text\"}}")};
  for (const QVariant& stored : cases) {
    SCOPED_TRACE(stored.toString().toStdString());
    clearFile();
    storeInFile({{key, stored}});
    Settings& settings = load();
    EXPECT_TRUE(settings.programOverrides().empty());
    // The unusable value stays on disk until an edit saves over it.
    EXPECT_EQ(fileText(key), stored.toString());

    settings.markAsUtility("p");
    EXPECT_EQ(fileData(key), R"({"p":{"category":"none","utility":true}})");
  }
}

TEST_F(SettingsOverridesTest, LoadingKeepsAtMostTwoHundredReadableEntriesFirst) {
  struct Case {
    int readable;
    int unreadable;
    std::size_t loaded;
    // Readable entries are served first, and unreadable ones get the room left up to 200. With 198
    // readable and 5 unreadable, two of the five are saved; with 200 readable, none.
    qsizetype saved;
  } const cases[] = {{250, 0, 200, 200}, {200, 5, 200, 200}, {198, 5, 198, 200}, {10, 5, 10, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.readable) + " readable, " + std::to_string(c.unreadable) + " unreadable");
    clearFile();
    Settings& settings = loadWith(manyOverrides(c.readable, c.unreadable));
    EXPECT_EQ(settings.programOverrides().size(), c.loaded);
    // No edit has happened, so the save is asked for directly.
    settings.saveProgramOverrides();
    EXPECT_EQ(fileOverrides().size(), c.saved);
  }
}

TEST_F(SettingsOverridesTest, SavedJsonIsCompactWithUnsetMembersLeftOut) {
  Settings& settings = load();
  const auto changed = count(&Settings::programOverridesChanged);
  settings.setProgramOverrides(
      {{"a", entry("A", WorkflowCategory::video)}, {"b", entry(std::nullopt, WorkflowCategory::none, true)}});
  // The exact bytes can be compared because `QJsonObject` keeps its keys sorted, whatever the
  // order of insertion.
  EXPECT_EQ(fileData(key), R"({"a":{"alias":"A","category":"video"},"b":{"category":"none","utility":true}})");
  // One assignment gives one signal, even though it brings two entries.
  EXPECT_EQ(*changed, 1);
}

TEST_F(SettingsOverridesTest, EveryKindOfWorkSurvivesSaveAndLoad) {
  Settings& settings = load();
  // The category's stored name doubles as the program id, so each kind gets an entry of its own.
  for (WorkflowCategory category : allWorkflowCategories) settings.setCategory(rawValue(category), category);
  // A copy, since the load at the end destroys the settings that own the map.
  const ProgramOverrideMap saved = settings.programOverrides();
  ASSERT_EQ(saved.size(), allWorkflowCategories.size());
  // Pins the spelling in the file: a changed name would make entries already stored unreadable.
  EXPECT_EQ(fileOverrides().value("photo-design"), (QJsonObject{{"category", "photo-design"}}));
  EXPECT_EQ(fileOverrides().value("local-ai"), (QJsonObject{{"category", "local-ai"}}));
  EXPECT_EQ(load().programOverrides(), saved);
}

TEST_F(SettingsOverridesTest, SetAliasStoresTheNormalisedAliasOrRemovesAnEmptyEntry) {
  // One entry per outcome of an alias edit: removed with its alias, kept for its category, and
  // kept with its utility mark.
  Settings& settings = loadWith(R"({"alias.only":{"alias":"Old"},"with.category":{"alias":"Cat","category":"video"},)"
                                R"("utility":{"category":"none","utility":true}})");
  const auto changed = count(&Settings::programOverridesChanged);

  settings.setAlias("new", QStringLiteral("  My\nApp "));
  EXPECT_EQ(settings.programOverrides().at("new"), entry("My App"));
  EXPECT_EQ(fileOverrides().value("new"), (QJsonObject{{"alias", "My App"}}));
  EXPECT_EQ(*changed, 1);

  // Normalises to no alias, and with no other member set the entry goes away entirely.
  settings.setAlias("alias.only", QStringLiteral(" \n "));
  EXPECT_FALSE(settings.programOverrides().contains("alias.only"));
  settings.setAlias("with.category", std::nullopt);
  EXPECT_EQ(settings.programOverrides().at("with.category"), entry(std::nullopt, WorkflowCategory::video));
  settings.setAlias("utility", QStringLiteral("Tool"));
  EXPECT_EQ(settings.programOverrides().at("utility"), entry("Tool", WorkflowCategory::none, true));
  // One signal for the new entry and one for each of the three edits after it.
  EXPECT_EQ(*changed, 4);
  // A copy: loading again frees the settings the edits went to.
  const ProgramOverrideMap edited = settings.programOverrides();
  EXPECT_EQ(load().programOverrides(), edited);
}

TEST_F(SettingsOverridesTest, EditsThatChangeNothingStillSaveWithoutNotifying) {
  Settings& settings = loadWith(R"({"p":{"alias":"Same"}})");
  const auto changed = count(&Settings::programOverridesChanged);

  // With the key gone from the file, its return proves that the edit wrote, although the value in
  // memory stayed the same.
  forgetInFile();
  settings.setAlias("p", QStringLiteral("Same"));
  EXPECT_EQ(fileOverrides(), (QJsonObject{{"p", QJsonObject{{"alias", "Same"}}}}));

  forgetInFile();
  settings.setAlias("absent", std::nullopt);
  EXPECT_TRUE(fileHas(key)) << "removing an entry that does not exist still saves";

  forgetInFile();
  // Assigning an equal map follows the same rule as the single edits: it saves but does not
  // notify.
  settings.setProgramOverrides(settings.programOverrides());
  EXPECT_TRUE(fileHas(key));
  EXPECT_EQ(*changed, 0);
}

TEST_F(SettingsOverridesTest, MarkAsUtilityKeepsTheAliasAndSetCategoryClearsTheMark) {
  Settings& settings = loadWith(R"({"p":{"alias":"Tool","category":"video"},"q":{"category":"gaming"}})");

  // The mark replaces the category with `none`; a utility has no kind of work of its own.
  settings.markAsUtility("p");
  EXPECT_EQ(settings.programOverrides().at("p"), entry("Tool", WorkflowCategory::none, true));

  settings.setCategory("p", WorkflowCategory::development);
  EXPECT_EQ(settings.programOverrides().at("p"), entry("Tool", WorkflowCategory::development));

  settings.markAsUtility("p");
  // Clearing the category clears the mark as well, which leaves the alias alone.
  settings.setCategory("p", std::nullopt);
  EXPECT_EQ(settings.programOverrides().at("p"), entry("Tool"));

  // "q" had nothing but its category, so the entry is removed rather than kept empty.
  settings.setCategory("q", std::nullopt);
  EXPECT_FALSE(settings.programOverrides().contains("q"));

  settings.removeOverride("p");
  EXPECT_TRUE(settings.programOverrides().empty());
  // Removing the last override stores an empty object; the key itself stays in the file.
  EXPECT_EQ(fileData(key), "{}");
}

TEST_F(SettingsOverridesTest, EditsWithAnEmptyIdChangeNothing) {
  Settings& settings = load();
  const auto changed = count(&Settings::programOverridesChanged);
  settings.setAlias("", QStringLiteral("Name"));
  settings.setAlias("", std::nullopt);
  settings.markAsUtility("");
  settings.setCategory("", WorkflowCategory::video);
  settings.setCategory("", std::nullopt);
  EXPECT_TRUE(settings.programOverrides().empty());
  EXPECT_EQ(*changed, 0);
  // The file started without the key, so its absence shows that none of these edits saved. This
  // differs from removing an absent program with a real id, which does save.
  EXPECT_FALSE(fileHas(key));
}

TEST_F(SettingsOverridesTest, AtTwoHundredOverridesOnlyExistingProgramsCanBeEdited) {
  Settings& settings = loadWith(manyOverrides(200));
  const auto changed = count(&Settings::programOverridesChanged);

  // Makes a save visible: any of the three refused edits would bring the key back if it wrote.
  forgetInFile();
  settings.setAlias("new", QStringLiteral("New"));
  settings.markAsUtility("new");
  settings.setCategory("new", WorkflowCategory::video);
  EXPECT_EQ(settings.programOverrides().size(), 200u);
  EXPECT_EQ(*changed, 0);
  EXPECT_FALSE(fileHas(key)) << "an edit without room does nothing at all";

  // Changing an existing entry needs no extra room, so it works at the limit.
  settings.setAlias("app.7", QStringLiteral("Renamed"));
  EXPECT_EQ(settings.programOverrides().at("app.7"), entry("Renamed"));
  EXPECT_EQ(*changed, 1);
}

TEST_F(SettingsOverridesTest, UnreadableEntriesTakeRoomUntilAnEditReplacesThem) {
  // 199 readable and 1 unreadable entry make 200, so the store is full although the map holds only
  // 199.
  Settings& settings = loadWith(manyOverrides(199, 1));

  settings.setAlias("new", QStringLiteral("New"));
  EXPECT_FALSE(settings.programOverrides().contains("new"));

  // Allowed at the limit because the new entry takes the place of the unreadable one with the same
  // id. The total stays at 200.
  settings.setCategory("bad.0", WorkflowCategory::video);
  EXPECT_EQ(settings.programOverrides().at("bad.0"), entry(std::nullopt, WorkflowCategory::video));
  EXPECT_EQ(fileOverrides().value("bad.0"), (QJsonObject{{"category", "video"}}));

  // Brings the total to 199, leaving room for exactly one. If the old "bad.0" still counted beside
  // its replacement, the total would be 200 and the next edit would be refused.
  settings.removeOverride("app.0");
  settings.setAlias("new", QStringLiteral("New"));
  EXPECT_EQ(settings.programOverrides().at("new"), entry("New")) << "the replaced entry no longer takes room";
  EXPECT_EQ(fileOverrides().size(), 200);
}

TEST_F(SettingsOverridesTest, RemovingAnUnreadableEntryDropsItFromTheStore) {
  Settings& settings = loadWith(manyOverrides(1, 1));
  // "bad.0" never appeared in the map, so removal has to look among the entries set aside as well.
  settings.removeOverride("bad.0");
  EXPECT_EQ(fileOverrides(), (QJsonObject{{"app.0", QJsonObject{{"alias", "App"}}}}));
}

TEST_F(SettingsOverridesTest, AssigningAnEmptyMapClearsEveryStoredOverride) {
  Settings& settings = loadWith(manyOverrides(3, 2));
  const auto changed = count(&Settings::programOverridesChanged);
  settings.setProgramOverrides({});
  EXPECT_TRUE(settings.programOverrides().empty());
  // The two unreadable entries go too: replacing the whole map does not carry them over as a
  // single edit does.
  EXPECT_EQ(fileData(key), "{}");
  EXPECT_EQ(*changed, 1);
}

}  // namespace
}  // namespace tw::test
