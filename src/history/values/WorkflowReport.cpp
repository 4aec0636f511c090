#include "history/values/WorkflowReport.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "history/values/HistoryWindow.h"

namespace tw {

namespace {

// A minute's memory-pressure and swap figures; all zero when the minute has no recorded totals.
struct MinuteFigures {
  double known = 0;
  double elevated = 0;
  double critical = 0;
  std::uint64_t swapOut = 0;
};

MinuteFigures figuresOf(const UsageTotals* totals) {
  if (!totals) return {};
  const PressureDurations& pressure = totals->memory.pressure;
  return {pressure.known(), pressure.elevated(), pressure.critical, totals->swap.swappedOut};
}

// The local day start of a minute. Minutes arrive in order, so one day's bounds serve a whole run
// of them and the calendar is asked about once a day.
class DayOfMinute {
 public:
  explicit DayOfMinute(const QTimeZone& calendar) : calendar_(calendar) {}

  std::int64_t operator()(std::int64_t minute) {
    const Date start = Date::fromMinute(minute);
    if (!day_.contains(start)) {
      const HistoryWindow window(start, 1, calendar_);
      day_ = window.days.empty() ? DateInterval{window.start, window.start} : window.days.front();
    }
    return static_cast<std::int64_t>(std::floor(day_.start.secondsSince1970));
  }

 private:
  const QTimeZone& calendar_;
  DateInterval day_;
};

}  // namespace

QString WorkflowReport::Session::id() const {
  return rawValue(category) + QLatin1Char('-') +
         QString::number(static_cast<qint64>(std::floor(start.secondsSince1970)));
}

WorkflowReport::WorkflowReport(const std::vector<WorkflowMinute>& minutes,
                               const std::unordered_map<std::int64_t, UsageTotals>& totals,
                               const std::vector<WorkflowDayRow>& days, std::optional<Date> firstObserved,
                               const QTimeZone& calendar)
    : firstObserved(firstObserved) {
  std::map<WorkflowCategory, Workflow> open;
  // Keyed by category, then session number, so each category's sessions come out oldest first.
  std::map<std::pair<WorkflowCategory, std::int64_t>, Session> sessions;
  const auto workflowOf = [&open](WorkflowCategory category) -> Workflow& {
    Workflow& workflow = open[category];
    workflow.category = category;
    return workflow;
  };
  DayOfMinute dayOf(calendar);

  for (const WorkflowMinute& row : minutes) {
    ++observedMinutes;
    if (row.category == WorkflowCategory::none) continue;

    const auto found = totals.find(row.minute);
    const UsageTotals* recorded = found == totals.end() ? nullptr : &found->second;
    const MinuteFigures figures = figuresOf(recorded);

    Workflow& workflow = workflowOf(row.category);
    workflow.minutes += 1;
    workflow.known += figures.known;
    workflow.elevated += figures.elevated;
    workflow.critical += figures.critical;
    // A minute counts as 60 s; whatever of it has no known pressure state is unknown.
    workflow.unknown += std::max(0.0, 60.0 - figures.known);
    if (recorded) {
      workflow.swapOut += figures.swapOut;
      workflow.swapKnown += recorded->swap.counterSeconds;
      workflow.cpuHigh += recorded->cpu.highSeconds;
      workflow.cpu += recorded->cpu.seconds;
    }
    workflow.days.insert(dayOf(row.minute));

    if (row.session <= 0) continue;
    // Minutes of one session number belong together whatever lies between them.
    Session& session = sessions
                           .try_emplace({row.category, row.session},
                                        Session{.category = row.category, .start = Date::fromMinute(row.session)})
                           .first->second;
    session.minutes += 1;
    session.known += figures.known;
    session.elevated += figures.elevated;
    session.critical += figures.critical;
    session.swapOut += figures.swapOut;
  }

  for (const WorkflowDayRow& row : days) {
    observedMinutes += row.minutes;
    if (row.category == WorkflowCategory::none) continue;
    Workflow& workflow = workflowOf(row.category);
    workflow.minutes += row.minutes;
    workflow.summarizedDays += 1;
    workflow.known += row.known;
    workflow.elevated += row.elevated;
    workflow.critical += row.critical;
    workflow.unknown += row.unknown;
    workflow.swapOut += row.swapOut;
    workflow.swapKnown += row.swapKnown;
    workflow.cpuHigh += row.cpuHigh;
    workflow.cpu += row.cpu;
    workflow.days.insert(row.startMinute * 60);
  }

  for (auto& [key, session] : sessions) open.at(key.first).sessions.push_back(std::move(session));

  workflows.reserve(open.size());
  for (auto& entry : open) workflows.push_back(std::move(entry.second));
  std::sort(workflows.begin(), workflows.end(), [](const Workflow& a, const Workflow& b) {
    if (a.minutes != b.minutes) return a.minutes > b.minutes;
    return rawValue(a.category) < rawValue(b.category);
  });
}

}  // namespace tw
