#pragma once

#include <QVariantAnimation>
#include <QWidget>
#include <optional>

#include "processes/MemoryUsageSnapshot.h"

namespace tw {

class ViewContext;

// The thin bar of a program's share of RAM, scaled so the largest program's bar is full.
// 4 high, as wide as it is given; changes glide over 0.18 s unless motion is reduced.
class FootprintBar final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int height = 4;
  static constexpr double minimumFill = 3;
  static constexpr double partialOpacity = 0.55;
  static constexpr int glideMilliseconds = 180;

  FootprintBar(const ViewContext* context, QWidget* parent = nullptr);

  // The group's footprint over the largest known footprint of the snapshot, 0...1; absent when the
  // group has none, or no group has a footprint above 0.
  static std::optional<double> fraction(const MemoryUsageSnapshot::Group& group, const MemoryUsageSnapshot& snapshot);
  // The fill's width on a track `trackWidth` wide: at least 3 so a tiny share shows, never wider
  // than the track; none for an absent fraction or one of 0 or less.
  static std::optional<double> fillWidth(std::optional<double> fraction, double trackWidth);

  std::optional<double> fraction() const { return fraction_; }
  bool partial() const { return partial_; }
  // `partial`: the figure behind the fraction is incomplete.
  void setFraction(std::optional<double> fraction, bool partial);
  // What is drawn now, part-way through a glide.
  std::optional<double> shownFraction() const { return shown_; }

  QSize sizeHint() const override { return {100, height}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const ViewContext* context_;
  std::optional<double> fraction_;
  std::optional<double> shown_;
  bool partial_ = false;
  QVariantAnimation glide_;
};

}  // namespace tw
