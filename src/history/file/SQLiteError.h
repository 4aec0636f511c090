#pragma once

#include <QString>

namespace tw {

// A failed SQLite call: the result code exactly as the call returned it, and the connection's
// message at that moment. It has no sentence of its own; the store turns it into a
// HistoryStoreError before anything is shown.
struct SQLiteError {
  int code = 0;
  QString message;

  friend bool operator==(const SQLiteError&, const SQLiteError&) = default;
};

}  // namespace tw
