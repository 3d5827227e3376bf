/*
 * Swaps process-wide state for a test: SDL's log output, environment variables, the user root and
 * the settings. LogCapture and SettingsSandbox do so in their constructors and undo it in their
 * destructors, the first by putting back the saved output, the second by clearing its overrides.
 * WriteKilledAtStep forks instead, so its step hook exists only in the child while the files
 * written stay for the parent.
 */
#include "host/tests/hosttestsupport.h"

#include "engine/foundation/envswitch.h"
#include "host/configfile.h"
#include "host/userdir.h"

#include <SDL3/SDL_stdinc.h>

#include <sys/wait.h>
#include <unistd.h>

namespace hosttest {

LogCapture::LogCapture()
{
    SDL_GetLogOutputFunction(&m_fnPrevious, &m_pPreviousUser);
    SDL_SetLogOutputFunction(&LogCapture::Output, this);
}

LogCapture::~LogCapture()
{
    // Captures that overlap must end in reverse order, or an ended one becomes the output again.
    SDL_SetLogOutputFunction(m_fnPrevious, m_pPreviousUser);
}

void SDLCALL LogCapture::Output(void* user, int, SDL_LogPriority, const char* message)
{
    static_cast<LogCapture*>(user)->m_lines.emplace_back(message ? message : "");
}

bool LogCapture::Has(const std::string& line) const
{
    for (const std::string& l : m_lines) {
        if (l == line)
            return true;
    }
    return false;
}

int LogCapture::Count(const std::string& part) const
{
    int n = 0;
    // A line that holds the part twice still counts once.
    for (const std::string& l : m_lines)
        n += l.find(part) != std::string::npos ? 1 : 0;
    return n;
}

std::string LogCapture::All() const
{
    std::string all;
    for (const std::string& l : m_lines)
        all += l + "\n";
    return all;
}

namespace {

int s_iKillAtStep = 0;

void KillAtStep(int step)
{
    // _exit runs no destructors or exit handlers, so nothing tidies up the half-done write.
    if (step == s_iKillAtStep)
        _exit(0);
}

}  // namespace

bool WriteKilledAtStep(int step, const std::function<void()>& write)
{
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        s_iKillAtStep = step;
        UserWriteSetStepHook(KillAtStep);
        write();
        _exit(3);   // the step was never reached
    }
    int status = 0;
    // Only exit status 0 from the hook counts: if the write returns before reaching the step,
    // status 3 gives false.
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void SetEnv(const char* name, const char* value)
{
    if (value)
        SDL_setenv_unsafe(name, value, 1);
    else
        SDL_unsetenv_unsafe(name);
    EnvSwitchForget();
}

SettingsSandbox::SettingsSandbox()
{
    SetEnv("KELVANE_USER_DIR", nullptr);
    SetEnv("KELVANE_CONFIG", nullptr);
    SetEnv("KELVANE_SETTINGS", nullptr);
    UserSetRoot(m_dir.path().c_str());
    UserSetConfigPath(nullptr);
    // Read back only after UserSetRoot, so that it names the temporary directory.
    m_root = UserRoot();
    SettingsSetModsProvider(nullptr);
    SettingsResetAll();
}

SettingsSandbox::~SettingsSandbox()
{
    SettingsResetAll();
    UserSetRoot(nullptr);
    UserSetConfigPath(nullptr);
    SetEnv("KELVANE_CONFIG", nullptr);
    SetEnv("KELVANE_SETTINGS", nullptr);
}

}  // namespace hosttest
