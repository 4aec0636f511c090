/*
 * Lays out the apps part of the report image by appending drawable items to the caller's list.
 * Heights flow upwards: rows report theirs to a list, lists to the group, and the group to the
 * entry point, so whatever follows can be placed below. Positions are absolute page points, and
 * nothing is painted here. Text is measured before it is placed wherever a row has to be centred
 * or its figures aligned right.
 */
#include "ui/advisor/ReportShareApps.h"

#include <algorithm>
#include <cmath>

namespace tw::ReportShareApps {
namespace {

constexpr double stackSpacing = 8;
constexpr double listSpacing = 6;
constexpr double rowSpacing = 8;

// One program: icon, name cut to the room the figures leave, figures at their natural size.
double appendRow(std::vector<ReportImageItem>& items, const ReportShareContent::AppRow& row, QPointF at, double width) {
  const double amountHeight = ReportImageText::height(row.amount, 13, QFont::Normal, 0);
  const double coverageHeight = ReportImageText::height(row.coverage, 10, QFont::Normal, 0);
  const double figuresWidth = std::max(ReportImageText::width(row.amount, 13, QFont::Normal),
                                       ReportImageText::width(row.coverage, 10, QFont::Normal));
  const double nameHeight = ReportImageText::height(row.name, 13, QFont::Normal, 0);
  // The tallest of icon, stacked figures and name sets the row's height; the three are then
  // centred on `middle`, so none of them reaches outside the row.
  const double height = std::max({iconSize, amountHeight + coverageHeight, nameHeight});
  const double middle = at.y() + height / 2;

  ReportImageItem icon;
  icon.kind = ReportImageItem::Kind::icon;
  // On whole pixels at scale 2, so the icon is drawn sharp.
  icon.frame = QRectF(at.x(), std::round((middle - iconSize / 2) * 2) / 2, iconSize, iconSize);
  icon.text = row.id;
  items.push_back(icon);

  const double nameX = at.x() + iconSize + rowSpacing;
  // Two gaps are taken off, one after the icon and one before the figures. In a 312-point row with
  // 60-point figures the name gets 312 - 18 - 16 - 60 = 218. The clamp keeps the width from going
  // negative when the figures are wider than the room.
  const double nameWidth = std::max(width - iconSize - 2 * rowSpacing - figuresWidth, 0.0);
  appendText(items, row.name, {nameX, middle - nameHeight / 2}, nameWidth, 13, QFont::Normal, ReportImagePalette::ink(),
             true);

  const double figuresX = at.x() + width - figuresWidth;
  const double figuresTop = middle - (amountHeight + coverageHeight) / 2;
  appendText(items, row.amount, {figuresX, figuresTop}, figuresWidth, 13, QFont::Normal,
             row.isAvailable ? ReportImagePalette::ink() : ReportImagePalette::muted(), true);
  // Refers to the item just appended, so it has to stay directly after its `appendText`. Both
  // figures share the wider one's frame and align right, which lines up their right edges.
  items.back().trailing = true;
  appendText(items, row.coverage, {figuresX, figuresTop + amountHeight}, figuresWidth, 10, QFont::Normal,
             ReportImagePalette::muted(), true);
  items.back().trailing = true;
  return height;
}

// Stacks title, caption, the optional empty message and the rows. The gap is added before an
// entry, not after it, so the returned height ends at the last entry with no trailing space.
double appendList(std::vector<ReportImageItem>& items, const ReportShareContent::AppList& list, QPointF at,
                  double width) {
  double y = at.y();
  y += appendText(items, list.title, {at.x(), y}, width, 13, QFont::DemiBold, ReportImagePalette::ink());
  y += 1;
  y += appendText(items, list.caption, {at.x(), y}, width, 11, QFont::Normal, ReportImagePalette::muted());
  if (list.empty) {
    y += listSpacing;
    y += appendText(items, *list.empty, {at.x(), y}, width, 12, QFont::Normal, ReportImagePalette::muted());
  }
  for (const ReportShareContent::AppRow& row : list.rows) {
    y += listSpacing;
    y += appendRow(items, row, {at.x(), y}, width);
  }
  return y - at.y();
}

double appendLists(std::vector<ReportImageItem>& items, const ReportShareContent::Lists& lists, QPointF at,
                   double width) {
  double y = at.y();
  y += appendText(items, lists.scope, {at.x(), y}, width, 12, QFont::Normal, ReportImagePalette::muted());
  for (const QString& note : lists.notes) {
    y += stackSpacing;
    y += appendText(items, note, {at.x(), y}, width, 12, QFont::Normal, ReportImagePalette::muted());
  }
  // Leaves before the column width is worked out, since that divides by the number of lists.
  if (lists.lists.empty()) return y - at.y();
  y += stackSpacing + 4;
  const auto count = static_cast<double>(lists.lists.size());
  // The gaps come off first and the rest is shared equally: two lists in 648 points get (648 - 24)
  // / 2 = 312 each, three get 200.
  const double listWidth = (width - (count - 1) * columnSpacing) / count;
  double tallest = 0;
  for (std::size_t index = 0; index < lists.lists.size(); ++index) {
    const double x = at.x() + static_cast<double>(index) * (listWidth + columnSpacing);
    // The lists start at the same y, so the group is as tall as its tallest list, not as their
    // sum.
    tallest = std::max(tallest, appendList(items, lists.lists[index], {x, y}, listWidth));
  }
  return y + tallest - at.y();
}

}  // namespace

// Chooses by the variant's alternative. The excluded case returns a single muted line without the
// heading; a note and the lists both go under it. The final `std::get` throws for an alternative
// other than these three.
double append(std::vector<ReportImageItem>& items, const ReportShareContent::Apps& apps, QPointF at, double width) {
  if (std::holds_alternative<ReportShareContent::Excluded>(apps)) {
    return appendText(items, QStringLiteral("App names and icons aren't included in this image."), at, width, 12,
                      QFont::Normal, ReportImagePalette::muted());
  }
  double y = at.y();
  y += appendText(items, QStringLiteral("Apps using resources"), at, width, 15, QFont::Bold, ReportImagePalette::ink());
  y += stackSpacing;
  if (const auto* note = std::get_if<ReportShareContent::Note>(&apps)) {
    y += appendText(items, note->text, {at.x(), y}, width, 13, QFont::Normal, ReportImagePalette::ink());
  } else {
    y += appendLists(items, std::get<ReportShareContent::Lists>(apps), {at.x(), y}, width);
  }
  return y - at.y();
}

}  // namespace tw::ReportShareApps
