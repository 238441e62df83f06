// DosFindFirst, DosFindNext and DosFindClose: patterns, attributes, dates, packing and handles.
#include "kernel_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>

namespace kernel_test {
namespace {

// One entry copied out of the search buffer. The copy is needed because the next DosFindNext
// writes over that buffer, and the tests compare whole lists once the search is closed.
struct Found {
    std::string name;
    USHORT usAttr;
    ULONG cbFile;
    int writeDay;  // days since 1980-01-01 by the DOS date's fields, month and day counted as 31
};

// The packed date holds the year as an offset from 1980 and counts month and day from 1. So
// 1980-01-01 gives 0, and 2001-01-01 gives (21 * 12 + 1 - 1) * 31 + 0 = 7812. The result is no
// true number of days, but since no month is longer than 31 days, different dates give different
// numbers and later dates larger ones.
int WriteDay(const FILEFINDBUF &ffb)
{
    return (ffb.fdateLastWrite.year * 12 + ffb.fdateLastWrite.month - 1) * 31 + ffb.fdateLastWrite.day - 1;
}

// Every entry a search finds, one per call.
std::vector<Found> FindAll(const std::string &spec, USHORT usAttr, USHORT *pRc = nullptr)
{
    std::vector<Found> found;
    HDIR hdir = HDIR_CREATE;
    FILEFINDBUF ffb;
    // The count goes in as the number of entries wanted and comes back as the number given. One at
    // a time means that ffb holds a single entry and needs no stepping through.
    USHORT c = 1;
    USHORT rc = DosFindFirst(spec.c_str(), &hdir, usAttr, &ffb, sizeof ffb, &c, 0);
    if (pRc)
        *pRc = rc;
    // A search that fails at once leaves no handle to close, so this returns before the loop and
    // the DosFindClose below. The caller learns the reason from pRc only.
    if (rc != NO_ERROR)
        return found;
    // c is not set again between calls: a call that succeeds leaves it at 1, which is also the
    // request for the next one.
    while (rc == NO_ERROR && c == 1) {
        found.push_back({std::string(ffb.achName, ffb.cchName), ffb.attrFile, ffb.cbFile, WriteDay(ffb)});
        rc = DosFindNext(hdir, &ffb, sizeof ffb, &c);
    }
    // The loop ends on any error, so this tells a finished search from a broken one. EXPECT is
    // used because the ASSERT macros cannot return from a function that has a result.
    EXPECT_EQ(rc, ERROR_NO_MORE_FILES);
    EXPECT_EQ(DosFindClose(hdir), NO_ERROR);
    return found;
}

// Joins the names with single blanks in the order found, so comparing the text checks the order of
// the entries as well as which there are. No entry gives an empty string.
std::string Names(const std::vector<Found> &found)
{
    std::string text;
    for (const Found &f : found)
        text += (text.empty() ? "" : " ") + f.name;
    return text;
}

// Stores an attribute word as text such as "0x20" in the host file's extended attribute, without a
// closing NUL. Flag 0 creates the attribute or replaces it. The ASSERT returns from this helper
// only, so the calling test runs on after a failure.
void SetDosAttrib(const fs::path &path, const char *value)
{
    ASSERT_EQ(setxattr(path.c_str(), "user.DOSATTRIB", value, std::strlen(value), 0), 0) << path;
}

class Find : public KernelTest {
protected:
    // The names mix upper and lower case, and include some with no dot and one with two. Sub stays
    // out of searches that do not ask for folders, even where the pattern fits its name.
    void MakeFiles()
    {
        for (const char *name : {"README", "readme.txt", "Data.Bin", "a.b.c", "FILE.TXT", "file1.txt", "zz"})
            WriteFile(work() / name, name);
        fs::create_directories(work() / "Sub");
    }
};

TEST_F(Find, PatternsIgnoreCase)
{
    MakeFiles();
    struct Case {
        const char *pattern;
        const char *names;
    };
    const Case cases[] = {
        {"*.*", "a.b.c Data.Bin FILE.TXT file1.txt README readme.txt zz"},
        {"*", "a.b.c Data.Bin FILE.TXT file1.txt README readme.txt zz"},
        {"*.txt", "FILE.TXT file1.txt readme.txt"},
        {"README.*", "README readme.txt"},
        {"readme", "README"},
        {"FILE????.TXT", "FILE.TXT file1.txt"},
        {"file?.txt", "FILE.TXT file1.txt"},
        {"*.B?N", "Data.Bin"},
        {"a.*", "a.b.c"},
        {"*.c", "a.b.c"},
        {"?z", "zz"},
        {"*e*", "FILE.TXT file1.txt README readme.txt"},
        {"*a*", "a.b.c Data.Bin README readme.txt"},
        {"sub\\*.*", ""},
    };
    for (const Case &c : cases) {
        USHORT rc = NO_ERROR;
        std::string names = Names(FindAll(c.pattern, FILE_NORMAL, &rc));
        EXPECT_EQ(names, c.names) << c.pattern;
        // An empty list of names means that the first call itself must answer ERROR_NO_MORE_FILES,
        // as for the empty folder Sub. Otherwise it must succeed.
        EXPECT_EQ(rc, *c.names ? NO_ERROR : ERROR_NO_MORE_FILES) << c.pattern;
    }
}

TEST_F(Find, AttributesDecideWhatIsFound)
{
    WriteFile(work() / "plain", "p");
    WriteFile(work() / "ro", "r");
    // The read-only attribute comes from the host's permissions, here a file without write
    // permission. The archived, hidden and system attributes below come from the extended
    // attribute.
    fs::permissions(work() / "ro", fs::perms::owner_read);
    WriteFile(work() / "arch", "a");
    SetDosAttrib(work() / "arch", "0x20");
    WriteFile(work() / "hid", "h");
    SetDosAttrib(work() / "hid", "0x2");
    WriteFile(work() / "sys", "s");
    SetDosAttrib(work() / "sys", "0x4");
    // No attribute is stored for the two dot names. The leading dot alone makes them hidden.
    WriteFile(work() / ".dot", "d");
    fs::create_directories(work() / "dir");
    fs::create_directories(work() / ".dotdir");
    struct Case {
        USHORT usAttr;
        const char *names;
    };
    // Hidden, system and folder entries are added to the ordinary ones when their bit is asked
    // for. The read-only and archived bits neither add nor remove anything, so the second case
    // lists the same as the first. An entry with two such attributes needs both bits: .dotdir is
    // missing under FILE_DIRECTORY alone.
    const Case cases[] = {
        {FILE_NORMAL, "arch plain ro"},
        {FILE_READONLY | FILE_ARCHIVED, "arch plain ro"},
        {FILE_HIDDEN, ".dot arch hid plain ro"},
        {FILE_SYSTEM, "arch plain ro sys"},
        {FILE_DIRECTORY, ". .. arch dir plain ro"},
        {FILE_DIRECTORY | FILE_HIDDEN, ". .. .dot .dotdir arch dir hid plain ro"},
        {FILE_DIRECTORY | FILE_HIDDEN | FILE_SYSTEM, ". .. .dot .dotdir arch dir hid plain ro sys"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Names(FindAll("*.*", c.usAttr)), c.names) << c.usAttr;

    struct Attr {
        const char *name;
        USHORT usAttr;
    };
    const Attr attrs[] = {
        {"plain", FILE_NORMAL},  {"ro", FILE_READONLY}, {"arch", FILE_ARCHIVED}, {"hid", FILE_HIDDEN},
        {"sys", FILE_SYSTEM},    {".dot", FILE_HIDDEN}, {"dir", FILE_DIRECTORY}, {".dotdir", FILE_DIRECTORY | FILE_HIDDEN},
        {".", FILE_DIRECTORY},   {"..", FILE_DIRECTORY},
    };
    // This search asks for the three attributes that would otherwise keep an entry out, so every
    // name in attrs has to be in the list.
    std::vector<Found> all = FindAll("*", FILE_DIRECTORY | FILE_HIDDEN | FILE_SYSTEM);
    for (const Attr &a : attrs) {
        auto it = std::find_if(all.begin(), all.end(), [&](const Found &f) { return f.name == a.name; });
        // ASSERT, because the next line reads through the iterator and must not do so at the end
        // of the list.
        ASSERT_NE(it, all.end()) << a.name;
        EXPECT_EQ(it->usAttr, a.usAttr) << a.name;
    }
}

TEST_F(Find, DotEntriesOnlyBelowTheRootAndWhenTheyMatch)
{
    // Maps C: straight to the work folder, so that "C:\" is a drive's root and sub is a folder
    // below one.
    Restart(("C:=" + work().string()).c_str());
    fs::create_directories(work() / "sub" / "inner");
    EXPECT_EQ(Names(FindAll("C:\\*.*", FILE_DIRECTORY)), "sub");
    EXPECT_EQ(Names(FindAll("C:\\sub\\*.*", FILE_DIRECTORY)), ". .. inner");
    // "." and ".." must match the pattern like other names, and "i*" leaves them out. In the last
    // case they are missing for another reason: they are folders, and FILE_NORMAL does not ask for
    // folders.
    EXPECT_EQ(Names(FindAll("C:\\sub\\i*", FILE_DIRECTORY)), "inner");
    EXPECT_EQ(Names(FindAll("C:\\sub\\*.*", FILE_NORMAL)), "");
}

TEST_F(Find, EntriesCarryDatesTimesAndSizes)
{
    // The zone is spelled out as a rule, one hour ahead of UTC and two in summer, so the result
    // does not depend on the host's own zone. The time set below is 11:45:30 UTC, which must show
    // as 13:45:30.
    ScopedEnv tz("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    WriteFile(work() / "dated.txt", std::string(1234, 'x'));
    // 2021-07-15 13:45:30 in central European summer time.
    struct timespec times[2] = {{1626349530, 0}, {1626349530, 0}};
    // The times are set after the file is written, since the write would put the present time in
    // their place.
    ASSERT_EQ(utimensat(AT_FDCWD, (work() / "dated.txt").c_str(), times, 0), 0);
    HDIR hdir = HDIR_SYSTEM;
    FILEFINDBUF ffb;
    USHORT c = 1;
    ASSERT_EQ(DosFindFirst("dated.txt", &hdir, FILE_NORMAL, &ffb, sizeof ffb, &c, 0), NO_ERROR);
    EXPECT_EQ(ffb.fdateLastWrite.year, 2021 - 1980);
    EXPECT_EQ(ffb.fdateLastWrite.month, 7);
    EXPECT_EQ(ffb.fdateLastWrite.day, 15);
    EXPECT_EQ(ffb.ftimeLastWrite.hours, 13);
    EXPECT_EQ(ffb.ftimeLastWrite.minutes, 45);
    // DOS times count seconds in steps of two, so 30 seconds are stored as 15.
    EXPECT_EQ(ffb.ftimeLastWrite.twosecs, 15);
    EXPECT_EQ(ffb.fdateLastAccess.day, 15);
    EXPECT_EQ(ffb.cbFile, 1234u);
    // 1234 bytes do not fit in two blocks of 512 (1024), so the size is rounded up to three, 1536.
    EXPECT_EQ(ffb.cbFileAlloc, 1536u) << "whole allocation units";
    // The length leaves out the closing NUL, which the buffer holds all the same, as the string
    // comparison below needs.
    EXPECT_EQ(ffb.cchName, 9);
    EXPECT_STREQ(ffb.achName, "dated.txt");
    DosFindClose(hdir);
}

TEST_F(Find, SeveralEntriesArePackedBackToBack)
{
    for (const char *name : {"a", "bb", "ccc", "dddd"})
        WriteFile(work() / name, name);
    // Plain bytes and not an array of FILEFINDBUF: entries take only the room their names need, so
    // the next one does not start a whole structure further on.
    BYTE buf[1024];
    HDIR hdir = HDIR_CREATE;
    // Three of the four names are asked for, which leaves "dddd" for the DosFindNext below.
    USHORT c = 3;
    ASSERT_EQ(DosFindFirst("*", &hdir, FILE_NORMAL, reinterpret_cast<PFILEFINDBUF>(buf), sizeof buf, &c, 0),
              NO_ERROR);
    EXPECT_EQ(c, 3);
    size_t off = 0;
    for (const char *name : {"a", "bb", "ccc"}) {
        const BYTE *entry = buf + off;
        EXPECT_EQ(entry[offsetof(FILEFINDBUF, cchName)], std::strlen(name));
        EXPECT_STREQ(reinterpret_cast<const char *>(entry + offsetof(FILEFINDBUF, achName)), name);
        // An entry ends after its name's NUL and the next begins there, with no padding. Past the
        // fixed part, "a" takes 2 bytes, "bb" 3 and "ccc" 4.
        off += offsetof(FILEFINDBUF, achName) + std::strlen(name) + 1;
    }
    // Room for one entry and a bit: the next call gives just one.
    USHORT cbOne = static_cast<USHORT>(offsetof(FILEFINDBUF, achName) + 5 + 3);
    c = 5;
    ASSERT_EQ(DosFindNext(hdir, reinterpret_cast<PFILEFINDBUF>(buf), cbOne, &c), NO_ERROR);
    EXPECT_EQ(c, 1);
    EXPECT_STREQ(reinterpret_cast<const char *>(buf + offsetof(FILEFINDBUF, achName)), "dddd");
    // c came back as 1 and is set again, so that the 0 expected below is known to come from the
    // call.
    c = 5;
    EXPECT_EQ(DosFindNext(hdir, reinterpret_cast<PFILEFINDBUF>(buf), sizeof buf, &c), ERROR_NO_MORE_FILES);
    EXPECT_EQ(c, 0);
    DosFindClose(hdir);
}

TEST_F(Find, TooSmallBufferKeepsTheEntry)
{
    WriteFile(work() / "name.txt", "x");
    FILEFINDBUF ffb;
    HDIR hdir = HDIR_CREATE;
    USHORT c = 1;
    // The 8 bytes after the fixed part hold the letters of "name.txt" exactly, so the buffer is
    // one byte short.
    USHORT cbShort = static_cast<USHORT>(offsetof(FILEFINDBUF, achName) + 8);  // no room for the NUL
    ASSERT_EQ(DosFindFirst("*", &hdir, FILE_NORMAL, &ffb, cbShort, &c, 0), ERROR_BUFFER_OVERFLOW);
    c = 1;
    // The overflow is an error that still gives a handle, unlike the failures in
    // ResultsWhenNothingIsFound. The entry that did not fit is not used up: the same search
    // returns it once the buffer is large enough.
    ASSERT_EQ(DosFindNext(hdir, &ffb, sizeof ffb, &c), NO_ERROR);
    EXPECT_STREQ(ffb.achName, "name.txt");
    DosFindClose(hdir);
}

TEST_F(Find, ResultsWhenNothingIsFound)
{
    fs::create_directories(work() / "empty");
    struct Case {
        const char *spec;
        USHORT rc;
    };
    // A last part that matches nothing ends the search with ERROR_NO_MORE_FILES, while a missing
    // folder before it gives ERROR_PATH_NOT_FOUND. A wildcard is allowed in the last part only, so
    // "a*b\x" is an invalid name and not a missing folder.
    const Case cases[] = {
        {"empty\\*.*", ERROR_NO_MORE_FILES}, {"missing.txt", ERROR_NO_MORE_FILES},
        {"nodir\\*.*", ERROR_PATH_NOT_FOUND}, {"nodir\\x", ERROR_PATH_NOT_FOUND},
        {"Q:\\*", ERROR_INVALID_DRIVE},       {"bad|dir\\*", ERROR_INVALID_NAME},
        {"a*b\\x", ERROR_INVALID_NAME},
    };
    for (const Case &k : cases) {
        HDIR hdir = HDIR_CREATE;
        FILEFINDBUF ffb;
        USHORT c = 1;
        EXPECT_EQ(DosFindFirst(k.spec, &hdir, FILE_NORMAL, &ffb, sizeof ffb, &c, 0), k.rc) << k.spec;
        EXPECT_EQ(hdir, HDIR_CREATE) << "no handle is given for a failed search";
    }
    HDIR hdir = HDIR_CREATE;
    FILEFINDBUF ffb;
    // Asking for no entries is refused as a bad parameter. It does not count as a search that
    // succeeds with nothing.
    USHORT c = 0;
    EXPECT_EQ(DosFindFirst("*", &hdir, FILE_NORMAL, &ffb, sizeof ffb, &c, 0), ERROR_INVALID_PARAMETER);
}

TEST_F(Find, SearchHandles)
{
    WriteFile(work() / "one", "1");
    WriteFile(work() / "two", "2");
    FILEFINDBUF ffb;
    USHORT c = 1;
    // The system handle is always there, and a new search on it replaces the old one.
    HDIR hdirSys = HDIR_SYSTEM;
    ASSERT_EQ(DosFindFirst("*", &hdirSys, FILE_NORMAL, &ffb, sizeof ffb, &c, 0), NO_ERROR);
    EXPECT_EQ(hdirSys, HDIR_SYSTEM);
    EXPECT_STREQ(ffb.achName, "one");
    ASSERT_EQ(DosFindFirst("t*", &hdirSys, FILE_NORMAL, &ffb, sizeof ffb, &c, 0), NO_ERROR);
    EXPECT_STREQ(ffb.achName, "two");
    // This shows that the first search is gone: "*" would have gone on to "two", but "t*" has
    // already given its only match.
    EXPECT_EQ(DosFindNext(HDIR_SYSTEM, &ffb, sizeof ffb, &c), ERROR_NO_MORE_FILES);
    EXPECT_EQ(DosFindClose(HDIR_SYSTEM), NO_ERROR);
    // Closing the system handle twice succeeds, because it stays valid. A handle made by
    // HDIR_CREATE is invalid after its first close, as checked further down.
    EXPECT_EQ(DosFindClose(HDIR_SYSTEM), NO_ERROR);

    // New handles until none is left; each is its own search.
    std::vector<HDIR> handles;
    USHORT rc = NO_ERROR;
    // The limit only keeps the loop from running for ever. If it were reached, rc would still be
    // NO_ERROR and the check after the loop would fail.
    while (rc == NO_ERROR && handles.size() < 70000) {
        HDIR hdir = HDIR_CREATE;
        c = 1;
        rc = DosFindFirst("*", &hdir, FILE_NORMAL, &ffb, sizeof ffb, &c, 0);
        if (rc == NO_ERROR) {
            EXPECT_NE(hdir, HDIR_CREATE);
            EXPECT_NE(hdir, HDIR_SYSTEM);
            handles.push_back(hdir);
        }
    }
    EXPECT_EQ(rc, ERROR_NO_MORE_SEARCH_HANDLES);
    // Stops here if there are too few handles, as handles[0] is used below.
    ASSERT_GE(handles.size(), 2u);
    c = 1;
    ASSERT_EQ(DosFindNext(handles[0], &ffb, sizeof ffb, &c), NO_ERROR);
    // The first handle's search gave "one" when it was opened and stands there still, although
    // many searches for the same pattern were started after it.
    EXPECT_STREQ(ffb.achName, "two");
    for (HDIR hdir : handles)
        EXPECT_EQ(DosFindClose(hdir), NO_ERROR);
    EXPECT_EQ(DosFindClose(handles[0]), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosFindNext(handles[0], &ffb, sizeof ffb, &c), ERROR_INVALID_HANDLE);
    // Neither of the two special values nor an open handle, since those from the loop are closed
    // by now. DosFindFirst must refuse it rather than start a search under that number.
    HDIR hdirUnknown = 77;
    EXPECT_EQ(DosFindFirst("*", &hdirUnknown, FILE_NORMAL, &ffb, sizeof ffb, &c, 0), ERROR_INVALID_HANDLE);
}

TEST_F(Find, HostNamesOfAnyEncodingCanBeOpenedByTheirFoundName)
{
    // Not UTF-8, and UTF-8 that code page 850 cannot show.
    WriteFile(work() / "\xff\xfe.bin", "latin");
    WriteFile(work() / "日本.txt", "japan");
    std::vector<Found> found = FindAll("*", FILE_NORMAL);
    ASSERT_EQ(found.size(), 2u);
    // Each of the two characters that the code page lacks is shown as one '_', while bytes that
    // are not UTF-8 come through unchanged. '_' (0x5f) sorts before 0xff, which puts that file
    // first.
    EXPECT_EQ(Names(found), "__.txt \xff\xfe.bin");
    for (const Found &f : found) {
        HFILE hf = 0;
        USHORT usAction = 0, cb = 0;
        // No file called "__.txt" exists on the host, so this open works only if the name shown is
        // led back to the real one. The contents read below prove that the right file was reached.
        ASSERT_EQ(DosOpen(f.name.c_str(), &hf, &usAction, 0, 0, FILE_OPEN, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, 0),
                  NO_ERROR)
            << f.name;
        char buf[16];
        EXPECT_EQ(DosRead(hf, buf, sizeof buf, &cb), NO_ERROR);
        EXPECT_EQ(std::string(buf, cb), f.name[0] == '_' ? "japan" : "latin");
        DosClose(hf);
    }
}

// Each of an entry's times is converted in the zone of the call that finds it, also a second
// that the call before converted in another zone: all three times are set to the creation's.
TEST_F(Find, ATimeIsShownInTheZoneOfTheCallThatFindsIt)
{
    const fs::path file = work() / "zoned.txt";
    WriteFile(file, "z");
    struct statx sx {};
    ASSERT_EQ(statx(AT_FDCWD, file.c_str(), 0, STATX_BTIME, &sx), 0);
    // statx may succeed without giving a creation time, and the mask tells whether stx_btime was
    // filled in.
    if (!(sx.stx_mask & STATX_BTIME))
        GTEST_SKIP() << "this file system keeps no creation time";
    const time_t born = sx.stx_btime.tv_sec;
    // A creation time cannot be set this way, so the other two are moved to it. That puts the same
    // second in all three fields.
    struct timespec times[2] = {{born, 0}, {born, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    struct Minutes {
        int created, accessed, written;  // of the day
    };
    // Uses whatever zone is in force when it is called, and starts and closes a search of its own
    // each time.
    auto find = [] {
        HDIR hdir = HDIR_CREATE;
        FILEFINDBUF ffb;
        USHORT c = 1;
        EXPECT_EQ(DosFindFirst("zoned.txt", &hdir, FILE_NORMAL, &ffb, sizeof ffb, &c, 0), NO_ERROR);
        DosFindClose(hdir);
        auto minutes = [](const FTIME &t) { return t.hours * 60 + t.minutes; };
        return Minutes{minutes(ffb.ftimeCreation), minutes(ffb.ftimeLastAccess), minutes(ffb.ftimeLastWrite)};
    };
    Minutes utc, india;
    {
        // Each zone lives in its own block, so this setting ends before the next begins.
        ScopedEnv tz("TZ", "UTC0");
        utc = find();
    }
    {
        ScopedEnv tz("TZ", "IST-5:30");
        india = find();
    }
    struct tm inUtc {};
    gmtime_r(&born, &inUtc);
    // gmtime_r does not look at TZ, so the expected minute is worked out without the setting under
    // test.
    const int bornMinute = inUtc.tm_hour * 60 + inUtc.tm_min;
    EXPECT_EQ(utc.created, bornMinute);
    EXPECT_EQ(utc.written, bornMinute);
    // The zone is 5 hours 30 minutes ahead of UTC, and the remainder carries times past midnight
    // into the next day. Born at 20:00 UTC is minute 1200, and 1200 + 330 = 1530 becomes 90, which
    // is 01:30.
    for (int shown : {india.created, india.accessed, india.written})
        EXPECT_EQ(shown, (bornMinute + 5 * 60 + 30) % 1440) << "a time kept the zone of the call before";
}

// A folder of a few hundred entries is read by several threads at once: what it lists, in what
// order and with what attributes, sizes and dates, is what the same entries give one by one.
TEST_F(Find, ALargeFolderListsItsEntriesAsASmallOneDoes)
{
    ScopedEnv tz("TZ", "UTC0");
    Restart(("C:=" + (work() / "c").string()).c_str());
    const fs::path big = work() / "c" / "BIG";
    fs::create_directories(big);
    WriteFile(work() / "outside.txt", "outside the drive");
    struct Expected {
        USHORT usAttr;
        ULONG cbFile;
        int writeDay;
    };
    // The map keeps its names in byte order. They are all upper case here, so this is also the
    // order expected of the listing.
    std::map<std::string, Expected> entries;
    const USHORT kinds[] = {FILE_NORMAL, FILE_READONLY, FILE_HIDDEN, FILE_SYSTEM, FILE_ARCHIVED, FILE_DIRECTORY};
    for (int i = 0; i < 300; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "E%03d.DAT", i);
        const fs::path p = big / name;
        // The kinds take turns, so 300 entries make 50 of each, spread evenly over the folder.
        USHORT kind = kinds[i % 6];
        if (kind == FILE_DIRECTORY)
            fs::create_directories(p);
        else
            WriteFile(p, std::string(static_cast<size_t>(i), 'x'));
        // These three kinds have no permission bit of their own and are stored as text, such as
        // "0x20" for archived.
        if (kind == FILE_HIDDEN || kind == FILE_SYSTEM || kind == FILE_ARCHIVED) {
            char value[8];
            std::snprintf(value, sizeof value, "0x%x", kind);
            SetDosAttrib(p, value);
        }
        // 2001-01-01 noon, a day later for each entry.
        const time_t when = 978350400 + i * 86400L;
        struct timespec times[2] = {{when, 0}, {when, 0}};
        // The times are set once the contents are written, and the permissions after that, as
        // changing them leaves the write time alone.
        ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
        if (kind == FILE_READONLY)
            fs::permissions(p, fs::perms::owner_read | fs::perms::group_read);
        // The entry's date by the calendar, in the zone of the test (UTC).
        struct tm date {};
        gmtime_r(&when, &date);
        // The same count as WriteDay, from other fields: tm_year starts at 1900 and tm_mon at 0.
        // Entry 31 is dated 2001-02-01, which gives (21 * 12 + 1) * 31 + 0 = 7843.
        int day = ((date.tm_year - 80) * 12 + date.tm_mon) * 31 + date.tm_mday - 1;
        entries[name] = {kind, kind == FILE_DIRECTORY ? 0 : static_cast<ULONG>(i), day};
    }
    // A link that stays on the drive lists as its file; a link out, and a pipe, are not listed.
    ASSERT_EQ(symlink("E000.DAT", (big / "LINKIN").c_str()), 0);
    ASSERT_EQ(symlink((work() / "outside.txt").c_str(), (big / "LINKOUT").c_str()), 0);
    ASSERT_EQ(mkfifo((big / "PIPE").c_str(), 0600), 0);
    // The link must show its target's attributes, size and date and not its own, which would be
    // those of the moment it was made.
    entries["LINKIN"] = entries["E000.DAT"];

    struct Case {
        const char *spec;
        USHORT usAsked;
    };
    const Case cases[] = {
        {"C:\\BIG\\*.*", FILE_NORMAL},
        {"C:\\BIG\\*.*", FILE_DIRECTORY},
        {"C:\\BIG\\*.*", FILE_DIRECTORY | FILE_HIDDEN | FILE_SYSTEM},
        {"C:\\BIG\\e1*.dat", FILE_HIDDEN},
        {"C:\\BIG\\*", FILE_SYSTEM | FILE_READONLY},
    };
    for (const Case &c : cases) {
        // Cuts off "C:\BIG\", which is 7 characters, and leaves the pattern.
        std::string pattern = std::string(c.spec).substr(7);
        std::vector<std::string> expected;
        if (c.usAsked & FILE_DIRECTORY)
            expected = {".", ".."};
        for (const auto &[name, e] : entries) {
            // An entry is left out if it has a hidden, system or folder bit that was not asked
            // for. A hidden file under FILE_DIRECTORY leaves FILE_HIDDEN standing and is dropped.
            // The read-only and archived bits are masked out first, so they never decide.
            bool shown = (e.usAttr & (FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY) & ~c.usAsked) == 0;
            // The other patterns match every name. "e1*.dat" stands for E100.DAT to E199.DAT,
            // whose second character is '1'. The length test keeps LINKIN out.
            bool matches = pattern != "e1*.dat" || (name.size() == 8 && name[1] == '1');
            if (shown && matches)
                expected.push_back(name);
        }
        std::vector<Found> found = FindAll(c.spec, c.usAsked);
        std::vector<std::string> names;
        for (const Found &f : found)
            names.push_back(f.name);
        EXPECT_EQ(names, expected) << c.spec << " " << c.usAsked;
        for (const Found &f : found) {
            auto it = entries.find(f.name);
            // "." and ".." have no expected values. A name that should not be there at all has
            // already failed the comparison above.
            if (it == entries.end())
                continue;
            EXPECT_EQ(f.usAttr, it->second.usAttr) << f.name;
            EXPECT_EQ(f.cbFile, it->second.cbFile) << f.name;
            EXPECT_EQ(f.writeDay, it->second.writeDay) << f.name;
        }
    }
}

}  // namespace
}  // namespace kernel_test
