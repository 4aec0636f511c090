#pragma once

#include <QPointF>
#include <vector>

#include "analysis/ReportShareContent.h"
#include "ui/advisor/ReportImageItems.h"

// The report image's apps part: one line when app names are left out, a note, or the ranked lists
// side by side with each program's icon, name and figures.
namespace tw::ReportShareApps {

inline constexpr double columnSpacing = 24;
inline constexpr double iconSize = 18;

// Appends the part's items with its top-left at `at`; answers its height.
double append(std::vector<ReportImageItem>& items, const ReportShareContent::Apps& apps, QPointF at, double width);

}  // namespace tw::ReportShareApps
