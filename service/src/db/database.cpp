/*
 * Turns SQLite's C calls into objects that release their handles themselves and report failures as
 * DbError. The one-shot calls of Database prepare a fresh statement, bind the values in order and
 * step it; the statement is finalized as the call returns or throws. Error text is copied from the
 * connection before another SQLite call can replace it.
 */
#include "db/database.h"

namespace kivora::service {

Statement::Statement(sqlite3* db, const std::string& sql) : db_(db) {
  // Only the first statement of the text is compiled, so scripts go through Database::exec. On an
  // error SQLite leaves stmt_ null, so throwing here, where the destructor does not run, leaks
  // nothing.
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK)
    throw DbError(std::string("SQL error: ") + sqlite3_errmsg(db));
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::bind(int index, const DbValue& value) {
  int rc = SQLITE_OK;
  if (std::holds_alternative<std::nullptr_t>(value)) rc = sqlite3_bind_null(stmt_, index);
  else if (auto i = std::get_if<long long>(&value)) rc = sqlite3_bind_int64(stmt_, index, *i);
  else if (auto d = std::get_if<double>(&value)) rc = sqlite3_bind_double(stmt_, index, *d);
  else {
    const auto& s = std::get<std::string>(value);
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the value may be gone before step().
    rc = sqlite3_bind_text(stmt_, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }
  if (rc != SQLITE_OK) throw DbError(std::string("bind failed: ") + sqlite3_errmsg(db_));
  return *this;
}

Statement& Statement::bind_all(const std::vector<DbValue>& values) {
  // SQLite numbers parameters from 1: values[0] goes to parameter 1.
  for (size_t i = 0; i < values.size(); ++i) bind(static_cast<int>(i + 1), values[i]);
  return *this;
}

bool Statement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  throw DbError(std::string("SQL step failed: ") + sqlite3_errmsg(db_));
}

void Statement::run() {
  while (step()) {
  }
}

long long Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }
double Statement::real(int column) const { return sqlite3_column_double(stmt_, column); }
bool Statement::is_null(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

std::string Statement::text(int column) const {
  auto p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  // A NULL column reads as an empty string. The length is asked after the text, since fetching the
  // text may convert the value.
  return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}

Database::Database(const std::string& file) {
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    // A failed open can still hand back a connection, which must be closed; its message is copied
    // first.
    std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw DbError("cannot open " + file + ": " + message);
  }
  sqlite3_busy_timeout(db_, 2000);
  exec("PRAGMA foreign_keys = ON");
  exec("PRAGMA journal_mode = WAL");
  exec("PRAGMA synchronous = NORMAL");
}

Database::~Database() { sqlite3_close(db_); }

void Database::exec(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown";
    sqlite3_free(error);
    throw DbError("SQL failed: " + message);
  }
}

void Database::run(const std::string& sql, const std::vector<DbValue>& values) {
  prepare(sql).bind_all(values).run();
}

std::optional<long long> Database::integer(const std::string& sql, const std::vector<DbValue>& values) {
  auto st = prepare(sql);
  st.bind_all(values);
  // No row and a NULL first column both give nullopt.
  if (!st.step() || st.is_null(0)) return std::nullopt;
  return st.integer(0);
}

std::optional<std::string> Database::text(const std::string& sql, const std::vector<DbValue>& values) {
  auto st = prepare(sql);
  st.bind_all(values);
  if (!st.step() || st.is_null(0)) return std::nullopt;
  return st.text(0);
}

}  // namespace kivora::service
