#pragma once

#include <QAbstractButton>
#include <QLocale>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "processes/AttentionNotice.h"
#include "processes/MemoryUsageSnapshot.h"
#include "processes/ProgramBadge.h"
#include "processes/ProgramClassification.h"
#include "ui/detail/ProgramPageState.h"
#include "ui/kit/Popover.h"

class QHBoxLayout;
class QVBoxLayout;

namespace tw {

class Clipboard;
class Disclosure;
class GlassControl;
class ProgramBadgeLabel;
class ProgramEditingSection;
class ProgramIcon;
class ProgramProcessList;
class ProcessSource;
class RunningApplications;
class Settings;
class TextView;
class ViewContext;

// What a program's page works with besides the window's context. Without settings the page is
// read-only; without the process readers it remembers no app names.
struct ProgramPageServices {
  Settings* settings = nullptr;
  ProcessSource* processes = nullptr;
  RunningApplications* applications = nullptr;
  // Find copies its term here, then opens the context's System Monitor when one is found.
  Clipboard* clipboard = nullptr;
};

// One program's page in the memory window: its live figures, or the last ones seen once it drops
// out of the reading, and the attention notice that led here. Escape or "All Programs" goes back.
// It only observes: nothing on it acts on a process. A new reading changes the page in place: every
// part that stays keeps its widget and state (focus, an open menu or picker, the disclosures).
class ProgramDetailView final : public QWidget {
  Q_OBJECT

 public:
  // The three figures of a program, each a title, a value and a detail.
  struct Tile {
    QString title;
    QString value;
    QString detail;

    friend bool operator==(const Tile&, const Tile&) = default;
  };

  ProgramDetailView(QString groupID, ProgramPageServices services, std::optional<AttentionNotice> warning,
                    const ViewContext* context, QWidget* parent = nullptr);

  ~ProgramDetailView() override;

  std::function<void()> onBack;

  // Every new reading; the first one and each one of a new date refresh the page. The same reading
  // again changes nothing.
  void setSnapshot(const std::optional<MemoryUsageSnapshot>& snapshot);
  // Stores a typed name, then goes back to the list.
  void back();
  // The picker's choice, stored at once; the picker closes.
  void selectKind(const std::optional<ProgramBadge>& badge);

  const QString& groupID() const { return state_.groupID(); }
  const ProgramPageState& state() const { return state_; }
  std::optional<MemoryUsageSnapshot::Group> currentGroup() const { return state_.currentGroup(snapshot_); }
  // The current group, else the last one seen.
  std::optional<MemoryUsageSnapshot::Group> shownGroup() const;
  // The user's name for the program, else its own; empty without a shown group.
  QString name() const;

  // The process a notice speaks of, only when it names its generation.
  static std::optional<MemoryUsageSnapshot::Member> noticeMember(
      const AttentionNotice& notice, const std::optional<MemoryUsageSnapshot::Group>& group);
  static QString warningTitle(AttentionNotice::Kind kind);
  static QString warningDetail(const AttentionNotice& notice, const std::optional<MemoryUsageSnapshot::Group>& current,
                               const QLocale& locale = QLocale());
  // "RAM footprint", "CPU" and "Processes"; `current` false gives "Last reading" as every detail.
  static std::vector<Tile> tiles(const MemoryUsageSnapshot::Group& group, bool current,
                                 const QLocale& locale = QLocale());

  // The term that finds the program in System Monitor: an app's name; for a background program the
  // app name remembered for its largest process, else its own name; else the largest process's
  // remembered or own name. The largest is the first with the strictly greatest footprint.
  static std::optional<QString> searchTerm(const MemoryUsageSnapshot::Group& group,
                                           const QHash<QString, QString>& displayNames);
  static QString findHelp(const QString& term);
  static QString copiedText(const QString& term);
  // Copies the term, notes the copy once the clipboard holds it, and opens System Monitor.
  void findInSystemMonitor(const QString& term);
  const std::optional<QString>& copiedSearch() const { return copiedSearch_; }

  // The badge of the kind of work, the badge without the user's choice, and the user's choice.
  static ProgramBadge kindBadge(const ProgramClassification& classification);
  static ProgramBadge automaticBadge(const ProgramClassification& classification);
  static std::optional<ProgramBadge> chosenBadge(const std::optional<ProgramOverride>& stored);
  // "Background processes · <recognition badge>"; the badge not for system components.
  static QString subtitle(const MemoryUsageSnapshot::Group& group, const ProgramClassification& classification);

  // The page's parts, for tests.
  GlassControl* backButton() const { return backButton_; }
  GlassControl* findButton() const { return findButton_; }
  TextView* copiedNote() const { return copiedNote_; }
  QWidget* banner() const { return banner_; }
  TextView* bannerDetail() const { return bannerDetail_; }
  const std::vector<QWidget*>& tileViews() const { return tileViews_; }
  TextView* notInReading() const { return notInReading_; }
  TextView* lastSeenNote() const { return lastSeenNote_; }
  Disclosure* processes() const { return processes_; }
  ProgramEditingSection* editing() const { return editing_; }
  TextView* namedByYou() const { return namedByYou_; }
  TextView* subtitleView() const { return subtitle_; }
  ProgramBadgeLabel* kindBadgeLabel() const { return kindBadge_; }
  QAbstractButton* kindButton() const { return kindButton_; }
  Popover* picker() const { return picker_; }
  ProgramProcessList* processList() const { return processList_; }

 protected:
  // Escape goes back, also from a field of the page, which leaves the key to it.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct TileView {
    QWidget* view;
    TextView* title;
    TextView* value;
    TextView* detail;
  };

  void refreshView();
  // Whether a system monitor is found to search a program in.
  bool systemMonitorFound() const;
  QWidget* makeBanner();
  void makeHeader();
  void updateHeader(const MemoryUsageSnapshot::Group& group);
  TileView makeTile();
  void updateTile(TileView& tile, const Tile& figures);
  void showPicker(QWidget& anchor);

  ProgramPageServices services_;
  std::optional<AttentionNotice> warning_;
  const ViewContext* context_;
  ProgramPageState state_;
  std::optional<MemoryUsageSnapshot> snapshot_;
  std::optional<Date> refreshedDate_;
  bool refreshed_ = false;

  QVBoxLayout* layout_;
  GlassControl* backButton_;
  GlassControl* findButton_;
  TextView* copiedNote_;
  std::optional<QString> copiedSearch_;
  QWidget* banner_ = nullptr;
  TextView* bannerDetail_ = nullptr;
  QVBoxLayout* upper_;
  ProgramEditingSection* editing_;
  QVBoxLayout* lower_;
  QPointer<Popover> picker_;
  // Made when the program is first seen, then kept.
  QWidget* header_ = nullptr;
  ProgramIcon* icon_ = nullptr;
  QWidget* nameBlock_ = nullptr;
  QVBoxLayout* nameLayout_ = nullptr;
  TextView* title_ = nullptr;
  QHBoxLayout* badgeRow_ = nullptr;
  TextView* namedByYou_ = nullptr;
  ProgramBadgeLabel* systemBadge_ = nullptr;
  TextView* subtitle_ = nullptr;
  ProgramBadgeLabel* kindBadge_ = nullptr;
  QAbstractButton* kindButton_ = nullptr;
  std::vector<TileView> tiles_;
  std::vector<QWidget*> tileViews_;
  TextView* notInReading_ = nullptr;
  TextView* lastSeenNote_ = nullptr;
  Disclosure* processes_ = nullptr;
  ProgramProcessList* processList_ = nullptr;
};

}  // namespace tw
