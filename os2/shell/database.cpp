// The shell database: where it lives, how it is opened, its tables.
#include "database.h"

#include "os2_errors.h"
#include "os2_host.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>

namespace os2::shell {
namespace {

// Opens the prefix's SQLite file, creates its tables on the first write, and ties connections,
// statements and transactions to object lifetimes. A writer makes a Database, then a
// WriteTransaction, runs its Statements and calls Commit. Failures are kept as a null handle or a
// cleared flag instead of being thrown, so callers must look at ok() or the results. Statements
// and transactions borrow the raw connection and must be gone before the Database closes it.
// Os2CheckProfile uses a read-only connection of its own.
constexpr int kBusyTimeoutMs = 30000;

// Rows keep insertion order through AUTOINCREMENT ids, never reused after a delete.
constexpr const char *kSchema = R"sql(
CREATE TABLE applications(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name BLOB NOT NULL UNIQUE);
CREATE TABLE profile_keys(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    application INTEGER NOT NULL REFERENCES applications(id) ON DELETE CASCADE,
    name BLOB NOT NULL,
    value BLOB NOT NULL,
    UNIQUE(application, name));
CREATE TABLE program_groups(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    title BLOB NOT NULL UNIQUE,
    visibility INTEGER NOT NULL);
CREATE TABLE program_entries(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    program_group INTEGER NOT NULL REFERENCES program_groups(id),
    title BLOB NOT NULL,
    program_type INTEGER NOT NULL,
    visibility INTEGER NOT NULL,
    icon_file BLOB NOT NULL,
    executable BLOB NOT NULL,
    startup_dir BLOB NOT NULL,
    x INTEGER NOT NULL, y INTEGER NOT NULL, cx INTEGER NOT NULL, cy INTEGER NOT NULL,
    window_flags INTEGER NOT NULL,
    environment BLOB NOT NULL,
    parameters BLOB NOT NULL,
    UNIQUE(program_group, title));
PRAGMA user_version = 1;
)sql";

std::string DatabasePath()
{
    char szPrefix[PATH_MAX];
    if (Os2QueryPrefix(szPrefix, sizeof szPrefix) != NO_ERROR)
        return {};
    return std::string(szPrefix) + "/profile.db";
}

// A new file has user_version 0, and the last statement of the schema sets it to 1.
// WriteTransaction calls this under the write lock, so two first writers cannot both create the
// tables, and a failure halfway is rolled back with the version.
bool EnsureSchema(sqlite3 *db)
{
    Statement version(db, "PRAGMA user_version");
    if (version.Step() != SQLITE_ROW)
        return false;
    if (version.Integer(0) != 0)  // the tables exist
        return true;
    return sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace

Statement::Statement(sqlite3 *db, const char *pszSql)
{
    if (db == nullptr || sqlite3_prepare_v2(db, pszSql, -1, &stmt_, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

// Indexes start at 1. SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's buffer may go
// before Step. An empty view may have a null pointer, which would bind as NULL and break the NOT
// NULL columns.
Statement &Statement::Bind(int index, std::string_view bytes)
{
    // An empty text is an empty blob, never NULL.
    if (bytes.empty())
        sqlite3_bind_zeroblob(stmt_, index, 0);
    else
        sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
    return *this;
}

Statement &Statement::Bind(int index, int64_t value)
{
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
}

int Statement::Step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_MISUSE; }

// SQLite returns a null pointer for an empty blob, hence the test. The copy is needed because the
// column memory lasts only until the next Step; taking the length from SQLite keeps NULs inside
// the value.
std::string Statement::Bytes(int column) const
{
    const void *p = sqlite3_column_blob(stmt_, column);
    int cb = sqlite3_column_bytes(stmt_, column);
    return p ? std::string(static_cast<const char *>(p), static_cast<size_t>(cb)) : std::string();
}

int64_t Statement::Integer(int column) const { return sqlite3_column_int64(stmt_, column); }

Database::Database(Access access)
{
    std::string path = DatabasePath();
    struct stat st;
    if (path.empty() || (access == Access::Read && stat(path.c_str(), &st) != 0))
        return;
    // Readers get a read-write connection too, only without the right to create the file. NOMUTEX
    // means that two threads must not use one connection at the same time.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (access == Access::Write)
        flags |= SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        // A failed open usually still hands back a connection, which has to be closed.
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // Without WAL (a file system that cannot map it) the busy timeout alone still serialises.
    sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    // SQLite keeps this setting per connection and ignores changes to it inside a transaction, so
    // it is made here. Without it, deleting an application would leave its keys behind.
    sqlite3_exec(db_, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
}

Database::~Database() { sqlite3_close(db_); }

WriteTransaction::WriteTransaction(Database &db) : db_(db.handle())
{
    // IMMEDIATE takes the write lock at the start, waiting up to the busy timeout, so a later
    // statement need not upgrade a read lock and fail on a competing writer.
    if (db_ == nullptr || sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return;
    open_ = true;
    if (!EnsureSchema(db_)) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        open_ = false;
    }
}

WriteTransaction::~WriteTransaction()
{
    if (open_)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool WriteTransaction::Commit()
{
    if (!open_)
        return false;
    // A failed COMMIT leaves open_ true, so the destructor still rolls back. A second call after
    // success returns false.
    open_ = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK;
    return !open_;
}

}  // namespace os2::shell

// Reads every page of the database, so that damage anywhere is found, not only in the rows asked for.
extern "C" USHORT APIENTRY Os2CheckProfile(PSZ pszWhy, ULONG cbWhy)
{
    using namespace os2::shell;
    std::string path = DatabasePath(), why;
    struct stat st;
    // A profile that was never written is not an error.
    if (path.empty() || stat(path.c_str(), &st) != 0)
        return NO_ERROR;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        why = db != nullptr ? sqlite3_errmsg(db) : "it cannot be opened";
    } else {
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        Statement check(db, "PRAGMA quick_check");
        int rc = check.Step();
        // The message is copied into why while the connection is open, since SQLite owns the text.
        // The block also ends the statement before the close below.
        if (rc != SQLITE_ROW)
            why = sqlite3_errmsg(db);
        else if (std::string result = check.Bytes(0); result != "ok")
            why = result;
    }
    sqlite3_close(db);
    if (why.empty())
        return NO_ERROR;
    // One line: the checker may list one problem per damaged page.
    for (char &c : why)
        if (c == '\n')
            c = ' ';
    if (why.size() > 200)
        why = why.substr(0, 200) + "...";
    std::string text = path + " is damaged: " + why;
    if (pszWhy != nullptr && cbWhy > 0) {
        // One byte is kept for the NUL, which copy does not write: with cbWhy 10, at most 9
        // characters go out.
        size_t cch = std::min<size_t>(text.size(), cbWhy - 1);
        text.copy(pszWhy, cch);
        pszWhy[cch] = '\0';
    }
    return ERROR_INVALID_DATA;
}
