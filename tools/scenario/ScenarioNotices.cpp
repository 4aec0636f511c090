/*
 * Compares each new list of attention notices with the one kept from the call before, and logs the
 * difference as "ended" and "appeared" lines.
 */
#include "ScenarioNotices.h"

#include <algorithm>

namespace tw::scenario {
namespace {

// The id alone decides, so a changed sentence makes no new notice.
bool holds(const std::vector<AttentionNotice>& notices, const AttentionNotice& notice) {
  return std::any_of(notices.begin(), notices.end(), [&](const AttentionNotice& each) { return each.id == notice.id; });
}

}  // namespace

void ScenarioNotices::update(const std::vector<AttentionNotice>& notices) {
  const auto write = [this](const AttentionNotice& notice, const char* event) {
    log_.write(QStringLiteral("notice"), {{QStringLiteral("event"), QLatin1StringView(event)},
                                          {QStringLiteral("notice"), rawValue(notice.kind)},
                                          {QStringLiteral("text"), notice.sentence()}});
  };
  for (const AttentionNotice& notice : shown_) {
    // The new list lacks this notice, so its text is the last one stored.
    if (!holds(notices, notice)) write(notice, "ended");
  }
  for (const AttentionNotice& notice : notices) {
    if (!holds(shown_, notice)) write(notice, "appeared");
  }
  shown_ = notices;
}

}  // namespace tw::scenario
