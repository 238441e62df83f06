// The installer acts on how the extractor ended: a failed or killed run stops the installation.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "worker_run.h"

using namespace install_test;
using quarn_test::ReadFile;
using quarn_test::WriteFile;

namespace {

const std::vector<std::string> kStarted = {kShowStatus, "close dialog 10 1"};

struct Ending {
    const char *name;
    const char *script;  // the stand-in extractor's body; empty: the real one
    bool stops;          // message 2 and the installation stops
};

const Ending kEndings[] = {
    {"Status1", "exit 1", true},
    {"Status2", "exit 2", true},
    {"Killed", "kill -KILL $$", true},
    {"Crashed", "kill -SEGV $$", true},
    // What the plain files of a diskette give: no failure.
    {"Status3", "exit 3", false},
    {"Status0", "exit 0", false},
};

class ExtractorEnding : public testing::TestWithParam<Ending> {};

// The installer in a folder of its own with a stand-in extractor beside it.
TEST_P(ExtractorEnding, DecidesWhetherTheInstallationGoesOn)
{
    const Ending &e = GetParam();
    WorkerRun run;
    fs::path folder = run.folder("lone");
    fs::create_directories(folder);
    fs::copy_file(INSTALL_EXE, folder / "install");
    WriteFile(folder / "UNPACK.EXE", std::string("#!/bin/sh\n") + e.script + "\n");
    chmod((folder / "UNPACK.EXE").c_str(), 0755);
    const std::string stop = kToCrtDir + "click \"Create\"\nwait msgbox \"Disk 1 of 4\"\nclick \"OK\"\n"
                                         "wait msgbox \"Unable to copy\"\nclick \"Cancel\"\n";
    const std::string goOn = CreateAndFeedDisks("C:\\\\QUARN") + "wait msgbox \"successfully\"\nclick \"OK\"\n" + kFinish;
    RunResult result = run.Run(e.stops ? stop : goOn, (folder / "install").string());
    ASSERT_EQ(result.status, 0) << result.output;
    std::vector<std::string> lines = run.Transcript();
    bool failed = std::find(lines.begin(), lines.end(), kCopyFailed) != lines.end();
    bool installed = std::find(lines.begin(), lines.end(), kInstalled) != lines.end();
    EXPECT_EQ(failed, e.stops) << result.output;
    EXPECT_EQ(installed, !e.stops);
    EXPECT_EQ(run.Entries().empty(), e.stops);
    EXPECT_EQ(run.ProfileDir(), "C:\\QUARN");
    if (e.stops) {
        EXPECT_EQ(lines, Join(kIntroContinued, Join(kStarted, {Prompt(0), "press OK", kCopyFailed, "press CANCEL",
                                                               kHideStatus})));
    }
}

INSTANTIATE_TEST_SUITE_P(Endings, ExtractorEnding, testing::ValuesIn(kEndings),
                         [](const testing::TestParamInfo<Ending> &info) { return std::string(info.param.name); });

// The real extractor on a diskette archive whose member fails its CRC ends with status 2: the
// installation stops at that diskette with message 2 and makes no group.
TEST(ExtractorResult, DamagedArchiveStopsTheInstallation)
{
    WorkerRun run;
    std::string zip = build::Zip({{"QUARNDRW.EXE", "draw"}, {"GLYPHUS.EXE", "glyphs"}});
    zip[zip.find("glyphs")] ^= 0x20;
    WriteFile(run.disk(1) / "PROGRAMS.ZIP", zip);
    RunResult result = run.Run(kToCrtDir + "click \"Create\"\nwait msgbox \"Disk 1 of 4\"\nclick \"OK\"\n"
                                           "wait msgbox \"Unable to copy\"\nclick \"Cancel\"\n");
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(run.Transcript(), Join(kIntroContinued, Join(kStarted, {Prompt(0), "press OK", kCopyFailed,
                                                                      "press CANCEL", kHideStatus})));
    EXPECT_NE(result.output.find("GLYPHUS.EXE - Warning!  Fails CRC check"), std::string::npos) << result.output;
    EXPECT_TRUE(run.Entries().empty());
    EXPECT_EQ(run.ProfileDir(), "C:\\QUARN");
}

// The extractor on the diskette is no archive to unpack, whatever its bytes hold: an UNPACK.EXE
// that the extractor would take for an ARC archive is passed over like INSTALL.EXE.
TEST(ExtractorResult, TheExtractorOnTheDisketteIsNotUnpacked)
{
    WorkerRun run;
    WriteFile(run.disk(1) / "UNPACK.EXE", build::Arc({{"STRAY.TXT", "not to be installed"}}));
    RunResult result = run.Run(CreateAndFeedDisks("C:\\\\QUARN") + "wait msgbox \"successfully\"\nclick \"OK\"\n" +
                               kFinish);
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_FALSE(fs::exists(run.target() / "STRAY.TXT"));
    EXPECT_EQ(result.output.find("UNPACK.EXE"), std::string::npos) << result.output;
    EXPECT_EQ(run.Entries().size(), 4u);
}

}  // namespace
