// Names found in any case stay right while the folder changes: by other programs, by this one, by two threads.
#include "kernel_fixture.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <thread>
#include <vector>

namespace kernel_test {
namespace {

// Each test looks a name up through HostOf, changes the folder and looks again, comparing whole
// host paths. Touch, Rename and Unlink go round the kernel, so it has to notice the change; Create
// goes through DosOpen, so the kernel makes the change itself.
class NameCache : public KernelTest {
protected:
    // Expected paths are compared as text, so links in the temporary folder's path are resolved
    // first.
    std::string W() const { return fs::canonical(work()).string(); }

    // Another program's changes: plain host calls.
    static void Touch(const fs::path &p)
    {
        // Without O_EXCL or O_TRUNC, a file that exists is opened and left as it is.
        int fd = open(p.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << p;
        close(fd);
    }
    static void Rename(const fs::path &from, const fs::path &to) { ASSERT_EQ(rename(from.c_str(), to.c_str()), 0); }
    static void Unlink(const fs::path &p) { ASSERT_EQ(unlink(p.c_str()), 0); }

    // FILE_CREATE refuses a name that exists, so the result also tells whether the kernel saw the
    // name in another case. The handle is closed at once; the file is left behind.
    static USHORT Create(const char *pszName)
    {
        HFILE hf = 0;
        USHORT usAction = 0;
        USHORT rc = DosOpen(pszName, &hf, &usAction, 0, 0, FILE_CREATE, OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE, 0);
        if (rc == NO_ERROR)
            DosClose(hf);
        return rc;
    }
};

TEST_F(NameCache, ExactMatchWinsElseTheFirstInByteOrder)
{
    for (const char *name : {"a.txt", "A.TXT", "A.txt", "b.Txt"})
        WriteFile(work() / "v" / name, name);
    std::string v = W() + "/v/";
    struct Case {
        const char *path;
        const char *host;
    };
    // Capitals come before small letters in byte order, so the order is A.TXT, A.txt, a.txt.
    // "a.TXT" matches none of them exactly and gets A.TXT.
    const Case cases[] = {
        {"v\\a.txt", "a.txt"}, {"v\\A.TXT", "A.TXT"}, {"v\\A.txt", "A.txt"},  // spelt exactly so
        {"v\\a.TXT", "A.TXT"}, {"v\\a.Txt", "A.TXT"},                       // else the first in byte order
        {"v\\B.TXT", "b.Txt"}, {"v\\c.txt", "c.txt"},                       // the only one; none: as spelt
    };
    // The first round reads the folder, the second answers from what was read.
    for (int round = 0; round < 2; ++round)
        for (const Case &k : cases)
            EXPECT_EQ(HostOf(k.path), v + k.host) << k.path << " round " << round;

    Unlink(work() / "v" / "A.TXT");
    EXPECT_EQ(HostOf("v\\a.TXT"), v + "A.txt") << "the next in byte order once the first is gone";
    Touch(work() / "v" / "A.TXT");
    // b.Txt was the only match until now. 'B' sorts before 'b', so the new name must take over
    // although the old one still exists.
    Touch(work() / "v" / "B.TXT");
    EXPECT_EQ(HostOf("v\\a.TXT"), v + "A.TXT");
    EXPECT_EQ(HostOf("v\\b.TXT"), v + "B.TXT") << "a new variant first in byte order wins at once";
}

// Two names whose 850 forms are the same (characters 850 lacks become '_'): the scan's answer is
// the first the host lists, whatever has been looked up before.
TEST_F(NameCache, TwoNamesOfOneFormGiveTheFirstTheHostLists)
{
    WriteFile(work() / "u" / "x\u20ac.txt", "euro");
    WriteFile(work() / "u" / "x\u2192.txt", "arrow");
    // The order of readdir belongs to the host and may change when a file is made again, so it is
    // read afresh each round. If the folder cannot be opened the result is empty, which the caller
    // asserts against.
    auto firstListed = [&] {
        std::string first;
        DIR *d = opendir((work() / "u").c_str());
        while (const dirent *e = d ? readdir(d) : nullptr)
            if (first.empty() && e->d_name[0] == 'x')
                first = e->d_name;
        if (d)
            closedir(d);
        return first;
    };
    for (int round = 0; round < 4; ++round) {
        std::string first = firstListed();
        ASSERT_FALSE(first.empty());
        // "x_.txt" is exactly the form both names share, so the listing order decides.
        EXPECT_EQ(HostOf("u\\x_.txt"), W() + "/u/" + first) << "round " << round;
        // "X_.TXT" is not spelt like that form, so byte order decides: in UTF-8 the euro sign is
        // E2 82 AC and the arrow E2 86 92, which puts the euro name first.
        EXPECT_EQ(HostOf("u\\X_.TXT"), W() + "/u/" + std::min(std::string("x\u20ac.txt"), std::string("x\u2192.txt")));
        // The first listed made again: where the host lists it now is the host's to say.
        Unlink(work() / "u" / first);
        Touch(work() / "u" / first);
    }
}

// Another program creates, renames and deletes names between lookups, many times within one
// clock tick; each change is seen by the next lookup. More folders than are kept take turns.
TEST_F(NameCache, ChangesByAnotherProgramAreSeenAtOnce)
{
    const int cFolders = 7;
    for (int f = 0; f < cFolders; ++f)
        for (int i = 0; i < 50; ++i)
            WriteFile(work() / ("d" + std::to_string(f)) / ("Old" + std::to_string(i)), "x");
    for (int i = 0; i < 20; ++i) {
        for (int f = 0; f < cFolders; ++f) {
            std::string dir = "d" + std::to_string(f), n = std::to_string(i);
            fs::path host = work() / dir;
            std::string w = W() + "/" + dir + "/";
            std::string os2 = dir + "\\";
            // Asking before the file exists matters: a remembered "not there" must be dropped once
            // the file is made. A name not found comes back as it was spelt.
            EXPECT_EQ(HostOf((os2 + "NOTE" + n + ".TXT").c_str()), w + "NOTE" + n + ".TXT") << "none yet";
            Touch(host / ("Note" + n + ".txt"));
            EXPECT_EQ(HostOf((os2 + "NOTE" + n + ".TXT").c_str()), w + "Note" + n + ".txt") << "created";
            // One rename is two changes, a name gone and a name added, and the two lookups that
            // follow check one each.
            Rename(host / ("Note" + n + ".txt"), host / ("Memo" + n + ".txt"));
            EXPECT_EQ(HostOf((os2 + "NOTE" + n + ".TXT").c_str()), w + "NOTE" + n + ".TXT") << "renamed away";
            EXPECT_EQ(HostOf((os2 + "memo" + n + ".TXT").c_str()), w + "Memo" + n + ".txt") << "renamed to";
            Unlink(host / ("Memo" + n + ".txt"));
            EXPECT_EQ(HostOf((os2 + "memo" + n + ".TXT").c_str()), w + "memo" + n + ".TXT") << "deleted";
            // Taking in single changes must not lose names that were there from the start.
            EXPECT_EQ(HostOf((os2 + "OLD" + n).c_str()), w + "Old" + n) << "the others stay";
        }
    }
    // A folder removed and made again is read afresh.
    fs::remove_all(work() / "d0");
    fs::create_directories(work() / "d0");
    Touch(work() / "d0" / "Fresh");
    // Old1 was in the folder that was removed, so anything kept for the path alone would still
    // answer Old1.
    EXPECT_EQ(HostOf("d0\\OLD1"), W() + "/d0/OLD1");
    EXPECT_EQ(HostOf("d0\\FRESH"), W() + "/d0/Fresh");
}

TEST_F(NameCache, OwnChangesAreSeenAtOnce)
{
    for (int i = 0; i < 30; ++i)
        WriteFile(work() / "o" / ("Old" + std::to_string(i)), "x");
    std::string w = W() + "/o/";
    // Makes the kernel read the folder before the changes start, so that the loop tests how kept
    // names are updated.
    EXPECT_EQ(HostOf("o\\OLD3"), w + "Old3");
    for (int i = 0; i < 20; ++i) {
        std::string n = std::to_string(i);
        ASSERT_EQ(Create(("o\\new" + n + ".txt").c_str()), NO_ERROR);
        EXPECT_EQ(HostOf(("o\\NEW" + n + ".TXT").c_str()), w + "new" + n + ".txt");
        // new0.txt exists, so creating NEW0.TXT has to fail rather than put a second spelling
        // beside it.
        EXPECT_EQ(Create(("o\\NEW" + n + ".TXT").c_str()), ERROR_OPEN_FAILED) << "exists in another case";
        // The source is found in any case, while the target gets the spelling given here: NEW0.TXT
        // finds new0.txt, which becomes Moved0.txt.
        ASSERT_EQ(DosMove(("o\\NEW" + n + ".TXT").c_str(), ("o\\Moved" + n + ".txt").c_str(), 0), NO_ERROR);
        EXPECT_EQ(HostOf(("o\\NEW" + n + ".TXT").c_str()), w + "NEW" + n + ".TXT");
        EXPECT_EQ(HostOf(("o\\MOVED" + n + ".TXT").c_str()), w + "Moved" + n + ".txt");
        ASSERT_EQ(DosDelete(("o\\moved" + n + ".TXT").c_str(), 0), NO_ERROR);
        EXPECT_EQ(HostOf(("o\\MOVED" + n + ".TXT").c_str()), w + "MOVED" + n + ".TXT");
        ASSERT_EQ(DosMkDir(("o\\Sub" + n).c_str(), 0), NO_ERROR);
        // The folder part is found as Sub0 although written SUB0; the last part does not exist and
        // stays as spelt.
        EXPECT_EQ(HostOf(("o\\SUB" + n + "\\f").c_str()), w + "Sub" + n + "/f");
        ASSERT_EQ(DosRmDir(("o\\sub" + n).c_str(), 0), NO_ERROR);
        EXPECT_EQ(HostOf(("o\\SUB" + n).c_str()), w + "SUB" + n);
    }
}

TEST_F(NameCache, TwoThreadsCreatingInOneFolderLoseNothing)
{
    fs::create_directories(work() / "t");
    for (int i = 0; i < 100; ++i)
        WriteFile(work() / "t" / ("Old" + std::to_string(i)), "x");
    const int cEach = 300;
    std::string w = W() + "/t/";
    // The threads use different first letters, af0 and bf0, so neither create can collide with the
    // other. Each collects failures in a string of its own, read after the join.
    auto run = [&](char who, std::string &failures) {
        for (int i = 0; i < cEach; ++i) {
            std::string name = std::string(1, who) + "f" + std::to_string(i);
            std::string upper = name;
            for (char &c : upper)
                c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
            // Looks up in capitals right after creating, while the other thread is changing the
            // same folder.
            if (Create(("t\\" + name).c_str()) != NO_ERROR || HostOf(("t\\" + upper).c_str()) != w + name)
                failures += name + " ";
        }
    };
    std::string failA, failB;
    std::thread a(run, 'a', std::ref(failA)), b(run, 'b', std::ref(failB));
    a.join();
    b.join();
    EXPECT_EQ(failA, "");
    EXPECT_EQ(failB, "");
    // Checks again once both threads are done: a name that one thread's update dropped from the
    // other's might have been right when first looked up.
    for (char who : {'a', 'b'})
        for (int i = 0; i < cEach; ++i) {
            std::string name = std::string(1, who) + "f" + std::to_string(i);
            EXPECT_TRUE(fs::exists(work() / "t" / name)) << name;
            std::string upper = std::string(1, static_cast<char>(toupper(who))) + "F" + std::to_string(i);
            EXPECT_EQ(HostOf(("t\\" + upper).c_str()), w + name);
        }
}

// A forked child looks up names too; the parent must still see every later change.
TEST_F(NameCache, AChildDoesNotTakeTheParentsNotices)
{
    WriteFile(work() / "k" / "Old", "x");
    std::string w = W() + "/k/";
    // The parent must have read the folder before the fork, or there would be nothing kept for the
    // child to disturb.
    EXPECT_EQ(HostOf("k\\OLD"), w + "Old");
    // The child tells its result as text, because a failed expectation in a forked process would
    // not reach the parent's test result.
    std::string report = InChildWithFileLimit(1 << 20, 20, [&]() -> std::string {
        for (int i = 0; i < 5; ++i) {
            std::string n = "c" + std::to_string(i);
            int fd = open((work() / "k" / n).c_str(), O_CREAT | O_WRONLY, 0644);
            close(fd);
            if (HostOf(("k\\C" + std::to_string(i)).c_str()) != w + n)
                return "child missed " + n;
        }
        return "";
    });
    EXPECT_EQ(report, "");
    // A descriptor inherited over a fork shares one queue with the parent's, so whatever the child
    // read from it the parent would never get. The parent must find the child's five files all the
    // same.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(HostOf(("k\\C" + std::to_string(i)).c_str()), w + "c" + std::to_string(i));
}

}  // namespace
}  // namespace kernel_test
