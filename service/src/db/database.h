/*
 * Ties a SQLite connection and its prepared statements to the lifetime of C++ objects. A Statement
 * borrows the connection of the Database that prepared it, so it must be destroyed first. Failures
 * surface as DbError, which is also what makes in_transaction roll back.
 */
#pragma once
// A thin SQLite wrapper: every value reaches SQL through bound parameters.

#include <sqlite3.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace kivora::service {

struct DbError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

using DbValue = std::variant<std::nullptr_t, long long, double, std::string>;

class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Parameters count from 1, while the columns of the readers below count from 0.
  Statement& bind(int index, const DbValue& value);
  Statement& bind_all(const std::vector<DbValue>& values);
  bool step();  // true while a row is available
  void run();   // steps to the end

  long long integer(int column) const;
  double real(int column) const;
  std::string text(int column) const;
  bool is_null(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

class Database {
 public:
  explicit Database(const std::string& file);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  void exec(const std::string& sql);
  // Statement can be neither copied nor moved; returning it works because C++17 builds it directly
  // in the caller's variable.
  Statement prepare(const std::string& sql) { return Statement(db_, sql); }
  void run(const std::string& sql, const std::vector<DbValue>& values = {});
  std::optional<long long> integer(const std::string& sql, const std::vector<DbValue>& values = {});
  std::optional<std::string> text(const std::string& sql, const std::vector<DbValue>& values = {});
  long long last_insert_id() const { return sqlite3_last_insert_rowid(db_); }
  int changes() const { return sqlite3_changes(db_); }

 private:
  sqlite3* db_ = nullptr;
};

// Runs a block inside one transaction, rolled back when the block throws.
template <typename F>
void in_transaction(Database& db, F&& block) {
  // SQLite does not nest BEGIN: a call from inside another block throws here, before the try, and
  // the outer call rolls back.
  db.exec("BEGIN");
  try {
    block();
    db.exec("COMMIT");
  } catch (...) {
    db.exec("ROLLBACK");
    throw;
  }
}

}  // namespace kivora::service
