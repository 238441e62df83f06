// Whole installations: four folder diskettes made in the test, the script that feeds them, and
// what the run left in the profile and the program groups.
#pragma once

#include "archive_builders.h"
#include "install_run.h"

#include <os2.h>
#include <os2_host.h>
#include <os2_shell.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <type_traits>

namespace install_test {

namespace build = quarn_test::build;

// What a line of the transcript says for the worker's boxes.
inline std::string Box(const std::string &caption, const std::string &text, const std::string &buttons,
                       const std::string &icon)
{
    return "msgbox \"" + caption + "\" \"" + text + "\" " + buttons + " " + icon;
}

struct Diskette {
    const char *caption;
    const char *text;
    const char *label;
};

inline const Diskette kDiskettes[] = {
    {"Insert The QUARN DRAW Programs Disk", "Disk 1 of 4", "QUARN_D1"},
    {"Insert The QUARN DRAW Fonts Disk ", "Disk 2 of 4", "QUARN_D2"},
    {"Insert The QUARN DRAW Samples Disk ", "Disk 3 of 4", "QUARN_D3"},
    {"Insert The QUARN DRAW Filters ", "Disk 4 of 4", "QUARN_D4"},
};

inline std::string Prompt(int n) { return Box(kDiskettes[n].caption, kDiskettes[n].text, "OKCANCEL", "NOICON"); }
inline std::string WrongDisk(int n) { return Box(kDiskettes[n].caption, kDiskettes[n].text, "OKCANCEL", "HAND"); }
inline std::string Message(const std::string &text, const std::string &buttons, const std::string &icon)
{
    return Box("QuarnDraw Installation", text, buttons + "+HELP", icon);
}
inline const std::string kInstalled = Message(
    "The installation program has successfully installed the programs under the Quarn Group.", "OK", "ASTERISK");
inline const std::string kDuplicate =
    Message("Failed.  Unable to add QuarnDraw! Program entry due to a Duplicate Title.", "CANCEL", "HAND");
inline const std::string kCopyFailed =
    Message("Unable to copy files to the QuarnDraw! directory due to  an error.", "CANCEL", "HAND");
inline const std::string kShowComplete = "show dialog 31 " + kTitle;

// The INI files as the diskettes bring them: lines that name the default directory and lines
// that do not, CR LF and a last line without one.
inline const std::string kQuarnIni = "[QuarnDraw]\r\nDir=c:\\quarn\r\nFonts=c:\\quarn\\fonts\r\nColours=16\r\n";
inline const std::string kWinIni = "[windows]\r\nload=C:\\QUARN\\X.EXE\r\n[QuarnDraw]\r\nPath=c:\\quarn";

// The four diskettes, as folders: an archive of each kind, the installer and the library.
class WorkerRun : public InstallRun {
public:
    WorkerRun()
    {
        fs::create_directories(driveC() / "OS2" / "DLL");
        quarn_test::WriteFile(disk(1) / "INSTALL.EXE", "installer stand-in");
        quarn_test::WriteFile(disk(1) / "QUAFILE.DLL", "library stand-in");
        quarn_test::WriteFile(disk(1) / "PROGRAMS.ZIP",
                              build::Zip({{"QUARNDRW.EXE", "draw"}, {"GLYPHUS.EXE", "glyphs"},
                                          {"QUARNDRW.INI", kQuarnIni}, {"WIN.INI", kWinIni}}));
        quarn_test::WriteFile(disk(2) / "FONTS.LZH", build::Lzh({{"SERIF.FNT", "serif font"}}));
        quarn_test::WriteFile(disk(3) / "SAMPLES.ARC", build::Arc({{"CAR.QDW", "a car"}}));
        quarn_test::WriteFile(disk(4) / "FILTERS.ZIP",
                              build::Zip({{"VECTRA.EXE", "tracer"}, {"TESSERA.EXE", "tiles"}}));
        SetLabels({"QUARN_D1", "QUARN_D2", "QUARN_D3", "QUARN_D4"});
    }

    fs::path disk(int n) const { return folder("d" + std::to_string(n)); }

    // The labels of media 1 to 4 of drive A:, which holds medium 1 at the start.
    void SetLabels(const std::vector<std::string> &labels, const std::string &more = "")
    {
        std::string drive = "A:=diskette:";
        for (size_t i = 0; i < labels.size(); i++)
            drive += (i ? "|" : "") + disk(static_cast<int>(i) + 1).string() + ",label=" + labels[i];
        SetDrives("", drive + more);
    }

    fs::path target(const std::string &name = "QUARN") const { return driveC() / name; }

    // The profile's QuarnDraw/Dir, and the entries of every group as "GROUP|TITLE|EXE|DIR|PARAMS".
    std::optional<std::string> ProfileDir() { return OnThisMachine([] { return QueryDir(); }); }
    std::vector<std::string> Entries()
    {
        return OnThisMachine([] {
            std::vector<std::string> entries;
            Os2EnumProgramEntries(AddEntry, &entries);
            return entries;
        });
    }

private:
    template <typename F> std::invoke_result_t<F> OnThisMachine(F query)
    {
        std::string prefix = (folder("prefix")).string();
        const char *before = std::getenv("OS2_PREFIX");
        std::string saved = before ? before : "";
        setenv("OS2_PREFIX", prefix.c_str(), 1);
        Os2ResetMachine();
        auto result = query();
        if (before)
            setenv("OS2_PREFIX", saved.c_str(), 1);
        else
            unsetenv("OS2_PREFIX");
        Os2ResetMachine();
        return result;
    }

    static std::optional<std::string> QueryDir()
    {
        char sz[200] = "";
        if (WinQueryProfileString(NULLHANDLE, "QuarnDraw", "Dir", nullptr, sz, sizeof sz) == 0)
            return std::nullopt;
        return std::string(sz);
    }

    static BOOL APIENTRY AddEntry(PCSZ pszGroup, const PIBSTRUCT *ppib, PVOID pUser)
    {
        std::string params(ppib->pchProgramParameter ? ppib->pchProgramParameter : "");
        static_cast<std::vector<std::string> *>(pUser)->push_back(
            std::string(pszGroup) + "|" + ppib->szTitle + "|" + ppib->szExecutable + "|" + ppib->szStartupDir + "|" +
            params + "|" + std::to_string(ppib->progt.progc) + "|" + std::to_string(ppib->cchProgramParameter));
        return TRUE;
    }
};

// The prompts from diskette `first` (from 0) to the last, each diskette but the first put in
// before its OK.
inline std::string FeedDisks(int first)
{
    std::string steps;
    for (int n = first; n < 4; n++)
        steps += "wait msgbox \"Disk " + std::to_string(n + 1) + " of 4\"\n" +
                 (n ? "insert A: " + std::to_string(n + 1) + "\n" : "") + "click \"OK\"\n";
    return steps;
}

// The steps from dialog 10 through the four prompts.
inline std::string CreateAndFeedDisks(const std::string &target)
{
    return kToCrtDir + "type 11 \"" + target + "\"\nclick \"Create\"\n" + FeedDisks(0);
}

// The files of a folder, by name, sorted.
inline std::vector<std::string> Files(const fs::path &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The transcript of the four prompts fed right.
inline std::vector<std::string> DisksFed()
{
    std::vector<std::string> lines;
    for (int n = 0; n < 4; n++) {
        lines.push_back(Prompt(n));
        if (n)
            lines.push_back("medium A: " + std::to_string(n + 1) + " \"" + kDiskettes[n].label + "\"");
        lines.insert(lines.end(), {"press OK", "alarm NOTE"});
    }
    return lines;
}

inline const std::string kFinish = "wait dialog 31\nclick \"OK\"\n";

}  // namespace install_test
