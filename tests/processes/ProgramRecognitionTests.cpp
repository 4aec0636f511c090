/*
 * Pins down how a program gets its identity, its kind of work and the reason given for it. An
 * executable's path yields an id and a location hint. Recognition tries the catalogue first, then
 * the category the app declares, then where it lives, and classification lays the user's override
 * over the result. The classification test takes part of its expected values from recognition
 * itself, so a change there reaches both. The paths are sample strings and needn't exist on the
 * machine.
 */
#include <gtest/gtest.h>

#include "processes/AppIdentity.h"
#include "processes/ProgramCatalogue.h"
#include "processes/ProgramClassification.h"

namespace tw {
namespace {

using C = WorkflowCategory;
using L = ProgramHint::Location;

TEST(ProgramCatalogueTest, HasEveryRuleInOrder) {
  const auto& rules = ProgramCatalogue::rules();
  // Stops the test if the count is off, because the fixed index below only makes sense for the
  // full table. Adding or removing a rule means updating this number, and the index too if the
  // rule comes before it.
  ASSERT_EQ(rules.size(), 62u);
  EXPECT_EQ(rules.front().ids, std::vector<QString>{"com.apple.dt.Xcode"});
  // The family is a prefix that ends in its own dot, so it takes in com.adobe.PremierePro.25 but
  // not the bare com.adobe.PremierePro, which has to match some other way.
  EXPECT_EQ(rules.at(24).family, QStringLiteral("com.adobe.PremierePro."));
  EXPECT_EQ(rules.back().ids, std::vector<QString>{"ex.kestrelworks.Quillora"});
  EXPECT_EQ(rules.back().desktopIds, std::vector<QString>{"tidewatcher"});
  // Compares addresses, not contents: the table is one shared object, not a copy built for each
  // call.
  EXPECT_EQ(&rules, &ProgramCatalogue::rules());
}

TEST(ProgramCatalogueTest, RecognisesProgramsByIdThenByHint) {
  struct Case {
    QString id;
    QString name;
    std::optional<ProgramHint> hint;
    // Empty means not recognised. That differs from a recognition with no kind of work, which is
    // what Steam gets.
    std::optional<Recognition> expected;
  };
  // Shorthand for a plain catalogue hit, which has no label of its own. The simulator rows spell
  // out the whole value because they carry the label "Simulator".
  const auto catalogued = [](C category, const char* role, bool utility = false) {
    return Recognition{category, RecognitionSource::catalogue, QString::fromUtf8(role), std::nullopt, utility};
  };
  // The same sentence as the help of the System badge, so rewording it touches the badge test as
  // well.
  const QString systemRole =
      "System component. This identifies its origin, not whether its current resource use is normal.";
  // Rows with conflicting evidence show what wins. Firefox declares productivity, but the
  // catalogue comes first. Totem declares video and lies on the system volume: the kind comes from
  // the declaration, the label System from the location. Nautilus declares utilities, which maps
  // to no kind, so the location decides. A game library folder counts only when no category is
  // declared: com.example.Launcher says productivity and stays unrecognised, though the folder
  // alone would suggest gaming, as it does for process:1.
  const std::vector<Case> cases = {
      {"com.jetbrains.pycharm", "PyCharm", std::nullopt, catalogued(C::development, "JetBrains development tool")},
      {"com.jetbrains.", "", std::nullopt, std::nullopt},  // no longer than the family
      {"jetbrains-idea-ce", "IntelliJ IDEA", std::nullopt, catalogued(C::development, "JetBrains development tool")},
      {"com.adobe.PremierePro", "Premiere", std::nullopt, catalogued(C::video, "Video editing")},
      {"com.adobe.PremierePro.25", "Premiere", std::nullopt, catalogued(C::video, "Video editing")},
      {"code", "Visual Studio Code", std::nullopt, catalogued(C::development, "Code editor")},
      {"firefox-esr", "Firefox ESR", ProgramHint{"public.app-category.productivity", std::nullopt},
       catalogued(C::everyday, "Web browser")},
      {"org.mozilla.firefox", "Firefox", std::nullopt, catalogued(C::everyday, "Web browser")},
      {"com.slack.Slack", "Slack", std::nullopt, catalogued(C::everyday, "Messaging")},
      {"steam", "Steam", std::nullopt, catalogued(C::none, "Game store and launcher; games are listed on their own")},
      {"gnome-system-monitor", "System Monitor", std::nullopt, catalogued(C::none, "The desktop's process monitor")},
      {"ex.kestrelworks.Quillora", "Tidewatcher", std::nullopt,
       catalogued(C::none, "System resource monitor (this app)", true)},
      {"tidewatcher", "Tidewatcher", std::nullopt, catalogued(C::none, "System resource monitor (this app)", true)},
      {"Firefox-ESR", "Firefox", std::nullopt, std::nullopt},  // ids match case-sensitively
      // A "process:" id never reaches the catalogue, whatever its name.
      {AppIdentity::ofExecutable("/usr/bin/code").id, "code", std::nullopt, std::nullopt},
      {"simulator-runtime", "Simulator system processes", std::nullopt,
       Recognition{C::development, RecognitionSource::catalogue, "System processes running inside simulators",
                   "Simulator", false}},
      {"simulator-runtime", "Something else", std::nullopt, std::nullopt},
      {"simulator:com.google.Chrome", "Chrome (Simulator)", std::nullopt,
       Recognition{C::development, RecognitionSource::catalogue, "An app running inside a simulator", "Simulator",
                   false}},
      // What the app declares, then where it lives.
      {"org.gimp.GIMP", "GIMP", ProgramHint{"public.app-category.graphics-design", std::nullopt},
       Recognition{C::photoDesign, RecognitionSource::appCategory, std::nullopt, std::nullopt, false}},
      {"org.gnome.Totem", "Videos", ProgramHint{"Public.App-Category.Video", L::systemVolume},
       Recognition{C::video, RecognitionSource::appCategory, std::nullopt, "System", false}},
      {"org.example.Notes", "Notes", ProgramHint{"public.app-category.productivity", std::nullopt}, std::nullopt},
      {"org.gnome.Nautilus", "Files", ProgramHint{"public.app-category.utilities", L::systemVolume},
       Recognition{C::none, RecognitionSource::location, systemRole, "System", false}},
      {AppIdentity::ofExecutable("/usr/libexec/tracker-miner-fs-3").id, "tracker-miner-fs-3",
       ProgramHint{std::nullopt, L::systemVolume},
       Recognition{C::none, RecognitionSource::location, systemRole, "System", false}},
      {"process:0", "game.exe", ProgramHint{std::nullopt, L::windowsProgram},
       Recognition{C::none, RecognitionSource::location, "A Windows program running through CrossOver",
                   "Windows program", false}},
      {"process:1", "Portal", ProgramHint{std::nullopt, L::gameLibrary},
       Recognition{C::gaming, RecognitionSource::gameLibrarySuggestion, "Runs from a game library folder", std::nullopt,
                   false}},
      {"com.example.Game", "Game", ProgramHint{"public.app-category.games", L::gameLibrary},
       Recognition{C::gaming, RecognitionSource::appCategory, std::nullopt, std::nullopt, false}},
      {"com.example.Launcher", "Launcher", ProgramHint{"public.app-category.productivity", L::gameLibrary},
       std::nullopt},
  };
  // Two empty optionals compare equal, so the rows that expect nothing are checked by the same
  // line.
  for (const Case& c : cases)
    EXPECT_EQ(ProgramCatalogue::recognize(c.id, c.name, c.hint), c.expected) << c.id.toStdString();
}

TEST(ProgramCatalogueTest, DeclaredCategories) {
  // Matching ignores case but needs the full prefix, so a bare "games" gives nothing. Genres count
  // as well: strategy-games is gaming. Productivity is well formed but maps to no kind of work,
  // which gives the same empty result.
  const std::vector<std::pair<QString, std::optional<C>>> cases = {
      {"public.app-category.games", C::gaming},
      {"public.app-category.strategy-games", C::gaming},
      {"PUBLIC.APP-CATEGORY.PHOTOGRAPHY", C::photoDesign},
      {"public.app-category.graphics-design", C::photoDesign},
      {"public.app-category.video", C::video},
      {"public.app-category.developer-tools", C::development},
      {"public.app-category.productivity", std::nullopt},
      {"games", std::nullopt},
  };
  for (const auto& [type, category] : cases)
    EXPECT_EQ(ProgramCatalogue::category(type), category) << type.toStdString();
}

TEST(ProgramHintTest, LocationsAndSystemPaths) {
  struct Case {
    QString path;
    // Passed in by the caller, not worked out from the path. The system location needs it, but it
    // isn't enough by itself.
    bool onSystemVolume;
    std::optional<L> location;
  };
  // The libexec path appears twice to show what the flag does: true gives the system volume, false
  // gives nothing. With the flag on, the CUPS filter, /usr/local and /usr/share are still left
  // out. So are paths with ".." or a doubled slash, since a path that isn't in plain form may not
  // lie where its prefix suggests. The game library and Windows rows are found from folder names
  // with the flag off.
  const std::vector<Case> cases = {
      {"/home/ana/.local/share/Steam/steamapps/common/Portal 2/portal2_linux", false, L::gameLibrary},
      {"/home/ana/Games/Epic Games/Game/game", false, L::gameLibrary},
      {"/home/ana/.cxoffice/Office/drive_c/Program Files/app.exe", false, L::windowsProgram},
      {"/usr/libexec/tracker-miner-fs-3", true, L::systemVolume},
      {"/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/WebKitWebProcess", true, L::systemVolume},
      {"/usr/libexec/tracker-miner-fs-3", false, std::nullopt},  // not installed with the system
      {"/usr/lib/cups/filter/vendor-filter", true, std::nullopt},
      {"/usr/local/bin/tool", true, std::nullopt},
      {"/usr/share/code/code", true, std::nullopt},
      {"/usr/lib/../bin/tool", true, std::nullopt},
      {"/usr//bin/tool", true, std::nullopt},
  };
  for (const Case& c : cases) {
    // With neither a declared type nor a location there is no hint at all, so the result has to be
    // tested before its location is read.
    const auto hint = ProgramHint::make(c.path, std::nullopt, c.onSystemVolume);
    EXPECT_EQ(hint ? hint->location : std::nullopt, c.location) << c.path.toStdString();
  }
  EXPECT_EQ(ProgramHint::make("/opt/app/app", QString("public.app-category.video"), false),
            (ProgramHint{"public.app-category.video", std::nullopt}));
  // A null type counts as none, so this gives no hint instead of a hint with two empty fields.
  EXPECT_EQ(ProgramHint::make("/opt/app/app", QString(), false), std::nullopt);
}

TEST(ProgramCatalogueTest, WebEngineHelpers) {
  // Folder and file name must both fit. MiniBrowser is in the right folder but isn't a known
  // helper, while WebKitWebProcess has the right name but fails under /opt and directly in
  // /usr/bin. The WPE process gets the same role as its GTK counterpart.
  const std::vector<std::pair<QString, std::optional<QString>>> cases = {
      {"/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/WebKitWebProcess", "WebKit Web Content"},
      {"/usr/libexec/webkit2gtk-4.0/WebKitNetworkProcess", "WebKit Networking"},
      {"/usr/lib/aarch64-linux-gnu/webkitgtk-6.0/WebKitGPUProcess", "WebKit Graphics"},
      {"/usr/libexec/wpe-webkit-1.1/WPEWebProcess", "WebKit Web Content"},
      {"/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser", std::nullopt},
      {"/opt/webkit2gtk-4.1/WebKitWebProcess", std::nullopt},
      {"/usr/bin/WebKitWebProcess", std::nullopt},
  };
  for (const auto& [path, role] : cases)
    EXPECT_EQ(ProgramCatalogue::webKitHelperName(path), role) << path.toStdString();
}

TEST(ProgramClassificationTest, TheUsersChoiceIsLaidOverRecognition) {
  const AppIdentity code{"code", "Visual Studio Code"};
  const AppIdentity unknown{"org.example.Unknown", "Unknown"};
  // Asked of the recogniser instead of written out, so the rows for this app check what the
  // override changes and that the recognition is passed on unaltered beside it.
  const auto automatic = ProgramCatalogue::recognize(code.id, code.name, std::nullopt);
  struct Case {
    AppIdentity app;
    std::optional<ProgramOverride> override;
    ProgramClassification expected;
  };
  // An alias changes nothing here. A chosen category replaces the kind and makes the user the
  // source, but a utility mark beats it: gaming with the mark gives no kind of work. A mark of
  // false acts like an unset one: in the last row the catalogue's own utility mark survives and
  // the catalogue stays the source. The unknown app without an override has no source at all.
  const std::vector<Case> cases = {
      {code, std::nullopt, {C::development, RecognitionSource::catalogue, automatic, false}},
      {code,
       ProgramOverride{"Editor", std::nullopt, false},
       {C::development, RecognitionSource::catalogue, automatic, false}},
      {code,
       ProgramOverride{std::nullopt, C::everyday, std::nullopt},
       {C::everyday, RecognitionSource::user, automatic, false}},
      {code, ProgramOverride{std::nullopt, C::gaming, true}, {C::none, RecognitionSource::user, automatic, true}},
      {unknown, std::nullopt, {C::none, std::nullopt, std::nullopt, false}},
      {unknown,
       ProgramOverride{std::nullopt, C::video, std::nullopt},
       {C::video, RecognitionSource::user, std::nullopt, false}},
      {AppIdentity{"tidewatcher", "Tidewatcher"},
       ProgramOverride{std::nullopt, std::nullopt, false},
       {C::none, RecognitionSource::catalogue,
        Recognition{C::none, RecognitionSource::catalogue, "System resource monitor (this app)", std::nullopt, true},
        true}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ProgramClassification::make(c.app, std::nullopt, c.override), c.expected) << c.app.id.toStdString();
}

TEST(AppIdentityTest, ExecutablesOutsideAppsAreNamedByTheirPath) {
  const AppIdentity tool = AppIdentity::ofExecutable("/usr/bin/python3.11");
  // The first 16 bytes of SHA-256 over "/usr/bin/python3.11".
  EXPECT_EQ(tool.id, QStringLiteral("process:ca3ed784184f1b3bb7c3539bfb45e717"));
  EXPECT_EQ(tool.name, QStringLiteral("python3.11"));
  EXPECT_EQ(AppIdentity::ofExecutable("/usr/bin/python3.11"), tool);
  // Same file name in another folder: an id made from the name alone would merge two separate
  // interpreters into one program.
  EXPECT_NE(AppIdentity::ofExecutable("/usr/local/bin/python3.11").id, tool.id);
  // An empty path has no file name to show, so a fixed word takes its place.
  EXPECT_EQ(AppIdentity::ofExecutable("").name, QStringLiteral("Process"));

  // Ids with the "process:" or "simulator:" prefix, and the simulator group's own, aren't ids of
  // installed apps, so there is no bundle to take an icon from.
  EXPECT_EQ(tool.iconBundleID(), QString());
  EXPECT_EQ((AppIdentity{"simulator:com.example.App", "App"}).iconBundleID(), QString());
  EXPECT_EQ(AppIdentity::simulatorGroup().iconBundleID(), QString());
  // The simulator group is known by its id and name together. With another name the same id passes
  // for an ordinary app's, just as recognition then finds nothing for it.
  EXPECT_EQ((AppIdentity{"simulator-runtime", "Other"}).iconBundleID(), QStringLiteral("simulator-runtime"));
  EXPECT_EQ((AppIdentity{"firefox-esr", "Firefox ESR"}).iconBundleID(), QStringLiteral("firefox-esr"));
}

}  // namespace
}  // namespace tw
