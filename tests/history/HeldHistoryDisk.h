#pragma once

namespace tw {
class ReadGate;
}

namespace tw::test {

// What a disk that does not answer holds of the history file: its writes, or its syncs to the disk.
enum class HeldOperation { write, sync };

// Holds `operation` of the history file (UsageHistory.sqlite, not its journal) at `gate` while the gate is
// closed, as a disk or file system that does not answer holds the writing thread in the kernel; nullptr
// holds nothing again. The gate is a GatedWorker's, so the store's worker waits there; the operation then
// goes on as it was asked. Every SQLite file this process opens after the first call goes through it, and
// none is synced to the disk any more (as the clock tests' files are not).
void holdHistoryFile(HeldOperation operation, ReadGate* gate);

}  // namespace tw::test
