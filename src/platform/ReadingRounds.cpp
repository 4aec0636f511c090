/*
 * Reads sources on worker threads in rounds and passes their answers to the main thread. ask()
 * puts the sources not in flight into a Round, gives it to a lane that holds none and runs
 * readAll() there; finished() then keeps the answers back on the main thread. collect() and
 * takeBack() may reach into a round that is still running, so each entry's state, changed under
 * the round's mutex, decides which thread may touch its source.
 */
#include "platform/ReadingRounds.h"

#include <algorithm>
#include <mutex>

namespace tw {

// A round's reads in order. Each read's state passes between the reading thread and the main thread
// under the round's lock, and its source's answer with it.
struct ReadingRounds::Round {
  // An entry goes from queued through reading and read to kept, or from queued straight to
  // takenBack. An answer that collect() already kept is no longer `read`, so finished() does not
  // keep it twice.
  enum class State { queued, reading, read, kept, takenBack };
  struct Entry {
    std::shared_ptr<SourceReading> source;
    State state = State::queued;
  };

  AskedAt asked;
  std::mutex mutex;
  std::vector<Entry> entries;
};

ReadingRounds::ReadingRounds(std::string name, MakeWorker makeWorker, QObject* context, std::function<void()> answered)
    : name_(std::move(name)), makeWorker_(std::move(makeWorker)), context_(context), answered_(std::move(answered)) {}

// Each thread's end waits for its round as a QuitBoundWorker's.
ReadingRounds::~ReadingRounds() = default;

std::optional<std::uint64_t> ReadingRounds::ask(const Sources& sources, double continuous, Date date) {
  auto round = std::make_shared<Round>();
  round->asked = AskedAt{continuous, date, rounds_ + 1};
  for (const std::shared_ptr<SourceReading>& source : sources) {
    // Also skips a source listed twice in one call, as its first entry has set asking_.
    if (source->inFlight()) continue;
    source->asking_ = round->asked;
    round->entries.push_back({source});
  }
  // Returns before the count moves, so a round that asks nothing uses up no number.
  if (round->entries.empty()) return std::nullopt;
  ++rounds_;
  // The first thread that reads no round: one whose read came back serves again.
  auto idle = std::find_if(lanes_.begin(), lanes_.end(), [](const auto& lane) { return !lane->round; });
  if (idle == lanes_.end()) {
    const std::string name = lanes_.empty() ? name_ : name_ + "-" + std::to_string(lanes_.size() + 1);
    // Held by pointer, so the Lane& captured below stays valid when the vector grows.
    lanes_.push_back(std::make_unique<Lane>(makeWorker_(name)));
    idle = lanes_.end() - 1;
  }
  Lane& lane = **idle;
  lane.round = round;
  lane.worker->run([round] { readAll(*round); }, context_.data(), [this, &lane] { finished(lane); });
  return round->asked.round;
}

bool ReadingRounds::collect() {
  bool kept = false;
  for (const std::unique_ptr<Lane>& lane : lanes_) {
    if (lane->round && keepRead(*lane->round)) kept = true;
  }
  return kept;
}

ReadingRounds::Sources ReadingRounds::takeBack() {
  Sources taken;
  for (const std::unique_ptr<Lane>& lane : lanes_) {
    if (!lane->round) continue;
    Round& round = *lane->round;
    const std::lock_guard lock(round.mutex);
    for (Round::Entry& entry : round.entries) {
      if (entry.state != Round::State::queued) continue;
      entry.source->asking_.reset();
      entry.state = Round::State::takenBack;
      taken.push_back(entry.source);
    }
  }
  return taken;
}

void ReadingRounds::readAll(Round& round) {
  for (Round::Entry& entry : round.entries) {
    {
      const std::lock_guard lock(round.mutex);
      if (entry.state == Round::State::takenBack) continue;
      entry.state = Round::State::reading;
    }
    // Read without the lock; otherwise a read that hangs would block collect() and takeBack() on
    // the main thread.
    entry.source->read();
    const std::lock_guard lock(round.mutex);
    entry.state = Round::State::read;
  }
}

void ReadingRounds::finished(Lane& lane) {
  // Empties the lane before answered_ runs, so an ask() made from that callback can use this
  // thread again.
  const std::shared_ptr<Round> round = std::move(lane.round);
  keepRead(*round);
  if (answered_) answered_();
}

bool ReadingRounds::keepRead(Round& round) {
  bool kept = false;
  const std::lock_guard lock(round.mutex);
  for (Round::Entry& entry : round.entries) {
    if (entry.state != Round::State::read) continue;
    SourceReading& source = *entry.source;
    source.keepAnswer();
    source.answered_ = source.asking_;
    source.asking_.reset();
    entry.state = Round::State::kept;
    kept = true;
  }
  return kept;
}

}  // namespace tw
