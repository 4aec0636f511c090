/*
 * Collects each toplevel's events in pending fields and moves them into the current ones at
 * `done`, so a read between two events still sees the former state. Activations are numbered from
 * one running counter, and the highest number among the activated toplevels decides which app id
 * is given.
 */
#include "platform/linux/ToplevelFocus.h"

#include <algorithm>
#include <utility>

namespace tw {
namespace {

constexpr std::uint32_t activatedState = 2;

}  // namespace

void ToplevelFocus::appIdChanged(Handle toplevel, const QString& appId) { toplevels_[toplevel].pendingAppId = appId; }

void ToplevelFocus::stateChanged(Handle toplevel, const std::uint32_t* states, std::size_t count) {
  toplevels_[toplevel].pendingActivated = std::find(states, states + count, activatedState) != states + count;
}

void ToplevelFocus::done(Handle toplevel) {
  Toplevel& entry = toplevels_[toplevel];
  if (entry.pendingAppId) entry.appId = *std::exchange(entry.pendingAppId, std::nullopt);
  if (entry.pendingActivated) {
    const bool activated = *std::exchange(entry.pendingActivated, std::nullopt);
    // Only the step from inactive to activated takes a number: with A at 1 and B at 2, a repeated
    // activated state for A leaves B in front.
    if (activated && !entry.activated) entry.activatedOrder = ++activations_;
    entry.activated = activated;
  }
}

void ToplevelFocus::closed(Handle toplevel) { toplevels_.erase(toplevel); }

std::optional<QString> ToplevelFocus::activatedAppId() const {
  const Toplevel* front = nullptr;
  for (const auto& [handle, toplevel] : toplevels_) {
    if (toplevel.activated && (!front || toplevel.activatedOrder > front->activatedOrder)) front = &toplevel;
  }
  if (!front) return std::nullopt;
  return front->appId;
}

}  // namespace tw
