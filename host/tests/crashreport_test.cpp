// The crash report: its context part, and the whole report written by the handler in a child
// that dies by the signal.
#include "host/crashreport.h"

#include "engine/script/scriptengine.h"
#include "engine/script/scriptpayload.h"
#include "engine/script/scriptrunning.h"
#include "scripts/kvtest/scripttestmodule.h"
#include "host/tests/hosttestsupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <regex>
#include <string>
#include <unistd.h>

namespace {

// Has no effect of its own, so a delivered message shows up in the report only through what
// ScriptDeliverMessage records.
void IgnoreScriptMessage(_ScriptState*, unsigned short, void*) {}

// What CrashContextWrite writes, read back through a temporary file.
std::string ContextText()
{
    kvntest::TempDir dir;
    std::string path = dir / "context.txt";
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0);
    CrashContextWrite(fd);
    close(fd);
    std::string text;
    kvntest::ReadFile(path, &text);
    return text;
}

// The crash context belongs to the whole process, so it is cleared both before and after each
// test. Otherwise a scene or an action left by one test would appear in the text the next one
// compares.
class HostCrashReport : public ::testing::Test {
protected:
    // The children of the death tests are forked, so that they write into this test's user
    // directory.
    void SetUp() override
    {
        CrashContextClear();
        m_Style = GTEST_FLAG_GET(death_test_style);
        }
    void TearDown() override
    {
        CrashContextClear();
        GTEST_FLAG_SET(death_test_style, m_Style);
    }
    std::string m_Style;
};

TEST_F(HostCrashReport, ContextIsTheShortSceneLineUntilTheFirstFrame)
{
    // With nothing set the line is still written, with an empty name between the quotes.
    EXPECT_EQ(ContextText(), "context: scene \"\"\n");
    CrashContextSetScene("bootmenu.gms");
    EXPECT_EQ(ContextText(), "context: scene \"bootmenu.gms\"\n");
    CrashContextSetFrame(12, 3.0);
    EXPECT_EQ(ContextText(), "context: scene \"bootmenu.gms\", frame 12, game time 3.00 s\n");
    // The same scene again keeps the frame line; a new scene goes back to the short form until
    // the first frame of that scene.
    CrashContextSetScene("bootmenu.gms");
    EXPECT_EQ(ContextText(), "context: scene \"bootmenu.gms\", frame 12, game time 3.00 s\n");
    CrashContextSetScene("M01/M01_Main.gms");
    EXPECT_EQ(ContextText(), "context: scene \"M01/M01_Main.gms\"\n");
    CrashContextSetFrame(13, 4.0);
    EXPECT_EQ(ContextText(), "context: scene \"M01/M01_Main.gms\", frame 13, game time 4.00 s\n");
    // A null scene counts as the empty name, and it drops frame 13 like any other change of scene.
    CrashContextSetScene(nullptr);
    EXPECT_EQ(ContextText(), "context: scene \"\"\n");
}

TEST_F(HostCrashReport, ActionRingKeepsTheLast64OldestFirst)
{
    CrashContextAdd("only %d", 1);
    EXPECT_EQ(ContextText(), "context: scene \"\"\nrecent actions (oldest first):\n  only 1\n");
    CrashContextClear();
    // Actions 0 to 69 are added and the ring holds 64, so the first 70 - 64 = 6 are overwritten
    // and the list starts at action 6.
    for (int i = 0; i < 70; ++i)
        CrashContextAdd("action %d", i);
    std::string expected = "context: scene \"\"\nrecent actions (oldest first):\n";
    for (int i = 6; i < 70; ++i)
        expected += "  action " + std::to_string(i) + "\n";
    EXPECT_EQ(ContextText(), expected);
    // Long lines are cut to 191 characters.
    CrashContextClear();
    CrashContextAdd("%s", std::string(300, 'a').c_str());
    // The two leading spaces and the newline fix both ends of the line, so the match needs exactly
    // 191 characters: a 192nd would stand where the newline is expected.
    EXPECT_NE(ContextText().find("  " + std::string(191, 'a') + "\n"), std::string::npos);
}

TEST_F(HostCrashReport, HandlerWritesTheReportAndDiesByTheSignal)
{
    hosttest::SettingsSandbox sandbox;
    // Runs only in the forked child, so the counters and the signal handler it changes stay as
    // they were in the test process. The sandbox exists before the fork, which lets the parent
    // read the crash.txt the child leaves behind.
    auto crash = [] {
        CrashHandlerSetReportPath();
        CrashContextSetScene("M05/M05_Main.gms");
        CrashContextSetFrame(77, 12.0);
        CrashContextAdd("debug: teleport");
        // The child inherits the counts of the process it was forked from. Any left over would
        // enter the top list and break the exact match below.
        for (uint32_t& count : g_ScriptMessageCounts)
            count = 0;
        // Only the low 16 bits are reported: 0x123ff comes out as 0x23ff.
        g_lLastScriptMessage = 0x123ff;
        g_ScriptMessageCounts[255] = 1234;
        // Messages 7 and 9 tie at 5, and the report must list the lower number first.
        g_ScriptMessageCounts[7] = 5;
        g_ScriptMessageCounts[9] = 5;
        InstallCrashHandler();
        std::raise(SIGSEGV);
    };
    // The child must really be killed by the signal; a handler that ended with a normal exit would
    // fail here. The text is matched against the child's stderr, so the signal line has to go
    // there as well as into the file.
    EXPECT_EXIT(crash(), ::testing::KilledBySignal(SIGSEGV), "fatal signal SIGSEGV");
    std::string report;
    ASSERT_TRUE(kvntest::ReadFile(sandbox.root() + "crash.txt", &report));
    // regex_match has to cover the whole report, so an extra or missing line anywhere fails. The
    // script line shows a dash and a zero object because no script is running, and the backtrace
    // needs at least one line that is not empty.
    std::regex shape("fatal signal SIGSEGV\n"
                     "fault address: 0x[0-9a-f]{16}\n"
                     "context: scene \"M05/M05_Main.gms\", frame 77, game time 12.00 s\n"
                     "recent actions \\(oldest first\\):\n"
                     "  debug: teleport\n"
                     "script: - object=0x0000000000000000\n"
                     "last script message: 0x23ff\n"
                     "top script messages: 0x00ff x1234 0x0007 x5 0x0009 x5\n"
                     "backtrace:\n"
                     "(.+\n)+");
    EXPECT_TRUE(std::regex_match(report, shape)) << report;
}

TEST_F(HostCrashReport, AbortWithoutMessagesEndsTheTopListAtOnce)
{
    hosttest::SettingsSandbox sandbox;
    auto crash = [] {
        CrashHandlerSetReportPath();
        g_lLastScriptMessage = 0;
        for (uint32_t& count : g_ScriptMessageCounts)
            count = 0;
        InstallCrashHandler();
        std::raise(SIGABRT);
    };
    EXPECT_EXIT(crash(), ::testing::KilledBySignal(SIGABRT), "fatal signal SIGABRT");
    std::string report;
    ASSERT_TRUE(kvntest::ReadFile(sandbox.root() + "crash.txt", &report));
    // rfind from position 0 tests for a prefix. The context line follows the signal line directly,
    // so an abort reports no fault address.
    EXPECT_EQ(report.rfind("fatal signal SIGABRT\ncontext: scene \"\"\n", 0), 0u) << report;
    // Messages with a zero count are left out, which puts the backtrace right after the heading.
    EXPECT_NE(report.find("last script message: 0x0000\ntop script messages:\nbacktrace:\n"), std::string::npos)
        << report;
}


TEST_F(HostCrashReport, ReportNamesTheRunningScriptAndItsMessages)
{
    hosttest::SettingsSandbox sandbox;
    auto crash = [] {
        CrashHandlerSetReportPath();
        for (uint32_t& count : g_ScriptMessageCounts)
            count = 0;
        _ScriptState state{};
        state.m_pClass = &KvTest::g_Derived;
        state.m_rGeom = 0x1234;
        // The state is a local of the lambda, but the signal is raised before the lambda returns,
        // so the pointer is still valid when the handler reads the class name and the object from
        // it.
        ScriptEngine::SetRunningThread(&state);
        uint8_t decal[kScriptPayloadMax] = {};
        // The counters are filled by real deliveries here, not by hand: three of message 2061,
        // which is 0x080d, give "0x080d x3" and also the last message.
        for (int i = 0; i < 3; ++i)
            ScriptDeliverMessage(&IgnoreScriptMessage, &state, 2061, decal);
        InstallCrashHandler();
        std::raise(SIGSEGV);
    };
    EXPECT_EXIT(crash(), ::testing::KilledBySignal(SIGSEGV), "fatal signal SIGSEGV");
    std::string report;
    ASSERT_TRUE(kvntest::ReadFile(sandbox.root() + "crash.txt", &report));
    EXPECT_NE(report.find("script: Kvtest_Derived object=0x0000000000001234\n"
                          "last script message: 0x080d\n"
                          "top script messages: 0x080d x3\n"),
              std::string::npos)
        << report;
}

}  // namespace
