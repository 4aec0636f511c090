#pragma once

#include <QAbstractButton>
#include <QLocale>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <optional>

#include "processes/MemoryUsageSnapshot.h"
#include "processes/ProgramBadge.h"
#include "processes/ProgramOverride.h"

namespace tw {

class AppIconCache;
class FootprintBar;
class ProgramBadgeLabel;
class ViewContext;

// One program of the live list of what uses RAM and CPU: its icon, its name (as the user renamed
// it) over a line about its processes, its badge, its CPU and RAM figures and a bar of its share of
// RAM. With an action it is a button that takes focus; without one it only shows. Names come from
// other programs and are drawn as plain text.
class ConsumerRow final : public QAbstractButton {
  Q_OBJECT

 public:
  // At the default font size; the row grows it with the desktop's.
  struct Geometry {
    double iconSize = 26;
    double cpuWidth = 52;
    double ramWidth = 112;
    double badgeWidth = 112;
  };

  static constexpr double radius = 10;
  static constexpr double horizontalPadding = 10;
  static constexpr double verticalPadding = 6;

  ConsumerRow(const ViewContext* context, Geometry geometry, QWidget* parent = nullptr);

  // How far the name stands from the left edge of a row of `geometry`: past the icon and its gap.
  static double nameOffset(const Geometry& geometry);

  // `fraction`: its share of the largest footprint; `measuringCPU`: CPU figures are still to come.
  void setGroup(const MemoryUsageSnapshot::Group& group, std::optional<double> fraction, bool measuringCPU);
  // An empty action makes a row that only shows.
  void setAction(std::function<void()> action);
  bool hasAction() const { return bool(action_); }
  const MemoryUsageSnapshot::Group& group() const { return group_; }
  bool hovered() const { return hovered_; }

  // The alias the user gave, else the program's name.
  static QString displayName(const MemoryUsageSnapshot::Group& group, const ProgramOverrideMap& overrides);
  // The name alone, or "Alias (Name)" when renamed. Plain text.
  static QString nameToolTip(const MemoryUsageSnapshot::Group& group, const ProgramOverrideMap& overrides);
  // "Simulator", "Windows program", "Background", or none for an app.
  static std::optional<QString> kindWord(const MemoryUsageSnapshot::Group& group);
  // "3 processes · Background"
  static QString detailLine(const MemoryUsageSnapshot::Group& group);
  // "–" without a figure; "≥" before it when some processes were not measured.
  static QString cpuColumnText(const MemoryUsageSnapshot::Group& group);
  // "Unavailable", or the gigabytes with ", partial" when some processes were unreadable.
  static QString ramColumnText(const MemoryUsageSnapshot::Group& group, const QLocale& locale = QLocale());
  // "Editor, Everyday, RAM 0.6 GB, CPU 2% of one core, 4 processes"
  static QString spokenText(const MemoryUsageSnapshot::Group& group, const ProgramOverrideMap& overrides,
                            bool measuringCPU, const QLocale& locale = QLocale());
  // The glyph drawn on a tile instead of an icon: "globe" for the web engine's helpers,
  // "iphone.gen3" for the simulators' own processes; none for programs with an icon.
  static std::optional<QString> iconSymbol(const MemoryUsageSnapshot::Group& group);

  const ProgramBadgeLabel& badgeLabel() const { return *badge_; }
  const FootprintBar& footprintBar() const { return *bar_; }
  // Where the name is drawn; its tooltip shows there.
  QRectF nameRect() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  // When shown and after every resize while shown, so a list can match its column headers to the rows.
  void widthChanged(int width);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

 private:
  struct Parts {
    QRectF icon;
    QRectF names;
    double baseline = 0;  // of the name, shared by the badge and the figures
    QRectF badge;
    QRectF cpu;
    QRectF ram;
    QRectF bar;
  };

  const ProgramOverrideMap& overrides() const;
  QFont nameFont() const;
  QFont detailFont() const;
  QFont cpuFont() const;
  QFont ramFont(bool measured) const;
  double blockHeight() const;
  Parts parts() const;
  void refresh();
  void followIconCache();
  void paintIcon(QPainter& painter, const QRectF& rect);

  const ViewContext* context_;
  Geometry geometry_;
  MemoryUsageSnapshot::Group group_;
  bool measuringCPU_ = false;
  std::function<void()> action_;
  bool hovered_ = false;
  QPointer<AppIconCache> followedCache_;
  QMetaObject::Connection iconArrivals_;
  ProgramBadgeLabel* badge_;
  FootprintBar* bar_;
};

}  // namespace tw
