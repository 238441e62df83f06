// Os2QueryHostIdentity: one identity for every way to a folder or file, another for any other.
#include "kernel_fixture.h"

namespace kernel_test {
namespace {

class HostIdentity : public KernelTest {};

// An inode number is unique only within its device, so both parts must agree.
bool Same(const OS2HOSTID &a, const OS2HOSTID &b) { return a.ullDevice == b.ullDevice && a.ullInode == b.ullInode; }

TEST_F(HostIdentity, LinksAndSecondDrivesReachTheSameFolder)
{
    fs::create_directories(root() / "c" / "T" / "U");
    // The host takes ".." from the folder that holds the link, so L1 in T leads to c, the root of
    // C:. D: is mapped to T itself.
    fs::create_directory_symlink("..", root() / "c" / "T" / "L1");
    Restart(("C:=" + (root() / "c").string() + ";D:=" + (root() / "c" / "T").string()).c_str());
    OS2HOSTID idRoot{}, idLink{}, idT{}, idD{}, idU{};
    ASSERT_EQ(Os2QueryHostIdentity("C:\\", &idRoot), NO_ERROR);
    ASSERT_EQ(Os2QueryHostIdentity("C:\\t\\l1\\", &idLink), NO_ERROR);  // names in any case, as the walk has them
    ASSERT_EQ(Os2QueryHostIdentity("C:\\T", &idT), NO_ERROR);
    ASSERT_EQ(Os2QueryHostIdentity("D:\\", &idD), NO_ERROR);
    ASSERT_EQ(Os2QueryHostIdentity("C:\\T\\U\\", &idU), NO_ERROR);
    EXPECT_TRUE(Same(idRoot, idLink));
    EXPECT_TRUE(Same(idT, idD));
    EXPECT_FALSE(Same(idRoot, idT));
    EXPECT_FALSE(Same(idT, idU));
    // The structures start as zeros, so two that were never filled in would count as the same.
    // This rules that out.
    EXPECT_NE(idRoot.ullInode, 0u);
}

TEST_F(HostIdentity, WhatIsNotThereIsAnError)
{
    Restart(("C:=" + work().string()).c_str());
    OS2HOSTID id{};
    // A missing last name gives ERROR_FILE_NOT_FOUND. If a folder before it is missing, as NO is
    // below, the answer is ERROR_PATH_NOT_FOUND.
    EXPECT_EQ(Os2QueryHostIdentity("C:\\MISSING", &id), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Os2QueryHostIdentity("C:\\NO\\WHERE", &id), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(Os2QueryHostIdentity(nullptr, &id), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(Os2QueryHostIdentity("C:\\", nullptr), ERROR_INVALID_PARAMETER);
}

}  // namespace
}  // namespace kernel_test
