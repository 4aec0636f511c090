/*
 * Builds the wording that tells where a program's recognition comes from and what identifies it.
 * `identityDescription` joins the parts into one paragraph: recognition, identity, WebKit helpers,
 * system origin and a closing caution. `recognitionLabel` gives the shorter form for a title and
 * shares its sentences with the paragraph. The functions keep no state and depend only on the
 * group and classification passed in.
 */
#include "ui/detail/ProgramIdentityText.h"

#include <algorithm>

#include "processes/ForeignText.h"
#include "processes/ProgramBadge.h"

namespace tw::ProgramIdentityText {
namespace {

using Kind = MemoryUsageSnapshot::Kind;
using Presentation = AppProcessReading::Presentation;

// These groups are told apart by their id alone, since their kind is the same `background` as that
// of an ordinary process without an app.
bool isWebEngineGroup(const MemoryUsageSnapshot::Group& group) { return group.app.id.startsWith(u"process:webkit:"); }

// Gives the sentence without its full stop, which `identityDescription` adds.
QString identitySentence(const MemoryUsageSnapshot::Group& group) {
  switch (group.kind) {
    case Kind::host: return QStringLiteral("App identity: ") + ForeignText::isolated(group.app.id);
    case Kind::simulatorApp:
      // Shows the id from its eleventh character on, so this depends on simulator app ids having a
      // prefix of exactly ten characters.
      return QStringLiteral("Simulator app identity: ") + ForeignText::isolated(group.app.id.mid(10));
    case Kind::simulatorSystem: return QStringLiteral("Processes inside a simulator runtime, grouped together");
    case Kind::background:
      if (isWebEngineGroup(group)) {
        return QStringLiteral(
            "The system's own WebKit helpers (the web engine that browsers, mail and other apps share) whose app "
            "couldn't be verified, grouped by their role");
      }
      return QStringLiteral("A process without an app, grouped by its executable file ") +
             ForeignText::isolated(group.app.name);
  }
  // The switch has no default, so a compiler can warn when a new kind is added; this line only
  // serves a value outside the enum.
  return QString();
}

// Starts with a space and brings its own full stop, because it is appended after a finished
// sentence; an empty result therefore leaves no gap. Three helpers in a host group give " Includes
// 3 of the system's WebKit helper processes working for this app, …".
QString webEngineSentence(const MemoryUsageSnapshot::Group& group) {
  // Such a group is already described as WebKit helpers by its identity sentence.
  if (isWebEngineGroup(group)) return QString();
  const auto helpers = std::count_if(group.members.begin(), group.members.end(), [](const auto& member) {
    return member.presentation == Presentation::webKitHost;
  });
  if (helpers == 0) return QString();
  const QString count = helpers == 1
                            ? QStringLiteral("1 of the system's WebKit helper processes")
                            : QString::number(helpers) + QStringLiteral(" of the system's WebKit helper processes");
  return QStringLiteral(" Includes ") + count + QStringLiteral(" working for this ") +
         (group.kind == Kind::host ? QStringLiteral("app") : QStringLiteral("program")) +
         QStringLiteral(", which System Monitor lists as its own web content, network and graphics processes.");
}

}  // namespace

QString recognitionSentence(RecognitionSource source) {
  switch (source) {
    case RecognitionSource::catalogue:
      return QStringLiteral("Recognised by Tidewatcher (list v%1)").arg(catalogueVersion);
    case RecognitionSource::appCategory: return QStringLiteral("From the app's own declared category");
    case RecognitionSource::gameLibrarySuggestion:
      return QStringLiteral("Suggested by where it runs (a game library folder)");
    case RecognitionSource::location: return QStringLiteral("Described by where its program file is");
    case RecognitionSource::user: return QStringLiteral("Set by you");
  }
  return QString();
}

QString recognitionLabel(const ProgramClassification& classification) {
  if (!classification.source) return QStringLiteral("Not recognised");
  // The title leaves out the list version, which the paragraph still names through
  // `recognitionSentence`. The other sources use the same words in both places.
  if (*classification.source == RecognitionSource::catalogue) return QStringLiteral("Recognised by Tidewatcher");
  return recognitionSentence(*classification.source);
}

QString identityDescription(const ProgramClassification& classification, const MemoryUsageSnapshot::Group& group) {
  QString text = classification.source ? recognitionSentence(*classification.source)
                                       : QStringLiteral("Not recognised: no category is assumed");
  // Neither of the two sentences joined here ends in a stop, so both stops are added: "Set by you"
  // and an app's identity become "Set by you. App identity: … .".
  text += QStringLiteral(". ") + identitySentence(group) + QStringLiteral(".");
  text += webEngineSentence(group);
  // The claim about folders and root ownership rests entirely on this check, so its wording must
  // change together with the check's conditions.
  if (ProgramBadge::isSystemComponent(group)) {
    text += QStringLiteral(
                " Origin: every process runs a program file installed in the system's own folders (/usr, /lib, /bin, "
                "/sbin) and owned by root. ") +
            ProgramBadge::macOS().help();
  }
  text += QStringLiteral(
      " Recognition describes what the program is, not what it was doing; badges aren't a safety check.");
  return text;
}

}  // namespace tw::ProgramIdentityText
