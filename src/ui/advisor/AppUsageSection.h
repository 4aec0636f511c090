#pragma once

#include <QString>
#include <QTimeZone>
#include <array>
#include <functional>
#include <optional>

#include "history/values/AppUsageReport.h"
#include "platform/Date.h"
#include "ui/advisor/ReportSection.h"

class QComboBox;
class QBoxLayout;
class QVBoxLayout;

namespace tw {

class AdvisorSectionHeader;
class TextView;

// "Apps Using Resources": the apps that used the most memory and CPU time, over the whole period
// or the day selected on the page, with the notes on why lists are empty or incomplete. Its one
// choice, the scope, is the page's: it is handed in and reported back.
class AppUsageSection final : public SectionCard {
  Q_OBJECT

 public:
  struct Inputs {
    AppUsageReport report;
    bool recording = false;
    bool included = false;
    QTimeZone calendar;

    friend bool operator==(const Inputs&, const Inputs&) = default;
  };
  struct SelectedDay {
    std::optional<DateInterval> interval;  // none without a selected day
    QString label;                         // the day, or "Selected day"
  };

  // Lists side by side from this content width; stacked below it and before the first layout.
  static constexpr int sideBySideWidth = 600;

  AppUsageSection(Inputs inputs, SelectedDay day, bool dayScope, std::function<void(bool)> setDayScope,
                  const ViewContext* context, QWidget* parent = nullptr);

  // A new report in place: the picker (and its open menu), the notes and the rows of apps that stay
  // keep their widgets; rows are kept by app.
  void setInputs(Inputs inputs);

  // A day that goes away puts the scope back on the whole period; another day keeps it.
  void setSelectedDay(SelectedDay day);
  // Whole period (false) or the selected day (true), as chosen or reset; reported to the page.
  void chooseDayScope(bool dayScope);
  bool dayScope() const { return dayScope_; }

  // The scope the lists show: the selected day only while one is chosen and present.
  std::optional<DateInterval> effectiveScope() const;
  QString subtitle() const;
  QComboBox* picker() const { return picker_; }
  bool showsSideBySide() const { return sideBySide_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class AppRow;
  class AppList;

  void refresh();
  void refreshLists();
  void arrangeLists();
  void refreshPicker();

  Inputs inputs_;
  SelectedDay day_;
  bool dayScope_;
  std::function<void(bool)> setDayScope_;
  const ViewContext* context_;
  int width_ = 0;
  bool sideBySide_ = false;
  AdvisorSectionHeader* header_ = nullptr;
  TextView* subtitle_ = nullptr;
  QComboBox* picker_ = nullptr;
  TextView* pausedNote_ = nullptr;
  QWidget* frame_ = nullptr;  // the lists, or the sentence standing for them
  TextView* emptyNote_ = nullptr;
  QWidget* lists_ = nullptr;
  QBoxLayout* listsLayout_ = nullptr;
  std::array<AppList*, 2> appLists_{};
  TextView* shiftedNote_ = nullptr;
  TextView* truncatedNote_ = nullptr;
};

}  // namespace tw
