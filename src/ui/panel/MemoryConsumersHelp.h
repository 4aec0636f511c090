#pragma once

#include <QLocale>
#include <QStringList>
#include <QWidget>
#include <optional>

#include "processes/MemoryUsageSnapshot.h"

namespace tw {

// "About these readings": what the panel's program list shows and what it leaves out.
class MemoryConsumersHelp final : public QWidget {
  Q_OBJECT

 public:
  MemoryConsumersHelp(const std::optional<MemoryUsageSnapshot>& snapshot, int hiddenTiny, int hiddenUnavailable,
                      const QLocale& locale, QWidget* parent = nullptr);

  // The title, then the paragraphs whose conditions hold, in order.
  static QStringList texts(const std::optional<MemoryUsageSnapshot>& snapshot, int hiddenTiny, int hiddenUnavailable,
                           const QLocale& locale);
};

}  // namespace tw
