/*
 * Guesses the process a helper works for by looking for the names of running apps inside the
 * helper's own name. The constructor indexes the readings by pid; runningAppName names the helper,
 * and hostsByApp gathers the names and regular processes of each app. guessResponsibleProcess
 * scores the apps by their longest matching name and answers only when one app wins and has
 * exactly one regular process. Names and hosts are cached on first use, so later changes in the
 * process tree do not reach them.
 */
#include "processes/ResponsibleProcessGuess.h"

#include <QTextBoundaryFinder>

namespace tw {
namespace {

// A parent chain longer than this is not followed (it would be a loop of reused pids).
constexpr int maxChain = 64;

// Only a single ASCII letter or digit counts. An accented letter, an emoji or an empty view does
// not, so none of them blocks a match next to it.
bool isWordCharacter(QStringView character) {
  if (character.size() != 1) return false;
  const char16_t c = character.front().unicode();
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The user-perceived character that ends, or starts, at `position`.
QStringView characterBefore(QStringView text, qsizetype position) {
  // The finder works on a copy, but the view returned points into the caller's text and stays
  // valid as long as that does.
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.toString());
  finder.setPosition(position);
  const qsizetype start = finder.toPreviousBoundary();
  return start < 0 ? QStringView() : text.mid(start, position - start);
}

QStringView characterAfter(QStringView text, qsizetype position) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.toString());
  finder.setPosition(position);
  const qsizetype end = finder.toNextBoundary();
  return end < 0 ? QStringView() : text.mid(position, end - position);
}

qsizetype characterCount(const QString& text) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype count = 0;
  while (finder.toNextBoundary() >= 0) ++count;
  return count;
}

bool isDesktopApp(const AppIdentity& app) {
  return !app.id.isEmpty() && !app.id.startsWith(u"process:") && !app.id.startsWith(u"simulator:") &&
         !app.isSimulatorGroup();
}

}  // namespace

ResponsibleProcessGuess::ResponsibleProcessGuess(const Readings& processes, ProcessSource& source) : source_(source) {
  // When two identities share a pid, the first in map order is kept. The map stores pointers into
  // the readings, not copies.
  for (const auto& [identity, reading] : processes) byPid_.try_emplace(identity.pid, &reading);
}

const AppIdentity* ResponsibleProcessGuess::appOf(std::int32_t pid) const {
  const auto found = byPid_.find(pid);
  if (found == byPid_.end() || !isDesktopApp(found->second->app)) return nullptr;
  return &found->second->app;
}

// Looks one step up only. A parent that is unknown, outside any app or in another app makes the
// process the top, so a shell between two processes of one app makes the lower one regular as
// well.
bool ResponsibleProcessGuess::isTopOfApp(std::int32_t pid, const AppIdentity& app) const {
  const std::optional<std::int32_t> parent = source_.parentPid(pid);
  const AppIdentity* parentApp = parent ? appOf(*parent) : nullptr;
  return !parentApp || parentApp->id != app.id;
}

std::optional<ResponsibleProcessGuess::RunningAppName> ResponsibleProcessGuess::runningAppName(std::int32_t pid) const {
  if (const AppIdentity* own = appOf(pid)) {
    // An app without a name ends the search: the process does not borrow the name of an ancestor.
    if (own->name.isEmpty()) return std::nullopt;
    return RunningAppName{own->name, isTopOfApp(pid, *own)};
  }
  std::optional<std::int32_t> ancestor = source_.parentPid(pid);
  for (int step = 0; ancestor && step < maxChain; ++step) {
    if (const AppIdentity* app = appOf(*ancestor)) {
      if (app->name.isEmpty()) return std::nullopt;
      return RunningAppName{app->name, false};
    }
    // The chain is followed through processes that have no reading too, since the parent comes
    // from the source and not from the index.
    ancestor = source_.parentPid(*ancestor);
  }
  return std::nullopt;
}

std::vector<ResponsibleProcessGuess::RunningApp> ResponsibleProcessGuess::runningApps() const {
  std::vector<RunningApp> apps;
  for (const auto& [pid, reading] : byPid_) {
    const AppIdentity* app = appOf(pid);
    if (app && !app->name.isEmpty()) apps.push_back(RunningApp{pid, app->name, isTopOfApp(pid, *app)});
  }
  return apps;
}

const std::map<QString, ResponsibleProcessGuess::Host>& ResponsibleProcessGuess::hostsByApp() {
  if (hosts_) return *hosts_;
  std::map<QString, Host> hosts;
  for (const RunningApp& running : runningApps()) {
    // runningApps lists only pids for which appOf found an app, so the pointer is not null here.
    const AppIdentity& app = *appOf(running.pid);
    auto [entry, inserted] = hosts.try_emplace(app.id);
    Host& host = entry->second;
    if (inserted && !app.name.isEmpty()) host.names.insert(app.name);
    host.names.insert(running.name);
    if (running.regular) host.regular.push_back(running.pid);
  }
  hosts_ = std::move(hosts);
  return *hosts_;
}

std::optional<std::int32_t> ResponsibleProcessGuess::guessResponsibleProcess(std::int32_t pid) {
  auto cached = names_.find(pid);
  // A failed lookup is stored as well, so the parent chain is walked once per pid.
  if (cached == names_.end()) cached = names_.emplace(pid, runningAppName(pid)).first;
  if (!cached->second) return std::nullopt;
  const QString& name = cached->second->name;

  qsizetype best = 0;
  std::vector<const Host*> candidates;
  for (const auto& [id, host] : hostsByApp()) {
    std::optional<qsizetype> score;
    for (const QString& hostName : host.names) {
      // The score is the length of the app's longest matching name in visible characters. For the
      // name "Alpha Beta", an app "Alpha" scores 5 and an app "Alpha Beta" scores 10, so the
      // second wins.
      if (containsWord(name, hostName)) score = std::max(score.value_or(0), characterCount(hostName));
    }
    if (!score) continue;
    if (*score > best) {
      best = *score;
      // A better score drops the earlier candidates; an equal one joins them, and the tie then
      // yields no guess.
      candidates = {&host};
    } else if (*score == best && best >= 1) {
      candidates.push_back(&host);
    }
  }
  if (candidates.size() != 1 || candidates.front()->regular.size() != 1) return std::nullopt;
  return candidates.front()->regular.front();
}

bool ResponsibleProcessGuess::containsWord(QStringView text, QStringView word) {
  if (text.isEmpty() || word.isEmpty()) return false;
  const bool startsWithWord = isWordCharacter(characterAfter(word, 0));
  const bool endsWithWord = isWordCharacter(characterBefore(word, word.size()));
  qsizetype from = 0;
  for (;;) {
    const qsizetype at = text.indexOf(word, from, Qt::CaseSensitive);
    if (at < 0) return false;
    const qsizetype end = at + word.size();
    const bool clearBefore = !startsWithWord || at == 0 || !isWordCharacter(characterBefore(text, at));
    const bool clearAfter = !endsWithWord || end == text.size() || !isWordCharacter(characterAfter(text, end));
    if (clearBefore && clearAfter) return true;
    // Moves on by one character, not by the whole match, so overlapping occurrences are tried, and
    // by at least one unit, so the loop ends. Looking for "Alpha" in "Alphabet Alpha", the match
    // at 0 runs on into "b"; the one at 9 ends with the text and counts.
    from = at + std::max<qsizetype>(characterAfter(text, at).size(), 1);
  }
}

}  // namespace tw
