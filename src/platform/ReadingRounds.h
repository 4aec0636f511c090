#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Date.h"
#include "platform/QuitBoundWorker.h"
#include "platform/Worker.h"

namespace tw {

// When a read was asked for: on the continuous clock, for its freshness; on the wall clock, to date
// what it tells; and in which round.
struct AskedAt {
  double continuous = 0;
  Date date;
  std::uint64_t round = 0;

  friend bool operator==(const AskedAt&, const AskedAt&) = default;
};

// One source of a figure, read off the main thread, and what it last answered. At most one read is
// in flight: asking while one runs starts nothing, so a read that never returns holds its own source
// and nothing else. Its state is the main thread's; only the read runs elsewhere.
class SourceReading {
 public:
  virtual ~SourceReading() = default;

  bool inFlight() const { return asking_.has_value(); }
  // When the latest answer was asked for; absent before the first.
  const std::optional<AskedAt>& answered() const { return answered_; }
  // The latest answer was asked for at most `maxAge` seconds before `now` (and not after it).
  bool isFresh(double now, double maxAge) const {
    if (!answered_) return false;
    const double age = now - answered_->continuous;
    return age >= 0 && age <= maxAge;
  }
  // The source has had its say at `now`: it answered its last read, or that read has waited more than
  // `maxAge` seconds, as one that does not return.
  bool isSettled(double now, double maxAge) const {
    if (asking_) return now - asking_->continuous > maxAge;
    return answered_.has_value();
  }

 private:
  friend class ReadingRounds;

  // On a reading thread: reads, and holds the answer until the main thread keeps it.
  virtual void read() = 0;
  // On the main thread, once the read is done: the answer becomes the latest.
  virtual void keepAnswer() = 0;

  std::optional<AskedAt> asking_;  // while a read is in flight
  std::optional<AskedAt> answered_;
};

// A source whose answer is a `T`.
template <class T>
class Reading final : public SourceReading {
 public:
  explicit Reading(std::function<T()> read) : read_(std::move(read)) {}

  // The latest answer; absent before the first.
  const std::optional<T>& latest() const { return latest_; }
  // The latest answer while fresh.
  std::optional<T> fresh(double now, double maxAge) const {
    if (!isFresh(now, maxAge)) return std::nullopt;
    return latest_;
  }

 private:
  void read() override { unkept_ = read_(); }
  void keepAnswer() override {
    latest_ = std::move(unkept_);
    unkept_.reset();
  }

  std::function<T()> read_;
  // Written by the reading thread; the main thread takes it only once its round says the read is done.
  std::optional<T> unkept_;
  std::optional<T> latest_;
};

// Reads sources off the main thread in rounds: the sources asked for together are read on one thread,
// one after the other, and answered in one call to the main thread, so a tick that reads ten sources
// costs one thread wake and one hand-back, not ten. A read that does not return holds only its own
// source: its thread waits with it, later rounds go to another thread, and what its round still holds
// queued behind it is taken back, to be asked for again. A thread whose read came back serves later
// rounds; none is ended while the program runs. The reads must own or share what they use: a thread
// left waiting at the end outlives the rounds (QuitBoundWorker).
class ReadingRounds {
 public:
  using MakeWorker = std::function<std::unique_ptr<Worker>(const std::string& name)>;
  using Sources = std::vector<std::shared_ptr<SourceReading>>;

  // Threads are made with `makeWorker`, named `name` and then `name`-2, -3…. `answered` runs on the main
  // thread once a round has answered, while `context`, which owns the rounds, lives.
  ReadingRounds(std::string name, MakeWorker makeWorker, QObject* context, std::function<void()> answered);
  ~ReadingRounds();
  ReadingRounds(const ReadingRounds&) = delete;
  ReadingRounds& operator=(const ReadingRounds&) = delete;

  // Asks for `sources`, but those in flight, in one round; answers its number, absent when every one
  // was in flight.
  std::optional<std::uint64_t> ask(const Sources& sources, double continuous, Date date);
  // Keeps what the rounds still running have read; answers whether there was any.
  bool collect();
  // Takes back what the rounds still running hold queued, behind a read that has not returned: no
  // longer in flight, to be asked for again.
  Sources takeBack();

 private:
  struct Round;
  struct Lane {
    explicit Lane(std::unique_ptr<Worker> thread) : worker(std::move(thread)) {}

    QuitBoundWorker worker;
    std::shared_ptr<Round> round;  // the round it reads, until it has answered
  };

  static void readAll(Round& round);
  void finished(Lane& lane);
  static bool keepRead(Round& round);

  std::string name_;
  MakeWorker makeWorker_;
  QPointer<QObject> context_;
  std::function<void()> answered_;
  std::uint64_t rounds_ = 0;
  std::vector<std::unique_ptr<Lane>> lanes_;
};

}  // namespace tw
