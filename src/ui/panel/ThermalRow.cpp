/*
 * Draws the panel's thermal line and opens its help. Each reading enters through
 * ThermalRow::setValues(), which hands it to a painted state group and a painted fan group, then
 * calls place() to fit them to the width. Both groups keep only values: they build a Run of pieces
 * afresh whenever they are measured or painted, so size and picture come from the same list. When
 * room runs short the "Thermal" label goes first, then fans from the end of the list. The help
 * popover is built at its first opening and afterwards follows the readings.
 */
#include "ui/panel/ThermalRow.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>
#include <QVBoxLayout>
#include <cmath>

#include "sampling/Format.h"
#include "ui/kit/Glyphs.h"
#include "ui/kit/Popover.h"
#include "ui/kit/Style.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/TextView.h"
#include "ui/kit/WidthReservingText.h"

namespace tw {
namespace {

// Sizes at the default font size. The dot's side and the help's width go through Style::scaled()
// where they are used; the row's spacings and the help's padding are used as they stand.
constexpr double rowPixels = 11;
constexpr double temperaturePixels = 12;
constexpr double rowSpacing = 5;
constexpr double spacerMinimum = 2;
constexpr double dotSide = 7;
constexpr QSize helpFrame(14, 14);
constexpr double helpGlyph = 10.5;
constexpr int helpWidth = 300;
constexpr int helpPadding = 12;

const QString missing = QStringLiteral("\u2013");

// One thing drawn in a row of glyphs and texts, all centred on the row's middle.
struct Piece {
  enum class Kind { glyph, dot, text };

  Kind kind = Kind::text;
  QString content;  // the symbol's name or the text
  double gapBefore = 0;
  double width = 0;  // the frame a glyph sits in, the dot's side, or the room a text keeps
  QSizeF glyph;
  QFont font;
  QColor color;
  double textOffset = 0;  // where the text starts in its room
};

// A row laid out from left to right. width() and paint() must advance by the same gaps and widths,
// or the groups' size hints would no longer match what they draw.
struct Run {
  std::vector<Piece> pieces;

  double width() const {
    double total = 0;
    for (const Piece& piece : pieces) total += piece.gapBefore + piece.width;
    return total;
  }

  // A glyph counts by its own height, since its piece's width is only the frame it is centred in;
  // a text counts by its font's full height, whatever its letters.
  double height() const {
    double tallest = 0;
    for (const Piece& piece : pieces) {
      const double h = piece.kind == Piece::Kind::text  ? QFontMetricsF(piece.font).height()
                       : piece.kind == Piece::Kind::dot ? piece.width
                                                        : piece.glyph.height();
      tallest = std::max(tallest, h);
    }
    return tallest;
  }

  void paint(QPainter& painter, double middle) const {
    double x = 0;
    for (const Piece& piece : pieces) {
      x += piece.gapBefore;
      switch (piece.kind) {
        case Piece::Kind::glyph: {
          // The glyph is centred in its frame: one 7.2 wide in a frame of 10 leaves 1.4 on either
          // side.
          const QRectF frame(x + (piece.width - piece.glyph.width()) / 2, middle - piece.glyph.height() / 2,
                             piece.glyph.width(), piece.glyph.height());
          Symbols::paint(painter, piece.content, frame, piece.color);
          break;
        }
        case Piece::Kind::dot:
          painter.setPen(Qt::NoPen);
          painter.setBrush(piece.color);
          painter.drawEllipse(QRectF(x, middle - piece.width / 2, piece.width, piece.width));
          break;
        case Piece::Kind::text: {
          const QFontMetricsF metrics(piece.font);
          painter.setFont(piece.font);
          painter.setPen(piece.color);
          // drawText() takes the baseline, so this centres the font's ascent and descent on the
          // middle. With ascent 10, descent 3 and middle 8 the baseline is 11.5, and the text
          // spans 1.5 to 14.5.
          painter.drawText(QPointF(x + piece.textOffset, middle + (metrics.ascent() - metrics.descent()) / 2),
                           piece.content);
          break;
        }
      }
      x += piece.width;
    }
  }
};

QFont rowFont(const QWidget& widget, QFont::Weight weight = QFont::Normal) {
  return Style::systemFont(rowPixels, weight, widget);
}

// The frame and the glyph at the default font size: they grow with the texts beside them.
Piece glyph(const QString& symbol, double frame, QSizeF size, QColor color, double gapBefore) {
  Piece piece;
  piece.kind = Piece::Kind::glyph;
  piece.content = symbol;
  piece.gapBefore = gapBefore;
  piece.width = Style::scaled(frame);
  piece.glyph = Style::scaled(size);
  piece.color = color;
  return piece;
}

// The piece's width comes from `room` and not from the content alone, so a changing figure need
// not shift what follows it; the offset then aligns the content within that width.
Piece text(const QString& content, const QFont& font, QColor color, double gapBefore,
           const WidthReservingText& room = {}) {
  const QFontMetricsF metrics(font);
  Piece piece;
  piece.content = content;
  piece.font = font;
  piece.color = color;
  piece.gapBefore = gapBefore;
  piece.width = room.width(metrics, content);
  piece.textOffset = room.offset(metrics, content);
  return piece;
}

QColor accent(const QWidget& widget) {
  return Style::color(Style::PaletteColor::accent).resolve(Style::isDarkAppearance(widget.palette()));
}

// Only the thermometer is certain to be there: the label needs `wide`, the dot and word need a
// state, and the figure needs showsTemperature.
Run stateRun(const QWidget& widget, const ThermalRowValues& values, bool wide) {
  Run run;
  // The thermometer in a frame 10 wide, as tall as the row's capitals and a little more.
  run.pieces.push_back(glyph(QStringLiteral("thermometer.medium"), 10, {7.2, 12}, accent(widget), 0));
  if (wide)
    run.pieces.push_back(
        text(QStringLiteral("Thermal"), rowFont(widget, QFont::DemiBold), Style::primaryText(widget.palette()), 4));
  // An absent state leaves out dot and word, while ThermalState::unknown is a value like the
  // others and draws both, in the secondary colour.
  if (values.state) {
    const QColor stateColor = ThermalRow::stateTone(*values.state).resolve(widget.palette());
    Piece dot;
    dot.kind = Piece::Kind::dot;
    dot.gapBefore = 6;
    dot.width = Style::scaled(dotSide);
    dot.color = stateColor;
    run.pieces.push_back(dot);
    run.pieces.push_back(
        text(ThermalRow::stateWord(*values.state), rowFont(widget, QFont::DemiBold), stateColor, 4,
             {{QStringLiteral("Normal"), QStringLiteral("Fair"), QStringLiteral("Serious"), QStringLiteral("Critical")},
              Qt::AlignLeft}));
  }
  if (values.showsTemperature) {
    const QString shown = Format::temperature(values.celsius, values.unit);
    // The colour depends on whether a value exists for this unit, not on the text: without one the
    // figure stays in the row, but dimmed.
    const bool known = Format::temperatureValue(values.celsius, values.unit).has_value();
    run.pieces.push_back(text(shown, Style::systemFont(temperaturePixels, QFont::Bold, widget),
                              known ? Style::primaryText(widget.palette()) : Style::secondaryText(widget.palette()), 6,
                              {{ThermalRow::temperaturePlaceholder(values.unit)}, Qt::AlignLeft}));
  }
  return run;
}

Run fanRun(const QWidget& widget, const std::vector<std::optional<double>>& rpm) {
  constexpr double spacing = 3;
  Run run;
  run.pieces.push_back(glyph(QStringLiteral("fan"), 12, {11, 11}, accent(widget), 0));
  const QColor primary = Style::primaryText(widget.palette());
  const QColor secondary = Style::secondaryText(widget.palette());
  for (std::size_t i = 0; i < rpm.size(); ++i) {
    if (i > 0) {
      // The dot sits half a point right of its frame's centre, between the figures' inks.
      Piece separator = text(QStringLiteral("\u00B7"), rowFont(widget), secondary, spacing);
      const double room = Style::scaled(8.0);
      // The offset needs the dot's measured width, so it is set before that width is replaced by
      // the room. A dot 3 wide in a room of 8 starts at 2.5 + 0.5 = 3.
      separator.textOffset = (room - separator.width) / 2 + 0.5;
      separator.width = room;
      run.pieces.push_back(separator);
    }
    // A speed that is present but not finite is dimmed like an absent one.
    const bool known = rpm[i] && std::isfinite(*rpm[i]);
    // The alignment counts the speeds passed in, not all the computer's fans: when three are cut
    // to two, the second becomes the last and turns from centred to left.
    run.pieces.push_back(text(Format::integer(rpm[i]), rowFont(widget), known ? primary : secondary, spacing,
                              {{ThermalRow::fanPlaceholder()}, ThermalRow::fanAlignment(i, rpm.size())}));
  }
  run.pieces.push_back(text(QStringLiteral("RPM"), rowFont(widget), secondary, spacing));
  return run;
}

// Rounded up so that a fraction of a pixel isn't cut off at the edge: a width of 41.2 asks for 42.
QSize ceiled(double width, double height) { return {int(std::ceil(width)), int(std::ceil(height))}; }

}  // namespace

ThermalStateGroup::ThermalStateGroup(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ThermalStateGroup::setValues(const ThermalRowValues& values, bool wide) {
  values_ = values;
  wide_ = wide;
  setAccessibleName(ThermalRow::spokenStateText(values_));
  updateGeometry();
  update();
}

// Measures either form without touching wide_, which lets the row compare widths before it decides
// on the label.
double ThermalStateGroup::idealWidth(bool wide) const { return stateRun(*this, values_, wide).width(); }

QSize ThermalStateGroup::sizeHint() const {
  const Run run = stateRun(*this, values_, wide_);
  return ceiled(run.width(), run.height());
}

void ThermalStateGroup::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  stateRun(*this, values_, wide_).paint(painter, height() / 2.0);
}

ThermalFanGroup::ThermalFanGroup(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ThermalFanGroup::setSpeeds(const std::vector<std::optional<double>>& rpm) {
  rpm_ = rpm;
  // Starts again with every fan; the row's place() has to call fitTo() afterwards to cut the list
  // to the room there is.
  shown_ = rpm_.size();
  setAccessibleName(ThermalRow::spokenFanText(rpm_));
  updateGeometry();
  update();
}

// `count` is capped at the fans there are, so asking for one fan of an empty list measures just
// the symbol and "RPM".
double ThermalFanGroup::widthFor(std::size_t count) const {
  return fanRun(*this, {rpm_.begin(), rpm_.begin() + std::ptrdiff_t(std::min(count, rpm_.size()))}).width();
}

// Counts down from the whole list each time, so fans come back when the row widens. If three fans
// take 150, two 110 and the room is 120, two are shown. The last remaining fan stays even where it
// is too wide. The accessible name is left alone, as it speaks every fan.
void ThermalFanGroup::fitTo(double width) {
  std::size_t count = rpm_.size();
  while (count > 1 && widthFor(count) > width) --count;
  if (count == shown_) return;
  shown_ = count;
  updateGeometry();
  update();
}

std::vector<std::optional<double>> ThermalFanGroup::shownSpeeds() const {
  // shown_ must not exceed the list's size, or this range would run past its end; setSpeeds() and
  // fitTo() both derive it from that size.
  return {rpm_.begin(), rpm_.begin() + std::ptrdiff_t(shown_)};
}

QSize ThermalFanGroup::sizeHint() const {
  const Run run = fanRun(*this, shownSpeeds());
  return ceiled(run.width(), run.height());
}

void ThermalFanGroup::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  fanRun(*this, shownSpeeds()).paint(painter, height() / 2.0);
}

ThermalRow::ThermalRow(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  stateGroup_ = new ThermalStateGroup(this);
  helpButton_ = new SymbolButton(QStringLiteral("questionmark.circle"), helpFrame, QSizeF(helpGlyph, helpGlyph),
                                 TextTone::secondary(), this);
  helpButton_->setToolTip(QStringLiteral("About Thermal"));
  helpButton_->setAccessibleName(QStringLiteral("About Thermal"));
  connect(helpButton_, &SymbolButton::clicked, this, &ThermalRow::toggleHelp);
  fanGroup_ = new ThermalFanGroup(this);
  // Comes last because it uses all three children.
  setValues({});
}

QString ThermalRow::stateWord(ThermalState state) {
  switch (state) {
    case ThermalState::nominal: return QStringLiteral("Normal");
    case ThermalState::fair: return QStringLiteral("Fair");
    case ThermalState::serious: return QStringLiteral("Serious");
    case ThermalState::critical: return QStringLiteral("Critical");
    case ThermalState::unknown: break;
  }
  // Reached by the unknown state and by any value outside the enumerators.
  return QStringLiteral("Unknown");
}

TextTone ThermalRow::stateTone(ThermalState state) {
  using Style::NamedColor;
  switch (state) {
    case ThermalState::nominal: return TextTone::of(NamedColor::green);
    case ThermalState::fair: return TextTone::of(NamedColor::yellow);
    case ThermalState::serious: return TextTone::of(NamedColor::orange);
    case ThermalState::critical: return TextTone::of(NamedColor::red);
    case ThermalState::unknown: break;
  }
  return TextTone::secondary();
}

QString ThermalRow::temperaturePlaceholder(TemperatureUnit unit) {
  return unit == TemperatureUnit::fahrenheit ? QStringLiteral("888\u00B0F") : QStringLiteral("888\u00B0C");
}

QString ThermalRow::fanPlaceholder() { return Format::integer(88888); }

Qt::Alignment ThermalRow::fanAlignment(std::size_t index, std::size_t count) {
  // Tested before the last place, so a single fan is right-aligned, against "RPM". With two fans,
  // right then left keeps both figures close to the dot between them, with the spare room on the
  // outer sides.
  if (index == 0) return Qt::AlignRight;
  if (index + 1 == count) return Qt::AlignLeft;
  return Qt::AlignHCenter;
}

QString ThermalRow::helpText(bool hasFans) {
  QString help = QStringLiteral(
      "Thermal is the state the system reports; the colour follows it. The temperature is the highest valid "
      "reading among the chip's available die sensors, read about every 5 seconds: a chip sensor maximum, not a "
      "CPU or whole-computer temperature, and not a fan threshold. \u2013 means no current reading.");
  if (hasFans)
    help += QStringLiteral(
        "\n\nThe fan figures are each fan's current speed in the computer's own fan order, read with the "
        "temperature; \u2013 means that fan couldn't be read.");
  return help;
}

QString ThermalRow::spokenStateText(const ThermalRowValues& values) {
  QStringList parts;
  if (values.state) parts.append(stateWord(*values.state));
  if (values.showsTemperature) {
    const std::optional<double> value = Format::temperatureValue(values.celsius, values.unit);
    const QString unit = values.unit == TemperatureUnit::fahrenheit ? QStringLiteral("degrees Fahrenheit")
                                                                    : QStringLiteral("degrees Celsius");
    // Speaks whole degrees: a fair state and 62.4 in Celsius give "Thermal: Fair, chip sensor
    // maximum 62 degrees Celsius".
    parts.append(value ? QStringLiteral("chip sensor maximum %1 %2").arg(qlonglong(std::round(*value))).arg(unit)
                       : QStringLiteral("chip sensor temperature unavailable"));
  }
  if (parts.isEmpty()) return QStringLiteral("Thermal");
  return QStringLiteral("Thermal: ") + parts.join(QStringLiteral(", "));
}

QString ThermalRow::spokenFanText(const std::vector<std::optional<double>>& rpm) {
  QStringList parts;
  for (std::size_t i = 0; i < rpm.size(); ++i) {
    // Fans are numbered from 1 by their place in the list, and an unread fan keeps its number, so
    // the later ones don't shift.
    const QString fan = QStringLiteral("fan %1").arg(i + 1);
    parts.append(rpm[i] ? fan + u' ' + Format::integer(rpm[i]) + QStringLiteral(" RPM")
                        : fan + QStringLiteral(" speed unavailable"));
  }
  return QStringLiteral("Fans: ") + parts.join(QStringLiteral(", "));
}

void ThermalRow::setValues(const ThermalRowValues& values) {
  values_ = values;
  // The label stays as it was for now; place() decides on it at the end, once the fans' widths are
  // known too.
  stateGroup_->setValues(values_, stateGroup_->isWide());
  helpButton_->setVisible(values_.showsTemperature);
  fanGroup_->setVisible(values_.fanRPM.has_value());
  fanGroup_->setSpeeds(values_.fanRPM.value_or(std::vector<std::optional<double>>{}));
  // The fan paragraph comes and goes with the fan reading, so help that already exists is
  // refilled, open or not.
  if (helpContent_) fillHelp();
  if (!values_.showsTemperature && helpPopover_) helpPopover_->hide();
  updateGeometry();
  place();
}

QStringList ThermalRow::helpParagraphs() const {
  QStringList shown;
  for (const TextView* paragraph : helpParagraphs_)
    if (!paragraph->isHidden()) shown.append(paragraph->text());
  return shown;
}

bool ThermalRow::isWide() const { return stateGroup_->isWide(); }

int ThermalRow::idealWidth(bool wide) const {
  return int(std::ceil(leadingWidth(wide) + (values_.fanRPM ? fanGroup_->idealWidth() : 0)));
}

// A state group 100 wide and a button 14 wide give 100 + 5 + 14 = 119 with the temperature; a fan
// reading adds 5 + 2 + 5, making 131.
double ThermalRow::leadingWidth(bool wide) const {
  double width = stateGroup_->idealWidth(wide);
  if (values_.showsTemperature) width += rowSpacing + helpButton_->width();
  if (values_.fanRPM) width += rowSpacing + spacerMinimum + rowSpacing;
  return width;
}

QSize ThermalRow::sizeHint() const {
  const int height =
      std::max({stateGroup_->sizeHint().height(), helpButton_->height(), fanGroup_->sizeHint().height()});
  return {idealWidth(true), height};
}

// Fans beyond the first give way before the row grows past its column.
QSize ThermalRow::minimumSizeHint() const {
  const double fans = values_.fanRPM ? fanGroup_->widthFor(1) : 0;
  return {int(std::ceil(leadingWidth(false) + fans)), sizeHint().height()};
}

void ThermalRow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

void ThermalRow::place() {
  // Compared with the width for every fan, so the label is dropped before any fan is. In a row 300
  // wide that would need 320, the label goes; if the narrow leading part then takes 140, the fans
  // get 160.
  const bool wide = width() >= idealWidth(true);
  if (wide != stateGroup_->isWide()) stateGroup_->setValues(values_, wide);
  const double middle = height() / 2.0;
  const QSize state = stateGroup_->sizeHint();
  stateGroup_->setGeometry(0, int(std::round(middle - state.height() / 2.0)), state.width(), state.height());
  helpButton_->move(state.width() + int(rowSpacing), int(std::round(middle - helpButton_->height() / 2.0)));
  if (values_.fanRPM) fanGroup_->fitTo(width() - leadingWidth(wide));
  // Read after fitTo(), which changes how many fans the hint covers; the group's right edge then
  // meets the row's.
  const QSize fans = fanGroup_->sizeHint();
  fanGroup_->setGeometry(width() - fans.width(), int(std::round(middle - fans.height() / 2.0)), fans.width(),
                         fans.height());
}

// One wrapping text per paragraph, a blank line apart.
void ThermalRow::fillHelp() {
  const QStringList paragraphs = helpText(values_.fanRPM.has_value()).split(QStringLiteral("\n\n"));
  // The cast relies on toggleHelp() having given the content a QVBoxLayout before the first call.
  auto* layout = static_cast<QVBoxLayout*>(helpContent_->layout());
  // Paragraphs are added when needed and not deleted: a surplus one is emptied and hidden below,
  // and a hidden widget takes no room in the layout.
  while (helpParagraphs_.size() < std::size_t(paragraphs.size())) {
    auto* paragraph = new TextView(QString(), Style::TextStyle::callout, helpContent_);
    paragraph->setWrapping(true);
    layout->setSpacing(int(std::round(QFontMetricsF(paragraph->font()).lineSpacing())));
    layout->addWidget(paragraph);
    helpParagraphs_.push_back(paragraph);
  }
  for (std::size_t i = 0; i < helpParagraphs_.size(); ++i) {
    const bool shown = i < std::size_t(paragraphs.size());
    helpParagraphs_[i]->setText(shown ? paragraphs[int(i)] : QString());
    helpParagraphs_[i]->setVisible(shown);
  }
}

void ThermalRow::toggleHelp() {
  if (showsHelp_) {
    // showsHelp_ is not cleared here but by the handler of the popover's closed signal, which also
    // serves a closing that didn't start from the button.
    if (helpPopover_) helpPopover_->hide();
    return;
  }
  if (!helpPopover_) {
    helpContent_ = new QWidget;
    helpContent_->setFixedWidth(Style::scaled(helpWidth));
    auto* layout = new QVBoxLayout(helpContent_);
    layout->setContentsMargins(helpPadding, helpPadding, helpPadding, helpPadding);
    // Filled before the popover receives the content, so it has its paragraphs from the start.
    fillHelp();
    helpPopover_ = new Popover(helpContent_, QStringLiteral("About Thermal"), this);
    connect(helpPopover_, &Popover::closed, this, [this] { showsHelp_ = false; });
  }
  helpPopover_->setPalette(palette());
  // Set before the popover is shown, so a closed signal during that call would still have the last
  // word.
  showsHelp_ = true;
  helpPopover_->showBelow(*helpButton_);
}

}  // namespace tw
