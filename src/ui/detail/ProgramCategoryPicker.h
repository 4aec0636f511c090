#pragma once

#include <QAbstractButton>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "processes/ProgramBadge.h"

namespace tw {

class ViewContext;

// A row of the kind-of-work picker: its label, then a check mark when it is the current choice, on
// a rounded fill of its tint. Checked when selected; heard as one of the picker's choices.
class PickerRow final : public QAbstractButton {
  Q_OBJECT

 public:
  PickerRow(QWidget* label, ProgramBadge tint, bool selected, QWidget* parent = nullptr);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ProgramBadge tint_;
};

// What kind of work a program stands for: Automatic (what recognition says) or one of eight
// kinds. It shows the current choice and reports every click, also on the row already chosen; it
// neither closes itself nor stores anything.
class ProgramCategoryPicker final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int width = 300;

  // `chosen`: the user's choice; none is Automatic.
  ProgramCategoryPicker(ProgramBadge automatic, std::optional<ProgramBadge> chosen, const ViewContext* context,
                        QWidget* parent = nullptr);

  // With the clicked option, or none for Automatic.
  std::function<void(std::optional<ProgramBadge>)> onSelect;

  // Gaming, Photo & design, Video, Development, Local AI, Everyday, Utilities, Unclassified.
  static const std::vector<ProgramBadge>& options();
  // The option row a choice selects; none for Automatic and for choices without a row.
  static std::optional<std::size_t> selectedOption(const std::optional<ProgramBadge>& chosen);

  PickerRow* automaticRow() const { return automaticRow_; }
  const std::vector<PickerRow*>& optionRows() const { return optionRows_; }

 private:
  PickerRow* automaticRow_;
  std::vector<PickerRow*> optionRows_;
};

}  // namespace tw
