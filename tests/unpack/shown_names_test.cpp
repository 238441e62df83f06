// Names from an archive are shown, never obeyed: every control byte prints as its text-screen glyph.
#include <gtest/gtest.h>

#include "archive_builders.h"
#include "unpack_sandbox.h"

using namespace quarn_test;

namespace {

// Builds archives whose member names hold control bytes, runs the extractor on them and compares
// its output with the names as glyphs. One table drives both sides: Members() packs the stored
// names, and the tests build the expected lines from the shown ones, in table order. Each test
// works in its own sandbox.
struct Shown {
    std::string stored, shown;
};

// One control byte of each sort: the layout ones (bell, backspace, tab, line feed, carriage
// return), ESC, DEL and another.
const std::vector<Shown> kNames = {
    {"A\aB.TXT", "A\u2022B.TXT"},   {"C\bD.TXT", "C\u25D8D.TXT"},      {"E\tF.TXT", "E\u25CBF.TXT"},
    {"G\nH.TXT", "G\u25D9H.TXT"},   {"I\rJ.TXT", "I\u266AJ.TXT"},      {"K\x1B[2JL", "K\u2190[2JL"},
    {"M\x7FN.TXT", "M\u2302N.TXT"}, {"O\x01P\x1FQ", "O\u263AP\u25BCQ"}, {"R - ok\r\nTesting S", "R - ok\u266A\u25D9Testing S"},
};

std::vector<build::Member> Members()
{
    // The data holds the shown name, so each member has contents of its own and none is empty.
    std::vector<build::Member> members;
    for (const Shown &n : kNames)
        members.push_back({n.stored, "data of " + n.shown});
    return members;
}

TEST(ShownNames, ControlBytesOfNamesAreGlyphsInEveryKind)
{
    struct Kind {
        const char *archive;
        std::string bytes;
    };
    for (const Kind &k : {Kind{"A.ZIP", build::Zip(Members())}, Kind{"A.LZH", build::Lzh(Members())}}) {
        SCOPED_TRACE(k.archive);
        UnpackSandbox box;
        WriteFile(box.Work() / k.archive, k.bytes);
        RunResult r = box.Run({"-t", k.archive});
        EXPECT_EQ(r.status, 0) << r.output;
        // The whole output is compared, banner included, so a line break let through from a name
        // would show up as an extra line.
        std::string expected = std::string("Unbox2 (tm) - An UnZIP/UnARC/UnLZH Utility for OS/2 - Ver. 1.7 - 09/21/89\n\n") +
                               "Testing file: " + k.archive + "   \n\n";
        for (const Shown &n : kNames)
            expected += "Testing " + n.shown + " - ok\n";
        EXPECT_EQ(r.output, expected + "\n");
    }
}

TEST(ShownNames, ListingShowsGlyphsAndArcNamesToo)
{
    UnpackSandbox box;
    WriteFile(box.Work() / "A.ZIP", build::Zip(Members()));
    WriteFile(box.Work() / "B.ARC", build::Arc({{"T\rU\nV\tW", "x"}}));
    RunResult zip = box.Run({"-v", "A.ZIP"});
    for (const Shown &n : kNames)
        EXPECT_NE(zip.output.find("  " + n.shown + "\n"), std::string::npos) << n.shown << "\n" << zip.output;
    RunResult arc = box.Run({"-t", "B.ARC"});
    EXPECT_NE(arc.output.find("Testing T\u266AU\u25D9V\u25CBW - ok\n"), std::string::npos) << arc.output;
    // A carriage return or tab fails here too, as line feed is the one control byte allowed. The
    // cast matters where char is signed: the glyphs' UTF-8 bytes are 0x80 and up and would compare
    // as negative.
    for (const RunResult *r : {&zip, &arc})
        for (char c : r->output)
            EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << "control byte " << int(c);
}

// An archive's comment is text of its own and keeps its line ends.
TEST(ShownNames, CommentKeepsItsLines)
{
    std::string zip = build::Zip({{"A.TXT", "a"}});
    const std::string comment = "first line\r\nsecond line";
    // A ZIP without a comment ends in its two-byte comment length, so this sets that field to 23
    // before the text is appended. The other order would write the length into the comment itself.
    PutLe(zip, zip.size() - 2, comment.size(), 2);
    zip += comment;
    UnpackSandbox box;
    WriteFile(box.Work() / "A.ZIP", zip);
    RunResult r = box.Run({"-t", "A.ZIP"});
    EXPECT_NE(r.output.find("Testing file: A.ZIP - first line\r\nsecond line\n\n"), std::string::npos) << r.output;
}

}  // namespace
