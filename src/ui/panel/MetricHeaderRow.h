#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include "sampling/RingBuffer.h"
#include "ui/kit/Style.h"
#include "ui/panel/SparklineMotion.h"

namespace tw {

class Sparkline;
class TextView;
class ViewContext;

// A section's header: its title with a symbol in the tint, the big value, and the history graph
// taking the rest of the row.
class MetricHeaderRow final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int spacing = 10;
  static constexpr double valuePixelSize = 22;

  MetricHeaderRow(const QString& title, const QString& systemImage, const QString& accessibilityName,
                  const ViewContext* context, QWidget* parent = nullptr);

  void setValue(const QString& value);
  void setHistory(const RingBuffer<double>& history);
  void setTint(Style::NamedColor tint);
  void setMotion(std::optional<SparklineMotion> motion);

  const TextView& titleLabel() const { return *title_; }
  const TextView& valueLabel() const { return *value_; }
  const Sparkline& sparkline() const { return *sparkline_; }

 private:
  TextView* title_;
  TextView* value_;
  Sparkline* sparkline_;
};

}  // namespace tw
