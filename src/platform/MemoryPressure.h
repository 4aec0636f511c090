#pragma once

namespace tw {

// The kernel's memory-pressure level; `unknown` when it could not be read.
enum class MemoryPressure { normal, warning, critical, unknown };

}  // namespace tw
