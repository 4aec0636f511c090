#include "UnsyncedFiles.h"

#include <sqlite3.h>

#include <map>
#include <mutex>

namespace tw::scenario {
namespace {

sqlite3_vfs* systemFiles = nullptr;
sqlite3_vfs unsyncedFiles;
std::mutex tablesMutex;
// One patched copy of each method table the system's files use, kept for the life of the process.
std::map<const sqlite3_io_methods*, sqlite3_io_methods> tables;

int noSync(sqlite3_file*, int) { return SQLITE_OK; }

// The system opens the file; only its sync entry is replaced, every other call goes where it went.
int openUnsynced(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  const int result = systemFiles->xOpen(systemFiles, name, file, flags, outFlags);
  if (result != SQLITE_OK || !file->pMethods) return result;
  std::lock_guard lock(tablesMutex);
  auto [entry, added] = tables.try_emplace(file->pMethods, *file->pMethods);
  if (added) entry->second.xSync = noSync;
  file->pMethods = &entry->second;
  return result;
}

}  // namespace

void skipFileSyncs() {
  if (systemFiles) return;
  systemFiles = sqlite3_vfs_find(nullptr);
  if (!systemFiles) return;
  unsyncedFiles = *systemFiles;
  unsyncedFiles.zName = "tw-scenario-unsynced";
  unsyncedFiles.pNext = nullptr;
  unsyncedFiles.xOpen = openUnsynced;
  sqlite3_vfs_register(&unsyncedFiles, 1);
}

}  // namespace tw::scenario
