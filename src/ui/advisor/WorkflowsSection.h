#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "history/values/WorkflowReport.h"
#include "platform/Date.h"
#include "platform/PresenceSource.h"
#include "sampling/ReportDates.h"
#include "ui/advisor/ReportSection.h"
#include "ui/advisor/WorkflowDetailView.h"
#include "ui/kit/KeyedViews.h"

class QAbstractButton;

namespace tw {

class Popover;
class SymbolButton;
class TextView;
class WorkflowTimeBar;

// "Your Workflows": the kinds of work recognised in the apps used, the share of the observed time
// each took and whether the RAM kept up, or why there is nothing yet. A row asks for its workflow's
// details in a sheet.
class WorkflowsSection final : public SectionCard {
  Q_OBJECT

 public:
  struct Inputs {
    WorkflowReport report;
    DateInterval period;  // the report window's start to the report's through time
    Format::ReportDates dates;
    bool appUsageIncluded = false;
    FrontTelling desktopFront = FrontTelling::told;
    // The period's recorded time, which the page's header writes.
    std::optional<double> recordedSeconds = std::nullopt;
  };

  // The sentence shown where the desktop does not say which app is in front.
  static QString untoldFrontNote(FrontTelling telling);

  static const QStringList& helpParagraphs();
  // "2 h 15 min · 3 sessions · plus 2 older days"
  static QString sessionSummary(const WorkflowReport::Workflow& workflow);
  static QString periodNote(const Inputs& inputs);
  // The share bar's filled width of 140: at least 3 above 0, all of it beyond the observed time.
  static double shareBarWidth(int minutes, int observedMinutes);
  static QString rowLabel(const WorkflowReport::Workflow& workflow);

  static constexpr double shareBarLength = 140;

  WorkflowsSection(Inputs inputs, const ViewContext* context, QWidget* parent = nullptr);

  // A new report in place: the header, its help popover and the rows of the workflows that stay
  // keep their widgets; rows are kept by kind of work.
  void setInputs(const Inputs& inputs);

  // The detail sheet of one workflow; a row's click opens it.
  void openDetails(const WorkflowReport::Workflow& workflow);
  void closeDetails();
  const std::optional<WorkflowReport::Workflow>& selected() const { return selected_; }
  QDialog* detailSheet() const { return sheet_; }
  WorkflowDetailView* detailView() const { return detailView_; }

  enum class State { off, learning, workflows };
  State state() const { return state_; }
  std::vector<QAbstractButton*> rows() const { return rows_.views(); }
  SymbolButton* helpButton() const { return helpButton_; }
  Popover* helpPopover() const { return helpPopover_; }
  bool showsHelp() const { return showsHelp_; }
  void setShowsHelp(bool shows);

 private:
  QWidget* helpContent();

  State state_ = State::off;
  QWidget* list_;
  WorkflowTimeBar* timeBar_ = nullptr;
  TextView* message_ = nullptr;
  TextView* frontNote_ = nullptr;
  TextView* periodNote_ = nullptr;
  KeyedViews<WorkflowCategory, QAbstractButton*> rows_;
  SymbolButton* helpButton_ = nullptr;
  Popover* helpPopover_ = nullptr;
  bool showsHelp_ = false;
  Format::ReportDates dates_;
  const ViewContext* context_;
  std::optional<WorkflowReport::Workflow> selected_;
  QPointer<QDialog> sheet_;
  QPointer<WorkflowDetailView> detailView_;
};

}  // namespace tw
