#pragma once

#include <QLocale>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "processes/MemoryUsageSnapshot.h"
#include "sampling/MemoryStats.h"
#include "ui/panel/MemorySegment.h"

class QGridLayout;

namespace tw {

class TextView;

// Where the RAM goes: App split into what we measured, what apps freed and the
// rest, then Wired, Compressed and Other, their sum as RAM used below a
// divider, and cached files as not counted, from the latest reading and the
// live snapshot. A new reading changes the texts in place; rows are made again
// only when the set of rows changes.
class MemoryAccountingGrid final : public QWidget {
  Q_OBJECT

 public:
  struct Row {
    enum class Kind { segment, part, divider, total, cached };

    Kind kind = Kind::segment;
    std::optional<MemorySegment> swatch;
    QString label;
    std::uint64_t bytes = 0;
    QString value;
    QString caption;

    friend bool operator==(const Row &, const Row &) = default;
  };

  // The figures behind the rows, clamped so that the parts of App never exceed
  // it.
  struct Figures {
    std::optional<std::uint64_t> freed;     // at most App
    std::optional<std::uint64_t> measured;  // at most App less the freed part; only with a snapshot
    std::uint64_t remainder = 0;            // App less the freed and measured parts
    std::uint64_t other = 0;
    std::uint64_t used = 0;

    friend bool operator==(const Figures &, const Figures &) = default;
  };

  explicit MemoryAccountingGrid(QWidget *parent = nullptr);

  void setReadings(const MemoryStats &memory, const std::optional<MemoryUsageSnapshot> &snapshot);
  const std::vector<Row> &shownRows() const { return rows_; }

  static Figures figures(const MemoryStats &memory, const std::optional<MemoryUsageSnapshot> &snapshot);
  static std::vector<Row> rows(const MemoryStats &memory, const std::optional<MemoryUsageSnapshot> &snapshot,
                               const QLocale &locale = QLocale());
  static QString measuredCaption(std::uint64_t footprintTotal, std::uint64_t residentTotal,
                                 const QLocale &locale = QLocale());
  static QString compressedCaption(const std::optional<std::uint64_t> &compressorContent,
                                   const QLocale &locale = QLocale());

 protected:
  void changeEvent(QEvent *event) override;

 private:
  // The widgets of one row; a divider has none but `cells`.
  struct RowView {
    Row::Kind kind;
    QString label;
    std::vector<QWidget *> cells;
    // The one element the row is read as: its label, or the label's indenting cell.
    QWidget *spoken = nullptr;
    TextView *value = nullptr;
    TextView *caption = nullptr;
  };

  void refresh();
  void makeRows();

  std::optional<MemoryStats> memory_;
  std::optional<MemoryUsageSnapshot> snapshot_;
  std::vector<Row> rows_;
  std::vector<RowView> views_;
  QGridLayout *grid_;
};

}  // namespace tw
