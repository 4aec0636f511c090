#include "history/HeldHistoryDisk.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>

#include "UnsyncedFiles.h"
#include "platform/fake/ReadGate.h"

namespace tw::test {
namespace {

sqlite3_vfs* systemFiles = nullptr;
sqlite3_vfs holdingFiles;
std::mutex tablesMutex;
// One copy of each method table the system's history files use, with the write and sync entries
// replaced, for the life of the process.
std::map<const sqlite3_io_methods*, sqlite3_io_methods> tables;
// The system's methods of each history file open, by the file: another layer may copy the table later.
std::map<const sqlite3_file*, const sqlite3_io_methods*> systemMethodsOf;
std::atomic<ReadGate*> heldAt{nullptr};
std::atomic<HeldOperation> held{HeldOperation::write};

const sqlite3_io_methods& systemMethods(sqlite3_file* file) {
  const std::lock_guard lock(tablesMutex);
  return *systemMethodsOf.at(file);
}

void passIfHeld(HeldOperation operation) {
  ReadGate* gate = heldAt.load();
  if (gate && held.load() == operation) gate->pass();
}

int holdingWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
  passIfHeld(HeldOperation::write);
  return systemMethods(file).xWrite(file, data, amount, offset);
}

int holdingSync(sqlite3_file* file, int flags) {
  passIfHeld(HeldOperation::sync);
  return systemMethods(file).xSync(file, flags);
}

bool isHistoryFile(sqlite3_filename name, int flags) {
  if (!name || !(flags & SQLITE_OPEN_MAIN_DB)) return false;
  const char* const suffix = "/UsageHistory.sqlite";
  const std::size_t length = std::strlen(name);
  return length >= std::strlen(suffix) && std::strcmp(name + length - std::strlen(suffix), suffix) == 0;
}

int openHolding(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  const int result = systemFiles->xOpen(systemFiles, name, file, flags, outFlags);
  if (result != SQLITE_OK || !file->pMethods || !isHistoryFile(name, flags)) return result;
  const std::lock_guard lock(tablesMutex);
  systemMethodsOf.insert_or_assign(file, file->pMethods);
  auto [entry, added] = tables.try_emplace(file->pMethods, *file->pMethods);
  if (added) {
    entry->second.xWrite = holdingWrite;
    entry->second.xSync = holdingSync;
  }
  file->pMethods = &entry->second;
  return result;
}

}  // namespace

void holdHistoryFile(HeldOperation operation, ReadGate* gate) {
  if (!systemFiles) {
    // The clock tests of this program skip the files' syncs with a layer of their own, which would take the
    // held sync's place if it came over this one later: it goes under it.
    scenario::skipFileSyncs();
    systemFiles = sqlite3_vfs_find(nullptr);
    holdingFiles = *systemFiles;
    holdingFiles.zName = "tw-test-held-history";
    holdingFiles.pNext = nullptr;
    holdingFiles.xOpen = openHolding;
    sqlite3_vfs_register(&holdingFiles, 1);
  }
  held = operation;
  heldAt = gate;
}

}  // namespace tw::test
