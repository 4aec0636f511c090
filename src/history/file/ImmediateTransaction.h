#pragma once

#include "history/file/SQLiteDatabase.h"

namespace tw {

// Runs `body` between "BEGIN IMMEDIATE" and "COMMIT". When anything after the begin throws, the
// transaction is rolled back (a failing rollback is ignored: the first error is the one that
// counts) and the error goes on to the caller. A failing begin leaves nothing to roll back.
template <class Body>
void inImmediateTransaction(SQLiteDatabase& database, Body&& body) {
  database.reuse("BEGIN IMMEDIATE").step();
  try {
    body();
    database.reuse("COMMIT").step();
  } catch (...) {
    try {
      database.execute("ROLLBACK");
    } catch (const SQLiteError&) {
    }
    throw;
  }
}

}  // namespace tw
