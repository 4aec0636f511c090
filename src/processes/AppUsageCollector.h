#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "platform/Clock.h"
#include "platform/ProcessSource.h"
#include "platform/Scheduler.h"
#include "platform/Worker.h"
#include "processes/AppUsageHistory.h"
#include "processes/AppUsageSample.h"
#include "processes/AttentionTracker.h"
#include "processes/MemoryUsageSnapshot.h"

namespace tw {

class AppUsageWorker;

// The process-sampling loop. It runs only while something needs it: an open view, app-usage
// recording, or attention tracking (on while the machine is awake). Each pass reads the process
// list off the main thread and hands the sample to the recorder, the attention tracker and, while
// a view is open, the live snapshot. It waits 15 s between passes while a view is open or app
// usage is recorded, 60 s otherwise, and 3 s after a view's first pass so CPU can be measured.
// Main thread only; only `snapshot` and `attentionNotices` are observed.
class AppUsageCollector final : public QObject {
  Q_OBJECT

 public:
  // One pass with the live flag; `done` gets the sample on the main thread.
  using Sampling = std::function<void(bool live, std::function<void(AppUsageSample)> done)>;

  struct AttentionCost {
    int samples = 0;
    double sampleSeconds = 0;    // from the start of each pass to the end of its sampling
    double analysisSeconds = 0;  // spent in the tracker
  };

  struct Reading {
    AppUsageSample sample;
    bool live = false;
  };

  static constexpr double defaultInterval = 15;
  static constexpr double defaultAttentionInterval = 60;
  static constexpr double followUpInterval = 3;  // after a pass without a usable earlier sample

  AppUsageCollector(const Clock& clock, Scheduler& scheduler, double interval, double attentionInterval,
                    Sampling sample, QObject* parent = nullptr);
  // Samples with the process sampler on `worker`, a thread of its own.
  AppUsageCollector(const Clock& clock, Scheduler& scheduler, ProcessSource& processes, std::unique_ptr<Worker> worker,
                    double interval = defaultInterval, double attentionInterval = defaultAttentionInterval,
                    QObject* parent = nullptr);
  ~AppUsageCollector() override;

  const std::optional<MemoryUsageSnapshot>& snapshot() const { return snapshot_; }
  const std::vector<AttentionNotice>& attentionNotices() const { return attentionNotices_; }

  // A view that needs live process data (the panel, the memory window) opens or closes. The first
  // view cuts the wait short; the snapshot goes with the last one.
  void addViewer();
  void removeViewer();
  int viewers() const { return viewers_; }

  // The recorder of app usage registers itself here and unregisters before it goes.
  void setHistory(AppUsageHistory* history) { history_ = history; }

  bool attentionEnabled() const { return attentionEnabled_; }
  // Attention tracking is switched on once, when live sampling starts.
  void enableAttention();
  bool attentionSuspended() const { return attentionSuspended_; }
  void setOnAttentionChange(std::function<void()> onChange) { onAttentionChange_ = std::move(onChange); }
  const AttentionTracker& attention() const { return attention_; }
  const AttentionCost& attentionCost() const { return attentionCost_; }

  // The machine is about to sleep, woke, or its clock was set.
  void machineWillSleep();
  void machineDidWake();
  void clockDidChange();
  // "Expected for now": quiets the notice's episode.
  void snooze(const QString& noticeID);

  bool isNeeded() const;
  // Starts the loop when it is needed and not running, stops it when it runs and is not needed.
  void updateRunning();
  void resetAttention();
  void publishAttention();
  // Ends the current wait, so the next pass starts at once.
  void cancelSleeper();
  // App recording was switched: no earlier pass serves as the CPU baseline.
  void clearRecentReadings() { recentReadings_.clear(); }

  bool isRunning() const { return loop_.has_value(); }
  int collections() const { return collections_; }
  int attentionEpoch() const { return attentionEpoch_; }
  const std::vector<Reading>& recentReadings() const { return recentReadings_; }

 signals:
  void snapshotChanged();
  void attentionNoticesChanged();

 private:
  struct Pass {
    int generation = 0;
    std::optional<int> epoch;  // the recorder's, when it wants this sample
    bool attentionWanted = false;
    bool workflowWanted = false;
    bool live = false;
    int attentionEpoch = 0;
    double start = 0;  // continuous clock
  };
  struct Sleeper {
    Scheduler::TaskId task = 0;
    int generation = 0;
    bool pending = false;
  };

  void setSnapshot(std::optional<MemoryUsageSnapshot> snapshot);
  void setAttentionNotices(std::vector<AttentionNotice> notices);
  bool recording() const;

  // The steps of one pass; each continuation checks again that its loop is still current.
  void head(int generation);
  void decide(int generation, std::optional<int> epoch);
  void taken(const Pass& pass, AppUsageSample reading);
  void ingested(int generation, bool quick);
  void wait(int generation, double seconds);
  void stopSleeper();
  // Every delayed step goes through here, so that none outlives the collector in the scheduler.
  Scheduler::TaskId schedule(double seconds, std::function<void()> step);
  std::optional<AppUsageSample> previousFor(const AppUsageSample& reading, bool& live) const;

  const Clock& clock_;
  Scheduler& scheduler_;
  std::unique_ptr<AppUsageWorker> worker_;  // for the default sampling only
  Sampling sample_;
  double interval_;
  double attentionInterval_;

  std::optional<MemoryUsageSnapshot> snapshot_;
  int collections_ = 0;
  int viewers_ = 0;
  std::vector<AttentionNotice> attentionNotices_;
  AttentionTracker attention_;
  bool attentionEnabled_ = false;
  bool attentionSuspended_ = false;
  int attentionEpoch_ = 0;
  std::function<void()> onAttentionChange_;
  std::optional<double> lastAttentionReading_;  // continuous clock
  AttentionCost attentionCost_;
  AppUsageHistory* history_ = nullptr;
  std::optional<int> loop_;  // the generation of the running loop
  std::optional<Sleeper> sleeper_;
  std::vector<Reading> recentReadings_;  // the last two passes, oldest first
  int generation_ = 0;
  std::set<Scheduler::TaskId> scheduled_;
};

}  // namespace tw
