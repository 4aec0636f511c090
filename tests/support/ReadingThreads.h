#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Worker.h"
#include "platform/fake/ReadGate.h"

namespace tw::test {

// Makes the monitor's reading threads ("readings", "readings-2"…) as GatedWorkers, so that a test can
// hold a read at a ReadGate of the fake platform's sources; every other worker comes from `others`.
// A thread left running at the monitor's end (held at a gate) is ended with this object: open the
// gates before.
class ReadingThreads {
 public:
  using MakeWorker = std::function<std::unique_ptr<Worker>(const std::string& name)>;

  explicit ReadingThreads(MakeWorker others) : others_(std::move(others)) {}
  ReadingThreads(const ReadingThreads&) = delete;
  ReadingThreads& operator=(const ReadingThreads&) = delete;
  ~ReadingThreads() {
    for (Made& made : made_) {
      if (!*made.gone) delete made.worker;
    }
  }

  MakeWorker maker() {
    return [this](const std::string& name) -> std::unique_ptr<Worker> {
      if (name.rfind("readings", 0) != 0) return others_(name);
      Made& made = made_.emplace_back(Made{nullptr, std::make_unique<bool>(false)});
      auto worker = std::make_unique<GatedWorker>(made.gone.get());
      made.worker = worker.get();
      return worker;
    };
  }

  // How many reading threads were made, and the one made `index`-th, while it lives.
  std::size_t count() const { return made_.size(); }
  GatedWorker& operator[](std::size_t index) const { return *made_.at(index).worker; }
  // How many of them were ended.
  std::size_t ended() const {
    std::size_t count = 0;
    for (const Made& made : made_) count += *made.gone ? 1 : 0;
    return count;
  }

 private:
  struct Made {
    GatedWorker* worker;
    std::unique_ptr<bool> gone;
  };

  MakeWorker others_;
  std::vector<Made> made_;
};

}  // namespace tw::test
