/*
 * Turns report content into a page of positioned items and, on request, into a picture. The
 * constructor does the whole layout, moving a y cursor down the page; the helpers append to the
 * shared item list and return the height they used. List order is paint order, so backgrounds go
 * in before what lies on them, even when their size is known only afterwards. Rendering reads the
 * finished layout and changes nothing, so it can be repeated at different scales.
 */
#include "ui/advisor/ReportShareImage.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ui/advisor/ReportShareApps.h"

namespace tw {
namespace {

namespace P = ReportImagePalette;

constexpr double wordmarkHeight = 22;
constexpr double wordmarkRatio = 300.0 / 64.0;  // the artwork's own proportions
constexpr double cellHeight = 22;
constexpr double stripInset = 6;

ReportImageItem shape(const QRectF& frame, double radius, const QColor& fill, const QColor& stroke = {},
                      double strokeWidth = 0) {
  ReportImageItem item;
  item.kind = ReportImageItem::Kind::shape;
  item.frame = frame;
  item.radius = radius;
  item.color = fill;
  item.stroke = stroke;
  item.strokeWidth = strokeWidth;
  return item;
}

ReportImageItem symbol(const QString& name, const QRectF& frame, const QColor& color) {
  ReportImageItem item;
  item.kind = ReportImageItem::Kind::symbol;
  item.frame = frame;
  item.text = name;
  item.color = color;
  return item;
}

// The look of a verdict: the symbol's name, its colour, and the outline of the card around it.
struct Tone {
  QString symbol;
  QColor color;
  QColor border;
};

Tone tone(MemoryVerdict::Tone value) {
  // Derives the outline from the tone's own colour at 45% opacity. The symbol stays empty here, so
  // the coloured cases below fill it in.
  const auto withBorder = [](QColor color) {
    QColor border = color;
    border.setAlphaF(0.45f);
    return Tone{{}, color, border};
  };
  Tone result;
  switch (value) {
    case MemoryVerdict::Tone::neutral: return {QStringLiteral("hourglass"), P::muted(), P::surfaceBorder()};
    case MemoryVerdict::Tone::good:
      result = withBorder(QColor::fromRgbF(0.16f, 0.6f, 0.3f));
      result.symbol = QStringLiteral("checkmark.circle.fill");
      return result;
    case MemoryVerdict::Tone::caution:
      result = withBorder(QColor::fromRgbF(0.9f, 0.5f, 0.05f));
      result.symbol = QStringLiteral("exclamationmark.circle.fill");
      return result;
    // Leaves the switch for the code below it, so the function returns a look on every path,
    // including a value outside the enumerators.
    case MemoryVerdict::Tone::serious: break;
  }
  result = withBorder(QColor::fromRgbF(0.82f, 0.2f, 0.18f));
  result.symbol = QStringLiteral("exclamationmark.triangle.fill");
  return result;
}

// Matches the exact English titles, so a fact whose title is reworded elsewhere falls back to the
// bar chart until it is changed here too.
QString factSymbol(const QString& title) {
  if (title == QLatin1String("Elevated pressure")) return QStringLiteral("memorychip");
  if (title == QLatin1String("Days with pressure")) return QStringLiteral("calendar");
  if (title == QLatin1String("Busy CPU time")) return QStringLiteral("cpu");
  return QStringLiteral("chart.bar");
}

QString legendLabel(PressureTimeline::State state) {
  switch (state) {
    case PressureTimeline::State::missing: return QStringLiteral("Not recorded");
    case PressureTimeline::State::unknown: return QStringLiteral("Too little data");
    case PressureTimeline::State::normal: return QStringLiteral("Normal");
    case PressureTimeline::State::tight: return QStringLiteral("Some pressure");
    case PressureTimeline::State::frequent: break;
  }
  return QStringLiteral("Frequent pressure");
}

}  // namespace

ReportShareImage::StripCells ReportShareImage::stripCells(int count) {
  // A count of zero or less is laid out as one cell, which keeps the division below valid.
  const int n = std::max(count, 1);
  // Gaps narrow as days are added, so that the cells keep most of the strip. With 648 - 12 = 636
  // points to fill, 7 days get gaps of 4 and cells of (636 - 24) / 7, about 87.4; 30 days get 2
  // and about 19.3; 90 days get 0.5 and about 6.6.
  const double spacing = n <= 14 ? 4 : n <= 60 ? 2 : 0.5;
  const double width = std::max((columnWidth - 2 * stripInset - (n - 1) * spacing) / n, 0.8);
  // The radius is a third of the width up to 3 points: a 6.6-point cell gets 2.2, and cells of 9
  // points or wider get the full 3.
  return {spacing, width, std::min(width / 3, 3.0)};
}

// Shared by the strip and its legend, so a day and its explanation have the same fill. The missing
// state is told apart by an outline, which both callers draw themselves.
QColor ReportShareImage::stateColor(PressureTimeline::State state) {
  switch (state) {
    case PressureTimeline::State::missing: return Qt::transparent;
    case PressureTimeline::State::unknown: return QColor::fromRgbF(0.8f, 0.8f, 0.8f);
    case PressureTimeline::State::normal: return QColor::fromRgbF(0.55f, 0.8f, 0.6f);
    case PressureTimeline::State::tight: return QColor::fromRgbF(0.95f, 0.65f, 0.25f);
    case PressureTimeline::State::frequent: break;
  }
  return QColor::fromRgbF(0.86f, 0.3f, 0.27f);
}

// Lays out the page from top to bottom. Rows for absent content are skipped together with their
// gap, so the order of the calls here is the order on the page.
ReportShareImage::ReportShareImage(ReportShareContent content, QHash<QString, QImage> icons)
    : content_(std::move(content)), icons_(std::move(icons)) {
  layout_.width = pageWidth;
  double y = inset;
  // Each present row: 18 points below the one before.
  const auto next = [&y](double height) { y += height + rowSpacing; };
  next(addHeader(y));
  if (content_.assessment) next(addAssessment(*content_.assessment, y));
  if (!content_.timeline.empty()) next(addStrip(y));
  auto& items = layout_.items;
  for (const QString& note : content_.notes) {
    next(appendText(items, note, {inset, y}, columnWidth, 12, QFont::Normal, P::muted()));
  }
  next(ReportShareApps::append(items, content_.apps, {inset, y}, columnWidth));
  for (const QString& line : content_.guide) {
    next(appendText(items, line, {inset, y}, columnWidth, 11, QFont::Normal, P::muted()));
  }
  // The explanation belongs to the verdict, so it appears only when the assessment card does.
  if (content_.assessment) {
    next(appendText(
        items, QStringLiteral("Based on the system's memory pressure, not RAM used. Describes the recorded use only."),
        {inset, y}, columnWidth, 11, QFont::Normal, P::muted()));
  }
  // The last row adds its height without the row gap, so the page ends exactly one `inset` below
  // the footer.
  y += appendText(items, content_.footer, {inset, y}, columnWidth, 11, QFont::Normal, P::muted());
  layout_.height = y + inset;
}

double ReportShareImage::addHeader(double top) {
  auto& items = layout_.items;
  ReportImageItem mark;
  mark.kind = ReportImageItem::Kind::wordmark;
  mark.frame = QRectF(inset, top, wordmarkHeight * wordmarkRatio, wordmarkHeight);
  items.push_back(mark);
  double y = top + wordmarkHeight + 2 + 4;
  y += appendText(items, QStringLiteral("Usage Advisor"), {inset, y}, columnWidth, 26, QFont::Bold, P::ink());
  // Appends an optional line under the previous one. An absent text adds neither item nor gap, so
  // the lines after it close up.
  const auto line = [&](const std::optional<QString>& text, double size, QFont::Weight weight, const QColor& color,
                        double extra = 0) {
    if (!text) return;
    y += 4 + extra;
    y += appendText(items, *text, {inset, y}, columnWidth, size, weight, color);
  };
  line(content_.hardware, 13, QFont::Normal, P::muted());
  // The extra 6 points make a gap of 10 instead of 4, which sets the period apart from the title
  // and hardware above it.
  line(content_.period, 14, QFont::DemiBold, P::ink(), 6);
  line(content_.recorded, 13, QFont::Normal, P::ink());
  line(content_.systemScope, 12, QFont::Normal, P::muted());
  line(content_.recordingNote, 12, QFont::Normal, P::muted());
  return y - top;
}

// Places the verdict card and, below it, the tiles with its facts; the returned height covers
// both. The symbol has its own column at the left, and the texts stack to the right of it.
double ReportShareImage::addAssessment(const ReportShareContent::Assessment& assessment, double top) {
  auto& items = layout_.items;
  const Tone look = tone(assessment.tone);
  constexpr double padding = 16;
  constexpr double symbolColumn = 30;
  constexpr double symbolSize = 26;
  // The card must be painted under its contents, but its height is known only once the texts are
  // measured. An empty frame is therefore added first and filled in later, found by index because
  // appending may move the vector's storage.
  const std::size_t cardIndex = items.size();
  items.push_back(shape({}, 12, P::surface(), look.border, 1));
  items.push_back(symbol(
      look.symbol, QRectF(inset + padding + (symbolColumn - symbolSize) / 2, top + padding, symbolSize, symbolSize),
      look.color));

  // The text starts at 36 + 16 + 30 + 12 = 94 and is 648 - 32 - 30 - 12 = 574 wide, so it ends at
  // 668, one padding inside the card's right edge at 684.
  const double x = inset + padding + symbolColumn + 12;
  const double width = columnWidth - 2 * padding - symbolColumn - 12;
  double y = top + padding;
  y += appendText(items, QStringLiteral("Does the RAM fit?"), {x, y}, width, 11, QFont::Medium, P::muted());
  y += 4;
  y += appendText(items, assessment.headline, {x, y}, width, 20, QFont::Bold, P::ink());
  y += 4;
  y += appendText(items, assessment.detail, {x, y}, width, 13, QFont::Normal, P::ink());
  if (assessment.progress) {
    y += 4;
    y += appendText(items, *assessment.progress, {x, y}, width, 12, QFont::Normal, P::muted());
  }
  y += 4 + 4;
  // The arrow sits on the first line of the action, as tall as its capitals.
  const double lineHeight = ReportImageText::height(QStringLiteral("X"), 13, QFont::Medium, 0);
  items.push_back(
      symbol(QStringLiteral("arrow.forward.circle"), QRectF(x, y + (lineHeight - 13) / 2, 13, 13), P::muted()));
  y += appendText(items, assessment.nextAction, {x + 13 + 6, y}, width - 13 - 6, 13, QFont::Medium, P::ink());
  // With very short texts the symbol may reach lower than the last line, so the card encloses
  // whichever ends further down.
  const double cardHeight = std::max(y, top + padding + symbolSize) + padding - top;
  items[cardIndex].frame = QRectF(inset, top, columnWidth, cardHeight);
  if (assessment.facts.empty()) return cardHeight;
  return cardHeight + 10 + addFacts(assessment.facts, top + cardHeight + 10);
}

// Sets the facts side by side in tiles of equal width and height. `facts` must not be empty,
// because the tile width divides by their number; the caller returns early in that case. Three
// facts give tiles of (648 - 20) / 3, about 209.3 points.
double ReportShareImage::addFacts(const std::vector<MemoryVerdict::Fact>& facts, double top) {
  auto& items = layout_.items;
  constexpr double spacing = 10;
  constexpr double symbolSize = 11.5;
  const auto count = static_cast<double>(facts.size());
  const double tileWidth = (columnWidth - (count - 1) * spacing) / count;
  // Takes off 12 points of padding on both sides.
  const double contentWidth = tileWidth - 24;
  std::vector<std::size_t> tiles;
  double tallest = 0;
  for (std::size_t index = 0; index < facts.size(); ++index) {
    const MemoryVerdict::Fact& fact = facts[index];
    const double x = inset + static_cast<double>(index) * (tileWidth + spacing);
    tiles.push_back(items.size());
    // Added with an empty frame so that it lies under the tile's texts; the loop at the end sets
    // the frame.
    items.push_back(shape({}, 10, P::cell(), P::surfaceBorder(), 1));
    double y = top + 10;
    const double titleX = x + 12 + symbolSize + 5;
    const double titleHeight =
        appendText(items, fact.title, {titleX, y}, contentWidth - symbolSize - 5, 11.5, QFont::DemiBold, P::muted());
    // The smaller of title height and line height is used below, so the symbol stays beside the
    // first line when the title wraps.
    const double lineHeight = ReportImageText::height(QStringLiteral("X"), 11.5, QFont::DemiBold, 0);
    items.push_back(symbol(
        factSymbol(fact.title),
        QRectF(x + 12, y + (std::min(titleHeight, lineHeight) - symbolSize) / 2, symbolSize, symbolSize), P::accent()));
    y += titleHeight + 4;
    y += appendText(items, fact.figure, {x + 12, y}, contentWidth, 19, QFont::Bold, P::ink());
    y += 4;
    y += appendText(items, fact.caption, {x + 12, y}, contentWidth, 11, QFont::Normal, P::muted());
    tallest = std::max(tallest, y + 10 - top);
  }
  // A second pass, because the common height is known only after the last tile has been measured;
  // a tile with less text is stretched to match.
  for (std::size_t index = 0; index < tiles.size(); ++index) {
    const double x = inset + static_cast<double>(index) * (tileWidth + spacing);
    items[tiles[index]].frame = QRectF(x, top, tileWidth, tallest);
  }
  return tallest;
}

// Draws the heading, the track with one cell a day, and the legend. The caller skips it for an
// empty timeline.
double ReportShareImage::addStrip(double top) {
  auto& items = layout_.items;
  double headingHeight = appendText(items, QStringLiteral("Memory pressure by day"), {inset, top}, columnWidth, 13,
                                    QFont::DemiBold, P::ink());
  if (content_.timelineSpan) {
    // The span shares the heading's line: both frames start at `top` and cover the full column,
    // one text aligned left and the other right. The taller of the two decides where the strip
    // begins.
    headingHeight = std::max(headingHeight, appendText(items, *content_.timelineSpan, {inset, top}, columnWidth, 11,
                                                       QFont::Normal, P::muted()));
    items.back().trailing = true;
  }
  const double stripTop = top + headingHeight + 5;
  items.push_back(shape(QRectF(inset, stripTop, columnWidth, cellHeight + 2 * stripInset), 8, P::track()));
  const int count = static_cast<int>(content_.timeline.size());
  const StripCells cells = stripCells(count);
  for (int index = 0; index < count; ++index) {
    const PressureTimeline::State state = content_.timeline[static_cast<std::size_t>(index)];
    const QRectF frame(inset + stripInset + index * (cells.width + cells.spacing), stripTop + stripInset, cells.width,
                       cellHeight);
    // A day without a record has no fill, so a thin dashed outline keeps its place visible on the
    // track.
    if (state == PressureTimeline::State::missing) {
      ReportImageItem outline = shape(frame, cells.radius, Qt::transparent, P::missingOutline(), 0.6);
      outline.dashed = true;
      items.push_back(outline);
    } else {
      items.push_back(shape(frame, cells.radius, stateColor(state)));
    }
  }
  const double legendTop = stripTop + cellHeight + 2 * stripInset + 5;
  return legendTop + addLegend(legendTop) - top;
}

// Sets the five states in one row, whether or not the timeline contains them. Swatches and labels
// are centred on the taller of the two, and that height is returned.
double ReportShareImage::addLegend(double top) {
  auto& items = layout_.items;
  constexpr double swatch = 9;
  const double textHeight = ReportImageText::height(QStringLiteral("X"), 10.5, QFont::Normal, 0);
  const double height = std::max(swatch, textHeight);
  double x = inset;
  using State = PressureTimeline::State;
  for (const State state : {State::normal, State::tight, State::frequent, State::unknown, State::missing}) {
    const QRectF frame(x, top + (height - swatch) / 2, swatch, swatch);
    items.push_back(state == State::missing ? shape(frame, 2, Qt::transparent, P::missingOutline(), 0.6)
                                            : shape(frame, 2, stateColor(state)));
    const QString label = legendLabel(state);
    const double labelWidth = ReportImageText::width(label, 10.5, QFont::Normal);
    // Elided text is cut when it exceeds its frame, so the label gets one point more than measured
    // as slack for rounding. The advance of x below counts that point as well.
    appendText(items, label, {x + swatch + 4, top + (height - textHeight) / 2}, labelWidth + 1, 10.5, QFont::Normal,
               P::muted(), true);
    x += swatch + 4 + labelWidth + 1 + 12;
  }
  return height;
}

QImage ReportShareImage::render(double scale) const {
  // Rounds up so that a fractional last pixel row is kept: a height of 900.3 points at scale 2
  // gives 1801 rows, and the 720-point width gives 1440 columns.
  QImage image(static_cast<int>(std::ceil(layout_.width * scale)), static_cast<int>(std::ceil(layout_.height * scale)),
               QImage::Format_ARGB32_Premultiplied);
  // Set before the painter is opened, so that the painter works in points and the layout's
  // coordinates need no scaling.
  image.setDevicePixelRatio(scale);
  image.fill(Qt::white);
  QPainter painter(&image);
  paintReportImageItems(painter, layout_.items, icons_);
  return image;
}

}  // namespace tw
