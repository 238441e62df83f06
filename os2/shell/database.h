// The shell's one SQLite database in the prefix: connection, statements and write transactions.
//
// Every call opens its own connection, so forked processes and threads never share one; WAL and
// a busy timeout let two programs write at once, each write in one immediate transaction.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace os2::shell {

// A prepared statement; texts are bound and read as blobs so code page 850 bytes stay as given.
class Statement {
public:
    Statement(sqlite3 *db, const char *pszSql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool ok() const { return stmt_ != nullptr; }
    Statement &Bind(int index, std::string_view bytes);
    Statement &Bind(int index, int64_t value);
    // SQLITE_ROW: a row to read; SQLITE_DONE: finished; anything else failed.
    int Step();
    bool Run() { return Step() == SQLITE_DONE; }
    std::string Bytes(int column) const;
    int64_t Integer(int column) const;

private:
    sqlite3_stmt *stmt_ = nullptr;
};

class Database {
public:
    enum class Access { Read, Write };

    // For reading, a database that does not exist yet is not made (ok() is false then).
    explicit Database(Access access);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    bool ok() const { return db_ != nullptr; }
    sqlite3 *handle() const { return db_; }

private:
    sqlite3 *db_ = nullptr;
};

// BEGIN IMMEDIATE (making the tables on first use); rolled back unless Commit succeeds.
class WriteTransaction {
public:
    explicit WriteTransaction(Database &db);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction &) = delete;
    WriteTransaction &operator=(const WriteTransaction &) = delete;

    bool ok() const { return open_; }
    bool Commit();

private:
    sqlite3 *db_;
    bool open_ = false;
};

}  // namespace os2::shell
