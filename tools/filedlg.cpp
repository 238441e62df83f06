// filedlg: shows the file dialog library's open or save dialog, as the drawing application would.
//
// filedlg [--save] [--flags HEX] [--mode HEX] [--attr HEX] [--showattr HEX] [--size N]
//         [--title TEXT] [--ins TEXT] [--help-proc] SHOWSPEC | --help | --version
// prints `result=R file="PATH" action=A`, closes the handle and exits 0 when R is 1, else 1.
#include "os2.h"
#include "os2_host.h"
#include "os2_win.h"
#include "os2_resources.h"

#include "display/transcript.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

using PFNFILEOPENDLG = USHORT(APIENTRY *)(HWND, PSZ, PSZ, PSZ, USHORT, void(EXPENTRY *)(HWND), PSZ, PHFILE, ULONG,
                                          PUSHORT, USHORT, USHORT, USHORT, ULONG);

// Also the exit status when LoadDialog fails, so 2 means that no dialog was shown.
constexpr int kExitBadUse = 2;

// The defaults describe opening an existing file read-only; ParseArgs overwrites them. An absent
// title or ins reaches the dialog as a null pointer, an empty one as a pointer to an empty string.
struct Options {
    USHORT fsOpenFlags = OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW;
    USHORT fsOpenMode = OPEN_ACCESS_READONLY | OPEN_SHARE_DENYWRITE;
    USHORT usAttribute = FILE_NORMAL;
    USHORT usShowAttr = FILE_NORMAL;
    ULONG ulFileSize = 0;
    std::optional<std::string> title, ins;  // code page 850
    bool fHelpProc = false;
    std::string showSpec;                    // code page 850
};

const RESMODULE kResFiledlg = {"FILEDLG", nullptr, 0, nullptr, 0, nullptr, 0};

// Passed to the dialog only with --help-proc, and leaves a transcript line for each call; without
// the option the dialog gets a null pointer.
void EXPENTRY HelpProc(HWND) { os2::display::TranscriptLine("help"); }

constexpr const char *kUsage =
    "usage: filedlg [--save] [--flags HEX] [--mode HEX] [--attr HEX] [--showattr HEX] [--size N]\n"
    "               [--title TEXT] [--ins TEXT] [--help-proc] SHOWSPEC\n"
    "  Numbers are written as in C: 0x12 or 18. Prints result=R file=\"PATH\" action=A; exits 0\n"
    "  when a file was opened (R is 1), else 1; 2 for a bad command line.\n";

// Hands back the exit status, so that ParseArgs can report a problem and return in one statement.
int Usage(const char *pszProblem)
{
    std::fprintf(stderr, "filedlg: %s\n%s", pszProblem, kUsage);
    return kExitBadUse;
}

// A number written as in C (0x12, 18, 022 octal) that fits in ulMax.
bool ParseNumber(const char *psz, unsigned long ulMax, unsigned long &ul)
{
    char *pszEnd = nullptr;
    // strtoul sets errno on overflow but never clears it, so an older error would make a good
    // number fail.
    errno = 0;
    ul = std::strtoul(psz, &pszEnd, 0);
    bool fDigitFirst = *psz >= '0' && *psz <= '9';  // strtoul would also take blanks and signs
    // The end check refuses trailing text such as 12x, and the digit check an empty string. With a
    // limit of 0xFFFF, 70000 is refused here; the caller's cast to USHORT would otherwise turn it
    // into 4464.
    return fDigitFirst && *pszEnd == '\0' && errno == 0 && ul <= ulMax;
}

// Each name here needs its own branch in ParseArgs: one without it would be read as a number and
// then end up in the last else, which stores the text as ins.
bool IsValueOption(const std::string &arg)
{
    for (const char *psz : {"--flags", "--mode", "--attr", "--showattr", "--size", "--title", "--ins"})
        if (arg == psz)
            return true;
    return false;
}

std::string ToCp850(const char *pszUtf8)
{
    // Code page 850 has one byte per character and UTF-8 at least one, so the input's length plus
    // a terminator is room enough. A negative count from the conversion gives an empty string.
    std::string out(std::strlen(pszUtf8) + 1, '\0');
    LONG cch = Os2Utf8ToCp850(pszUtf8, out.data(), static_cast<ULONG>(out.size()));
    out.resize(cch < 0 ? 0 : static_cast<size_t>(cch));
    return out;
}

std::string ToUtf8(PCSZ pszCp850)
{
    // A code page 850 character takes up to three bytes in UTF-8, as the box-drawing ones do: 10
    // characters get 31 bytes with the terminator.
    std::string out(std::strlen(pszCp850) * 3 + 1, '\0');
    LONG cch = Os2Cp850ToUtf8(pszCp850, out.data(), static_cast<ULONG>(out.size()));
    out.resize(cch < 0 ? 0 : static_cast<size_t>(cch));
    return out;
}

// Reads the command line into opts; returns 0, -1 after --help or --version, or the exit status
// after a usage message.
int ParseArgs(int argc, char **argv, Options &opts)
{
    // fFlags and fMode remember explicit values, so --save replaces only defaults and the order of
    // options doesn't matter: --flags 0x12 holds before or after --save.
    bool fSpec = false, fFlags = false, fMode = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--save") {
            if (!fFlags)
                opts.fsOpenFlags = OPEN_ACTION_REPLACE_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW;
            if (!fMode)
                opts.fsOpenMode = OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYWRITE;
        } else if (arg == "--help-proc") {
            opts.fHelpProc = true;
        } else if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return -1;
        } else if (arg == "--version") {
            std::printf("filedlg (QuarnDraw) %s\n", QUARN_VERSION);
            return -1;
        } else if (IsValueOption(arg)) {
            if (i + 1 >= argc)
                return Usage(("option " + arg + " wants a value").c_str());
            // The next argument is taken whatever it looks like: --title --save sets the title to
            // "--save".
            const char *pszValue = argv[++i];
            unsigned long ul = 0;
            bool fNumber = arg != "--title" && arg != "--ins";
            if (fNumber && !ParseNumber(pszValue, arg == "--size" ? 0xFFFFFFFFUL : 0xFFFFUL, ul))
                return Usage(("bad number for " + arg + ": " + pszValue).c_str());
            if (arg == "--flags") {
                opts.fsOpenFlags = static_cast<USHORT>(ul);
                fFlags = true;
            } else if (arg == "--mode") {
                opts.fsOpenMode = static_cast<USHORT>(ul);
                fMode = true;
            } else if (arg == "--attr")
                opts.usAttribute = static_cast<USHORT>(ul);
            else if (arg == "--showattr")
                opts.usShowAttr = static_cast<USHORT>(ul);
            else if (arg == "--size")
                opts.ulFileSize = static_cast<ULONG>(ul);
            else if (arg == "--title")
                opts.title = ToCp850(pszValue);
            else
                opts.ins = ToCp850(pszValue);
        } else if (arg.rfind("--", 0) == 0 && arg.size() > 2) {
            // A lone "--" or a word with a single dash isn't caught here and counts as the show
            // spec.
            return Usage(("unknown option " + arg).c_str());
        } else if (!fSpec) {
            opts.showSpec = ToCp850(argv[i]);
            fSpec = true;
        } else {
            return Usage("one show spec only");
        }
    }
    // Tests whether a spec was given, not its content, so an empty argument is accepted.
    return fSpec ? 0 : Usage("no show spec");
}

// The dialog's entry point from the library as the application finds it: by module and export name.
PFNFILEOPENDLG LoadDialog()
{
    CHAR szFailName[CCHMAXPATH] = "";
    HMODULE hmod = 0;
    if (USHORT rc = DosLoadModule(szFailName, sizeof szFailName, "QUAFILE", &hmod); rc != NO_ERROR) {
        std::fprintf(stderr, "filedlg: QUAFILE not loaded (error %u, %s)\n", rc, ToUtf8(szFailName).c_str());
        return nullptr;
    }
    // The export comes back as an untyped function pointer. Nothing checks the cast below, so
    // PFNFILEOPENDLG must match the library's parameters exactly. The module stays loaded, as the
    // returned pointer depends on it.
    PFN pfn = nullptr;
    if (USHORT rc = DosGetProcAddr(hmod, "FILEOPENDLG", &pfn); rc != NO_ERROR) {
        std::fprintf(stderr, "filedlg: QUAFILE has no FILEOPENDLG (error %u)\n", rc);
        return nullptr;
    }
    return reinterpret_cast<PFNFILEOPENDLG>(pfn);
}

}  // namespace

int main(int argc, char **argv)
{
    Options opts;
    if (int status = ParseArgs(argc, argv, opts); status != 0)
        return status < 0 ? 0 : status;
    Os2RegisterModule(&kResFiledlg, TRUE);
    HAB hab = WinInitialize(0);
    // Presentation Manager needs a message queue on the thread before it can show a dialog.
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    PFNFILEOPENDLG pfnFileOpenDlg = LoadDialog();
    if (pfnFileOpenDlg == nullptr)
        return kExitBadUse;

    // Starts empty, so the result line has a valid string to print even if the dialog stores no
    // path.
    CHAR szFile[CCHMAXPATH + 1] = "";
    HFILE hf = 0;
    USHORT usAction = 0;
    USHORT usResult = pfnFileOpenDlg(HWND_DESKTOP, opts.title ? opts.title->data() : nullptr,
                                     opts.ins ? opts.ins->data() : nullptr, opts.showSpec.data(), opts.usShowAttr,
                                     opts.fHelpProc ? HelpProc : nullptr, szFile, &hf, opts.ulFileSize, &usAction,
                                     opts.usAttribute, opts.fsOpenFlags, opts.fsOpenMode, 0);
    // The action is printed as 0 unless a file was opened, whatever the dialog left in usAction.
    std::printf("result=%u file=\"%s\" action=%u\n", usResult, ToUtf8(szFile).c_str(),
                usResult == 1 ? usAction : 0U);
    std::fflush(stdout);
    // Only result 1 comes with an open handle to close.
    if (usResult == 1)
        DosClose(hf);
    // The queue belongs to the anchor block, so it goes first.
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return usResult == 1 ? 0 : 1;
}
