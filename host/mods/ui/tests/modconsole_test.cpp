// The mod console: the prompt's echo and results, statements, table texts, compile errors, the
// 32-line log, the contract draft's limit and a save that never replaces a stored contract; the
// window and the cost panel drawn in headless frames.
#include "host/mods/modcontracts.h"
#include "host/mods/ui/modconsole.h"
#include "host/mods/ui/tests/uitestsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using luatest::LuaRuntime;

// Feeds input to the mod console through a running Lua state and checks the lines it logs, then
// does the same for the contract draft and for the console's drawing. SetUp loads one mod with
// nothing but a comment, starts Lua and remembers how many lines the log holds. Since() returns
// what came after that mark, so start-up output does not disturb a test's line count. The mark is
// an index, so it holds only while the log drops no old line.
class ModConsole : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Lua.Mod("c.a", "-- a mod"));
        m_Lua.Start();
        ASSERT_NE(g_ModLua.m_pState, nullptr);
        m_iFirst = ModLuaConsoleCount();
    }
    std::vector<std::string> Since() const
    {
        std::vector<std::string> lines;
        for (int i = m_iFirst; i < ModLuaConsoleCount(); ++i)
            lines.emplace_back(ModLuaConsoleLine(i));
        return lines;
    }
    LuaRuntime m_Lua;
    int m_iFirst = 0;
};

TEST_F(ModConsole, ThePromptEchoesAndLogsEveryResult)
{
    ModConsoleSubmit("1 + 2");
    ModConsoleSubmit("x = 5");
    // The nil must give a line of its own, x must still hold the value set by the previous
    // submission, and %s must come through unformatted.
    ModConsoleSubmit("x, nil, 'a%sb'");
    ModConsoleSubmit("kvn.world");
    ModConsoleSubmit("1 +");
    const std::vector<std::string> lines = Since();
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    // Echo plus results for the five inputs: 2 + 1 + 4 + 2 + 2 = 11; an assignment has no result
    // line.
    ASSERT_EQ(lines.size(), 11u) << all;
    EXPECT_EQ(lines[0], "> 1 + 2");
    EXPECT_EQ(lines[1], "= 3");
    EXPECT_EQ(lines[2], "> x = 5");
    EXPECT_EQ(lines[3], "> x, nil, 'a%sb'");
    EXPECT_EQ(lines[4], "= 5");
    EXPECT_EQ(lines[5], "= nil");
    EXPECT_EQ(lines[6], "= a%sb");
    EXPECT_EQ(lines[7], "> kvn.world");
    // The table's address differs between runs, so only the start of the line is compared.
    EXPECT_EQ(lines[8].rfind("= table: ", 0), 0u) << lines[8];
    EXPECT_EQ(lines[9], "> 1 +");
    // The compile error is logged after the echo.
    EXPECT_EQ(lines[10].rfind("error: console:1:", 0), 0u) << lines[10];
    // Neither results nor the compile error may stay on the shared Lua stack.
    EXPECT_EQ(lua_gettop(g_ModLua.m_pState), 0);
}

TEST_F(ModConsole, ARuntimeErrorIsReportedForTheConsole)
{
    const int errors = FindModRecord("console")->m_iErrors;
    ModConsoleSubmit("error('boom')");
    const std::vector<std::string> lines = Since();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "> error('boom')");
    // The report names the mod and the call, both "console".
    EXPECT_EQ(lines[1].rfind("[console] console: ", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find("boom"), std::string::npos) << lines[1];
    EXPECT_EQ(FindModRecord("console")->m_iErrors, errors + 1);
}

TEST_F(ModConsole, The33rdLineDropsTheFirst)
{
    for (int i = 0; i < 33; ++i)
        ModLuaConsoleAdd("line %d", i);
    EXPECT_EQ(ModLuaConsoleCount(), 32);
    EXPECT_STREQ(ModLuaConsoleLine(0), "line 1");
    EXPECT_STREQ(ModLuaConsoleLine(31), "line 32");
}

TEST_F(ModConsole, TheDraftTakesFourTargetsByTheirLastNamePart)
{
    for (const char* name : {"Level!Guard_A", "Guard_B", "a!b!Chef", "Cook"})
        EXPECT_TRUE(ModConsoleDraftAdd(name));
    // The refused name leaves the four earlier targets in place.
    EXPECT_FALSE(ModConsoleDraftAdd("Fifth"));
    SModContract contract;
    ModConsoleDraftContract(&contract);
    EXPECT_EQ(contract.m_iTargetCount, 4);
    EXPECT_STREQ(contract.m_aszTargets[0], "Guard_A");
    EXPECT_STREQ(contract.m_aszTargets[2], "Chef");
    EXPECT_STREQ(contract.m_szTitle, "Custom Contract");
    EXPECT_STREQ(contract.m_szAuthor, "Player");
    EXPECT_STREQ(contract.m_szDisguise, "Any Disguise");
    EXPECT_STREQ(contract.m_szKillMethod, "Any Method");
}

// Two saves of the same draft make two contracts: the second gets an id no stored contract has.
TEST_F(ModConsole, ASavedDraftNeverReplacesAStoredContract)
{
    ModContractsResetForTests();
    ASSERT_TRUE(ModConsoleDraftAdd("Target"));
    // Counted after the reset, so the later check needs no fixed number of stored contracts.
    const int before = ModContractsCount();
    ASSERT_TRUE(ModConsoleDraftSave());
    const SModContract* active = ModContractsActive();
    ASSERT_NE(active, nullptr);
    // Copied as text, because the second save makes another contract the active one.
    const std::string first = active->m_szId;
    ASSERT_TRUE(ModConsoleDraftSave());
    EXPECT_NE(std::string(ModContractsActive()->m_szId), first);
    EXPECT_EQ(ModContractsCount(), before + 2);
    EXPECT_NE(ModContractsFind(first.c_str()), nullptr);
    EXPECT_TRUE(LuaRuntime::ConsoleHas("saved contract 'Custom Contract'"));
    ModContractsClearActive();
    ModContractsResetForTests();
}

TEST_F(ModConsole, TheWindowAndTheCostPanelDrawBalanced)
{
    uitest::HeadlessImGui imgui;
    ModRuntimeToggleConsole();
    ModConsoleSubmit("return 1");
    imgui.Passes();
    EXPECT_NE(ImGui::FindWindowByName("Kelvane Mod Console & Inspector  [F12]"), nullptr);
    imgui.Begin();
    // The cost panel is drawn into the current window, so the test supplies one.
    ImGui::Begin("Host");
    ModRuntimeDebugPanel();
    ImGui::End();
    imgui.End();
    // The second toggle closes the console; with no mod showing UI, input is no longer wanted.
    ModRuntimeToggleConsole();
    EXPECT_FALSE(ModRuntimeWantsUiInput());
}

}  // namespace
