// The engine run as a child process on a synthetic PC installation of kit scenes: deterministic
// frame timing with the frame countdown, restarts that keep the carried values and reset the
// clocks, and the crash report of a killed program.
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <regex>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using kvntest::RunKelvane;
using kvntest::SProcessOptions;
using kvntest::SProcessResult;

class HostMainLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        SProcessResult r =
            kvntest::RunPython({kvntest::FixturePath("scenekit/kitinstall.py"), "install", Install(), "0", "Game"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    std::string Install() const { return m_Dir / "install"; }
    std::string User() const { return m_Dir / "user"; }

    SProcessOptions Options() const
    {
        SProcessOptions options;
        options.env = {{"HOME", m_Dir.path()}, {"SDL_VIDEO_DRIVER", "dummy"}, {"SDL_LOGGING", "app=debug"}};
        options.unsetEnv = {"KELVANE_USER_DIR", "KELVANE_CONFIG", "KELVANE_SETTINGS", "KELVANE_FRAMES",
                            "KELVANE_DETERMINISTIC"};
        options.timeoutSeconds = 60;
        return options;
    }

    // The debug lines the main loop writes at the start and end of each engine run.
    static std::vector<std::string> RunLines(const std::string& err)
    {
        std::vector<std::string> lines;
        std::regex line("main loop: [^\n]*");
        for (auto it = std::sregex_iterator(err.begin(), err.end(), line); it != std::sregex_iterator(); ++it)
            lines.push_back(it->str());
        return lines;
    }

    kvntest::TempDir m_Dir;
};

TEST_F(HostMainLoop, DeterministicRunStopsOnTheFrameCountdown)
{
    // Five counted frames; the sixth step ends the countdown and its frame still finishes. At 30
    // fps each frame advances the game time by 34/1024 s, whatever the real time.
    SProcessResult r = RunKelvane(
        {"--user-dir", User(), "--play", "--pc-install", Install(), "--deterministic", "--frames", "5", "--fps", "30"},
        Options());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> lines = RunLines(r.err);
    ASSERT_EQ(lines.size(), 2u) << r.err;
    EXPECT_EQ(lines[1], "main loop: engine run ended after 6 frames, game time 204");
}

TEST_F(HostMainLoop, RestartsKeepCarriedValuesAndResetClocks)
{
    // DemoFinalTimeOut=50 changes the scene (a restart) in the first frame whose game time is
    // past 50/1024 s: the third frame of every run, before it steps the clock.
    SProcessResult r = RunKelvane({"--user-dir", User(), "--play", "--pc-install", Install(), "--deterministic",
                                   "--frames", "6", "--fps", "30", "--scene", "M01/M01_Main.gms",
                                   "DemoFinalTimeOut=50", "HeroControlMode=3", "ProjectPath=host0:/Game"},
                                  Options());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> expected = {
        "main loop: start scene \"M01/M01_Main.gms\", project path \"host0:\\Game\\\", hero control mode 3",
        "main loop: engine run ended after 2 frames, game time 68",
    };
    for (int run = 1; run <= 2; ++run) {
        expected.push_back(
            "main loop: start scene \"teskerashentally.gms\", project path \"host0:\\Game\\\", hero control mode 3 "
            "(restart)");
        expected.push_back("main loop: engine run ended after " + std::to_string(2 * run + 2) +
                           " frames, game time 68");
    }
    expected.push_back(
        "main loop: start scene \"teskerashentally.gms\", project path \"host0:\\Game\\\", hero control mode 3 "
        "(restart)");
    expected.push_back("main loop: engine run ended after 7 frames, game time 34");
    EXPECT_EQ(RunLines(r.err), expected) << r.err;
}

TEST_F(HostMainLoop, KilledBySegvLeavesACrashReport)
{
    std::vector<std::string> args = {kvntest::KelvanePath(), "--user-dir", User(), "--play", "--pc-install", Install()};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // The child's environment: ours without ASAN_OPTIONS (which turns the handler off), a log
    // line when the main loop has started, and no display.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        if (entry.rfind("ASAN_OPTIONS=", 0) == 0 || entry.rfind("KELVANE_", 0) == 0)
            continue;
        env.push_back(entry);
    }
    env.push_back("SDL_VIDEO_DRIVER=dummy");
    env.push_back("SDL_LOGGING=app=debug");
    env.push_back("HOME=" + m_Dir.path());
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);

    // Wait for the start-up pass of the main loop, then kill it.
    std::string err;
    char buffer[4096];
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (err.find("main loop: start scene") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        err.append(buffer, size_t(n));
    }
    ASSERT_NE(err.find("main loop: start scene"), std::string::npos) << err;
    kill(pid, SIGSEGV);
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        err.append(buffer, size_t(n));
    close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << err;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    std::string report;
    ASSERT_TRUE(kvntest::ReadFile(User() + "/crash.txt", &report)) << err;
    EXPECT_EQ(report.rfind("fatal signal SIGSEGV\nfault address: 0x", 0), 0u) << report;
    EXPECT_NE(report.find("\nbacktrace:\n"), std::string::npos) << report;
    EXPECT_NE(report.find("context: scene \""), std::string::npos) << report;
    // The same report went to the standard error stream.
    EXPECT_NE(err.find("fatal signal SIGSEGV\n"), std::string::npos);
}

}  // namespace
