#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>
#include <vector>

#include "analysis/MemoryVerdict.h"
#include "analysis/PressureTimeline.h"
#include "analysis/ReportHardware.h"
#include "history/reading/HistoryReport.h"
#include "history/values/AppUsageReport.h"
#include "platform/Date.h"
#include "sampling/ReportDates.h"

namespace tw {

// Everything the report image says, decided in one value: the image lays these texts out and the
// share sheet renders them, and neither reads anything else of the report.
struct ReportShareContent {
  struct Assessment {
    MemoryVerdict::Tone tone = MemoryVerdict::Tone::neutral;
    QString headline;
    QString detail;
    QString nextAction;
    std::optional<QString> progress;  // only while there isn't enough history for a verdict
    std::vector<MemoryVerdict::Fact> facts;

    friend bool operator==(const Assessment&, const Assessment&) = default;
  };

  struct AppRow {
    QString id;  // to look up the program's icon
    QString name;
    QString amount;
    QString coverage;
    bool isAvailable = false;

    friend bool operator==(const AppRow&, const AppRow&) = default;
  };

  struct AppList {
    QString title;
    QString caption;
    std::vector<AppRow> rows;
    std::optional<QString> empty;  // shown instead of rows

    friend bool operator==(const AppList&, const AppList&) = default;
  };

  // The apps part of the image: the ranked lists, a scope without names, or why there are no lists.
  struct Lists {
    QString scope;
    QStringList notes;
    std::vector<AppList> lists;

    friend bool operator==(const Lists&, const Lists&) = default;
  };
  struct Excluded {
    QString scope;
    QStringList notes;

    friend bool operator==(const Excluded&, const Excluded&) = default;
  };
  struct Note {
    QString text;

    friend bool operator==(const Note&, const Note&) = default;
  };
  using Apps = std::variant<Lists, Excluded, Note>;

  std::optional<QString> hardware;
  std::optional<Assessment> assessment;  // present when the report has observed time
  std::vector<PressureTimeline::State> timeline;
  std::optional<QString> timelineSpan;
  std::optional<QString> period;
  std::optional<QString> recorded;
  std::optional<QString> systemScope;
  std::optional<QString> recordingNote;  // why nothing new is being recorded
  QStringList notes;
  Apps apps;
  QStringList guide;
  QString footer;
  bool includesAppNames = false;

  // `recording`: history recording is on; `appInterval`: the selected day when the app lists are
  // limited to it, named `appScope`; `includeAppNames`: the sheet's toggle; `appIncluded`: app
  // usage is recorded; `paused`: why recording is blocked, when it is.
  ReportShareContent(const HistoryReport& report, const std::optional<ReportHardware>& hardware, Date generatedAt,
                     const QLocale& locale, bool recording, std::optional<DateInterval> appInterval,
                     const QString& appScope, bool includeAppNames, bool appIncluded,
                     const std::optional<QString>& paused);

  static Apps appSection(const AppUsageReport& report, std::optional<DateInterval> interval, const QString& scope,
                         const Format::ReportDates& dates, bool includeAppNames, bool appIncluded, bool recording);
  // "Apps: whole period", or "Apps: Mar 3 (selected day)".
  static QString appScopeCaption(std::optional<DateInterval> interval, const QString& scope);

  // Every text of the image in drawing order.
  QStringList textLines() const;

  friend bool operator==(const ReportShareContent&, const ReportShareContent&) = default;
};

}  // namespace tw
