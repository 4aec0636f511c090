#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "history/values/WorkflowDayRow.h"
#include "history/values/WorkflowMinute.h"
#include "platform/Date.h"

namespace tw {

class SQLiteDatabase;

// The workflow tables of the history file (workflow_minutes, workflow_days, meta keys 4 and 5).
// Every operation runs inside a transaction its caller opened and throws SQLiteError on the first
// failing call.
namespace WorkflowHistoryTables {

// The columns and key of the workflow_minutes and workflow_days tables, shared by the tables of rows
// kept aside.
const char* workflowMinutesTableBody();
const char* workflowDaysTableBody();
void createWorkflowTables(SQLiteDatabase& database);

// The workflow side of the retention pass's year: minutes before `from` go, and day rows are kept
// one day further back than minutes.
void trimWorkflows(SQLiteDatabase& database, std::int64_t from);
// Adds the workflow minutes of [from, to), joined with the system minutes of the same numbers, into
// the day rows starting at `start`, one per kind of work.
void foldWorkflowDay(SQLiteDatabase& database, std::int64_t start, std::int64_t from, std::int64_t to);

// Stores the minutes; a minute already stored keeps its first value. Both first-workflow keys are
// lowered to the earliest of them.
void writeWorkflowMinutes(SQLiteDatabase& database, const std::map<std::int64_t, WorkflowMinute>& minutes);
// Lowers both first-workflow keys to `minute`: a workflow minute was written there.
void lowerFirstWorkflow(SQLiteDatabase& database, std::int64_t minute);

// Workflow minutes of [from, to), ascending; a row of an unknown kind of work is skipped.
std::vector<WorkflowMinute> workflowMinutes(SQLiteDatabase& database, std::int64_t from, std::int64_t to);
// Day rows whose start lies in [from, to), ascending; a row of an unknown kind of work is skipped.
std::vector<WorkflowDayRow> workflowDays(SQLiteDatabase& database, std::int64_t from, std::int64_t to);
// When workflow recording first had a minute (meta key 5).
std::optional<Date> firstWorkflow(SQLiteDatabase& database);

}  // namespace WorkflowHistoryTables

}  // namespace tw
