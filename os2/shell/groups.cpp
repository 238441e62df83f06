// Program groups and their entries: titles unique within their place, kept in the order made.
#include "database.h"
#include "errors.h"

#include "os2_errors.h"
#include "os2_shell.h"

#include <cstring>
#include <optional>

namespace os2::shell {
namespace {

// Entry handles carry this bit so that one is never taken for a group.
constexpr HPROGRAM kEntryHandleBit = 0x80000000UL;

// A text field of the block: up to its NUL, which must lie inside the field.
template <size_t N> std::optional<std::string_view> Field(const CHAR (&ach)[N])
{
    // The scan stops at N, so an unterminated field is not read past its end. In a field of 4,
    // "abc" with its NUL gives 3 and is accepted; "abcd" gives 4, which means no NUL was found.
    size_t cch = strnlen(ach, N);
    return cch < N ? std::optional(std::string_view(ach, cch)) : std::nullopt;
}

// A null pointer or a zero count both give an empty text. The count alone sets the length, so NULs
// between environment strings are kept.
std::string_view Counted(const CHAR *pch, USHORT cch)
{
    return pch && cch ? std::string_view(pch, cch) : std::string_view();
}

// These views point into the caller's block and the buffers it names; nothing is copied. They hold
// only while that memory does, so the row must be written before WinAddProgram returns.
struct EntryTexts {
    std::string_view title, icon, executable, startupDir, environment, parameters;
};

// One unterminated field rejects the whole block. Absent parameters or environment do not: they
// become empty texts.
std::optional<EntryTexts> ReadBlock(const PIBSTRUCT &pib)
{
    auto title = Field(pib.szTitle), icon = Field(pib.szIconFileName);
    auto exe = Field(pib.szExecutable), dir = Field(pib.szStartupDir);
    if (!title || !icon || !exe || !dir)
        return std::nullopt;
    std::string_view params = Counted(pib.pchProgramParameter, pib.cchProgramParameter);
    // Parameters end at their first NUL even if the count goes further: "a b" counted as 4 with
    // its NUL is stored as 3 bytes. Without a NUL, find gives npos and the whole text stays. The
    // environment is not cut.
    return EntryTexts{*title, *icon, *exe, *dir, Counted(pib.pchEnvironmentVars, pib.cchEnvironmentVars),
                      params.substr(0, params.find('\0'))};
}

// A failed step looks the same as no such group; WinCreateGroup then tries the insert, whose own
// result decides.
std::optional<int64_t> FindGroup(Database &db, std::string_view title)
{
    Statement stmt(db.handle(), "SELECT id FROM program_groups WHERE title = ?");
    stmt.Bind(1, title);
    return stmt.Step() == SQLITE_ROW ? std::optional(stmt.Integer(0)) : std::nullopt;
}

bool GroupExists(Database &db, HPROGRAM hprogGroup)
{
    Statement stmt(db.handle(), "SELECT 1 FROM program_groups WHERE id = ?");
    stmt.Bind(1, static_cast<int64_t>(hprogGroup));
    return stmt.Step() == SQLITE_ROW;
}

// Call this inside the write transaction that will insert: the lock taken there keeps another
// program from adding the same title between this check and the insert.
bool TitleTaken(Database &db, HPROGRAM hprogGroup, std::string_view title)
{
    Statement stmt(db.handle(), "SELECT 1 FROM program_entries WHERE program_group = ? AND title = ?");
    stmt.Bind(1, static_cast<int64_t>(hprogGroup)).Bind(2, title);
    return stmt.Step() == SQLITE_ROW;
}

// The bind numbers follow the column list by position, so a new column means changing the list,
// the placeholders and the binds together, and the SELECT that feeds ReportEntry as well.
std::optional<int64_t> InsertEntry(Database &db, HPROGRAM hprogGroup, const PIBSTRUCT &pib, const EntryTexts &t)
{
    Statement stmt(db.handle(),
                   "INSERT INTO program_entries(program_group, title, program_type, visibility, icon_file, "
                   "executable, startup_dir, x, y, cx, cy, window_flags, environment, parameters) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const XYWINSIZE &xy = pib.xywinInitial;
    stmt.Bind(1, static_cast<int64_t>(hprogGroup)).Bind(2, t.title).Bind(3, pib.progt.progc);
    stmt.Bind(4, pib.progt.fbVisible).Bind(5, t.icon).Bind(6, t.executable).Bind(7, t.startupDir);
    stmt.Bind(8, xy.x).Bind(9, xy.y).Bind(10, xy.cx).Bind(11, xy.cy).Bind(12, xy.fsWindow);
    stmt.Bind(13, t.environment).Bind(14, t.parameters);
    if (!stmt.Run())
        return std::nullopt;
    // SQLite keeps the last row id per connection, so inserts by other programs cannot change it;
    // it must be read before this connection inserts again.
    return sqlite3_last_insert_rowid(db.handle());
}

// Lets a caller set the error and return in one statement. NULLHANDLE cannot be mistaken for a
// group, since WinCreateGroup refuses ids of zero or less.
HPROGRAM Failed(USHORT usCode)
{
    SetShellError(usCode);
    return NULLHANDLE;
}

// One entry of the listing, its texts held while the callback runs.
BOOL ReportEntry(const Statement &row, PFNOS2PROGRAMENTRY pfn, PVOID pUser)
{
    // The zeroing matters: string::copy adds no NUL, so the bytes after each text come from here.
    PIBSTRUCT pib{};
    pib.progt.progc = static_cast<USHORT>(row.Integer(1));
    pib.progt.fbVisible = static_cast<UCHAR>(row.Integer(2));
    row.Bytes(3).copy(pib.szTitle, MAXNAMEL);
    row.Bytes(4).copy(pib.szIconFileName, MAXPATHL);
    row.Bytes(5).copy(pib.szExecutable, MAXPATHL);
    row.Bytes(6).copy(pib.szStartupDir, MAXPATHL);
    pib.xywinInitial = XYWINSIZE{static_cast<SHORT>(row.Integer(7)), static_cast<SHORT>(row.Integer(8)),
                                 static_cast<SHORT>(row.Integer(9)), static_cast<SHORT>(row.Integer(10)),
                                 static_cast<USHORT>(row.Integer(11))};
    // The block's pointers lead into these two locals, so a callback that wants the texts later
    // must copy them.
    std::string environment = row.Bytes(12), parameters = row.Bytes(13);
    pib.cchEnvironmentVars = static_cast<USHORT>(environment.size());
    pib.pchEnvironmentVars = environment.empty() ? nullptr : environment.data();
    // The count takes in the NUL that std::string keeps after its bytes: "abc" is reported as 4,
    // and empty parameters as 1 with a pointer to a NUL. ReadBlock drops that NUL again if the
    // block is passed back to WinAddProgram.
    pib.cchProgramParameter = static_cast<USHORT>(parameters.size() + 1);
    pib.pchProgramParameter = parameters.data();
    return pfn(row.Bytes(0).c_str(), &pib, pUser);
}

}  // namespace
}  // namespace os2::shell

using namespace os2::shell;

HPROGRAM APIENTRY WinCreateGroup(HAB, PCSZ pszTitle, UCHAR ucVisibility, ULONG, ULONG)
{
    if (pszTitle == nullptr || *pszTitle == '\0' || std::strlen(pszTitle) > MAXNAMEL)
        return Failed(PMERR_INVALID_TITLE);
    Database db(Database::Access::Write);
    // Declared after db, so it is destroyed first and can still roll back on an open connection at
    // every early return.
    WriteTransaction tx(db);
    if (!tx.ok())
        return Failed(PMERR_INSUFF_SPACE_TO_ADD);
    // Asking for an existing title succeeds with that group's handle. Its stored visibility stays
    // as it was, and the transaction ends without a commit because nothing was written.
    if (std::optional<int64_t> id = FindGroup(db, pszTitle))
        return static_cast<HPROGRAM>(*id);
    bool fOk = Statement(db.handle(), "INSERT INTO program_groups(title, visibility) VALUES (?, ?)")
                   .Bind(1, pszTitle)
                   .Bind(2, ucVisibility)
                   .Run();
    int64_t id = sqlite3_last_insert_rowid(db.handle());
    // Commit comes last so that a refused id is rolled back with its row. Id 0x7FFFFFFF still
    // passes; 0x80000000 would carry the entry bit and be taken for an entry.
    if (!fOk || id <= 0 || static_cast<HPROGRAM>(id) >= kEntryHandleBit || !tx.Commit())
        return Failed(PMERR_INSUFF_SPACE_TO_ADD);
    return static_cast<HPROGRAM>(id);
}

// The arguments are checked before the database is opened, so a bad block, title or handle neither
// takes the write lock nor touches the file.
HPROGRAM APIENTRY WinAddProgram(HAB, PPIBSTRUCT pProgramInfo, HPROGRAM hprogGroup)
{
    std::optional<EntryTexts> texts;
    if (pProgramInfo == nullptr || !(texts = ReadBlock(*pProgramInfo)))
        return Failed(PMERR_INVALID_PIB);
    if (texts->title.empty())
        return Failed(PMERR_INVALID_TITLE);
    if (hprogGroup == NULLHANDLE || (hprogGroup & kEntryHandleBit) != 0)
        return Failed(PMERR_INVALID_GROUP_HANDLE);
    Database db(Database::Access::Write);
    WriteTransaction tx(db);
    if (!tx.ok())
        return Failed(PMERR_INSUFF_SPACE_TO_ADD);
    if (!GroupExists(db, hprogGroup))
        return Failed(PMERR_INVALID_GROUP_HANDLE);
    if (TitleTaken(db, hprogGroup, texts->title))
        return Failed(PMERR_DUPLICATE_TITLE);
    std::optional<int64_t> id = InsertEntry(db, hprogGroup, *pProgramInfo, *texts);
    if (!id || static_cast<HPROGRAM>(*id) >= kEntryHandleBit || !tx.Commit())
        return Failed(PMERR_INSUFF_SPACE_TO_ADD);
    // The bit is put on the returned handle only: row 5 is returned as 0x80000005 while the table
    // keeps 5.
    return static_cast<HPROGRAM>(*id) | kEntryHandleBit;
}

USHORT APIENTRY Os2EnumProgramEntries(PFNOS2PROGRAMENTRY pfn, PVOID pUser)
{
    if (pfn == nullptr)
        return ERROR_INVALID_PARAMETER;
    Database db(Database::Access::Read);
    if (!db.ok())
        return NO_ERROR;  // nothing made yet
    // ReportEntry reads these columns by number, so their order here is fixed: 0 is the group's
    // title and 1 to 13 belong to the entry.
    Statement rows(db.handle(), "SELECT g.title, e.program_type, e.visibility, e.title, e.icon_file, e.executable, "
                                "e.startup_dir, e.x, e.y, e.cx, e.cy, e.window_flags, e.environment, e.parameters "
                                "FROM program_entries e JOIN program_groups g ON g.id = e.program_group "
                                "ORDER BY g.id, e.id");
    if (!rows.ok())
        return NO_ERROR;  // no tables yet
    int rc;
    while ((rc = rows.Step()) == SQLITE_ROW)
        if (!ReportEntry(rows, pfn, pUser))
            break;
    // A callback that returns FALSE leaves rc at SQLITE_ROW, so stopping early counts as success;
    // only a failed step is a read fault.
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? NO_ERROR : ERROR_READ_FAULT;
}
