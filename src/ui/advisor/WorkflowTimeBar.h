#pragma once

#include <QString>
#include <QWidget>
#include <vector>

#include "history/values/WorkflowReport.h"
#include "ui/kit/KeyedViews.h"
#include "ui/kit/Style.h"

namespace tw {

class FlowLayout;

// How the period's observed time divides between the recognised workflows and everything else: one
// capsule of stretches in proportion, a gray one for the rest, and a legend with each part's
// duration and share. Read by accessibility as one sentence.
class WorkflowTimeBar final : public QWidget {
  Q_OBJECT

 public:
  struct Part {
    QString title;
    int minutes = 0;
    Style::NamedColor color = Style::NamedColor::gray;
    double opacity = 1;

    friend bool operator==(const Part&, const Part&) = default;
  };

  static constexpr int barHeight = 18;
  static constexpr int markHeight = 16;

  // The workflows with minutes, in report order, then the rest of the observed time when some is left.
  static std::vector<Part> parts(const WorkflowReport& report);
  // The scale of the bar and of the shares: the observed minutes, at least 1.
  static int total(const WorkflowReport& report);
  static QString shareText(const Part& part, int total);
  static QString durationText(const Part& part);
  // "Observed time: Development 1 h 30 min, 75%; Idle, away or other apps 30 min, 25%"
  static QString accessibleLabel(const WorkflowReport& report);

  explicit WorkflowTimeBar(const WorkflowReport& report, QWidget* parent = nullptr);

  // A new report redraws the bar and changes the legend in place, kept by part.
  void setReport(const WorkflowReport& report);

 private:
  class LegendItem;

  QWidget* bar_;
  QWidget* legend_;
  FlowLayout* flow_;
  KeyedViews<QString, LegendItem*> items_;
};

}  // namespace tw
