// The search dialog's pattern field takes the whole show spec the open dialog hands it, and more typed.
#include "filedlg_run.h"

namespace filedlg_test {
namespace {

// 41 characters: PM's default limit of 32 would cut off the second pattern.
const std::string kLongSpec = "HOUSE_AND_GARDEN_DRAWINGS_1990*.BAK,*.QDW";

TEST(FinddlgPattern, TakesTheWholeShowSpecAndSearchesWithIt)
{
    FiledlgMachine machine;
    quarn_test::WriteFile(machine.work() / "HOUSE_AND_GARDEN_DRAWINGS_1990_SPRING.BAK", "spring");
    HostRun run = machine.Run({kLongSpec}, "wait dialog 1\nclick \"Search\"\nwait dialog 3\nexpect 300 " +
                                               Quote(kLongSpec) + "\nclick \"Cancel\"\nwait dialog 1\nkey Esc\n");
    EXPECT_EQ(run.status, 1) << Describe(run);
    EXPECT_TRUE(run.Saw("close dialog 3 0")) << Describe(run);
}

TEST(FinddlgPattern, TypedPatternLongerThan32CharactersIsKeptWhole)
{
    FiledlgMachine machine;
    const std::string typed = "WORK\\HOUSE_AND_GARDEN_DRAWINGS_1990*.TXT";
    quarn_test::WriteFile(machine.work() / "HOUSE_AND_GARDEN_DRAWINGS_1990.TXT", "garden");
    HostRun run = machine.Run({"*.QDW"}, "wait dialog 1\nclick \"Search\"\nwait dialog 3\ntype 300 " + Quote(typed) +
                                             "\nexpect 300 " + Quote(typed) + "\nclick \"Search\"\nexpect 301 " +
                                             Quote("C:\\WORK\n   HOUSE_AND_GARDEN_DRAWINGS_1990.TXT") +
                                             "\nclick \"Cancel\"\nwait dialog 1\nkey Esc\n");
    EXPECT_EQ(run.status, 1) << Describe(run);
}

}  // namespace
}  // namespace filedlg_test
