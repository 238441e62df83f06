// Program groups and entries: finding a group again, storing entries, duplicate titles, bad blocks.
#include "shell_fixture.h"

#include <cstring>
#include <vector>

namespace shell_test {
namespace {

// Groups and entries are written through WinCreateGroup and WinAddProgram and read back through
// Os2EnumProgramEntries. Block fills a PIBSTRUCT, a test alters it and adds it under a group
// handle, and Entries has Collect copy the listing into values that own their text. What is stored
// lies in the fixture's prefix, so it outlasts Os2ResetMachine within a test. LastError tells why
// a call was refused and is read right after that call.
struct Entry {
    std::string group, title, executable, startupDir, parameters, icon, environment;
    USHORT progc;
    UCHAR fbVisible;
    SHORT x, cx;
};

// Called once for each listed entry; returning TRUE asks for the next. pUser must point to the
// vector that Entries passes, since the cast can't check it.
BOOL APIENTRY Collect(PCSZ pszGroup, const PIBSTRUCT *ppib, PVOID pUser)
{
    auto *entries = static_cast<std::vector<Entry> *>(pUser);
    // Parameters end at their first NUL, but the environment holds NULs between its strings, so
    // its length comes from cchEnvironmentVars. A null environment with count 0 becomes an empty
    // string.
    entries->push_back({pszGroup, ppib->szTitle, ppib->szExecutable, ppib->szStartupDir,
                        std::string(ppib->pchProgramParameter), ppib->szIconFileName,
                        std::string(ppib->pchEnvironmentVars ? ppib->pchEnvironmentVars : "",
                                    ppib->cchEnvironmentVars),
                        ppib->progt.progc, ppib->progt.fbVisible, ppib->xywinInitial.x, ppib->xywinInitial.cx});
    return TRUE;
}

std::vector<Entry> Entries()
{
    std::vector<Entry> entries;
    EXPECT_EQ(Os2EnumProgramEntries(Collect, &entries), NO_ERROR);
    return entries;
}

// A block filled as the installer fills it.
PIBSTRUCT Block(const char *pszTitle, const char *pszExe, const char *pszParams = "")
{
    PIBSTRUCT pib;
    // The zeros do more than tidy up: they end a title that strncpy copies without a NUL, leave
    // the icon name empty, and give a null environment with count 0.
    std::memset(&pib, 0, sizeof pib);
    pib.progt.progc = PROG_PM;
    pib.progt.fbVisible = SHE_VISIBLE;
    std::strncpy(pib.szTitle, pszTitle, MAXNAMEL);
    std::snprintf(pib.szExecutable, sizeof pib.szExecutable, "C:\\QUARN\\%s", pszExe);
    std::strcpy(pib.szStartupDir, "C:\\QUARN");
    // The count includes the NUL, so no parameters count as 1 and "/f" would count as 3.
    pib.cchProgramParameter = static_cast<USHORT>(std::strlen(pszParams) + 1);
    // Only the pointer is kept, so the parameter text has to live until the block has been added.
    // The literals used here do.
    pib.pchProgramParameter = const_cast<PCH>(pszParams);
    return pib;
}

// ShellTest is constructed first, so OS2_PREFIX already names the test's own folder when
// WinInitialize runs. On the way out WinTerminate runs before the base class resets the machine.
class GroupTest : public ShellTest {
protected:
    GroupTest() : hab_(WinInitialize(0)) {}
    ~GroupTest() override { WinTerminate(hab_); }

    // ERRORIDERROR keeps the low 16 bits, the PMERR_ number, and drops the severity above them.
    USHORT LastError() const { return ERRORIDERROR(WinGetLastError(hab_)); }

    // Tests go on using this handle after Os2ResetMachine.
    HAB hab_;
};

TEST_F(GroupTest, ATitleThatExistsGivesItsGroup)
{
    HPROGRAM hQuarn = WinCreateGroup(hab_, "Quarn", SHE_VISIBLE, 0, 0);
    ASSERT_NE(hQuarn, NULLHANDLE);
    HPROGRAM hOther = WinCreateGroup(hab_, "Other", SHE_VISIBLE, 0, 0);
    EXPECT_NE(hOther, hQuarn);
    EXPECT_EQ(WinCreateGroup(hab_, "Quarn", SHE_VISIBLE, 0, 0), hQuarn);
    // A later program on the same prefix meets the same group.
    Os2ResetMachine();
    // Asking with another visibility still finds the group, because the title alone decides. The
    // next line shows that letter case counts.
    EXPECT_EQ(WinCreateGroup(hab_, "Quarn", SHE_INVISIBLE, 0, 0), hQuarn);
    EXPECT_NE(WinCreateGroup(hab_, "quarn", SHE_VISIBLE, 0, 0), hQuarn);
}

TEST_F(GroupTest, EntriesAreStoredWithEveryFieldInOrder)
{
    HPROGRAM hGroup = WinCreateGroup(hab_, "Quarn", SHE_VISIBLE, 0, 0);
    PIBSTRUCT pib = Block("QuarnDraw!", "QUARNDRW.EXE");
    std::strcpy(pib.szIconFileName, "C:\\QUARN\\Q.ICO");
    pib.xywinInitial.x = 10;
    pib.xywinInitial.cx = 300;
    // The literal adds its own NUL after the written one, so the block is 9 bytes and ends in two
    // NULs. strlen would stop at 3.
    char achEnv[] = "A=1\0B=2\0";
    pib.cchEnvironmentVars = sizeof achEnv;
    pib.pchEnvironmentVars = achEnv;
    HPROGRAM hFirst = WinAddProgram(hab_, &pib, hGroup);
    EXPECT_NE(hFirst, NULLHANDLE);
    // The byte 0x81 lies outside ASCII and has to come back unchanged, with no conversion.
    PIBSTRUCT pibSecond = Block("Glyphus", "GLYPHUS.EXE", "/f \x81");
    HPROGRAM hSecond = WinAddProgram(hab_, &pibSecond, hGroup);
    EXPECT_NE(hSecond, NULLHANDLE);
    EXPECT_NE(hSecond, hFirst);

    std::vector<Entry> entries = Entries();
    ASSERT_EQ(entries.size(), 2u);
    const Entry &e = entries[0];
    EXPECT_EQ(e.group, "Quarn");
    EXPECT_EQ(e.title, "QuarnDraw!");
    EXPECT_EQ(e.executable, "C:\\QUARN\\QUARNDRW.EXE");
    EXPECT_EQ(e.startupDir, "C:\\QUARN");
    EXPECT_EQ(e.parameters, "");
    EXPECT_EQ(e.icon, "C:\\QUARN\\Q.ICO");
    EXPECT_EQ(e.environment, std::string(achEnv, sizeof achEnv));
    EXPECT_EQ(e.progc, PROG_PM);
    EXPECT_EQ(e.fbVisible, SHE_VISIBLE);
    EXPECT_EQ(e.x, 10);
    EXPECT_EQ(e.cx, 300);
    EXPECT_EQ(entries[1].title, "Glyphus");
    EXPECT_EQ(entries[1].parameters, "/f \x81");
}

TEST_F(GroupTest, ATitleTwiceInOneGroupIsADuplicate)
{
    HPROGRAM hGroup = WinCreateGroup(hab_, "Quarn", SHE_VISIBLE, 0, 0);
    PIBSTRUCT pib = Block("QuarnDraw!", "QUARNDRW.EXE");
    ASSERT_NE(WinAddProgram(hab_, &pib, hGroup), NULLHANDLE);

    // The second installation: a new machine, the group found again, its entry met.
    Os2ResetMachine();
    HPROGRAM hAgain = WinCreateGroup(hab_, "Quarn", SHE_VISIBLE, 0, 0);
    // The other executable makes a wrongly replaced entry visible in the check of entries[0]
    // below.
    PIBSTRUCT pibAgain = Block("QuarnDraw!", "OTHER.EXE");
    EXPECT_EQ(WinAddProgram(hab_, &pibAgain, hAgain), NULLHANDLE);
    EXPECT_EQ(LastError(), PMERR_DUPLICATE_TITLE);
    // Pins the number itself; the comparison above would hold for whatever value the header gave
    // the name.
    EXPECT_EQ(PMERR_DUPLICATE_TITLE, 0x1104);

    // The same title in another group, and another title in this one, are fine.
    HPROGRAM hOther = WinCreateGroup(hab_, "Other", SHE_VISIBLE, 0, 0);
    // The block that was just refused is used again unchanged, so only the group makes the
    // difference.
    EXPECT_NE(WinAddProgram(hab_, &pibAgain, hOther), NULLHANDLE);
    PIBSTRUCT pibTessera = Block("Tessera", "TESSERA.EXE");
    EXPECT_NE(WinAddProgram(hab_, &pibTessera, hAgain), NULLHANDLE);

    std::vector<Entry> entries = Entries();
    // The first QuarnDraw!, its namesake in Other, and Tessera; the refused one is not among them.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].executable, "C:\\QUARN\\QUARNDRW.EXE");  // the first one kept
}

TEST_F(GroupTest, BadBlocksAndHandlesAreRefusedWithTheirErrors)
{
    HPROGRAM hGroup = WinCreateGroup(hab_, "Quarn", SHE_VISIBLE, 0, 0);
    PIBSTRUCT pibGood = Block("Good", "GOOD.EXE");
    HPROGRAM hEntry = WinAddProgram(hab_, &pibGood, hGroup);
    ASSERT_NE(hEntry, NULLHANDLE);

    PIBSTRUCT pibUnended = Block("x", "X.EXE");
    // Fills the array to its last byte, so a search for the NUL must stop at the array's size.
    std::memset(pibUnended.szTitle, 'T', sizeof pibUnended.szTitle);
    PIBSTRUCT pibLongPath = Block("Long", "X.EXE");
    std::memset(pibLongPath.szExecutable, 'P', sizeof pibLongPath.szExecutable);
    PIBSTRUCT pibEmpty = Block("", "X.EXE");
    PIBSTRUCT pibFine = Block("Fine", "FINE.EXE");
    // Each row has one thing wrong, so the expected error can come from nothing else. The last
    // three use a good block with no handle, a handle no call returned, and a real handle that
    // belongs to an entry.
    struct Case {
        const char *pszWhat;
        PPIBSTRUCT ppib;
        HPROGRAM hGroup;
        USHORT usError;
    } cases[] = {
        {"no block", nullptr, hGroup, PMERR_INVALID_PIB},
        {"title without its NUL", &pibUnended, hGroup, PMERR_INVALID_PIB},
        {"executable without its NUL", &pibLongPath, hGroup, PMERR_INVALID_PIB},
        {"empty title", &pibEmpty, hGroup, PMERR_INVALID_TITLE},
        {"no group", &pibFine, NULLHANDLE, PMERR_INVALID_GROUP_HANDLE},
        {"unknown group", &pibFine, hGroup + 1000, PMERR_INVALID_GROUP_HANDLE},
        {"an entry for a group", &pibFine, hEntry, PMERR_INVALID_GROUP_HANDLE},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(WinAddProgram(hab_, c.ppib, c.hGroup), NULLHANDLE) << c.pszWhat;
        EXPECT_EQ(LastError(), c.usError) << c.pszWhat;
    }
    // Only pibGood is listed: a refused call stores nothing.
    EXPECT_EQ(Entries().size(), 1u);
}

TEST_F(GroupTest, GroupTitlesMustFitAndNotBeEmpty)
{
    // MAXNAMEL counts characters without the NUL, so this title just fits and one more G is too
    // many.
    std::string longest(MAXNAMEL, 'G');
    EXPECT_NE(WinCreateGroup(hab_, longest.c_str(), SHE_VISIBLE, 0, 0), NULLHANDLE);
    std::string tooLong = longest + "G";
    // The cast gives the list one element type; a bare nullptr has a type of its own and the loop
    // would not compile.
    for (const char *pszTitle : {static_cast<const char *>(nullptr), "", tooLong.c_str()}) {
        EXPECT_EQ(WinCreateGroup(hab_, pszTitle, SHE_VISIBLE, 0, 0), NULLHANDLE);
        EXPECT_EQ(LastError(), PMERR_INVALID_TITLE);
    }
}

TEST_F(GroupTest, NoDatabaseListsNothing)
{
    // Listing must not create the database as a side effect, which the next line checks on disk.
    EXPECT_TRUE(Entries().empty());
    EXPECT_FALSE(fs::exists(database()));
    EXPECT_EQ(Os2EnumProgramEntries(nullptr, nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(GroupTest, TheListingStopsWhenTheCallbackSaysSo)
{
    HPROGRAM hGroup = WinCreateGroup(hab_, "Quarn", SHE_VISIBLE, 0, 0);
    for (const char *pszTitle : {"One", "Two", "Three"}) {
        PIBSTRUCT pib = Block(pszTitle, "X.EXE");
        WinAddProgram(hab_, &pib, hGroup);
    }
    int cSeen = 0;
    // A lambda that captures nothing converts to the plain function pointer the call takes, so the
    // counter travels through pUser.
    auto pfnFirstOnly = [](PCSZ, const PIBSTRUCT *, PVOID pUser) -> BOOL {
        ++*static_cast<int *>(pUser);
        return FALSE;
    };
    // Stopping early is a normal end, not an error, though two of the three entries were not
    // visited.
    EXPECT_EQ(Os2EnumProgramEntries(pfnFirstOnly, &cSeen), NO_ERROR);
    EXPECT_EQ(cSeen, 1);
}

}  // namespace
}  // namespace shell_test
