// The user profile: applications holding keys with values, in the order they were first written.
#include "database.h"
#include "errors.h"

#include "os2_shell.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace os2::shell {
namespace {

constexpr size_t kMaxValue = 0xFFFF;  // what a USHORT size can report

bool ValidName(PCSZ psz) { return psz != nullptr && *psz != '\0'; }

// Names one after the other, each with its NUL, then one more NUL.
std::string NameList(Statement &stmt)
{
    std::string list;
    while (stmt.Step() == SQLITE_ROW)
        list += stmt.Bytes(0) + '\0';
    return list + '\0';
}

std::string ReadApplicationList(Database &db)
{
    Statement stmt(db.handle(), "SELECT name FROM applications ORDER BY id");
    return NameList(stmt);  // no tables yet: the empty list
}

std::optional<std::string> ReadKeyList(Database &db, PCSZ pszApp)
{
    Statement stmt(db.handle(), "SELECT k.name FROM profile_keys k JOIN applications a ON a.id = k.application "
                                "WHERE a.name = ? ORDER BY k.id");
    if (!stmt.ok())
        return std::nullopt;
    stmt.Bind(1, pszApp);
    std::string list = NameList(stmt);
    // An application lives only as long as it has keys.
    return list.size() > 1 ? std::optional(list) : std::nullopt;
}

std::optional<std::string> ReadValue(Database &db, PCSZ pszApp, PCSZ pszKey)
{
    Statement stmt(db.handle(), "SELECT k.value FROM profile_keys k JOIN applications a ON a.id = k.application "
                                "WHERE a.name = ? AND k.name = ?");
    if (!stmt.ok())
        return std::nullopt;
    stmt.Bind(1, pszApp).Bind(2, pszKey);
    if (stmt.Step() != SQLITE_ROW)
        return std::nullopt;
    return stmt.Bytes(0);
}

// A value, or with a NULL key the application's keys, or with a NULL application the applications.
std::optional<std::string> ReadEntry(PCSZ pszApp, PCSZ pszKey)
{
    Database db(Database::Access::Read);
    if (pszApp == nullptr)
        return db.ok() ? ReadApplicationList(db) : std::string(1, '\0');
    if (!db.ok())
        return std::nullopt;
    return pszKey == nullptr ? ReadKeyList(db, pszApp) : ReadValue(db, pszApp, pszKey);
}

bool RemoveApplication(Database &db, PCSZ pszApp)
{
    return Statement(db.handle(), "DELETE FROM applications WHERE name = ?").Bind(1, pszApp).Run();
}

bool RemoveKey(Database &db, PCSZ pszApp, PCSZ pszKey)
{
    bool fOk = Statement(db.handle(), "DELETE FROM profile_keys WHERE name = ?2 AND application = "
                                      "(SELECT id FROM applications WHERE name = ?1)")
                   .Bind(1, pszApp)
                   .Bind(2, pszKey)
                   .Run();
    return fOk && Statement(db.handle(), "DELETE FROM applications WHERE name = ? AND NOT EXISTS "
                                         "(SELECT 1 FROM profile_keys WHERE application = applications.id)")
                      .Bind(1, pszApp)
                      .Run();
}

// A key written again keeps its place; a new one goes after the others.
bool StoreKey(Database &db, PCSZ pszApp, PCSZ pszKey, std::string_view value)
{
    bool fOk = Statement(db.handle(), "INSERT OR IGNORE INTO applications(name) VALUES (?)").Bind(1, pszApp).Run();
    return fOk && Statement(db.handle(), "INSERT INTO profile_keys(application, name, value) "
                                         "VALUES ((SELECT id FROM applications WHERE name = ?1), ?2, ?3) "
                                         "ON CONFLICT(application, name) DO UPDATE SET value = excluded.value")
                      .Bind(1, pszApp)
                      .Bind(2, pszKey)
                      .Bind(3, value)
                      .Run();
}

// No key: the application goes; no value: the key goes; else the key holds the value.
BOOL WriteEntry(PCSZ pszApp, PCSZ pszKey, std::optional<std::string_view> value)
{
    if (!ValidName(pszApp) || (pszKey != nullptr && *pszKey == '\0') || (value && value->size() > kMaxValue)) {
        SetShellError(PMERR_INVALID_STRING_PARM);
        return FALSE;
    }
    Database db(Database::Access::Write);
    WriteTransaction tx(db);
    bool fOk = tx.ok();
    if (fOk && pszKey == nullptr)
        fOk = RemoveApplication(db, pszApp);
    else if (fOk && !value)
        fOk = RemoveKey(db, pszApp, pszKey);
    else if (fOk)
        fOk = StoreKey(db, pszApp, pszKey, *value);
    if (!fOk || !tx.Commit()) {
        SetShellError(PMERR_INSUFF_SPACE_TO_ADD);
        return FALSE;
    }
    return TRUE;
}

// Copies a text cut to the buffer with its NUL; returns the length copied with the NUL.
USHORT CopyText(std::string_view text, PVOID pBuf, USHORT cchBuf)
{
    if (pBuf == nullptr || cchBuf == 0)
        return 0;
    size_t cch = std::min<size_t>(text.size(), cchBuf - 1U);
    std::memcpy(pBuf, text.data(), cch);
    static_cast<char *>(pBuf)[cch] = '\0';
    return static_cast<USHORT>(cch + 1);
}

// Copies a list of names cut to the buffer, its last byte always a NUL.
USHORT CopyList(const std::string &list, PVOID pBuf, USHORT cchBuf)
{
    if (pBuf == nullptr || cchBuf == 0)
        return 0;
    size_t cb = std::min<size_t>(list.size(), cchBuf);
    std::memcpy(pBuf, list.data(), cb);
    static_cast<char *>(pBuf)[cb - 1] = '\0';
    return static_cast<USHORT>(cb);
}

std::string_view AsText(const std::string &value) { return std::string_view(value.c_str()); }

}  // namespace
}  // namespace os2::shell

using namespace os2::shell;

BOOL APIENTRY WinWriteProfileString(HAB, PCSZ pszAppName, PCSZ pszKeyName, PCSZ pszValue)
{
    if (pszValue == nullptr)
        return WriteEntry(pszAppName, pszKeyName, std::nullopt);
    // Stored with its NUL, so that the size and data queries see the text as written.
    return WriteEntry(pszAppName, pszKeyName, std::string_view(pszValue, std::strlen(pszValue) + 1));
}

BOOL APIENTRY WinWriteProfileData(HAB, PCSZ pszAppName, PCSZ pszKeyName, PVOID pValue, USHORT cchValue)
{
    if (pValue == nullptr)
        return WriteEntry(pszAppName, pszKeyName, std::nullopt);
    return WriteEntry(pszAppName, pszKeyName, std::string_view(static_cast<const char *>(pValue), cchValue));
}

USHORT APIENTRY WinQueryProfileString(HAB, PCSZ pszAppName, PCSZ pszKeyName, PCSZ pszDefault, PVOID pProfileString,
                                      USHORT cchMaxPstring)
{
    std::optional<std::string> entry = ReadEntry(pszAppName, pszKeyName);
    if (entry && (pszAppName == nullptr || pszKeyName == nullptr))
        return CopyList(*entry, pProfileString, cchMaxPstring);
    if (entry)
        return CopyText(AsText(*entry), pProfileString, cchMaxPstring);
    USHORT cch = CopyText(pszDefault ? pszDefault : "", pProfileString, cchMaxPstring);
    return pszDefault ? cch : 0;
}

SHORT APIENTRY WinQueryProfileInt(HAB, PCSZ pszAppName, PCSZ pszKeyName, SHORT sDefault)
{
    if (pszAppName == nullptr || pszKeyName == nullptr)
        return sDefault;
    std::optional<std::string> entry = ReadEntry(pszAppName, pszKeyName);
    if (!entry)
        return sDefault;
    long l = std::strtol(entry->c_str(), nullptr, 10);
    return static_cast<SHORT>(std::clamp<long>(l, INT16_MIN, INT16_MAX));
}

BOOL APIENTRY WinQueryProfileSize(HAB, PCSZ pszAppName, PCSZ pszKeyName, PUSHORT pusValue)
{
    std::optional<std::string> entry = ReadEntry(pszAppName, pszKeyName);
    if (pusValue != nullptr)
        *pusValue = entry ? static_cast<USHORT>(std::min(entry->size(), kMaxValue)) : 0;
    return entry ? TRUE : FALSE;
}

BOOL APIENTRY WinQueryProfileData(HAB, PCSZ pszAppName, PCSZ pszKeyName, PVOID pValue, PUSHORT pcb)
{
    if (pcb == nullptr || (pValue == nullptr && *pcb != 0))
        return FALSE;
    std::optional<std::string> entry = ReadEntry(pszAppName, pszKeyName);
    size_t cb = entry ? std::min<size_t>(entry->size(), *pcb) : 0;
    if (cb != 0)
        std::memcpy(pValue, entry->data(), cb);
    *pcb = static_cast<USHORT>(cb);
    return entry && cb == entry->size() ? TRUE : FALSE;
}
