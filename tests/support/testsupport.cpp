/*
 * Gives tests scratch directories, whole-file reads and writes, tree paths and child processes.
 * The paths come from environment variables with fallbacks, looked up on each call. RunProcess
 * builds the child's environment, spawns it on three pipes, feeds and drains them in one poll loop
 * until both outputs end, and then reaps it; RunKelvane and RunPython put a program path in front
 * of the arguments and go through it.
 */
#include "tests/support/testsupport.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace kvntest {

namespace {

// A variable that is set but empty counts as unset.
std::string EnvOr(const char* name, const char* fallback)
{
    const char* v = std::getenv(name);
    return (v && *v) ? v : fallback;
}

void RemoveTree(const std::string& path)
{
    struct stat st;
    // lstat, not stat: a symbolic link to a directory is unlinked itself, and its target is left
    // alone.
    if (lstat(path.c_str(), &st) != 0)
        return;
    if (S_ISDIR(st.st_mode)) {
        // Children go first, since rmdir takes only an empty directory.
        for (const std::string& name : ListDir(path))
            RemoveTree(path + "/" + name);
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

}  // namespace

TempDir::TempDir()
{
    std::string tmpl = EnvOr("TMPDIR", "/tmp") + "/kvntest.XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable, NUL-terminated copy. On failure
    // m_path stays empty and the destructor removes nothing.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()))
        m_path = buf.data();
}

TempDir::~TempDir()
{
    if (!m_path.empty())
        RemoveTree(m_path);
}

bool ReadFile(const std::string& path, std::string* out)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return false;
    std::ostringstream ss;
    // An empty file inserts nothing and sets ss's fail bit, but ss.str() is still "" and the
    // result true.
    ss << f.rdbuf();
    *out = ss.str();
    return true;
}

bool WriteFile(const std::string& path, const std::string& data)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f)
        return false;
    f.write(data.data(), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(f);
}

// True for directories too; stat follows links, so a dangling link counts as absent.
bool FileExists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

bool MakeDirs(const std::string& path)
{
    std::string cur;
    size_t pos = 0;
    while (pos != std::string::npos) {
        // Searching from pos + 1 skips a leading slash: "/a/b" makes "/a", then "/a/b" when find
        // returns npos, which also ends the loop.
        pos = path.find('/', pos + 1);
        cur = path.substr(0, pos);
        if (cur.empty())
            continue;
        if (mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

std::vector<std::string> ListDir(const std::string& path)
{
    std::vector<std::string> names;
    // A directory that can't be opened gives an empty list, the same as an empty one.
    if (DIR* d = opendir(path.c_str())) {
        while (dirent* e = readdir(d)) {
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.emplace_back(e->d_name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string SourceDir() { return EnvOr("KVN_SOURCE_DIR", "."); }
std::string BinaryDir() { return EnvOr("KVN_BINARY_DIR", "."); }
std::string FixturePath(const std::string& rel) { return SourceDir() + "/tests/fixtures/" + rel; }
std::string KelvanePath() { return EnvOr("KVN_KELVANE", "./kelvane"); }
std::string PythonPath() { return EnvOr("KVN_PYTHON", "/usr/bin/python3"); }

SProcessResult RunProcess(const std::vector<std::string>& argv, const SProcessOptions& options)
{
    SProcessResult result;
    if (argv.empty())
        return result;

    // The child's environment: ours, minus the removed names, with the given names replaced.
    std::vector<std::string> envStrings;
    auto overridden = [&](const std::string& entry) {
        std::string name = entry.substr(0, entry.find('='));
        for (const auto& kv : options.env)
            if (kv.first == name)
                return true;
        for (const auto& n : options.unsetEnv)
            if (n == name)
                return true;
        return false;
    };
    for (char** e = environ; *e; ++e)
        if (!overridden(*e))
            envStrings.emplace_back(*e);
    // Added after the filter, so a name in both env and unsetEnv ends up set; an empty value gives
    // "NAME=".
    for (const auto& kv : options.env)
        envStrings.push_back(kv.first + "=" + kv.second);
    // These pointers point into envStrings, which must not grow from here on.
    std::vector<char*> envp;
    for (auto& s : envStrings)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (auto& s : args)
        argp.push_back(s.data());
    argp.push_back(nullptr);

    int inPipe[2], outPipe[2], errPipe[2];
    // Close-on-exec leaves the child only the copies dup2 puts on 0, 1 and 2. If it inherited the
    // write end of its own input, it would never see end of file there.
    if (pipe2(inPipe, O_CLOEXEC) != 0 || pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0)
        return result;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    if (!options.workDir.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.workDir.c_str());
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop the child's ends: with a write end still open here, the reads below
    // would never report the end of output.
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    // posix_spawnp returns the error number itself. The result keeps exitCode -1 and signal 0,
    // with the reason in err.
    if (rc != 0) {
        close(inPipe[1]);
        close(outPipe[0]);
        close(errPipe[0]);
        result.err = std::string("spawn failed: ") + std::strerror(rc);
        return result;
    }

    size_t written = 0;
    if (options.input.empty()) {
        close(inPipe[1]);
        inPipe[1] = -1;
    } else {
        // A blocking write of a large input could wait on a child that is itself stuck on a full
        // output pipe.
        fcntl(inPipe[1], F_SETFL, O_NONBLOCK);
    }
    // Without this, a child that exits before reading its input would end the test process. The
    // setting is process-wide and stays after the call.
    signal(SIGPIPE, SIG_IGN);

    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    bool outOpen = true, errOpen = true, killed = false;
    char buf[65536];
    while (outOpen || errOpen) {
        pollfd fds[3];
        int n = 0;
        int outIdx = -1, errIdx = -1, inIdx = -1;
        if (outOpen) { fds[n] = {outPipe[0], POLLIN, 0}; outIdx = n++; }
        if (errOpen) { fds[n] = {errPipe[0], POLLIN, 0}; errIdx = n++; }
        if (inPipe[1] >= 0) { fds[n] = {inPipe[1], POLLOUT, 0}; inIdx = n++; }
        // Closed pipes are left out of fds and keep index -1. The 200 ms limit lets the timeout be
        // checked while the child is silent.
        poll(fds, n, 200);
        // After a hang-up, reads still return what is buffered; only a result of 0 or less closes
        // the stream.
        if (outIdx >= 0 && (fds[outIdx].revents & (POLLIN | POLLHUP))) {
            ssize_t r = read(outPipe[0], buf, sizeof buf);
            if (r > 0) result.out.append(buf, static_cast<size_t>(r)); else outOpen = false;
        }
        if (errIdx >= 0 && (fds[errIdx].revents & (POLLIN | POLLHUP))) {
            ssize_t r = read(errPipe[0], buf, sizeof buf);
            if (r > 0) result.err.append(buf, static_cast<size_t>(r)); else errOpen = false;
        }
        if (inIdx >= 0 && (fds[inIdx].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t w = write(inPipe[1], options.input.data() + written, options.input.size() - written);
            if (w > 0) written += static_cast<size_t>(w);
            // Closing once all is written gives the child its end of file; a failed write drops
            // the rest.
            if (w < 0 || written == options.input.size()) { close(inPipe[1]); inPipe[1] = -1; }
        }
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        // Whole seconds are compared with ">", so a limit of 120 fires when the difference reads
        // 121. The loop goes on after the kill to collect output already in the pipes.
        if (!killed && now.tv_sec - start.tv_sec > options.timeoutSeconds) {
            kill(pid, SIGKILL);
            killed = true;
            result.err += "\n[killed after timeout]\n";
        }
    }
    if (inPipe[1] >= 0)
        close(inPipe[1]);
    close(outPipe[0]);
    close(errPipe[0]);
    int status = 0;
    // Reaped only after draining, as a child blocked on a full pipe would never exit. A timeout
    // kill ends up as signal 9 with exitCode still -1.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

SProcessResult RunKelvane(const std::vector<std::string>& args, const SProcessOptions& options)
{
    std::vector<std::string> argv{KelvanePath()};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProcess(argv, options);
}

SProcessResult RunPython(const std::vector<std::string>& args, const SProcessOptions& options)
{
    std::vector<std::string> argv{PythonPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProcess(argv, options);
}

}  // namespace kvntest
