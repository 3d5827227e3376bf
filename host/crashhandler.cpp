// The fatal-signal handler. It runs on the faulting thread and uses only static buffers, open,
// write, close, backtrace, backtrace_symbols_fd, signal and raise.
#include "host/crashreport.h"

#include "engine/script/scriptrunning.h"
#include "host/crashwrite.h"
#include "host/userdir.h"

#include <SDL3/SDL_log.h>

#include <csignal>
#include <cstdio>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Writes a crash report to standard error and, when a path has been set, to a file, then lets the
// signal end the process. InstallCrashHandler registers CrashHandler for the listed signals, and
// CrashHandlerSetReportPath prepares the file's path beforehand, so that the handler has only to
// open it. The handler writes the signal, the recorded context, the script state, the message
// counts and the backtrace, in that order.
constexpr int kTopMessages = 8;
constexpr int kBacktraceFrames = 64;

char s_szCrashPath[1024];
int s_iCrashFile = -1;
void* s_apFrames[kBacktraceFrames];

const int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGABRT};

// One piece of the report: to the standard error stream, then to the report file.
void Both(const char* text)
{
    CrashWriteText(STDERR_FILENO, text);
    CrashWriteText(s_iCrashFile, text);
}

void BothHex(uint64_t value, int digits)
{
    CrashWriteHex(STDERR_FILENO, value, digits);
    CrashWriteHex(s_iCrashFile, value, digits);
}

void BothDecimal(uint64_t value)
{
    CrashWriteDecimal(STDERR_FILENO, value);
    CrashWriteDecimal(s_iCrashFile, value);
}

const char* SignalLine(int signal)
{
    switch (signal) {
    case SIGILL: return "fatal signal SIGILL\n";
    case SIGFPE: return "fatal signal SIGFPE\n";
    case SIGBUS: return "fatal signal SIGBUS\n";
    case SIGSEGV: return "fatal signal SIGSEGV\n";
    case SIGTRAP: return "fatal signal SIGTRAP (ZDebugBreak)\n";
    // SIGABRT is the one signal in kFatalSignals without a case of its own.
    default: return "fatal signal SIGABRT\n";
    }
}

// The script messages delivered most often, highest count first (the lowest id on a tie).
void WriteTopMessages()
{
    Both("\ntop script messages:");
    uint32_t listed[kTopMessages];
    // Each pass scans all ids for the highest count not yet listed, which needs no sorting and no
    // memory beyond the short list. With counts 5 for id 0x10 and 9 for both 0x20 and 0x30, the
    // passes pick 0x20, 0x30, then 0x10.
    for (int n = 0; n < kTopMessages; ++n) {
        uint32_t best = 0;
        uint32_t bestCount = 0;
        for (uint32_t id = 0; id < 65536; ++id) {
            uint32_t count = g_ScriptMessageCounts[id];
            if (count <= bestCount)
                continue;
            bool seen = false;
            for (int k = 0; k < n; ++k)
                seen = seen || listed[k] == id;
            if (!seen) {
                best = id;
                bestCount = count;
            }
        }
        // Nothing left with a count above zero, so the list ends early.
        if (bestCount == 0)
            break;
        listed[n] = best;
        Both(" ");
        BothHex(best, 4);
        Both(" x");
        BothDecimal(bestCount);
    }
    Both("\n");
}

void CrashHandler(int signal, siginfo_t* info, void* /*context*/)
{
    // An empty path leaves the descriptor at -1 and the report goes to standard error alone. An
    // earlier report at the same path is overwritten.
    if (s_szCrashPath[0])
        s_iCrashFile = open(s_szCrashPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Both(SignalLine(signal));
    if ((signal == SIGBUS || signal == SIGSEGV) && info) {
        Both("fault address: ");
        BothHex(uint64_t(uintptr_t(info->si_addr)), 16);
        Both("\n");
    }
    CrashContextWrite(STDERR_FILENO);
    CrashContextWrite(s_iCrashFile);
    Both("script: ");
    Both(ScriptRunningName());
    Both(" object=");
    BothHex(ScriptRunningObject(), 16);
    Both("\n");
    Both("last script message: ");
    // Only the low 16 bits are shown, the same id range the counts use: 0x12345 prints as 2345.
    BothHex(g_lLastScriptMessage & 0xFFFF, 4);
    WriteTopMessages();
    Both("backtrace:\n");
    int frames = backtrace(s_apFrames, kBacktraceFrames);
    backtrace_symbols_fd(s_apFrames, frames, STDERR_FILENO);
    if (s_iCrashFile >= 0)
        backtrace_symbols_fd(s_apFrames, frames, s_iCrashFile);
    if (s_iCrashFile >= 0)
        close(s_iCrashFile);
    s_iCrashFile = -1;
    // The default action must be back before raising, or this handler would run again. The process
    // then ends by the original signal, which its parent can see.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

void InstallCrashHandler()
{
    backtrace(s_apFrames, 1);   // loads the unwinder now rather than inside the handler
    struct sigaction action = {};
    action.sa_sigaction = CrashHandler;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals)
        sigaction(signal, &action, nullptr);
}

void CrashHandlerSetReportPath()
{
    char path[kUserPathMax];
    // Without a usable path the buffer is emptied, which the handler takes as no report file.
    if (!UserFilePath("crash.txt", path)) {
        s_szCrashPath[0] = '\0';
        return;
    }
    std::snprintf(s_szCrashPath, sizeof s_szCrashPath, "%s", path);
    UserFileMakeParent(s_szCrashPath);
}

// Points at the static buffer, so it is never null; it is empty while no path is set, and a later
// CrashHandlerSetReportPath changes the text behind it.
const char* CrashReportPath()
{
    return s_szCrashPath;
}
