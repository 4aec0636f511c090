/*
 * Recognises a program from its id, name and hint, and says what kind of work it belongs to and
 * why. recognize() tries sources from the most specific to the vaguest: simulator ids, the rule
 * table, the category the app declares, then the folder it runs from. The first source with an
 * answer ends the search, so the order of the tests is part of the result. The table is put
 * together on first use from two lists, catalogue() and desktopNames(), which are tied to each
 * other by rule position.
 */
#include "processes/ProgramCatalogue.h"

#include <algorithm>

#include "processes/AppIdentity.h"

namespace tw {
namespace {

using C = WorkflowCategory;

const QString runsLanguageModels = QStringLiteral("Runs language models on this computer");
const QString runsVirtualMachines = QStringLiteral("Runs virtual machines; what they're used for isn't known");

// Both builders fill Rule by position, so their braces must follow the order of its fields. The
// desktop fields stay empty until rules() merges them in.
ProgramCatalogue::Rule rule(std::vector<QString> ids, C category, QString role, bool utility = false) {
  return {std::move(ids), std::nullopt, category, std::move(role), utility, {}, std::nullopt};
}

// A prefix should end in its separator, or it would also take unrelated ids that merely start with
// the same letters. Because the bare name then lacks that separator, it has to be passed in ids:
// "com.adobe.PremierePro" matches through ids, "com.adobe.PremierePro.24" through the prefix.
ProgramCatalogue::Rule family(QString prefix, C category, QString role, std::vector<QString> ids = {}) {
  return {std::move(ids), std::move(prefix), category, std::move(role), false, {}, std::nullopt};
}

// The catalogue, tried in this order. Ids of other makers are written as they spell them.
std::vector<ProgramCatalogue::Rule> catalogue() {
  // The position of an entry matters twice: an earlier rule wins over a later one, and
  // desktopNames() refers to entries by their number, counted from 1. Inserting, removing or
  // moving an entry shifts the numbers after it, and these must then be changed below.
  return {
      rule({"com.apple.dt.Xcode"}, C::development, "Apple's development environment"),
      rule({"com.apple.iphonesimulator"}, C::development, "Runs iOS and other simulators"),
      rule({"com.google.android.studio"}, C::development, "Android development environment"),
      family("com.jetbrains.", C::development, "JetBrains development tool"),
      rule({"com.microsoft.VSCode", "com.microsoft.VSCodeInsiders"}, C::development, "Code editor"),
      rule({"com.todesktop.230313mzl4w4u92"}, C::development, "Code editor (Cursor)"),
      rule({"dev.zed.Zed"}, C::development, "Code editor"),
      rule({"com.docker.docker"}, C::development, "Runs containers in a virtual machine"),
      rule({"com.openai.codex"}, C::development, "OpenAI's coding app (Codex)"),
      rule({"com.adobe.Photoshop"}, C::photoDesign, "Photo editing"),
      rule({"com.adobe.illustrator"}, C::photoDesign, "Vector design"),
      rule({"com.adobe.LightroomClassicCC7", "com.adobe.lightroomCC"}, C::photoDesign, "Photo library and editing"),
      rule({"com.adobe.InDesign"}, C::photoDesign, "Page layout"),
      family("com.seriflabs.", C::photoDesign, "Affinity design app"),
      family("com.pixelmatorteam.", C::photoDesign, "Image editing"),
      rule({"com.figma.Desktop"}, C::photoDesign, "Interface design"),
      rule({"com.bohemiancoding.sketch3"}, C::photoDesign, "Interface design"),
      family("com.captureone.", C::photoDesign, "Photo editing"),
      rule({"org.blenderfoundation.blender"}, C::photoDesign, "3D creation"),
      rule({"com.apple.FinalCut", "com.apple.FinalCutTrial"}, C::video, "Video editing"),
      rule({"com.apple.motionapp"}, C::video, "Motion graphics"),
      rule({"com.apple.Compressor"}, C::video, "Video encoding"),
      rule({"com.apple.iMovieApp"}, C::video, "Video editing"),
      rule({"com.blackmagic-design.DaVinciResolve", "com.blackmagic-design.DaVinciResolveLite"}, C::video,
           "Video editing and grading"),
      family("com.adobe.PremierePro.", C::video, "Video editing", {"com.adobe.PremierePro"}),
      rule({"com.adobe.AfterEffects"}, C::video, "Motion graphics"),
      rule({"fr.handbrake.HandBrake"}, C::video, "Video encoding"),
      rule({"com.electron.ollama"}, C::localAI, runsLanguageModels),
      rule({"ai.elementlabs.lmstudio"}, C::localAI, runsLanguageModels),
      rule({"jan.ai.app"}, C::localAI, runsLanguageModels),
      rule({"com.apple.Safari", "com.apple.SafariTechnologyPreview"}, C::everyday, "Web browser"),
      rule({"com.google.Chrome", "com.google.Chrome.beta", "com.google.Chrome.canary"}, C::everyday, "Web browser"),
      rule({"org.mozilla.firefox", "org.mozilla.firefoxdeveloperedition"}, C::everyday, "Web browser"),
      rule({"com.microsoft.edgemac"}, C::everyday, "Web browser"),
      rule({"company.thebrowser.Browser"}, C::everyday, "Web browser"),
      rule({"com.apple.mail"}, C::everyday, "Email"),
      rule({"com.apple.Notes"}, C::everyday, "Notes"),
      rule({"com.apple.MobileSMS"}, C::everyday, "Messaging"),
      rule({"com.apple.iCal"}, C::everyday, "Calendar"),
      rule({"com.apple.reminders"}, C::everyday, "Reminders"),
      rule({"com.apple.AddressBook"}, C::everyday, "Contacts"),
      rule({"com.apple.FaceTime"}, C::everyday, "Video calls"),
      rule({"com.apple.freeform"}, C::everyday, "Whiteboard"),
      rule({"com.apple.Preview"}, C::everyday, "Documents and images"),
      rule({"com.apple.TextEdit"}, C::everyday, "Documents"),
      rule({"com.microsoft.Outlook"}, C::everyday, "Email and calendar"),
      rule({"com.microsoft.Word"}, C::everyday, "Documents"),
      rule({"com.microsoft.Excel"}, C::everyday, "Spreadsheets"),
      rule({"com.microsoft.Powerpoint"}, C::everyday, "Presentations"),
      family("com.apple.iWork.", C::everyday, "Documents"),
      rule({"com.tinyspeck.slackmacgap"}, C::everyday, "Messaging"),
      rule({"com.microsoft.teams", "com.microsoft.teams2"}, C::everyday, "Meetings and messaging"),
      rule({"us.zoom.xos"}, C::everyday, "Video meetings"),
      rule({"com.openai.chat"}, C::everyday, "Chat assistant (runs online, not on this computer)"),
      rule({"com.anthropic.claudefordesktop"}, C::everyday, "General AI assistant (runs online, not on this computer)"),
      rule({"com.electron.wispr-flow"}, C::none, "Dictation; it accompanies other work"),
      rule({"com.utmapp.UTM"}, C::none, runsVirtualMachines),
      rule({"com.parallels.desktop.console"}, C::none, runsVirtualMachines),
      rule({"com.codeweavers.CrossOver"}, C::none, "Runs Windows programs; each program is listed on its own"),
      rule({"com.valvesoftware.steam"}, C::none, "Game store and launcher; games are listed on their own"),
      rule({"com.apple.ActivityMonitor"}, C::none, "The desktop's process monitor"),
      rule({"ex.kestrelworks.Quillora"}, C::none, "System resource monitor (this app)", true),
  };
}

// The desktop ids of the same programs as installed here (distribution packages, the makers' own
// packages, Flatpak and snap), by rule number in the catalogue above.
struct DesktopNames {
  // Counted from 1, so 1 is the Xcode entry and 62 the last one. A wrong number within that range
  // raises no error; it gives the desktop ids to another program.
  int rule;
  std::vector<QString> ids;
  std::optional<QString> family;
};

std::vector<DesktopNames> desktopNames() {
  // "jetbrains-studio" is listed under rule 3 and also begins with the "jetbrains-" family of rule
  // 4. Rule 3 is tried first, so the id is recognised as the Android environment and not as a
  // general JetBrains tool.
  return {
      {3, {"android-studio", "com.google.AndroidStudio", "jetbrains-studio"}, std::nullopt},
      {4, {}, QStringLiteral("jetbrains-")},
      {5,
       {"code", "code-url-handler", "code-insiders", "code-oss", "com.visualstudio.code", "code_code"},
       std::nullopt},
      {6, {"cursor"}, std::nullopt},
      {7, {"zed"}, std::nullopt},
      {8, {"docker-desktop"}, std::nullopt},
      {19, {"blender", "org.blender.Blender", "blender_blender"}, std::nullopt},
      {24, {"com.blackmagicdesign.resolve"}, std::nullopt},
      {27, {"fr.handbrake.ghb"}, std::nullopt},
      {30, {"jan"}, std::nullopt},
      {32, {"google-chrome", "google-chrome-beta", "google-chrome-unstable", "com.google.Chrome"}, std::nullopt},
      {33, {"firefox", "firefox-esr", "firefox_firefox", "firefox-developer-edition"}, std::nullopt},
      {34, {"microsoft-edge", "microsoft-edge-beta", "microsoft-edge-dev", "com.microsoft.Edge"}, std::nullopt},
      {51, {"slack", "com.slack.Slack", "slack_slack"}, std::nullopt},
      {52, {"teams", "com.microsoft.Teams"}, std::nullopt},
      {53, {"Zoom", "zoom", "us.zoom.Zoom"}, std::nullopt},
      {60, {"steam", "com.valvesoftware.Steam"}, std::nullopt},
      {61,
       {"gnome-system-monitor", "org.gnome.SystemMonitor", "org.kde.plasma-systemmonitor", "org.kde.ksysguard",
        "xfce4-taskmanager", "mate-system-monitor"},
       std::nullopt},
      {62, {"tidewatcher"}, std::nullopt},
  };
}

// The id must be longer than the prefix: "com.jetbrains.rider" matches "com.jetbrains.", but the
// prefix alone does not. An absent family matches nothing.
bool matchesFamily(const QString& id, const std::optional<QString>& family) {
  return family && id.size() > family->size() && id.startsWith(*family);
}

// All comparisons are case-sensitive, which is why spellings such as "Zoom" and "zoom" are listed
// separately.
bool matches(const ProgramCatalogue::Rule& rule, const QString& id) {
  return std::find(rule.ids.begin(), rule.ids.end(), id) != rule.ids.end() || matchesFamily(id, rule.family) ||
         std::find(rule.desktopIds.begin(), rule.desktopIds.end(), id) != rule.desktopIds.end() ||
         matchesFamily(id, rule.desktopFamily);
}

}  // namespace

const std::vector<ProgramCatalogue::Rule>& ProgramCatalogue::rules() {
  // The initialiser of a local static runs once, even when several threads make the first call
  // together. Later callers share the finished table by reference.
  static const std::vector<Rule> built = [] {
    std::vector<Rule> rules = catalogue();
    // The entries belong to a temporary vector that lives until the loop ends, so their strings
    // can be moved out. A second entry with the same rule number would replace the first one's
    // names, not add to them.
    for (DesktopNames& names : desktopNames()) {
      // Number 1 becomes index 0. at() throws for a number outside the table, 0 included, where
      // plain indexing would be undefined.
      Rule& target = rules.at(std::size_t(names.rule - 1));
      target.desktopIds = std::move(names.ids);
      target.desktopFamily = std::move(names.family);
    }
    return rules;
  }();
  return built;
}

std::optional<Recognition> ProgramCatalogue::recognize(const QString& id, const QString& name,
                                                       const std::optional<ProgramHint>& hint) {
  // Tested before the prefix below, so an id that satisfies both tests gets the wording for the
  // group.
  if (AppIdentity{id, name}.isSimulatorGroup())
    return Recognition{C::development, RecognitionSource::catalogue,
                       QStringLiteral("System processes running inside simulators"), QStringLiteral("Simulator"),
                       false};
  if (id.startsWith(u"simulator:"))
    return Recognition{C::development, RecognitionSource::catalogue,
                       QStringLiteral("An app running inside a simulator"), QStringLiteral("Simulator"), false};
  // No id or family in the table begins with "process:", so skipping the scan changes no result. A
  // rule added for such an id would never be reached.
  if (!id.startsWith(u"process:")) {
    for (const Rule& rule : rules()) {
      // A match needs no hint and ignores one that is present, so a catalogued program gets its
      // rule's role and no badge text, wherever it is installed.
      if (matches(rule, id))
        return Recognition{rule.category, RecognitionSource::catalogue, rule.role, std::nullopt, rule.utility};
    }
  }
  if (!hint) return std::nullopt;

  // Set before the declared category is examined, because results from that category carry the
  // badge text as well as those from the location.
  std::optional<QString> badge;
  if (hint->location == ProgramHint::Location::windowsProgram) badge = QStringLiteral("Windows program");
  if (hint->location == ProgramHint::Location::systemVolume) badge = QStringLiteral("System");

  // A declared category that translates outranks the location. One that doesn't, such as
  // "public.app-category.utilities", falls through to the location tests.
  if (hint->declaredCategory) {
    if (const auto declared = category(*hint->declaredCategory))
      return Recognition{*declared, RecognitionSource::appCategory, std::nullopt, badge, false};
  }
  if (!hint->location) return std::nullopt;
  switch (*hint->location) {
    // Category none with a source differs from returning nothing: the program counts as
    // recognised, with a role to show, though its kind of work is unknown.
    case ProgramHint::Location::windowsProgram:
      return Recognition{C::none, RecognitionSource::location,
                         QStringLiteral("A Windows program running through CrossOver"), badge, false};
    case ProgramHint::Location::systemVolume:
      return Recognition{C::none, RecognitionSource::location,
                         QStringLiteral("System component. This identifies its origin, not whether its current "
                                        "resource use is normal."),
                         badge, false};
    case ProgramHint::Location::gameLibrary:
      // A declaration that gets this far could not be translated into a kind of work. The app has
      // still said it is something else, so the folder alone doesn't make it a game.
      if (hint->declaredCategory) return std::nullopt;
      return Recognition{C::gaming, RecognitionSource::gameLibrarySuggestion,
                         QStringLiteral("Runs from a game library folder"), std::nullopt, false};
  }
  return std::nullopt;
}

std::optional<WorkflowCategory> ProgramCatalogue::category(const QString& declaredType) {
  const QString type = declaredType.toLower();
  if (!type.startsWith(u"public.app-category.")) return std::nullopt;
  // Tested without a leading dot, so that subgenres such as "public.app-category.action-games"
  // count as well as plain "games". The other suffixes include the dot and need the whole last
  // part to match.
  if (type.endsWith(u"games")) return C::gaming;
  if (type.endsWith(u".photography") || type.endsWith(u".graphics-design")) return C::photoDesign;
  if (type.endsWith(u".video")) return C::video;
  if (type.endsWith(u".developer-tools")) return C::development;
  return std::nullopt;
}

std::optional<QString> ProgramCatalogue::webKitHelperName(const QString& path) {
  // The web engine's helpers sit in a folder of its own, /usr/lib[exec]/[triplet/]webkit2gtk-4.1/
  // and the like, named after the engine's build (GTK or WPE).
  if (!path.startsWith(u"/usr/lib")) return std::nullopt;
  const qsizetype slash = path.lastIndexOf(u'/');
  const qsizetype folderStart = path.lastIndexOf(u'/', slash - 1);
  if (slash <= 0 || folderStart < 0) return std::nullopt;
  // The folder is the text between the last two slashes. In
  // "/usr/libexec/webkit2gtk-4.1/WebKitWebProcess" these are at 12 and 27, so the view starts at
  // 13 and is 14 long: "webkit2gtk-4.1". The version is left unchecked.
  const QStringView folder = QStringView(path).mid(folderStart + 1, slash - folderStart - 1);
  if (!folder.startsWith(u"webkit2gtk-") && !folder.startsWith(u"webkitgtk-") && !folder.startsWith(u"wpe-webkit-"))
    return std::nullopt;
  const QStringView name = QStringView(path).mid(slash + 1);
  // The file name must match in full. The GTK and WPE builds name their helpers differently but
  // share one role text for each.
  if (name == u"WebKitWebProcess" || name == u"WPEWebProcess") return QStringLiteral("WebKit Web Content");
  if (name == u"WebKitGPUProcess" || name == u"WPEGPUProcess") return QStringLiteral("WebKit Graphics");
  if (name == u"WebKitNetworkProcess" || name == u"WPENetworkProcess") return QStringLiteral("WebKit Networking");
  return std::nullopt;
}

}  // namespace tw
