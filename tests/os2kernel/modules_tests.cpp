// Modules: loading libraries by OS/2 name along the LIBPATH, counted handles, exports by name, the program's own modules.
#include "kernel_fixture.h"

#include <cstring>
#include <thread>
#include <vector>

namespace kernel_test {
namespace {

using quarn_test::ZPath;

// DosGetProcAddr hands back an untyped PFN, so it is cast to this type before the call. It must
// match MODTEST_TWICE in modtest.cpp, since the cast hides a mismatch from the compiler.
typedef USHORT(APIENTRY *PFNTWICE)(USHORT);

// Points OS2_LIBPATH at a folder under the test's temporary one. A test copies a built library
// there under the file name it wants to try, loads it by an OS/2 name and checks the handle, the
// export and the count. The copies let one library stand for many modules.
class ModulesTest : public KernelTest {
protected:
    // libs() may be called here because the base class, and tmp_ with it, is built before this
    // class's members.
    ModulesTest() : libpath_("OS2_LIBPATH", ZPath(libs()).c_str()) {}

    fs::path libs() const
    {
        fs::create_directories(tmp_ / "libs");
        return tmp_ / "libs";
    }
    // copy_file without options throws if the target exists, so a name can be placed once per
    // test.
    void Place(const char *pszSo, const std::string &name) const { fs::copy_file(pszSo, libs() / name); }

    // Loads pszName and checks that the export works and the name finds the module.
    static void ExpectLoads(const char *pszName, const char *pszModName)
    {
        // An ASSERT that fails in this helper leaves the helper, not the calling test, and skips
        // the DosFreeModule at its end, so the module would stay loaded.
        HMODULE hmod = 0;
        // The buffer starts as "x" so that the check for "" proves a successful load clears it.
        CHAR szFail[64] = "x";
        ASSERT_EQ(DosLoadModule(szFail, sizeof szFail, pszName, &hmod), NO_ERROR) << pszName;
        EXPECT_STREQ(szFail, "");
        PFN pfn = nullptr;
        ASSERT_EQ(DosGetProcAddr(hmod, "MODTEST_TWICE", &pfn), NO_ERROR);
        // Calling the export proves the address is real: 21 * 2 = 42.
        EXPECT_EQ(reinterpret_cast<PFNTWICE>(pfn)(21), 42);
        HMODULE hmodFound = 0;
        EXPECT_EQ(DosGetModHandle(pszModName, &hmodFound), NO_ERROR);
        EXPECT_EQ(hmodFound, hmod);
        EXPECT_EQ(DosFreeModule(hmod), NO_ERROR);
    }

private:
    ScopedEnv libpath_;
};

TEST_F(ModulesTest, NameFindsTheLibraryInAnySpelling)
{
    struct Case {
        const char *pszFile;     // as it lies in the LIBPATH folder
        const char *pszLoad;     // as the program names it
        const char *pszModName;  // the module name it then has
    };
    // The module name is the file name without a leading "lib" and without its ending:
    // libtheta.so.1.0.0 gives THETA and KAPPA.1 gives KAPPA. The files pile up in one folder, so
    // each load must also pick the right one among those placed before it.
    const Case cases[] = {
        {"ALPHA.DLL", "ALPHA", "ALPHA"},
        {"beta.dll", "BETA", "beta"},
        {"libgamma.so", "Gamma", "GAMMA"},
        {"libdelta.so", "DELTA.DLL", "DELTA"},
        {"EPSILON.DLL", "epsilon.dll", "EPSILON"},
        {"libtheta.so.1.0.0", "libtheta.so.1.0.0", "THETA"},  // a versioned soname's file
        {"libiota.so.1", "LIBIOTA.SO.1", "IOTA"},
        {"KAPPA.1", "KAPPA.1", "KAPPA"},
    };
    for (const Case &c : cases) {
        Place(MODTEST_SO, c.pszFile);
        ExpectLoads(c.pszLoad, c.pszModName);
    }
    // A name with a folder is looked for there only.
    fs::create_directories(tmp_ / "elsewhere");
    // libs() holds no zeta, so this load succeeds only if the folder in the name is used. The
    // "lib" and ".so" spelling is found there too.
    fs::copy_file(MODTEST_SO, tmp_ / "elsewhere" / "libzeta.so");
    ExpectLoads((ZPath(tmp_ / "elsewhere") + "\\ZETA").c_str(), "ZETA");
}

TEST_F(ModulesTest, LibPathFolders)
{
    // Without OS2_LIBPATH: C:\OS2\DLL, made with the machine.
    {
        ScopedEnv none("OS2_LIBPATH", nullptr);
        fs::create_directories(driveC() / "OS2" / "DLL");
        // ETA.DLL goes here and not into libs(), so finding it shows that the default folder was
        // searched.
        fs::copy_file(MODTEST_SO, driveC() / "OS2" / "DLL" / "ETA.DLL");
        ExpectLoads("ETA", "ETA");
    }
    // Folders that are missing are passed over.
    {
        Place(MODTEST_SO, "THETA.DLL");
        // The list has a missing folder, then an empty entry between the two semicolons, then the
        // folder with the library. Neither of the first two may end the search.
        ScopedEnv list("OS2_LIBPATH", ("C:\\MISSING;;" + ZPath(libs())).c_str());
        ExpectLoads("THETA", "THETA");
    }
    // The running program's own folder comes last: the build puts the library beside it.
    {
        ScopedEnv empty("OS2_LIBPATH", "");
        ExpectLoads("MODTEST", "MODTEST");
    }
}

TEST_F(ModulesTest, LoadsAreCountedAndTheHandleStays)
{
    Place(MODTEST_SO, "IOTA.DLL");
    HMODULE hmod1 = 0, hmod2 = 0, hmodFound = 0;
    // A null buffer of length 0 is accepted: the caller need not ask for the failing name.
    ASSERT_EQ(DosLoadModule(nullptr, 0, "IOTA", &hmod1), NO_ERROR);
    ASSERT_EQ(DosLoadModule(nullptr, 0, "C:IOTA.DLL", &hmod2), NO_ERROR);  // the module of that name
    EXPECT_EQ(hmod1, hmod2);
    // The count goes from 2 to 1, so the name is still found. The next free takes it to 0, and a
    // third has nothing to release. DosGetModHandle in between adds no count, or that third free
    // would succeed.
    EXPECT_EQ(DosFreeModule(hmod1), NO_ERROR);
    EXPECT_EQ(DosGetModHandle("IOTA", &hmodFound), NO_ERROR);
    EXPECT_EQ(DosFreeModule(hmod1), NO_ERROR);
    EXPECT_EQ(DosFreeModule(hmod1), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosGetModHandle("IOTA", &hmodFound), ERROR_MOD_NOT_FOUND);
    PFN pfn = nullptr;
    // A handle whose count has reached 0 is refused here too, although its number comes back into
    // use below.
    EXPECT_EQ(DosGetProcAddr(hmod1, "MODTEST_TWICE", &pfn), ERROR_INVALID_HANDLE);
    // Loaded again, it is the same module under the same handle.
    ASSERT_EQ(DosLoadModule(nullptr, 0, "IOTA", &hmod2), NO_ERROR);
    EXPECT_EQ(hmod2, hmod1);
    EXPECT_EQ(DosGetProcAddr(hmod2, "MODTEST_TWICE", &pfn), NO_ERROR);
    EXPECT_EQ(DosFreeModule(hmod2), NO_ERROR);
}

TEST_F(ModulesTest, ThreadsLoadingAtOnceShareOneModule)
{
    Place(MODTEST_SO, "LAMBDA.DLL");
    constexpr int kThreads = 8;
    // Both vectors have their full size before a thread starts and each thread writes its own
    // element, so they need no lock.
    std::vector<HMODULE> ahmod(kThreads, 0);
    // 0xFFFF is not NO_ERROR, so a result that was never stored shows as a failure.
    std::vector<USHORT> arc(kThreads, 0xFFFF);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; i++)
        threads.emplace_back([&, i] { arc[i] = DosLoadModule(nullptr, 0, "LAMBDA", &ahmod[i]); });
    for (std::thread &t : threads)
        t.join();
    for (int i = 0; i < kThreads; i++) {
        EXPECT_EQ(arc[i], NO_ERROR) << i;
        EXPECT_EQ(ahmod[i], ahmod[0]) << i;
    }
    // Eight loads must take exactly eight frees. A lost count would make one of these fail early;
    // a count too many would let the ninth free below succeed.
    for (int i = 0; i < kThreads; i++)
        EXPECT_EQ(DosFreeModule(ahmod[0]), NO_ERROR) << i;
    EXPECT_EQ(DosFreeModule(ahmod[0]), ERROR_INVALID_HANDLE);
}

TEST_F(ModulesTest, LoadFailuresNameWhatIsMissing)
{
    WriteFile(libs() / "JUNK.DLL", "this is no library\n");
    // The failing name is then the library that could not be found, libmodgone.so, not the one the
    // program asked for. UNDEF differs: its file is found but a function is not, so its own name
    // is given.
    fs::copy_file(MODNEEDS_SO, libs() / "NEEDY.DLL");  // without the library it needs beside it
    fs::copy_file(MODUNDEF_SO, libs() / "UNDEF.DLL");
    struct Case {
        const char *pszLoad;
        USHORT rc;
        const char *pszFail;
    };
    // A missing folder gives ERROR_PATH_NOT_FOUND, a missing file in a folder that exists gives
    // ERROR_FILE_NOT_FOUND. The failing name comes back without folder and extension:
    // C:\NODIR\X.DLL gives X.
    const Case cases[] = {
        {"NOSUCH", ERROR_FILE_NOT_FOUND, "NOSUCH"},
        {"C:\\NODIR\\X.DLL", ERROR_PATH_NOT_FOUND, "X"},
        {"C:\\NOSUCH.DLL", ERROR_FILE_NOT_FOUND, "NOSUCH"},
        {"JUNK", ERROR_BAD_EXE_FORMAT, "JUNK"},
        {"NEEDY", ERROR_FILE_NOT_FOUND, "libmodgone.so"},
        {"UNDEF", ERROR_PROC_NOT_FOUND, "UNDEF"},
        {"", ERROR_FILE_NOT_FOUND, ""},
    };
    for (const Case &c : cases) {
        // A marker value: a failed load must leave the caller's handle as it was.
        HMODULE hmod = 0x1234;
        CHAR szFail[32] = "x";
        EXPECT_EQ(DosLoadModule(szFail, sizeof szFail, c.pszLoad, &hmod), c.rc) << c.pszLoad;
        EXPECT_STREQ(szFail, c.pszFail) << c.pszLoad;
        EXPECT_EQ(hmod, 0x1234) << c.pszLoad;
        // A load that failed half way, as with NEEDY or UNDEF, must not leave its name registered.
        EXPECT_EQ(DosGetModHandle(c.pszLoad, &hmod), ERROR_MOD_NOT_FOUND) << c.pszLoad;
    }
    // The failing name is cut to the buffer.
    CHAR szFail[8];
    // Filled without a terminator, so what the call writes and where it stops can both be seen.
    // With length 4 it may write N, O, S and the null; the byte at index 4 must stay '#'.
    std::memset(szFail, '#', sizeof szFail);
    HMODULE hmod = 0;
    EXPECT_EQ(DosLoadModule(szFail, 4, "NOSUCH", &hmod), ERROR_FILE_NOT_FOUND);
    EXPECT_STREQ(szFail, "NOS");
    EXPECT_EQ(szFail[4], '#');
    // Length 0 leaves no room even for a terminator, yet the error is still that of the load. A
    // null name, in contrast, is a parameter error.
    EXPECT_EQ(DosLoadModule(szFail, 0, "NOSUCH", &hmod), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(DosLoadModule(nullptr, 0, nullptr, &hmod), ERROR_INVALID_PARAMETER);
}

TEST_F(ModulesTest, ExportsAreTheModulesOwnByName)
{
    Place(MODTEST_SO, "KAPPA.DLL");
    HMODULE hmod = 0;
    ASSERT_EQ(DosLoadModule(nullptr, 0, "KAPPA", &hmod), NO_ERROR);
    struct Case {
        HMODULE hmod;
        const char *pszProc;
        USHORT rc;
    };
    // modtest.cpp calls DosQCurDisk, so a lookup that went on into the libraries it depends on
    // would find that name. The lookup must stop at the module itself.
    const Case cases[] = {
        {hmod, "MODTEST_TWICE", NO_ERROR},
        {hmod, "modtest_twice", ERROR_PROC_NOT_FOUND},  // export names are exact
        {hmod, "NOPE", ERROR_PROC_NOT_FOUND},
        {hmod, "DosQCurDisk", ERROR_PROC_NOT_FOUND},  // the kernel's, which the library uses
        {hmod, "#1", ERROR_INVALID_ORDINAL},
        {hmod, nullptr, ERROR_INVALID_PARAMETER},
        {0, "MODTEST_TWICE", ERROR_INVALID_HANDLE},
        {0xFFFE, "MODTEST_TWICE", ERROR_INVALID_HANDLE},
    };
    for (const Case &c : cases) {
        PFN pfn = nullptr;
        EXPECT_EQ(DosGetProcAddr(c.hmod, c.pszProc, &pfn), c.rc) << (c.pszProc ? c.pszProc : "(null)");
        // Checks both ways at once: success must set the pointer, failure must leave it null.
        EXPECT_EQ(pfn != nullptr, c.rc == NO_ERROR);
    }
    EXPECT_EQ(DosFreeModule(hmod), NO_ERROR);
}

// Its address alone matters: it lies in the test program and so tells Os2NameModule which module
// is meant.
int vTestProgramData;

TEST_F(ModulesTest, TheProgramsOwnModuleIsAlwaysThere)
{
    HMODULE hmod = Os2NameModule("KernTest", &vTestProgramData);
    ASSERT_NE(hmod, 0);
    // Naming the same module again in another case gives the handle it already has; an empty name
    // gives 0.
    EXPECT_EQ(Os2NameModule("KERNTEST", &vTestProgramData), hmod);
    EXPECT_EQ(Os2NameModule("", &vTestProgramData), 0);
    HMODULE hmodFound = 0, hmodLoaded = 0;
    EXPECT_EQ(DosGetModHandle("kerntest", &hmodFound), NO_ERROR);
    EXPECT_EQ(hmodFound, hmod);
    // No file on the LIBPATH is needed for a module of that name.
    ASSERT_EQ(DosLoadModule(nullptr, 0, "KERNTEST", &hmodLoaded), NO_ERROR);
    EXPECT_EQ(hmodLoaded, hmod);
    // This free balances the load above. The next is refused, yet the name is still found, unlike
    // IOTA, which is gone once its count is 0.
    EXPECT_EQ(DosFreeModule(hmod), NO_ERROR);
    EXPECT_EQ(DosFreeModule(hmod), ERROR_INVALID_HANDLE);  // never loaded, so never freed
    EXPECT_EQ(DosGetModHandle("KERNTEST", &hmodFound), NO_ERROR);
}

TEST_F(ModulesTest, ALibraryNamedWhileItLoadsIsLoadedNotResident)
{
    ScopedEnv own("OS2_LIBPATH", "");
    HMODULE hmodLoaded = 0, hmodFound = 0;
    // modself.cpp calls Os2NameModule from a constructor, which runs while this load is still
    // mapping the library. The kernel must therefore allow that call from inside DosLoadModule and
    // end up with one module, not two.
    ASSERT_EQ(DosLoadModule(nullptr, 0, "MODSELF", &hmodLoaded), NO_ERROR);
    ASSERT_EQ(DosGetModHandle("MODSELF", &hmodFound), NO_ERROR);
    EXPECT_EQ(hmodFound, hmodLoaded);
    PFN pfn = nullptr;
    ASSERT_EQ(DosGetProcAddr(hmodLoaded, "MODSELF_ANSWER", &pfn), NO_ERROR);
    EXPECT_EQ(reinterpret_cast<USHORT(APIENTRY *)(void)>(pfn)(), 42);
    EXPECT_EQ(DosFreeModule(hmodLoaded), NO_ERROR);
    // Naming itself must not keep the library: the single free ends it, where a module named by
    // the program stays.
    EXPECT_EQ(DosGetModHandle("MODSELF", &hmodFound), ERROR_MOD_NOT_FOUND);
}

}  // namespace
}  // namespace kernel_test
