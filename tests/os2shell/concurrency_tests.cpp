// Two processes writing the profile and the groups at the same time: nothing either wrote is lost.
#include "shell_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <set>

namespace shell_test {
namespace {

constexpr int kWrites = 120;

std::string KeyName(char chWriter, int i) { return std::string(1, chWriter) + std::to_string(i); }

// Writes its own keys, the shared key after each, and one program entry a round.
bool WriteRounds(char chWriter)
{
    const std::string value(1, chWriter);
    bool fOk = true;
    for (int i = 0; i < kWrites; ++i) {
        std::string key = KeyName(chWriter, i);
        fOk &= WinWriteProfileString(NULLHANDLE, "Race", key.c_str(), value.c_str()) != FALSE;
        fOk &= WinWriteProfileString(NULLHANDLE, "Race", "Shared", value.c_str()) != FALSE;
        HPROGRAM hGroup = WinCreateGroup(NULLHANDLE, "Quarn", SHE_VISIBLE, 0, 0);
        PIBSTRUCT pib{};
        key.copy(pib.szTitle, MAXNAMEL);
        fOk &= hGroup != NULLHANDLE && WinAddProgram(NULLHANDLE, &pib, hGroup) != NULLHANDLE;
    }
    return fOk;
}

// A writer process that starts when the gate opens: when every write end of the pipe is closed.
pid_t StartWriter(char chWriter, const int (&fdsGate)[2])
{
    pid_t pid = fork();
    if (pid == 0) {
        close(fdsGate[1]);
        char ch;
        while (read(fdsGate[0], &ch, 1) > 0) {
        }
        _exit(WriteRounds(chWriter) ? 0 : 1);
    }
    return pid;
}

BOOL APIENTRY CollectTitle(PCSZ pszGroup, const PIBSTRUCT *ppib, PVOID pUser)
{
    static_cast<std::multiset<std::string> *>(pUser)->insert(std::string(pszGroup) + "/" + ppib->szTitle);
    return TRUE;
}

using ConcurrencyTest = ShellTest;

TEST_F(ConcurrencyTest, TwoWritersAtOnceBothLand)
{
    // No database yet: the two also race to make it.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pidA = StartWriter('A', fds);
    pid_t pidB = StartWriter('B', fds);
    close(fds[0]);
    close(fds[1]);
    for (pid_t pid : {pidA, pidB}) {
        int status = -1;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write failed";
    }

    std::multiset<std::string> titles;
    ASSERT_EQ(Os2EnumProgramEntries(CollectTitle, &titles), NO_ERROR);
    for (char chWriter : {'A', 'B'})
        for (int i = 0; i < kWrites; ++i) {
            std::string key = KeyName(chWriter, i);
            EXPECT_EQ(Query("Race", key.c_str()), std::string(1, chWriter)) << key;
            EXPECT_EQ(titles.count("Quarn/" + key), 1u) << key;
        }
    EXPECT_EQ(titles.size(), 2u * kWrites);
    std::string shared = Query("Race", "Shared");
    EXPECT_TRUE(shared == "A" || shared == "B") << shared;
    EXPECT_EQ(QueryList(nullptr), std::string("Race\0\0", 6));
}

}  // namespace
}  // namespace shell_test
