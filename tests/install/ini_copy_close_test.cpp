// Whole installations whose close of a temporary INI copy fails: that INI file is kept, the copy removed, the rest goes on.
#include "worker_run.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace install_test {
namespace {

using quarn_test::ReadFile;
using quarn_test::ReadLines;

const std::string kRewrittenQuarnIni = "[QuarnDraw]\r\nDir=C:\\APPS\r\nFonts=C:\\APPS\r\nColours=16\r\n";
const std::string kRewrittenWinIni = "[windows]\r\nload=C:\\QUARN\\X.EXE\r\n[QuarnDraw]\r\nPath=C:\\APPS\r\n";

// Sets variables for the programs this process starts, and puts them back afterwards.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const std::map<std::string, std::string> &vars)
    {
        for (const auto &[name, value] : vars) {
            const char *before = std::getenv(name.c_str());
            saved_.emplace_back(name, before ? std::optional<std::string>(before) : std::nullopt);
            setenv(name.c_str(), value.c_str(), 1);
        }
    }
    ~ScopedEnvironment()
    {
        for (const auto &[name, before] : saved_) {
            if (before)
                setenv(name.c_str(), before->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

struct FailingClose {
    const char *temporary;  // whose close fails
    std::string quarnIni;   // QUARNDRW.INI afterwards
    std::string winIni;     // WIN.INI afterwards
};

void PrintTo(const FailingClose &f, std::ostream *os) { *os << f.temporary; }

class FailingCloses : public testing::TestWithParam<FailingClose> {};

// The copy's bytes are all written, and only its close reports the error, as a full or failing
// disk does when it writes the last block back late: the copy cannot be trusted, so the INI file
// stays as the diskette brought it and the copy goes. No box is shown for it; the installation
// goes on with the other INI file, the group and the profile.
TEST_P(FailingCloses, KeepThatIniFileRemoveItsCopyAndTheInstallationGoesOn)
{
    const FailingClose &f = GetParam();
    WorkerRun run;
    const fs::path log = run.folder("failed-closes.txt");
    // An instrumented program wants its sanitizer's runtime first among its libraries; the
    // preloaded one comes before it here.
    const char *asan = std::getenv("ASAN_OPTIONS");
    RunResult result;
    {
        ScopedEnvironment env({{"LD_PRELOAD", FAIL_CLOSE_SO},
                               {"QUARN_FAIL_CLOSE", f.temporary},
                               {"QUARN_FAIL_CLOSE_LOG", log.string()},
                               {"ASAN_OPTIONS", (asan && *asan ? std::string(asan) + ":" : "") + "verify_asan_link_order=0"}});
        result = run.Run(CreateAndFeedDisks("C:\\\\APPS") + "wait msgbox \"successfully\"\nclick \"OK\"\n" + kFinish);
    }
    ASSERT_EQ(result.status, 0) << result.output;
    ASSERT_EQ(fs::exists(log) ? ReadLines(log) : std::vector<std::string>{}, std::vector<std::string>{f.temporary})
        << "the close of the copy did not fail once";
    EXPECT_EQ(run.Transcript(),
              Join(kIntroContinued,
                   Join({kShowStatus, "close dialog 10 1"},
                        Join(DisksFed(), {kHideStatus, kInstalled, "press OK", kShowComplete, "close dialog 31 1"}))));
    EXPECT_EQ(ReadFile(run.target("APPS") / "QUARNDRW.INI"), f.quarnIni);
    EXPECT_EQ(ReadFile(run.target("APPS") / "WIN.INI"), f.winIni);
    EXPECT_EQ(Files(run.target("APPS")), (std::vector<std::string>{"CAR.QDW", "GLYPHUS.EXE", "QUARNDRW.EXE",
                                                                  "QUARNDRW.INI", "SERIF.FNT", "TESSERA.EXE",
                                                                  "VECTRA.EXE", "WIN.INI"}));
    EXPECT_EQ(run.Entries().size(), 4u);
    EXPECT_EQ(run.ProfileDir(), "C:\\APPS");
}

INSTANTIATE_TEST_SUITE_P(Copies, FailingCloses,
                         testing::Values(FailingClose{"QUARNINI.TMP", kQuarnIni, kRewrittenWinIni},
                                         FailingClose{"WININI.TMP", kRewrittenQuarnIni, kWinIni}),
                         [](const testing::TestParamInfo<FailingClose> &info) {
                             std::string name = info.param.temporary;
                             name.erase(std::remove(name.begin(), name.end(), '.'), name.end());
                             return name;
                         });

}  // namespace
}  // namespace install_test
