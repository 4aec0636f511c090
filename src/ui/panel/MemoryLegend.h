#pragma once

#include <QLocale>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "sampling/MemoryStats.h"
#include "ui/panel/MemorySegment.h"

class QGridLayout;

namespace tw {

class TextView;

// One legend cell: the segment's swatch, title and size; one accessible element whose help is the
// segment's explanation.
class MemoryLegendCell final : public QWidget {
  Q_OBJECT

 public:
  MemoryLegendCell(MemorySegment segment, QWidget* parent = nullptr);

  MemorySegment segment() const { return segment_; }
  void setBreakdown(const MemoryBreakdown& breakdown);
  // The size as written, "8.2 GB".
  const QString& bytesText() const { return bytesText_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  MemorySegment segment_;
  QString bytesText_;
};

// The segments' sizes in a grid of `columns` cells a row, and under it, when apps have freed
// memory the system has not taken back, a line saying how much.
class MemoryLegend final : public QWidget {
  Q_OBJECT

 public:
  MemoryLegend(int columns, QWidget* parent = nullptr);

  // The segments in order, cut into rows of max(columns, 1); the last row holds the rest.
  static std::vector<std::vector<MemorySegment>> rows(int columns);
  // What `other` holds, both figures written in `locale`.
  static QString otherCaption(const MemoryBreakdown& breakdown, const QLocale& locale = QLocale());
  // Nothing without a freed figure or while it writes as 0 bytes would; else the sentence.
  static std::optional<QString> freedCaption(const MemoryBreakdown& breakdown, const QLocale& locale = QLocale());

  void setBreakdown(const MemoryBreakdown& breakdown);
  const std::vector<MemoryLegendCell*>& cells() const { return cells_; }
  // Hidden while there is no freed line.
  const TextView& freedLine() const { return *freedLine_; }

 private:
  std::vector<MemoryLegendCell*> cells_;
  TextView* freedLine_;
};

}  // namespace tw
