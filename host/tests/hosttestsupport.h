// Helpers for the host tests: capturing SDL's log, a sandbox with a temporary user directory, a
// clean environment and fresh settings, and parsing a command line.
#pragma once

#include "host/cli.h"
#include "tests/support/testsupport.h"

#include <SDL3/SDL_log.h>

#include <functional>
#include <string>
#include <vector>

namespace hosttest {

// Collects every log line while it exists.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<std::string>& lines() const { return m_lines; }
    bool Has(const std::string& line) const;
    // Lines that contain `part`.
    int Count(const std::string& part) const;
    std::string All() const;
    void Clear() { m_lines.clear(); }

private:
    static void SDLCALL Output(void* user, int category, SDL_LogPriority priority, const char* message);
    std::vector<std::string> m_lines;
    SDL_LogOutputFunction m_fnPrevious = nullptr;
    void* m_pPreviousUser = nullptr;
};

// "/" followed by `n` copies of `fill`: an absolute path of n + 1 characters.
inline std::string Rooted(size_t n, char fill)
{
    std::string s(n + 1, fill);
    s[0] = '/';
    return s;
}

// Sets (or, with null, removes) an environment variable for SDL and the C library, and forgets
// the cached environment switches.
void SetEnv(const char* name, const char* value);

// A temporary user root, no KELVANE_USER_DIR/KELVANE_CONFIG/KELVANE_SETTINGS, default settings.
// Runs `write` in a child process that ends the moment the safe write completes `step`, as a
// crash there would; true when the child got that far.
bool WriteKilledAtStep(int step, const std::function<void()>& write);

class SettingsSandbox {
public:
    SettingsSandbox();
    ~SettingsSandbox();
    SettingsSandbox(const SettingsSandbox&) = delete;
    SettingsSandbox& operator=(const SettingsSandbox&) = delete;
    const std::string& root() const { return m_root; }   // ends with a slash
    std::string ConfigPath() const { return m_root + "kvn.config.json"; }
    const kvntest::TempDir& dir() const { return m_dir; }

private:
    kvntest::TempDir m_dir;
    std::string m_root;
};

// Parses the arguments (after the program name) into CliOptions(); they live until the next call,
// as long as the record points into them.
inline bool ParseCli(std::vector<std::string> args)
{
    static std::vector<std::string> s_Args;
    static std::vector<char*> s_Argv;
    args.insert(args.begin(), "kelvane");
    s_Args = args;
    s_Argv.clear();
    for (std::string& a : s_Args)
        s_Argv.push_back(a.data());
    return CliParse(int(s_Argv.size()), s_Argv.data());
}

}  // namespace hosttest
