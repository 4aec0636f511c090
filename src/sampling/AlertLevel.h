#pragma once

namespace tw {

// How alarming a sustained load or the machine's heat is; ordered, `none` lowest.
enum class AlertLevel { none = 0, warning = 1, critical = 2 };

}  // namespace tw
