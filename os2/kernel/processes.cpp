// DosExecPgm: the child started directly (never through a shell), with the machine handed down.
#include "codepage.h"
#include "console.h"
#include "inheritance.h"
#include "program_search.h"

#include "os2.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

// Runs an OS/2 program as a host child and waits for it to end. DosExecPgm finds the host file,
// turns the argument and environment blocks into UTF-8 strings, and hands posix_spawn pointers
// into them. The machine's state travels in environment variables. Once the child has ended, its
// wait status is translated into the caller's RESULTCODES.
extern char **environ;

namespace os2 {
namespace {

// The argument block: the program name, NUL, the argument text, NUL (and a closing NUL).
// argv[0] is the name, the text is split at blanks; both become UTF-8 for the host.
std::vector<std::string> Arguments(PCSZ pszArgs, PCSZ pszPgmName)
{
    if (pszArgs == nullptr)
        return {Cp850ToUtf8(pszPgmName)};
    std::vector<std::string> args{Cp850ToUtf8(pszArgs)};
    // The block needs its second NUL even without any text, as this steps past the first and reads
    // up to the next. "UNPACK", NUL, "A.Z  B", NUL gives UNPACK, A.Z and B. Quotes have no meaning
    // here: a blank between them splits too.
    std::string_view text = pszArgs + std::strlen(pszArgs) + 1;
    for (size_t start = 0; start < text.size();) {
        start = text.find_first_not_of(" \t", start);
        if (start == std::string_view::npos)
            break;
        // The last word has no blank after it, so npos is cut down to the end of the text.
        size_t end = std::min(text.find_first_of(" \t", start), text.size());
        args.push_back(Cp850ToUtf8(text.substr(start, end - start)));
        start = end;
    }
    return args;
}

// The parent's environment, or the OS/2 block ("NAME=value" texts up to an empty one), with
// the machine's own variables as they are now.
std::vector<std::string> Environment(PCSZ pszEnv)
{
    std::vector<std::string> env;
    if (pszEnv == nullptr) {
        for (char **pp = environ; *pp != nullptr; ++pp)
            env.emplace_back(*pp);
    } else {
        for (PCSZ psz = pszEnv; *psz != '\0'; psz += std::strlen(psz) + 1)
            env.push_back(Cp850ToUtf8(psz));
    }
    // Old copies go before the current ones are added; otherwise the child would get two values
    // for one name and could pick the stale one.
    env.erase(std::remove_if(env.begin(), env.end(), IsInheritedVariable), env.end());
    for (std::string &var : InheritedVariables())
        env.push_back(std::move(var));
    return env;
}

// The pointers borrow from texts, which must stay alive and unchanged while they are in use. The
// closing null ends the array for posix_spawn.
std::vector<char *> Pointers(std::vector<std::string> &texts)
{
    std::vector<char *> pointers;
    for (std::string &text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Takes the number posix_spawn returns, not errno. Errors without a case of their own, such as
// EAGAIN, become ERROR_NO_PROC_SLOTS.
USHORT SpawnError(int err)
{
    switch (err) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM: return ERROR_ACCESS_DENIED;
    case ENOEXEC: return ERROR_BAD_EXE_FORMAT;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_NO_PROC_SLOTS;
    }
}

// waitpid is called without options, so a child that did not exit was ended by a signal. SIGSEGV
// gives TC_TRAP with the signal number, SIGKILL gives TC_KILLPROCESS. Of an exit code only the low
// 8 bits arrive: 256 reads as 0.
void ResultOf(int wstatus, RESULTCODES &rc)
{
    if (WIFEXITED(wstatus)) {
        rc = {TC_EXIT, static_cast<USHORT>(WEXITSTATUS(wstatus))};
        return;
    }
    int sig = WTERMSIG(wstatus);
    bool trap = sig == SIGSEGV || sig == SIGBUS || sig == SIGILL || sig == SIGFPE || sig == SIGABRT;
    rc = {static_cast<USHORT>(trap ? TC_TRAP : TC_KILLPROCESS), static_cast<USHORT>(sig)};
}

void SetFailName(PCHAR pchFailName, SHORT cbFailName, PCSZ pszName)
{
    if (pchFailName == nullptr || cbFailName <= 0)
        return;
    // The size includes the NUL: "UNPACK.EXE" in 8 bytes becomes "UNPACK.". The test above keeps
    // the subtraction from wrapping.
    size_t cch = std::min(std::strlen(pszName), static_cast<size_t>(cbFailName) - 1);
    std::memcpy(pchFailName, pszName, cch);
    pchFailName[cch] = '\0';
}

}  // namespace
}  // namespace os2

using namespace os2;

extern "C" USHORT APIENTRY DosExecPgm(PCHAR pchFailName, SHORT cbFailName, USHORT fExecFlags, PCSZ pszArgs,
                                      PCSZ pszEnv, PRESULTCODES prc, PCSZ pszPgmName)
{
    if (prc == nullptr || pszPgmName == nullptr)
        return ERROR_INVALID_PARAMETER;
    if (fExecFlags != EXEC_SYNC)
        return ERROR_INVALID_FUNCTION;
    // Emptied first, so a name in the buffer afterwards means that finding or starting the program
    // failed.
    SetFailName(pchFailName, cbFailName, "");
    std::string host;
    if (USHORT rc = FindProgram(pszPgmName, host); rc != NO_ERROR) {
        SetFailName(pchFailName, cbFailName, pszPgmName);
        return rc;
    }
    std::vector<std::string> args = Arguments(pszArgs, pszPgmName), env = Environment(pszEnv);
    std::vector<char *> argv = Pointers(args), envp = Pointers(env);
    // Output still held back must come out before the child writes its own.
    Console::Get().Flush();
    pid_t pid = 0;
    if (int err = posix_spawn(&pid, host.c_str(), nullptr, nullptr, argv.data(), envp.data()); err != 0) {
        SetFailName(pchFailName, cbFailName, pszPgmName);
        return SpawnError(err);
    }
    int wstatus = 0;
    // A signal handled by this process can interrupt the wait, which then starts again. On any
    // other failure *prc stays untouched.
    while (waitpid(pid, &wstatus, 0) < 0)
        if (errno != EINTR)
            return ERROR_NO_CHILD_PROCESS;
    ResultOf(wstatus, *prc);
    return NO_ERROR;
}
