// Helpers shared by the tests: temporary directories, files, paths of the source and build
// trees, and child processes (the built kelvane, Debian's python3 for oracles and fixtures).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kvntest {

// A fresh directory under $TMPDIR (or /tmp), removed with its contents on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& rel) const { return m_path + "/" + rel; }

private:
    std::string m_path;
};

bool ReadFile(const std::string& path, std::string* out);
bool WriteFile(const std::string& path, const std::string& data);
bool FileExists(const std::string& path);
// Creates the directory and its parents.
bool MakeDirs(const std::string& path);
// Names (not paths) of the entries of a directory, sorted.
std::vector<std::string> ListDir(const std::string& path);

std::string SourceDir();                            // the repository
std::string BinaryDir();                            // the build tree
std::string FixturePath(const std::string& rel);    // tests/fixtures/<rel>
std::string KelvanePath();                          // the built program
std::string PythonPath();                           // Debian's python3 (has numpy)

struct SProcessResult {
    int exitCode = -1;     // the exit status, or -1 when the process was killed by a signal
    int signal = 0;        // the signal that ended it, or 0
    std::string out;       // standard output
    std::string err;       // standard error
};

struct SProcessOptions {
    std::vector<std::pair<std::string, std::string>> env;  // set (or, with an empty value and unset=true, removed)
    std::vector<std::string> unsetEnv;                       // removed from the child's environment
    std::string input;                                       // written to the child's standard input
    std::string workDir;                                     // empty: the current directory
    int timeoutSeconds = 120;                                // the child is killed after this
};

// Runs argv[0] (looked up in PATH when it has no slash) and collects its output.
SProcessResult RunProcess(const std::vector<std::string>& argv, const SProcessOptions& options = {});
// Runs the built kelvane with the given arguments.
SProcessResult RunKelvane(const std::vector<std::string>& args, const SProcessOptions& options = {});
// Runs Debian's python3 on a script file or, with "-c", on program text.
SProcessResult RunPython(const std::vector<std::string>& args, const SProcessOptions& options = {});

}  // namespace kvntest
