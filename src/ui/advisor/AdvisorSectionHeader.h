#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include "ui/kit/Style.h"

namespace tw {

class TextView;

// The fixed tints of the report's section headers.
namespace AdvisorTint {
inline constexpr Style::NamedColor workflows = Style::NamedColor::indigo;
inline constexpr Style::NamedColor memory = Style::NamedColor::blue;
inline constexpr Style::NamedColor apps = Style::NamedColor::cyan;
inline constexpr Style::NamedColor days = Style::NamedColor::gray;
}  // namespace AdvisorTint

// The heading of a group of the report page: a symbol on a tile of the tint, a bold title read as a
// heading, an optional subtitle and an optional control at the trailing end.
class AdvisorSectionHeader final : public QWidget {
  Q_OBJECT

 public:
  AdvisorSectionHeader(const QString& title, const QString& symbol, Style::NamedColor tint,
                       const std::optional<QString>& subtitle, QWidget* parent = nullptr);

  // A control at the trailing end, such as a help button; the header takes it over.
  void setAccessory(QWidget* accessory);

  static constexpr int tileSide = 32;
  // For sections whose subtitle follows a choice; null without a subtitle.
  TextView* subtitleView() const { return subtitle_; }

 private:
  TextView* subtitle_ = nullptr;
};

}  // namespace tw
