// Wildcards as the kernel matches them: case ignored, '?' also matching nothing before a dot or
// at the end, "X.*" also matching a name without a dot, and names longer than any host name.
#include "../../os2/kernel/wildcard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Wildcard, PatternsMatchAsTheKernelListsThem)
{
    const std::string longName = std::string(300, 'a') + ".TXT";
    const std::string longPattern = std::string(300, '?') + ".txt";
    struct Case {
        std::string pattern, name;
        bool matches;
    };
    const Case cases[] = {
        {"*", "ANY.THING", true},
        {"*.*", "NODOT", true},
        {"***", "", true},
        {"", "A", false},
        {"", "", true},
        {"*.TXT", "read.me.txt", true},
        {"*.TXT", "README", false},
        {"README.*", "README", true},
        {"FILE????.TXT", "FILE.TXT", true},
        {"FILE????.TXT", "FILE12345.TXT", false},
        {"?", "", true},
        {"??", "ABC", false},
        {"A?C", "ABC", true},
        {"a*c", "ABXYC", true},
        {"a*c", "ABXYD", false},
        {"\x84*", "\x8E" "X", true},  // a-umlaut and A-umlaut in code page 850
        {"*.txt", longName, true},
        {"*B*", longName, false},
        {"A*T", longName, true},
        {longPattern, longName, true},
        {longPattern.substr(1), longName, false},
        {"*", longName, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(os2::MatchPattern(c.pattern, c.name), c.matches)
            << '"' << c.pattern.substr(0, 20) << "\" against \"" << c.name.substr(0, 20) << '"';
}

}  // namespace
