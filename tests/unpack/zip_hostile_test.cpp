// ZIP archives with every header byte spoiled: the walk must end cleanly and write only below out/.
#include <gtest/gtest.h>

#include "exit_status.h"
#include "zip_fixture.h"

using namespace quarn_test;

namespace {

TEST(ZipHostile, EverySpoiledHeaderByteEndsCleanly)
{
    ZipImage z = BuildZip({{.name = "DIR/A.TXT", .data = "first member", .localExtra = "XY"},
                           {.name = "B.TXT", .data = std::string(300, 'b'), .password = "Pass1"}},
                          "note");
    // Header bytes only: the local headers with their names, the central entries, the end record.
    std::vector<size_t> positions;
    for (size_t at : z.local)
        for (size_t i = 0; i < 30 + 9; ++i)
            positions.push_back(at + i);
    for (size_t i = z.central[0]; i < z.bytes.size(); ++i)
        positions.push_back(i);

    UnpackBench bench;
    for (size_t at : positions) {
        for (char value : {'\0', '\xff'}) {
            std::string spoiled = z.bytes;
            spoiled[at] = value;
            bench.Put("A.ZIP", spoiled);
            for (const char *mode : {"-t", "-o"}) {
                RunResult r = bench.Run({"-d", "-sPass1", mode, "A.ZIP", "out/"});
                ASSERT_EQ(r.status, StatusFromLines(r.output)) << "byte " << at << " = " << int(value) << " " << mode << "\n" << r.output;
            }
        }
    }
    for (const auto &e : fs::directory_iterator(bench.Root()))
        EXPECT_TRUE(e.path().filename() == "work" || e.path().filename() == "prefix") << e.path();
    for (const auto &e : fs::directory_iterator(bench.Work()))
        EXPECT_TRUE(e.path().filename() == "A.ZIP" || e.path().filename() == "out") << e.path();
}

}  // namespace
