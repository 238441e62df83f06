// DosCopy gives the copy the source's permission bits, as the umask allows.
#include "kernel_fixture.h"

#include <sys/stat.h>

namespace kernel_test {
namespace {

// Copies files under a chosen umask and compares the copy's permission bits with the source's bits
// less that mask. The umask belongs to the whole process, so the fixture sets 022 as it is built,
// keeps the previous value and puts it back at the end, whatever a test set meanwhile.
class CopyMode : public KernelTest {
protected:
    ~CopyMode() override { umask(saved_); }
    mode_t Mode(const char *pszName) const
    {
        struct stat st {};
        EXPECT_EQ(stat((work() / pszName).c_str(), &st), 0) << pszName;
        return st.st_mode & 07777;
    }

    mode_t saved_ = umask(022);
};

TEST_F(CopyMode, CopyKeepsTheSourcesBitsLessTheUmask)
{
    const struct {
        mode_t source, mask, copy;
    } cases[] = {
        {0644, 022, 0644}, {0755, 022, 0755}, {0640, 022, 0640}, {0644, 077, 0600}, {0775, 002, 0775},
    };
    WriteFile(work() / "SOURCE.DLL", "library");
    for (const auto &c : cases) {
        ASSERT_EQ(chmod((work() / "SOURCE.DLL").c_str(), c.source), 0);
        umask(c.mask);
        // The copy stays from row to row, hence DCPY_EXISTING: 0644 under 077 must give 0600
        // although the file replaced had 0640.
        ASSERT_EQ(DosCopy("SOURCE.DLL", "COPY.DLL", DCPY_EXISTING, 0), NO_ERROR);
        EXPECT_EQ(Mode("COPY.DLL"), c.copy) << std::oct << c.source << " with umask " << c.mask;
    }
    EXPECT_EQ(ReadFile(work() / "COPY.DLL"), "library");
}

TEST_F(CopyMode, ReadOnlySourceGivesAReadOnlyCopyReadableByOthers)
{
    WriteFile(work() / "RO.TXT", "kept");
    ASSERT_EQ(chmod((work() / "RO.TXT").c_str(), 0444), 0);
    ASSERT_EQ(DosCopy("RO.TXT", "RO2.TXT", 0, 0), NO_ERROR);
    EXPECT_EQ(Mode("RO2.TXT"), 0444);
}

}  // namespace
}  // namespace kernel_test
