#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QString>

#include "analysis/PressureTimeline.h"
#include "analysis/ReportShareContent.h"
#include "ui/advisor/ReportImageItems.h"

namespace tw {

// The report as a picture: one 720-point column on white, always in the light look, laid out from
// one content and the program icons gathered for it. Main thread only.
class ReportShareImage {
 public:
  static constexpr double pageWidth = 720;
  static constexpr double inset = 36;
  static constexpr double columnWidth = pageWidth - 2 * inset;
  static constexpr double rowSpacing = 18;

  // The pressure strip's cells for `count` days.
  struct StripCells {
    double spacing = 0;
    double width = 0;
    double radius = 0;
  };
  static StripCells stripCells(int count);
  // The fill of a day's state; transparent for a day not recorded.
  static QColor stateColor(PressureTimeline::State state);

  ReportShareImage(ReportShareContent content, QHash<QString, QImage> icons);

  const ReportShareContent& content() const { return content_; }
  const ReportImageLayout& layout() const { return layout_; }
  // The page drawn at `scale` pixels a point, opaque.
  QImage render(double scale) const;

 private:
  double addHeader(double y);
  double addAssessment(const ReportShareContent::Assessment& assessment, double y);
  double addFacts(const std::vector<MemoryVerdict::Fact>& facts, double y);
  double addStrip(double y);
  double addLegend(double y);

  ReportShareContent content_;
  QHash<QString, QImage> icons_;
  ReportImageLayout layout_;
};

}  // namespace tw
