// The user profile: writing, reading, overwriting, deleting, order, defaults and buffer cuts.
#include "shell_fixture.h"

#include <cstring>

namespace shell_test {
namespace {

using namespace std::string_literals;

using ProfileTest = ShellTest;

// Values are written with the WinWriteProfile calls and read back with the WinQueryProfile ones,
// mostly through Query and QueryList of the fixture. Query gives "(none)" for a returned length of
// 0; an empty stored text has length 1 for its NUL, so the two stay apart. QueryList gives raw
// bytes: each name with its NUL, then one more NUL. A write shows in the very next query, and
// names are listed in the order first written.
TEST_F(ProfileTest, ReadsBackWhatWasWrittenAndOverwrites)
{
    EXPECT_TRUE(WinWriteProfileString(NULLHANDLE, "QuarnDraw", "Dir", "C:\\QUARN"));
    EXPECT_EQ(Query("QuarnDraw", "Dir"), "C:\\QUARN");
    EXPECT_TRUE(WinWriteProfileString(NULLHANDLE, "QuarnDraw", "Dir", "D:\\ELSE"));
    EXPECT_EQ(Query("QuarnDraw", "Dir"), "D:\\ELSE");
    // An empty text is a value and is kept; only a null pointer deletes.
    EXPECT_TRUE(WinWriteProfileString(NULLHANDLE, "QuarnDraw", "Dir", ""));
    EXPECT_EQ(Query("QuarnDraw", "Dir"), "");
    // Names are compared exactly, letter case included.
    EXPECT_EQ(Query("quarndraw", "Dir"), "(none)");
    EXPECT_EQ(Query("QuarnDraw", "DIR"), "(none)");
}

TEST_F(ProfileTest, CodePage850TextsAreStoredAsGiven)
{
    const char *pszApp = "M\x81nchen";       // ü
    const char *pszValue = "C:\\\x9a\xe1\xfe"; // Ü ß ■
    // The key is split into two literals because e is a hex digit and would be read as part of the
    // escape before it.
    ASSERT_TRUE(WinWriteProfileString(NULLHANDLE, pszApp, "Stra\xe1" "e", pszValue));
    EXPECT_EQ(Query(pszApp, "Stra\xe1" "e"), pszValue);
    // The s suffix keeps the NULs inside the literal; a plain const char * would end at the first
    // one.
    EXPECT_EQ(QueryList(nullptr), "M\x81nchen\0\0"s);
}

TEST_F(ProfileTest, ApplicationsAndKeysKeepTheOrderFirstWritten)
{
    WinWriteProfileString(NULLHANDLE, "Zeta", "b", "1");
    WinWriteProfileString(NULLHANDLE, "Alpha", "x", "2");
    WinWriteProfileString(NULLHANDLE, "Zeta", "a", "3");
    WinWriteProfileString(NULLHANDLE, "Zeta", "b", "4");  // overwriting keeps the place
    // Neither list is alphabetical, so sorted output would fail here.
    EXPECT_EQ(QueryList(nullptr), "Zeta\0Alpha\0\0"s);
    EXPECT_EQ(QueryList("Zeta"), "b\0a\0\0"s);
    EXPECT_EQ(Query("Zeta", "b"), "4");
}

TEST_F(ProfileTest, NullValueDeletesTheKeyAndNullKeyTheApplication)
{
    WinWriteProfileString(NULLHANDLE, "One", "a", "1");
    WinWriteProfileString(NULLHANDLE, "One", "b", "2");
    WinWriteProfileString(NULLHANDLE, "Two", "c", "3");

    // With a key given, a null value removes just that key; the null key further down removes the
    // application with all its keys.
    EXPECT_TRUE(WinWriteProfileString(NULLHANDLE, "One", "a", nullptr));
    EXPECT_EQ(Query("One", "a"), "(none)");
    EXPECT_EQ(QueryList("One"), "b\0\0"s);

    EXPECT_TRUE(WinWriteProfileString(NULLHANDLE, "Two", nullptr, nullptr));
    EXPECT_EQ(Query("Two", "c"), "(none)");
    EXPECT_EQ(QueryList(nullptr), "One\0\0"s);

    // An application whose last key went is gone; written again it comes last.
    WinWriteProfileString(NULLHANDLE, "One", "b", nullptr);
    WinWriteProfileString(NULLHANDLE, "Three", "d", "4");
    // One was first written before Three, but its old place was not remembered.
    WinWriteProfileString(NULLHANDLE, "One", "a", "5");
    EXPECT_EQ(QueryList(nullptr), "Three\0One\0\0"s);

    // Deleting what is not there is no error.
    EXPECT_TRUE(WinWriteProfileString(NULLHANDLE, "Nobody", "x", nullptr));
    EXPECT_TRUE(WinWriteProfileString(NULLHANDLE, "Nobody", nullptr, nullptr));
}

TEST_F(ProfileTest, QueryCutsToTheBufferAndReturnsTheLengthWithItsNul)
{
    WinWriteProfileString(NULLHANDLE, "QuarnDraw", "Dir", "C:\\QUARN");
    // Lengths include the NUL. "C:\QUARN" has 8 characters and needs 9 bytes, so 9 just fits,
    // while 8 leaves 7 characters and the NUL. A default is cut the same way: with 4 bytes
    // "D:\DEFAULT" becomes "D:\". With neither key nor default the result is 0, yet the buffer
    // still gets a NUL.
    struct Case {
        PCSZ pszKey;
        PCSZ pszDefault;
        USHORT cch;
        USHORT usExpected;
        std::string text;
    } cases[] = {
        {"Dir", nullptr, 100, 9, "C:\\QUARN"},
        {"Dir", nullptr, 9, 9, "C:\\QUARN"},
        {"Dir", nullptr, 8, 8, "C:\\QUAR"},
        {"Dir", nullptr, 1, 1, ""},
        {"Missing", "D:\\DEFAULT", 100, 11, "D:\\DEFAULT"},
        {"Missing", "D:\\DEFAULT", 4, 4, "D:\\"},
        {"Missing", nullptr, 100, 0, ""},
    };
    for (const Case &c : cases) {
        char sz[128];
        // The filling makes a missing NUL show up as trailing X characters and leaves a marker
        // just behind the size passed in.
        std::memset(sz, 'X', sizeof sz);
        EXPECT_EQ(WinQueryProfileString(NULLHANDLE, "QuarnDraw", c.pszKey, c.pszDefault, sz, c.cch), c.usExpected)
            << c.pszKey << " cch " << c.cch;
        EXPECT_EQ(std::string(sz), c.text) << c.pszKey << " cch " << c.cch;
        EXPECT_EQ(sz[c.cch], 'X') << "wrote past the buffer, cch " << c.cch;
    }
    char ch = 'X';
    // With size 0 there is no room even for a NUL, so nothing is written.
    EXPECT_EQ(WinQueryProfileString(NULLHANDLE, "QuarnDraw", "Dir", nullptr, &ch, 0), 0);
    EXPECT_EQ(ch, 'X');
}

TEST_F(ProfileTest, ListsAreCutWithALastNul)
{
    WinWriteProfileString(NULLHANDLE, "App", "first", "1");
    WinWriteProfileString(NULLHANDLE, "App", "second", "2");
    // One byte more than the size passed below, kept as a marker for overruns.
    char sz[9];
    std::memset(sz, 'X', sizeof sz);
    EXPECT_EQ(WinQueryProfileString(NULLHANDLE, "App", nullptr, nullptr, sz, 8), 8);
    // The whole list would take 14 bytes. In 8, "first" and its NUL take 6, one letter of "second"
    // follows, and the last byte is the NUL.
    EXPECT_EQ(std::string(sz, 8), "first\0s\0"s);
    EXPECT_EQ(sz[8], 'X');
    USHORT cb = 0;
    EXPECT_TRUE(WinQueryProfileSize(NULLHANDLE, "App", nullptr, &cb));
    // The literal's own NUL stands for the one that ends the list: 6 + 7 + 1 = 14.
    EXPECT_EQ(cb, sizeof "first\0second\0");
}

TEST_F(ProfileTest, SizesAndDataSeeStringsWithTheirNul)
{
    WinWriteProfileString(NULLHANDLE, "App", "text", "abc");
    // The leading NUL would make this an empty text, so storing it whole shows that the count
    // decides.
    const char achData[] = {'\0', '\x01', '\xff', '\n', 'z'};
    ASSERT_TRUE(WinWriteProfileData(NULLHANDLE, "App", "data", (PVOID)achData, sizeof achData));

    USHORT cb = 0;
    EXPECT_TRUE(WinQueryProfileSize(NULLHANDLE, "App", "text", &cb));
    EXPECT_EQ(cb, 4);
    EXPECT_TRUE(WinQueryProfileSize(NULLHANDLE, "App", "data", &cb));
    EXPECT_EQ(cb, sizeof achData);
    // A missing key also sets the size to 0, replacing the 5 left by the query before.
    EXPECT_FALSE(WinQueryProfileSize(NULLHANDLE, "App", "missing", &cb));
    EXPECT_EQ(cb, 0);

    char ach[16];
    // cb goes in as the room in the buffer and comes out as the bytes copied, so it has to be set
    // again before each call.
    cb = sizeof ach;
    EXPECT_TRUE(WinQueryProfileData(NULLHANDLE, "App", "data", ach, &cb));
    EXPECT_EQ(std::string(ach, cb), std::string(achData, sizeof achData));
    cb = 3;  // too small: what fits, and FALSE
    EXPECT_FALSE(WinQueryProfileData(NULLHANDLE, "App", "data", ach, &cb));
    EXPECT_EQ(std::string(ach, cb), std::string(achData, 3));

    // NULL data deletes, as a NULL text does.
    EXPECT_TRUE(WinWriteProfileData(NULLHANDLE, "App", "data", nullptr, 0));
    EXPECT_FALSE(WinQueryProfileSize(NULLHANDLE, "App", "data", &cb));
}

TEST_F(ProfileTest, IntegersFallBackToTheDefaultOnlyWhenMissing)
{
    WinWriteProfileString(NULLHANDLE, "App", "n", "-42");
    WinWriteProfileString(NULLHANDLE, "App", "big", "99999");
    WinWriteProfileString(NULLHANDLE, "App", "word", "many");
    EXPECT_EQ(WinQueryProfileInt(NULLHANDLE, "App", "n", 7), -42);
    // The result is a 16-bit SHORT, and 99999 stops at its maximum instead of wrapping.
    EXPECT_EQ(WinQueryProfileInt(NULLHANDLE, "App", "big", 7), 32767);
    // The key exists, so a text without a number counts as 0 and the default 7 is not used.
    EXPECT_EQ(WinQueryProfileInt(NULLHANDLE, "App", "word", 7), 0);
    EXPECT_EQ(WinQueryProfileInt(NULLHANDLE, "App", "missing", 7), 7);
}

TEST_F(ProfileTest, ReadingWithoutAProfileGivesDefaultsAndMakesNoDatabase)
{
    EXPECT_EQ(Query("QuarnDraw", "Dir"), "(none)");
    // An empty list is just its closing NUL, so the returned length is 1.
    EXPECT_EQ(QueryList(nullptr), "\0"s);
    USHORT cb = 1;
    EXPECT_FALSE(WinQueryProfileSize(NULLHANDLE, "QuarnDraw", nullptr, &cb));
    EXPECT_EQ(WinQueryProfileInt(NULLHANDLE, "QuarnDraw", "n", 5), 5);
    EXPECT_FALSE(fs::exists(database()));
}

TEST_F(ProfileTest, RefusesNamesThatAreMissingOrEmpty)
{
    EXPECT_FALSE(WinWriteProfileString(NULLHANDLE, nullptr, "Dir", "x"));
    EXPECT_EQ(ERRORIDERROR(WinGetLastError(NULLHANDLE)), PMERR_INVALID_STRING_PARM);
    EXPECT_FALSE(WinWriteProfileString(NULLHANDLE, "", "Dir", "x"));
    // An empty key is refused, whereas a null key means the whole application.
    EXPECT_FALSE(WinWriteProfileString(NULLHANDLE, "App", "", "x"));
    // None of the refused writes left an application behind.
    EXPECT_EQ(QueryList(nullptr), "\0"s);
}

TEST_F(ProfileTest, ThePrefixHoldsTheProfileAcrossMachines)
{
    WinWriteProfileString(NULLHANDLE, "QuarnDraw", "Dir", "C:\\QUARN");
    EXPECT_TRUE(fs::exists(database()));
    // Drops the machine's state, so the value below can only come from what the prefix holds.
    Os2ResetMachine();
    EXPECT_EQ(Query("QuarnDraw", "Dir"), "C:\\QUARN");
}

}  // namespace
}  // namespace shell_test
