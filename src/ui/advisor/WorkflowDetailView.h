#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "history/values/WorkflowReport.h"
#include "sampling/ReportDates.h"

namespace tw {

class GlassControl;
class ViewContext;

// One workflow in full: the advice and its reasons, the pressure, swap and CPU seen during the work,
// the recent sessions and what the figures mean. Read-only; Done or Escape calls `onClose`.
class WorkflowDetailView final : public QWidget {
  Q_OBJECT

 public:
  // At the default font size; the sheet grows it with the desktop's.
  static constexpr int sheetWidth = 520;
  static constexpr std::size_t listedSessions = 8;

  struct Tile {
    QString title;
    QString value;
    QString detail;
  };
  // Pressure, swap and CPU.
  static std::vector<Tile> tiles(const WorkflowReport::Workflow& workflow, const QLocale& locale);
  // The session rows, newest first: "<day and time>", "<duration>", "<share> elevated".
  static std::vector<QStringList> sessionRows(const WorkflowReport::Workflow& workflow,
                                              const Format::ReportDates& dates);
  // The lines under the rows: earlier sessions, none in the period, older days.
  static QStringList listNotes(const WorkflowReport::Workflow& workflow);

  WorkflowDetailView(const WorkflowReport::Workflow& workflow, const Format::ReportDates& dates,
                     std::function<void()> onClose, const ViewContext* context, QWidget* parent = nullptr);

  GlassControl* doneButton() const { return done_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::function<void()> onClose_;
  GlassControl* done_ = nullptr;
};

}  // namespace tw
