// A front-end and an in-game menu file end to end: rewritten and parsed by the menu reader, the
// quit window holds four elements with the launcher entry, made as the desktop's own kind, and
// the in-game file has a launcher entry after every quit button.
#include "game/gui/desktop/quittolauncher.h"
#include "game/gui/xmlmenu/guixmlreader.h"
#include "game/gui/xmlmenu/tests/menurecording.h"
#include "host/settings.h"
#include "tests/support/testsysinterface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records every kind but the desktop's own, which the reader then makes itself.
class SDesktopRecordingFactory : public kvntest::SRecordingMenuFactory {
public:
    using SRecordingMenuFactory::SRecordingMenuFactory;
    IGUIElement* GUIElementFactory(const char* type) override
    {
        if (type && std::string(type) == "QuitToLauncher")
            return nullptr;
        return SRecordingMenuFactory::GUIElementFactory(type);
    }
};

// The log, the factory and the elements (which own what was made) live as long as the test.
struct SParsed {
    std::vector<std::string> m_Log;
    SDesktopRecordingFactory m_Factory{&m_Log};
    kvntest::SPlainMenuElements m_Elements;
    std::vector<ZQuitToLauncher*> m_Launchers;
};

void Parse(std::string text, SParsed* parsed)
{
    ZMenuElements& elements = parsed->m_Elements;
    elements.AddFactory(&parsed->m_Factory);
    ZGUIXMLReader2 reader;
    ASSERT_TRUE(reader.ParseText(text.data(), int(text.size()), "test", &elements, "test"));
    for (int i = 0; i < elements.Count(); ++i)
        if (auto* launcher = dynamic_cast<ZQuitToLauncher*>(elements.GetGUIElement(i)))
            parsed->m_Launchers.push_back(launcher);
}

int Count(const std::vector<std::string>& log, const std::string& what)
{
    int n = 0;
    for (const std::string& line : log)
        n += line.find(what) != std::string::npos;
    return n;
}

TEST(QuitToLauncher, FrontEndQuitWindowHasTheLauncherEntry)
{
    kvntest::TestSysInterface system;
    SettingsDefaults(Settings());
    const std::string frontEnd =
        "<Windows>\n"
        "    <Window Name=\"MainMenu\">\n"
        "\t\t<GuiElement Type=\"OpenWindow\" Text=\"ExitProfile\" Window=\"ProfileMenu\" />\n"
        "    </Window>\n"
        "    <Window Name=\"QuitGameMenu\" Template=\"SaveLoadDialog\">\n"
        "        <GuiElement Type=\"QuitGame\" Text=\"Yes\" />\n"
        "        <GuiElement Type=\"CloseWindow\" Text=\"No\" />\n"
        "    </Window>\n"
        "</Windows>\n";
    SParsed parsed;
    Parse(frontEnd, &parsed);
    // The window's four children: the question, yes, no and the launcher entry.
    int window = -1;
    for (const std::string& line : parsed.m_Log)
        if (line.find(" window ") != std::string::npos && line.find("Name=QuitGameMenu") != std::string::npos)
            window = std::stoi(line.substr(4));
    ASSERT_GT(window, 0);
    EXPECT_EQ(Count(parsed.m_Log, "add " + std::to_string(window) + " GuiElement"), 4);
    EXPECT_EQ(Count(parsed.m_Log, "Text=Options/PC/AreYouSureExit"), 1);
    // The exit entry after ExitProfile (no PC data here) and its launcher entry, and the window's.
    EXPECT_EQ(Count(parsed.m_Log, "Text=ExitGame"), 1);
    ASSERT_EQ(parsed.m_Launchers.size(), 2u);

    system.m_bQuit = false;
    ZQuitToLauncher* launcher = parsed.m_Launchers[0];
    launcher->Click(134, 0, nullptr);
    EXPECT_FALSE(system.m_bQuit) << "only its activate button quits";
    launcher->Click(launcher->m_iActivateButton, 0, nullptr);
    EXPECT_TRUE(system.m_bQuit);
}

TEST(QuitToLauncher, IngameFileGetsAnEntryAfterEveryQuitGame)
{
    kvntest::TestSysInterface system;
    SettingsDefaults(Settings());
    const std::string ingame =
        "<Windows>\n"
        "    <Window Name=\"IngameMenu\">\n"
        "\t\t<GuiElement Type=\"OpenWindow\" Text=\"QuitGame\" Window=\"QuitGameMenu\" />\n"
        "    </Window>\n"
        "    <Window Name=\"PauseMenu\">\n"
        "\t\t<GuiElement Type=\"OpenWindow\" Text=\"QuitGame\" Window=\"QuitGameMenu\" />\n"
        "    </Window>\n"
        "    <Template Name=\"Legend6\" />\n"
        "</Windows>\n";
    SParsed parsed;
    Parse(ingame, &parsed);
    EXPECT_EQ(Count(parsed.m_Log, "Window=QuitToLauncherDialog"), 2);
    EXPECT_EQ(Count(parsed.m_Log, "Name=QuitToLauncherDialog"), 1);
    EXPECT_EQ(parsed.m_Launchers.size(), 1u) << "the dialog's yes";
}

}  // namespace
