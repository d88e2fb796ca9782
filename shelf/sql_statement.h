// A prepared SQLite statement owned by one object. Values are always bound as parameters, never
// pasted into the SQL text.
#pragma once

#include "base/result.h"

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

class TSqlStatement {
 public:
  TSqlStatement(sqlite3* db, std::string_view sql) : FDb(db) {
    FStatus = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &FStmt, nullptr);
  }
  ~TSqlStatement() { sqlite3_finalize(FStmt); }
  TSqlStatement(const TSqlStatement&) = delete;
  TSqlStatement& operator=(const TSqlStatement&) = delete;

  bool Prepared() const { return FStmt != nullptr; }
  TSqlStatement& Bind(int index, std::int64_t value) {
    sqlite3_bind_int64(FStmt, index, value);
    return *this;
  }
  TSqlStatement& Bind(int index, std::string_view text) {
    sqlite3_bind_text(FStmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error code (also when the statement did not prepare).
  int Step() { return FStmt ? (FStatus = sqlite3_step(FStmt)) : FStatus; }
  // Steps to the end; an error names SQLite's reason.
  TStatus Run() {
    int status;
    while ((status = Step()) == SQLITE_ROW) {
    }
    return status == SQLITE_DONE ? Success() : TStatus(Error());
  }
  void Reset() {
    sqlite3_reset(FStmt);
    sqlite3_clear_bindings(FStmt);
  }
  std::int64_t Int(int column) const { return sqlite3_column_int64(FStmt, column); }
  bool IsNull(int column) const { return sqlite3_column_type(FStmt, column) == SQLITE_NULL; }
  std::string Text(int column) const {
    const auto* text = sqlite3_column_text(FStmt, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<std::size_t>(sqlite3_column_bytes(FStmt, column)))
                : std::string();
  }
  sqlite3_stmt* Handle() const { return FStmt; }
  TError Error() const { return TError{FStatus, sqlite3_errmsg(FDb)}; }

 private:
  sqlite3* FDb;
  sqlite3_stmt* FStmt = nullptr;
  int FStatus = SQLITE_OK;
};
