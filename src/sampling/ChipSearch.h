#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ReadingRounds.h"

namespace tw {

// A search for sensors chip by chip: it lists the chips, then looks at each one as a source of its own,
// read off the main thread in the monitor's rounds. A chip whose driver does not answer holds only its
// own look: the other chips are found, and it drops out until it answers. A look still in flight is not
// asked again, also by a later search; its answer counts once it comes. `Look` is what one chip's look
// gives. Main thread only.
template <class Look>
class ChipSearch {
 public:
  using Chips = std::optional<std::vector<std::string>>;

  // What came since the last take: the looks to ask for now, and whether what was found changed.
  struct Taken {
    ReadingRounds::Sources looks;
    bool changed = false;
  };

  ChipSearch(std::function<Chips()> list, std::function<Look(const std::string& chip)> look)
      : listing_(std::make_shared<Reading<Chips>>(std::move(list))), look_(std::move(look)) {}

  // What a search reads first: the list of chips.
  std::shared_ptr<SourceReading> start() const { return listing_; }

  // Takes the answers that came. A new list begins the search afresh: the looks at its chips are to be
  // asked for at once, and only answers from then on count.
  Taken take() {
    Taken taken;
    const std::optional<AskedAt>& listed = listing_->answered();
    if (listed && listed->round != listingTaken_) {
      listingTaken_ = listed->round;
      chips_ = *listing_->latest();
      const std::vector<std::string> names = chips_.value_or(std::vector<std::string>{});
      // A chip no longer listed is forgotten, unless its look is still out: it is never asked twice.
      std::erase_if(chipsByName_, [&names](const auto& entry) {
        return !entry.second.look->inFlight() && std::find(names.begin(), names.end(), entry.first) == names.end();
      });
      for (const std::string& name : names) {
        Chip& chip = chipsByName_[name];
        if (!chip.look) chip.look = std::make_shared<Reading<Look>>([look = look_, name] { return look(name); });
        chip.answer.reset();
        taken.looks.push_back(chip.look);
      }
      taken.changed = true;
    }
    for (auto& [name, chip] : chipsByName_) {
      const std::optional<AskedAt>& answered = chip.look->answered();
      if (!answered || answered->round == chip.taken) continue;
      chip.taken = answered->round;
      chip.answer = *chip.look->latest();
      taken.changed = true;
    }
    return taken;
  }

  // The chips as last listed; absent before the first list and when the chips cannot be listed.
  const Chips& chips() const { return chips_; }
  // What the listed chips' looks answered, in the list's order; a chip that has not answered is left
  // out.
  std::vector<Look> found() const {
    std::vector<Look> found;
    for (const std::string& name : chips_.value_or(std::vector<std::string>{})) {
      const Chip& chip = chipsByName_.at(name);
      if (chip.answer) found.push_back(*chip.answer);
    }
    return found;
  }
  // Forgets the answers taken: only those that come later count, as after a new list.
  void forget() {
    for (auto& entry : chipsByName_) entry.second.answer.reset();
  }

 private:
  struct Chip {
    std::shared_ptr<Reading<Look>> look;
    std::optional<std::uint64_t> taken;  // the round of the answer last taken
    std::optional<Look> answer;          // what counts of it
  };

  std::shared_ptr<Reading<Chips>> listing_;
  std::function<Look(const std::string&)> look_;
  std::optional<std::uint64_t> listingTaken_;  // the round of the list last taken
  Chips chips_;
  std::map<std::string, Chip> chipsByName_;
};

}  // namespace tw
