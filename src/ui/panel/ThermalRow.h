#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

#include "platform/ThermalStateSource.h"
#include "sampling/TemperatureUnit.h"
#include "ui/kit/TextTone.h"

namespace tw {

class Popover;
class SymbolButton;
class TextView;

// What the thermal row shows; the temperature and the fans are already judged fresh or not.
struct ThermalRowValues {
  // Absent where the system gives no state (no thermal zones): no dot and no word then.
  std::optional<ThermalState> state;
  // The chip's hottest valid die-sensor reading, °C; absent without a current reading.
  std::optional<double> celsius;
  // One entry per fan in the computer's own fan order, absent where that fan could not be read;
  // the whole list absent without a fan reading.
  std::optional<std::vector<std::optional<double>>> fanRPM;
  TemperatureUnit unit = TemperatureUnit::celsius;
  bool showsTemperature = true;

  friend bool operator==(const ThermalRowValues&, const ThermalRowValues&) = default;
};

// The state dot and word, and the temperature: one accessible element that speaks the state text.
class ThermalStateGroup final : public QWidget {
  Q_OBJECT

 public:
  explicit ThermalStateGroup(QWidget* parent = nullptr);

  void setValues(const ThermalRowValues& values, bool wide);
  bool isWide() const { return wide_; }
  // The group's width with and without the "Thermal" label.
  double idealWidth(bool wide) const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ThermalRowValues values_;
  bool wide_ = true;
};

// Each fan's speed between "fan" and "RPM": one accessible element that speaks the fan text. Where
// the row has no room for every fan it draws the first ones that fit (at least one), and still
// speaks them all.
class ThermalFanGroup final : public QWidget {
  Q_OBJECT

 public:
  explicit ThermalFanGroup(QWidget* parent = nullptr);

  void setSpeeds(const std::vector<std::optional<double>>& rpm);
  // The width of the group drawing the first `count` fans.
  double widthFor(std::size_t count) const;
  double idealWidth() const { return widthFor(rpm_.size()); }
  // Draws as many fans as fit in `width`.
  void fitTo(double width);
  std::size_t shownCount() const { return shown_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<std::optional<double>> shownSpeeds() const;

  std::vector<std::optional<double>> rpm_;
  std::size_t shown_ = 0;
};

// The panel's one-line thermal read-out: the state as a coloured dot and word (when known), the hottest die
// sensor in the user's unit with a help button, and each fan's speed at the trailing end. Drops
// its "Thermal" label when the width is too small for it.
class ThermalRow final : public QWidget {
  Q_OBJECT

 public:
  explicit ThermalRow(QWidget* parent = nullptr);

  void setValues(const ThermalRowValues& values);
  const ThermalRowValues& values() const { return values_; }

  // "Normal", "Fair", "Serious", "Critical", else "Unknown".
  static QString stateWord(ThermalState state);
  // Green, yellow, orange, red, else the secondary text colour.
  static TextTone stateTone(ThermalState state);
  // "888°C" or "888°F": the room the temperature keeps.
  static QString temperaturePlaceholder(TemperatureUnit unit);
  // 88888 written as speeds are: the room each fan keeps.
  static QString fanPlaceholder();
  // Right for the first fan and for a single fan, left for the last of several, centred between.
  static Qt::Alignment fanAlignment(std::size_t index, std::size_t count);
  // The help, with the fan paragraph only when there is a fan reading.
  static QString helpText(bool hasFans);
  static QString spokenStateText(const ThermalRowValues& values);
  static QString spokenFanText(const std::vector<std::optional<double>>& rpm);

  // With the "Thermal" label; chosen whenever the row is resized.
  bool isWide() const;
  // The row's width with and without the label, with every fan.
  int idealWidth(bool wide) const;
  bool showsHelp() const { return showsHelp_; }

  SymbolButton& helpButton() const { return *helpButton_; }
  const ThermalStateGroup& stateGroup() const { return *stateGroup_; }
  const ThermalFanGroup& fanGroup() const { return *fanGroup_; }
  // Made when the help is first shown.
  Popover* helpPopover() const { return helpPopover_; }
  // The help's paragraphs as shown.
  QStringList helpParagraphs() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void toggleHelp();
  void fillHelp();
  void place();
  // The state group, the help button and the spacing before the fans.
  double leadingWidth(bool wide) const;

  ThermalRowValues values_;
  ThermalStateGroup* stateGroup_;
  SymbolButton* helpButton_;
  ThermalFanGroup* fanGroup_;
  Popover* helpPopover_ = nullptr;
  QWidget* helpContent_ = nullptr;
  std::vector<TextView*> helpParagraphs_;
  bool showsHelp_ = false;
};

}  // namespace tw
