#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "analysis/MemoryVerdict.h"
#include "ui/advisor/RamFitSection.h"
#include "ui/kit/KeyedViews.h"
#include "ui/kit/Style.h"
#include "ui/kit/TextTone.h"

class QHBoxLayout;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;

namespace tw {

class Popover;
class PressureShareRing;
class SurfaceView;
class SymbolButton;
class SymbolView;
class TextView;
class ViewContext;

// The answer of "Does the RAM Fit?": the verdict's symbol, headline and detail, the progress toward
// a first assessment, the next step with the review of the peak day, the pressure ring and the fact
// tiles. Every sentence is the verdict's; the card only lays them out.
class MemoryVerdictCard final : public QWidget {
  Q_OBJECT

 public:
  // What the verdict's tone selects.
  struct ToneLook {
    QString symbol;
    TextTone symbolTone;
    std::optional<Style::NamedColor> border;  // drawn at 0.45

    friend bool operator==(const ToneLook&, const ToneLook&) = default;
  };
  static ToneLook toneLook(MemoryVerdict::Tone tone);
  static QString factSymbol(const QString& title);

  struct ReviewButton {
    QString title;
    QString help;

    friend bool operator==(const ReviewButton&, const ReviewButton&) = default;
  };
  // None without a review action, without a peak day, or while the verdict cannot review it.
  static std::optional<ReviewButton> reviewButton(const MemoryVerdict& verdict, bool hasReview,
                                                  const Format::ReportDates& dates);

  using Review = std::function<void()>;

  // `onReview` empty, or inputs without a day to review, hide the review button.
  MemoryVerdictCard(const MemoryVerdict& verdict, const RamFitSection::VerdictCardInputs& inputs,
                    Format::ReportDates dates, Review onReview, bool showsMethodInitially, const ViewContext* context,
                    QWidget* parent = nullptr);

  // A new report's verdict in place: the method popover, focus and every part that stays keep their
  // widgets; only what the new values changed is redrawn.
  void setVerdict(const MemoryVerdict& verdict, const RamFitSection::VerdictCardInputs& inputs,
                  Format::ReportDates dates);

  void setShowsMethod(bool shows);
  bool showsMethod() const { return showsMethod_; }

  // For tests and renders.
  QPushButton* reviewPushButton() const { return review_; }
  SymbolButton* methodButton() const { return methodButton_; }
  Popover* methodPopover() const { return methodPopover_; }
  QWidget* progressGrid() const;
  QWidget* ring() const;
  QWidget* factRow() const { return factRow_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  class ProgressGrid;
  struct Tile {
    SurfaceView* surface;
    TextView* title;
    TextView* figure;
    TextView* caption;
  };
  struct RetireTile {
    void operator()(const Tile& tile) const;
  };

  QWidget* summaryPanel(const ViewContext* context);
  QWidget* headerRow(QWidget* parent);
  QWidget* nextStepRow(QWidget* parent);
  void refreshPanel(const MemoryVerdict& verdict, const RamFitSection::VerdictCardInputs& inputs);
  void refreshFacts(const RamFitSection::VerdictCardInputs& inputs);
  Tile makeTile(const MemoryVerdict::Fact& fact);
  static void fillTile(const Tile& tile, const MemoryVerdict::Fact& fact);

  Format::ReportDates dates_;
  Review onReview_;
  bool showsMethodInitially_;
  bool showsMethod_ = false;
  bool shownOnce_ = false;
  const ViewContext* context_;
  std::optional<MemoryVerdict::Tone> tone_;
  QVBoxLayout* column_ = nullptr;
  SurfaceView* panel_ = nullptr;
  QVBoxLayout* panelColumn_ = nullptr;
  SymbolView* toneSymbol_ = nullptr;
  TextView* savedThrough_ = nullptr;
  TextView* headline_ = nullptr;
  TextView* detail_ = nullptr;
  QHBoxLayout* headerLayout_ = nullptr;
  QSpacerItem* ringGap_ = nullptr;
  TextView* step_ = nullptr;
  QHBoxLayout* stepLayout_ = nullptr;
  QSpacerItem* reviewGap_ = nullptr;
  QPushButton* review_ = nullptr;
  SymbolButton* methodButton_ = nullptr;
  Popover* methodPopover_ = nullptr;
  ProgressGrid* progressGrid_ = nullptr;
  PressureShareRing* ring_ = nullptr;
  QWidget* factRow_ = nullptr;
  KeyedViews<QString, Tile, RetireTile> tiles_;
};

}  // namespace tw
