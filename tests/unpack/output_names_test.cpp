// Where members may be written: stored names, hostile ones included, always land below output_dir.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "unpack.h"

namespace {

// Feeds stored member names to build_output_path and compares what it leaves in the global
// output_path. The output folder and run mode are globals too, not arguments, so each test sets
// both before its first call and depends on no earlier test.
struct NameCase {
    const char *stored;
    // False keeps just the last component, so a name ending in a backslash leaves the folder
    // alone.
    bool keepPath;
    const char *expected;  // output_path after output_dir "OUT\"
};

TEST(OutputNames, StoredNamesLandBelowTheOutputFolder)
{
    const NameCase cases[] = {
        {"F.TXT", false, "OUT\\F.TXT"},
        {"DIR\\SUB\\F.TXT", false, "OUT\\F.TXT"},
        {"DIR\\SUB\\F.TXT", true, "OUT\\DIR\\SUB\\F.TXT"},
        {"DIR/SUB/F.TXT", true, "OUT\\DIR\\SUB\\F.TXT"},
        {"..\\F.TXT", true, "OUT\\F.TXT"},
        {"..\\F.TXT", false, "OUT\\F.TXT"},
        {"\\F.TXT", true, "OUT\\F.TXT"},
        {"/etc/passwd", true, "OUT\\etc\\passwd"},
        {"../../etc/passwd", true, "OUT\\etc\\passwd"},
        {"C:\\AUTOEXEC.BAT", true, "OUT\\AUTOEXEC.BAT"},
        {"C:AUTOEXEC.BAT", true, "OUT\\AUTOEXEC.BAT"},
        {"C:AUTOEXEC.BAT", false, "OUT\\AUTOEXEC.BAT"},
        {"DIR\\C:X", false, "OUT\\X"},
        // Only at the start is a drive prefix one: further on it stays, and the host refuses the name.
        {"DIR\\C:X", true, "OUT\\DIR\\C:X"},
        {"..\\DIR\\D:\\X", true, "OUT\\DIR\\D:\\X"},
        {"..\\C:\\X", true, "OUT\\X"},
        {"A\\..\\..\\B", true, "OUT\\A\\B"},
        {".\\A\\.\\B", true, "OUT\\A\\B"},
        {"\\\\server\\share\\F", true, "OUT\\server\\share\\F"},
        {"..\\/..\\/\\..", true, "OUT\\"},
        {"PKG\\", true, "OUT\\PKG\\"},
        {"PKG\\", false, "OUT\\"},
    };
    std::strcpy(output_dir, "OUT\\");
    run_mode = 'X';
    for (const auto &c : cases) {
        ASSERT_TRUE(build_output_path(c.stored, c.keepPath)) << c.stored;
        EXPECT_STREQ(output_path, c.expected) << c.stored;
    }
}

TEST(OutputNames, WithoutOutputFolderNoDriveOrRootIsNamed)
{
    std::strcpy(output_dir, "");
    run_mode = 'X';
    // D:C:X needs repeated stripping: removing D: uncovers another drive prefix.
    const char *hostile[] = {"C:X", "\\X", "/X", "..\\X", "Z:\\..\\X", "D:C:X"};
    for (const char *name : hostile) {
        ASSERT_TRUE(build_output_path(name, TRUE));
        EXPECT_STREQ(output_path, "X") << name;
    }
}

TEST(OutputNames, TooLongForTheBufferIsRefusedNotCut)
{
    std::strcpy(output_dir, "OUT\\");
    run_mode = 'X';
    // 4 + 130 = 134 characters, too long even before the terminating zero.
    std::string name(130, 'N');
    EXPECT_FALSE(build_output_path(name.c_str(), TRUE));
    std::string fits(123, 'N');  // 4 + 123 = 127 characters
    EXPECT_TRUE(build_output_path(fits.c_str(), TRUE));
    EXPECT_EQ(std::strlen(output_path), 127u);
    // Only the kept part counts: a long directory is no obstacle without -d.
    std::string deep = std::string(200, 'D') + "\\F.TXT";
    // The stored name has 206 characters, the resulting path 4 + 5 = 9.
    EXPECT_TRUE(build_output_path(deep.c_str(), FALSE));
    EXPECT_STREQ(output_path, "OUT\\F.TXT");
}

}  // namespace
