// Standard output and error through DosWrite: UTF-8 on the host, buffered, in order.
#include "kernel_fixture.h"

#include <sys/wait.h>

#include <functional>

namespace kernel_test {
namespace {

struct ChildResult {
    int status;
    std::string output;
};

// Runs body in a child whose standard output and error both go into one pipe, then exits
// normally as a program would.
ChildResult RunChild(const std::function<void()> &body)
{
    Os2ResetMachine();  // writes out what this process still holds
    std::fflush(nullptr);  // and what the test framework printed, so the child does not repeat it
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        body();
        std::exit(0);
    }
    close(fds[1]);
    ChildResult r{-1, {}};
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        r.output.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    waitpid(pid, &r.status, 0);
    return r;
}

void Write(HFILE hf, const std::string &text)
{
    USHORT cb = 0;
    if (DosWrite(hf, text.data(), static_cast<USHORT>(text.size()), &cb) != NO_ERROR || cb != text.size())
        std::_Exit(3);
}

class Console : public KernelTest {};

TEST_F(Console, ControlBytesCannotSteerTheTerminal)
{
    // A name from outside holding ESC sequences or other control bytes is shown, not obeyed.
    ChildResult r = RunChild([] {
        Write(HF_STDOUT, std::string("A\x1B[2JB\x01\x7F\x00Z\tT\r\n", 14));
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "A\u2190[2JB\u263A\u2302 Z\tT\r\n");
}

TEST_F(Console, NamesShowEveryControlByteAsAGlyph)
{
    // Text from outside written with Os2WriteGlyphs cannot break a line either; the same bytes
    // through DosWrite keep their layout.
    ChildResult r = RunChild([] {
        USHORT cb = 0;
        const std::string name("a\a\b\t\n\r\x1B\x7F\x82z", 10);
        if (Os2WriteGlyphs(HF_STDOUT, name.data(), static_cast<USHORT>(name.size()), &cb) != NO_ERROR ||
            cb != name.size())
            std::_Exit(3);
        Write(HF_STDOUT, "|\t\r\n");
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "a\u2022\u25D8\u25CB\u25D9\u266A\u2190\u2302\u00E9z|\t\r\n");
}

TEST_F(Console, CodePage850BecomesUtf8)
{
    ChildResult r = RunChild([] {
        Write(HF_STDOUT, "Gr\x81\xE1" "e \x82\n");
        Write(HF_STDOUT, "\xC9\xCD\xBB\n\xC8\xCD\xBC\n");
        Write(HF_STDERR, "\x9A" "ber\n");
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "Grüße é\n╔═╗\n╚═╝\nÜber\n");
}

TEST_F(Console, OutputIsHeldUntilExitAndErrorsKeepTheOrder)
{
    ChildResult r = RunChild([] {
        Write(HF_STDOUT, "one ");
        // Straight to the host: shows that "one " is still held.
        (void)!write(1, "[host]", 6);
        Write(HF_STDOUT, "two\n");
        Write(HF_STDERR, "error\n");  // what output holds goes first
        Write(HF_STDOUT, "three");
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "[host]one two\nerror\nthree");
}

TEST_F(Console, LargeOutputArrivesWhole)
{
    ChildResult r = RunChild([] {
        std::string line(99, '\xB1');
        line += '\n';
        for (int i = 0; i < 2000; ++i)
            Write(HF_STDOUT, line);
    });
    std::string line;
    for (int k = 0; k < 99; ++k)
        line += "▒";
    line += "\n";
    std::string expected;
    for (int i = 0; i < 2000; ++i)
        expected += line;
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output.size(), expected.size());
    EXPECT_TRUE(r.output == expected);
}

TEST_F(Console, ClosingStandardOutputWritesItOut)
{
    ChildResult r = RunChild([] {
        Write(HF_STDOUT, "held");
        if (DosClose(HF_STDOUT) != NO_ERROR)
            std::_Exit(4);
        (void)!write(1, "|after", 6);
        _exit(0);  // no exit handlers: only the close wrote it
    });
    EXPECT_EQ(r.output, "held|after");
    USHORT cb = 0;
    EXPECT_EQ(DosWrite(HF_STDIN + 200, "x", 1, &cb), ERROR_INVALID_HANDLE);
}

}  // namespace
}  // namespace kernel_test
