#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include "ui/kit/Style.h"

namespace tw {

// The heading of a group of the report page: a tinted symbol, a bold title and an optional subtitle.
class AdvisorSectionHeader final : public QWidget {
  Q_OBJECT

 public:
  AdvisorSectionHeader(const QString& title, const QString& symbol, Style::NamedColor tint,
                       const std::optional<QString>& subtitle, QWidget* parent = nullptr);
};

}  // namespace tw
