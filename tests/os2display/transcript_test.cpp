// The transcript: quoting with C escapes and code page 850 as UTF-8; whole lines appended per call.
#include "display/transcript.h"
#include "test_machine.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using os2::display::TranscriptLine;
using os2::display::TranscriptQuote;

// The tests check how TranscriptQuote turns code page 850 text into a quoted UTF-8 string, and how
// TranscriptLine appends to the file named by OS2_TRANSCRIPT. The TranscriptFile fixture points
// that variable at a file in a temporary folder for each test and unsets it afterwards. The last
// test writes from four threads at once and reads the file after they have finished.
TEST(TranscriptQuote, EscapesAndConvertsCodePage850)
{
    // Control characters without a short escape become three octal digits, so byte 1 before "b"
    // reads \001b. That literal is split in two because the C++ hex escape would otherwise take
    // the b as another digit.
    const struct {
        std::string cp850, quoted;
    } cases[] = {
        {"", "\"\""},
        {"Ok", "\"Ok\""},
        {"Line one\nLine two", "\"Line one\\nLine two\""},
        {"Name:\tC:\\QUARN", "\"Name:\\tC:\\\\QUARN\""},
        {"Say \"yes\"", "\"Say \\\"yes\\\"\""},
        {"caf\x82 \x94l \x9C", "\"caf\xC3\xA9 \xC3\xB6l \xC2\xA3\""},
        {"\xC9\xCD\xBB", "\"\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\""},
        {std::string("a\x01" "b\r", 4), "\"a\\001b\\r\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TranscriptQuote(c.cp850), c.quoted);
}

class TranscriptFile : public testing::Test {
protected:
    void SetUp() override { setenv("OS2_TRANSCRIPT", path_.c_str(), 1); }
    void TearDown() override { unsetenv("OS2_TRANSCRIPT"); }
    std::string Read() const { return quarn_test::ReadFile(path_); }

    // Members are initialised in the order declared, and path_ is built from dir_, so dir_ must
    // come first.
    quarn_test::TempDir dir_;
    std::string path_ = (dir_ / "transcript.txt").string();
};

TEST_F(TranscriptFile, AppendsOneLinePerCall)
{
    quarn_test::WriteFile(path_, "earlier run\n");
    TranscriptLine("show dialog 20 " + TranscriptQuote("Welcome"));
    TranscriptLine("press OK");
    EXPECT_EQ(Read(), "earlier run\nshow dialog 20 \"Welcome\"\npress OK\n");
}

TEST_F(TranscriptFile, NothingWithoutTheVariable)
{
    unsetenv("OS2_TRANSCRIPT");
    TranscriptLine("press OK");
    setenv("OS2_TRANSCRIPT", "", 1);
    TranscriptLine("press OK");
    EXPECT_FALSE(std::filesystem::exists(path_));
}

TEST_F(TranscriptFile, LinesFromThreadsStayWhole)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i)
                TranscriptLine("thread " + std::to_string(t) + " line " + std::to_string(i) + std::string(100, 'x'));
        });
    for (std::thread &th : threads)
        th.join();
    std::istringstream lines(Read());
    std::string line;
    std::map<int, int> next;
    while (std::getline(lines, line)) {
        int t = -1, i = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %d", &t, &i), 2) << line;
        ASSERT_EQ(line.size(), line.find('x') + 100) << line;
        EXPECT_EQ(i, next[t]++) << "each thread's lines in its order";
    }
    // Together with the order check this shows that no line was lost.
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(next[t], 50);
}

}  // namespace
