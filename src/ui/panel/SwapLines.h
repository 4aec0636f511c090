#pragma once

#include <QLocale>
#include <QString>
#include <QWidget>
#include <optional>

#include "platform/MemorySource.h"
#include "sampling/SwapActivity.h"

namespace tw {

class TextView;

// Two secondary caption lines about swap: the space it occupies on disk and its recent traffic.
class SwapLines final : public QWidget {
  Q_OBJECT

 public:
  // `alignment` of both lines within the widget's width.
  explicit SwapLines(Qt::Alignment alignment = Qt::AlignLeft, QWidget* parent = nullptr);

  // "Swap occupied 3.0 GB on disk", with "–" when swap usage is unknown.
  static QString occupiedText(const std::optional<SwapUsage>& swap, const QLocale& locale = QLocale());

  void setSwap(const std::optional<SwapUsage>& swap, const std::optional<SwapActivity::Reading>& activity);
  const TextView& occupiedLine() const { return *occupied_; }
  const TextView& activityLine() const { return *activity_; }

 private:
  TextView* occupied_;
  TextView* activity_;
};

}  // namespace tw
