#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "analysis/MemoryVerdict.h"
#include "ui/advisor/RamFitSection.h"
#include "ui/kit/Style.h"
#include "ui/kit/TextTone.h"

class QPushButton;

namespace tw {

class Popover;
class SymbolButton;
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

  // `onReview` empty hides the review button.
  MemoryVerdictCard(const MemoryVerdict& verdict, const RamFitSection::VerdictCardInputs& inputs,
                    Format::ReportDates dates, Review onReview, bool showsMethodInitially, const ViewContext* context,
                    QWidget* parent = nullptr);

  void setShowsMethod(bool shows);
  bool showsMethod() const { return showsMethod_; }

  // For tests and renders.
  QPushButton* reviewPushButton() const { return review_; }
  SymbolButton* methodButton() const { return methodButton_; }
  Popover* methodPopover() const { return methodPopover_; }
  QWidget* progressGrid() const { return progressGrid_; }
  QWidget* ring() const { return ring_; }
  QWidget* factRow() const { return factRow_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* summaryPanel(const MemoryVerdict& verdict, const RamFitSection::VerdictCardInputs& inputs,
                        const ViewContext* context);
  QWidget* headerRow(const MemoryVerdict& verdict, const RamFitSection::VerdictCardInputs& inputs, QWidget* parent);
  QWidget* nextStepRow(const MemoryVerdict& verdict, const RamFitSection::VerdictCardInputs& inputs, QWidget* parent);
  QWidget* makeProgressGrid(const MemoryVerdict& verdict, QWidget* parent);
  QWidget* makeFactRow(const RamFitSection::VerdictCardInputs& inputs, const ViewContext* context);

  Format::ReportDates dates_;
  Review onReview_;
  bool showsMethodInitially_;
  bool showsMethod_ = false;
  bool shownOnce_ = false;
  QPushButton* review_ = nullptr;
  SymbolButton* methodButton_ = nullptr;
  Popover* methodPopover_ = nullptr;
  QWidget* progressGrid_ = nullptr;
  QWidget* ring_ = nullptr;
  QWidget* factRow_ = nullptr;
};

}  // namespace tw
