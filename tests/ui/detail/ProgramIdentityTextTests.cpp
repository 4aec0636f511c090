/*
 * Checks the wording that explains what a program is and how it was recognised. The paragraph from
 * identityDescription() is compared whole: the source of the recognition, the identity worded by
 * kind, any WebKit helpers, the origin where it applies, and a closing reminder. The expected
 * texts are put together from shared pieces, so a change of wording in one piece is made once
 * here. recognitionLabel() gives the source alone.
 */
#include <gtest/gtest.h>

#include "ui/detail/ProgramIdentityText.h"

namespace tw {
namespace {

using Kind = MemoryUsageSnapshot::Kind;
// Ends every expected paragraph. It begins with a space because it is appended straight after a
// full stop, as are the origin and helper pieces.
const QString tail =
    QStringLiteral(" Recognition describes what the program is, not what it was doing; badges aren't a safety check.");
// U+2068 and U+2069 isolate a name's text direction, so that a right-to-left name does not reorder
// the sentence around it.
const QString fsi = QString(QChar(0x2068));
const QString pdi = QString(QChar(0x2069));

// Builds a group with the given number of WebKit helpers and one plain process besides. With 3
// helpers it has four members, and the paragraph must say 3.
MemoryUsageSnapshot::Group group(const QString& id, const QString& name, Kind kind, int webKitHelpers = 0,
                                 std::optional<ProgramHint::Location> location = std::nullopt) {
  MemoryUsageSnapshot::Group g;
  g.app = AppIdentity{id, name};
  g.kind = kind;
  for (int i = 0; i < webKitHelpers; ++i) {
    MemoryUsageSnapshot::Member helper;
    // Each helper gets its own PID, 100, 101 and so on, so no two share an identity.
    helper.identity = AppProcessIdentity{100 + i, 1};
    helper.presentation = AppProcessReading::Presentation::webKitHost;
    g.members.push_back(helper);
  }
  g.members.push_back(MemoryUsageSnapshot::Member{});
  // Without a location the group has no hint at all, rather than an empty one.
  if (location) g.hint = ProgramHint{std::nullopt, location};
  return g;
}

// An absent source stands for a program that was not recognised.
ProgramClassification from(std::optional<RecognitionSource> source) {
  ProgramClassification c;
  c.source = source;
  return c;
}

TEST(ProgramIdentityTextTest, TheParagraphNamesTheSourceTheIdentityTheHelpersAndTheOrigin) {
  // Expected for the background program in the system's folders. The simulator app in the last
  // case has the same location but gets no such sentence, so the kind counts too.
  const QString origin = QStringLiteral(
      " Origin: every process runs a program file installed in the system's own folders (/usr, /lib, /bin, /sbin) "
      "and owned by root. System component. This identifies its origin, not whether its current resource use is "
      "normal.");
  // %1 becomes "app" or "program" according to the group's kind. It is filled in before the names
  // are joined on, so nothing in a name can be taken for a placeholder.
  const QString webKitTail = QStringLiteral(
      " working for this %1, which System Monitor lists as its own web content, network and graphics "
      "processes.");
  struct Case {
    const char* name;
    std::optional<RecognitionSource> source;
    MemoryUsageSnapshot::Group group;
    QString expected;
  };
  // The identity shown is not the raw id throughout: "simulator:com.example.Game" loses its
  // prefix, and a "process:" id gives way to the program's name. The line break in "mailer\nx"
  // becomes a space, which keeps the paragraph in one piece. The web engine group has two helpers
  // but no "Includes 2" sentence, as the group itself consists of them.
  const Case cases[] = {
      {"catalogue app", RecognitionSource::catalogue, group("org.gnome.TextEditor", "Text Editor", Kind::host),
       "Recognised by Tidewatcher (list v3). App identity: " + fsi + "org.gnome.TextEditor" + pdi + "." + tail},
      {"declared category", RecognitionSource::appCategory, group("gimp", "GIMP", Kind::host),
       "From the app's own declared category. App identity: " + fsi + "gimp" + pdi + "." + tail},
      {"game library", RecognitionSource::gameLibrarySuggestion, group("steam.game", "Game", Kind::host),
       "Suggested by where it runs (a game library folder). App identity: " + fsi + "steam.game" + pdi + "." + tail},
      {"not recognised, simulator app", std::nullopt, group("simulator:com.example.Game", "Game", Kind::simulatorApp),
       "Not recognised: no category is assumed. Simulator app identity: " + fsi + "com.example.Game" + pdi + "." +
           tail},
      {"user, simulator runtime", RecognitionSource::user,
       group("simulator-runtime", "Simulator", Kind::simulatorSystem),
       "Set by you. Processes inside a simulator runtime, grouped together." + tail},
      {"web engine group", RecognitionSource::location,
       group("process:webkit:web-content", "Web Content", Kind::background, 2),
       "Described by where its program file is. The system's own WebKit helpers (the web engine that browsers, mail "
       "and other apps share) whose app couldn't be verified, grouped by their role." +
           tail},
      {"app with three helpers", RecognitionSource::catalogue, group("firefox-esr", "Firefox", Kind::host, 3),
       "Recognised by Tidewatcher (list v3). App identity: " + fsi + "firefox-esr" + pdi + ". Includes 3 of the " +
           "system's WebKit helper processes" + webKitTail.arg("app") + tail},
      {"background program with one helper", std::nullopt, group("process:ab12", "mailer\nx", Kind::background, 1),
       "Not recognised: no category is assumed. A process without an app, grouped by its executable file " + fsi +
           "mailer x" + pdi + ". Includes 1 of the system's WebKit helper processes" + webKitTail.arg("program") +
           tail},
      {"system component", RecognitionSource::location,
       group("process:cd34", "systemd-journald", Kind::background, 0, ProgramHint::Location::systemVolume),
       "Described by where its program file is. A process without an app, grouped by its executable file " + fsi +
           "systemd-journald" + pdi + "." + origin + tail},
      {"simulator app of the system folders", std::nullopt,
       group("simulator:com.example.Tool", "Tool", Kind::simulatorApp, 0, ProgramHint::Location::systemVolume),
       "Not recognised: no category is assumed. Simulator app identity: " + fsi + "com.example.Tool" + pdi + "." +
           tail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ProgramIdentityText::identityDescription(from(c.source), c.group), c.expected);
  }
}

TEST(ProgramIdentityTextTest, TheLabelNamesTheSourceWithoutAListVersion) {
  // The labels are shorter than the paragraph's openings: the catalogue one drops "(list v3)", and
  // the unrecognised one drops "no category is assumed". The last pair covers the absent source.
  const std::pair<std::optional<RecognitionSource>, QString> cases[] = {
      {RecognitionSource::catalogue, "Recognised by Tidewatcher"},
      {RecognitionSource::appCategory, "From the app's own declared category"},
      {RecognitionSource::gameLibrarySuggestion, "Suggested by where it runs (a game library folder)"},
      {RecognitionSource::location, "Described by where its program file is"},
      {RecognitionSource::user, "Set by you"},
      {std::nullopt, "Not recognised"},
  };
  for (const auto& [source, label] : cases) EXPECT_EQ(ProgramIdentityText::recognitionLabel(from(source)), label);
}

}  // namespace
}  // namespace tw
