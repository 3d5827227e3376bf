// The menu-file rewrite, one before/after text per edit, byte for byte, and the block actions
// and forced elements the reader takes during the parse.
#include "game/gui/desktop/pcmenupatch.h"
#include "host/settings.h"

#include <SDL3/SDL_stdinc.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The baseline that most unconditional edits are tested under. The key column, check-box offset
// and memory card edits still happen with these values, so they depend on none of the first three
// switches.
SPcMenuConditions Plain()
{
    // The values are positional, so a member added or moved in SPcMenuConditions shifts their
    // meaning without a compile error. The first turns on the PC menus, the second goes with
    // pc_mouse and the third with skip_intros. The last two cover input devices: the noDevices set
    // in BlockActions clears both, and the MouseSensitivity and ButtonConfiguration blocks then
    // drop from 1 to 0.
    return SPcMenuConditions{false, false, false, true, true};
}

// Differs from Plain() only in the first value, so a result that changes between the two is caused
// by the PC menus alone.
SPcMenuConditions Pc()
{
    return SPcMenuConditions{true, false, false, true, true};
}

// The rewrite of a copy without a terminating NUL (a guard byte after it must stay unread).
std::string Rewrite(const std::string& input, const SPcMenuConditions& conditions)
{
    // The rewrite works on a private copy, which lets the input be compared with it afterwards to
    // prove that the source buffer was not edited in place.
    std::vector<char> reader(input.begin(), input.end());
    // The guard takes the place where a terminator would be, so code that relies on a NUL instead
    // of the length runs into it. It is not part of the length passed on.
    reader.push_back('#');
    // The length goes in as the input size and comes back as the size of the returned text. It is
    // an int, hence the casts on both sides.
    int length = int(input.size());
    char* out = PortPcMenuRewrite(reader.data(), &length, conditions);
    // The result is built from pointer and length because the returned text need not end in a NUL.
    // The copy has to be made before PortPcMenuFinish, since the buffer is not to be used after
    // that call.
    std::string result(out, size_t(length));
    EXPECT_EQ(reader.back(), '#');
    EXPECT_EQ(std::string(reader.data(), input.size()), input) << "the reader's buffer was changed";
    // Gets both pointers, the rewritten text first and the reader's buffer second. They are equal
    // when nothing was edited, as UntouchedFileIsTheReadersBuffer shows, so the call has to cope
    // with that case too.
    PortPcMenuFinish(out, reader.data());
    return result;
}

// Several edits apply only inside such a block. The start timer case shows it: the same element is
// replaced inside the wrapper and left alone outside it.
std::string Ps2(const std::string& inner)
{
    return "<Platform PS2=\"True\">" + inner + "</Platform>";
}

// Every start tag is closed by its own end tag or by "/>", in order.
bool Balanced(const std::string& doc)
{
    // A stack of the names still waiting for an end tag. For <a><b/></a> it holds "a", is not
    // touched by "b/", and is emptied by "/a".
    std::vector<std::string> open;
    // Each search starts one character after the last '<', not after its '>'. The check therefore
    // expects no angle brackets inside attribute values and has no notion of XML comments; the
    // texts given to it contain neither.
    for (size_t at = doc.find('<'); at != std::string::npos; at = doc.find('<', at + 1)) {
        const size_t close = doc.find('>', at);
        if (close == std::string::npos)
            return false;
        const std::string tag = doc.substr(at + 1, close - at - 1);
        // Must come before the tag[0] and tag.back() reads below, which need at least one
        // character.
        if (tag.empty())
            return false;
        if (tag[0] == '/') {
            // An end tag has to match the innermost open element exactly. The empty test comes
            // first because back() on an empty vector is undefined.
            if (open.empty() || open.back() != tag.substr(1))
                return false;
            open.pop_back();
        } else if (tag.back() != '/') {
            // Only the name is kept, cut at the first space or tab, because the end tag carries no
            // attributes. Without attributes find_first_of gives npos and substr keeps the whole
            // tag.
            open.push_back(tag.substr(0, tag.find_first_of(" \t")));
        }
    }
    // Names left over here are elements that were opened and never closed.
    return open.empty();
}

// One edit in isolation: the whole input document, the switches, and the whole document expected
// back. An edit that must not fire is written with the same text on both sides.
struct SStepCase {
    const char* m_pszName;
    SPcMenuConditions m_Conditions;
    std::string m_Input;
    std::string m_Expected;
};

// Comparing complete texts means that attribute order, spacing and line breaks are part of the
// contract. A change to any replacement text in the rewrite needs the same change here.
TEST(PcMenuPatch, EachStepByteForByte)
{
    // Plain() with only the second value set, so the added MouseColiOnHiddenObjects attribute can
    // come from nothing else. An element that already has the attribute keeps its own value, even
    // "False".
    const SPcMenuConditions mouse{false, true, false, true, true};
    // Plain() with only the third value set. It is needed for the start timer, whose Time goes
    // from "5" to "-1" and whose window goes from PressStartMenu to ProfileMenu.
    const SPcMenuConditions skip{false, false, true, true, true};
    // The window name marks which menu file is being rewritten. With MainMenu present
    // "MemoryCard/Loading" becomes "SaveLoad/LoadingProfile", while with IngameMenu it becomes
    // "SaveLoad/LoadingGame".
    const std::string mainMenu = "<Window Name=\"MainMenu\">";
    const std::string ingameMenu = "<Window Name=\"IngameMenu\">";
    // Near misses sit beside the hits. The key column moves from X 350 to 385 only if
    // ButtonConfigurationList comes earlier in the text. "MemoryCard/LoadingX" stays, because a
    // value must match up to its closing quote, while both copies of "MemoryCard/07" change. The
    // check-box offset changes once and its second copy stays. A launcher entry follows each
    // QuitGame entry, but among the QuitLevel elements only the one whose Scene is
    // TeskerAshenTally gets one. The dialog window goes in just before the closing Windows tag.
    const SStepCase cases[] = {
        {"key column", Plain(),
         "<a Interface=\"ButtonConfigurationList\" /><GuiElement Type=\"TextBlock\" Y=\"0\" X=\"350\" />",
         "<a Interface=\"ButtonConfigurationList\" /><GuiElement Type=\"TextBlock\" Y=\"0\" X=\"385\" "
         "Alignment=\"Right\" />"},
        {"key column without the list before it", Plain(),
         "<GuiElement Type=\"TextBlock\" Y=\"0\" X=\"350\" /><a Interface=\"ButtonConfigurationList\" />",
         "<GuiElement Type=\"TextBlock\" Y=\"0\" X=\"350\" /><a Interface=\"ButtonConfigurationList\" />"},
        {"hidden hits", mouse,
         "<x>\n<GuiElement\tType=\"A\" ButtonGraphic=\"BriefingMegaA\" ButtonGraphic=\"BriefingMegaB\" />"
         "<GuiElement Type=\"B\" MouseColiOnHiddenObjects=\"False\" ButtonGraphic=\"BriefingMegaC\" />",
         "<x>\n<GuiElement MouseColiOnHiddenObjects=\"True\"\tType=\"A\" ButtonGraphic=\"BriefingMegaA\" "
         "ButtonGraphic=\"BriefingMegaB\" />"
         "<GuiElement Type=\"B\" MouseColiOnHiddenObjects=\"False\" ButtonGraphic=\"BriefingMegaC\" />"},
        {"hidden hits without pc_mouse", Plain(), "<G ButtonGraphic=\"BriefingMegaA\" />",
         "<G ButtonGraphic=\"BriefingMegaA\" />"},
        {"check-box offset, first only", Plain(),
         "<Template Name=\"CheckBoxOffset\" X=\"23\" Y=\"-16\" /><Template Name=\"CheckBoxOffset\" X=\"23\" Y=\"-16\" />",
         "<Template Name=\"CheckBoxOffset\" X=\"12\" Y=\"-14\" /><Template Name=\"CheckBoxOffset\" X=\"23\" Y=\"-16\" />"},
        {"memory card, front end", Plain(),
         "<a Name=\"MainMenu\" T=\"MemoryCard/Loading\" U=\"MemoryCard/21\" V=\"MemoryCard/LoadingX\" "
         "W=\"MemoryCard/07\" X=\"MemoryCard/07\" Y=\"MemoryCard/MCChangedOverwriteSaveData\" />",
         "<a Name=\"MainMenu\" T=\"SaveLoad/LoadingProfile\" U=\"SaveLoad/LookingForProfiles\" "
         "V=\"MemoryCard/LoadingX\" W=\"SaveLoad/LoadFailed\" X=\"SaveLoad/LoadFailed\" Y=\"MemoryCard/35\" />"},
        {"memory card, in game", Plain(),
         "<a Name=\"IngameMenu\" T=\"MemoryCard/Loading\" U=\"MemoryCard/21\" V=\"MemoryCard/12\" />",
         "<a Name=\"IngameMenu\" T=\"SaveLoad/LoadingGame\" U=\"SaveLoad/EnumerateGames\" "
         "V=\"SaveLoad/SavingProfile\" />"},
        // Values that share a quote: each pair in turn still finds the second one.
        {"memory card, values sharing a quote", Plain(), "<a T=\"MemoryCard/12\"MemoryCard/32\" />",
         "<a T=\"SaveLoad/SavingProfile\"SaveLoad/DeletingProfile\" />"},
        {"memory card, values sharing a quote, later pair first", Plain(), "<a T=\"MemoryCard/32\"MemoryCard/12\" />",
         "<a T=\"SaveLoad/DeletingProfile\"SaveLoad/SavingProfile\" />"},
        {"start timer with skip_intros", skip,
         mainMenu + "</Window>" +
             Ps2("<GuiElement Type=\"OpenWindowTimer\" Window=\"PressStartMenu\" Time=\"5\" />"),
         mainMenu + "</Window>" +
             Ps2("<GuiElement Type=\"OpenWindowTimer\" Window=\"ProfileMenu\" Time=\"-1\" PushOnStack=\"False\" "
                 "Template=\"BottomLeftPos\" Link=\"False\" ActivateButton=\"ZW_SELECT\" ReceiveAllInput=\"True\" />")},
        {"start timer without skip_intros (or with --menu press_start)", Plain(),
         mainMenu + "</Window>" + Ps2("<GuiElement Type=\"OpenWindowTimer\" Window=\"PressStartMenu\" />"),
         mainMenu + "</Window>" + Ps2("<GuiElement Type=\"OpenWindowTimer\" Window=\"PressStartMenu\" />")},
        {"start timer outside a PS2 block", skip,
         mainMenu + "<GuiElement Type=\"OpenWindowTimer\" Window=\"PressStartMenu\" /></Window>",
         mainMenu + "<GuiElement Type=\"OpenWindowTimer\" Window=\"PressStartMenu\" /></Window>"},
        {"breakdown footer", Pc(),
         "<Window Name=\"MissionBreakdown\">" +
             Ps2("\n<GuiElement X=\"140\" Y=\"420\" Type=\"TextBlock\" Text=\"LevelStats/LS_BACK\" />\n"
                 "<GuiElement Type=\"LevelCompletedBeforeLoadNextScene\" Window=\"Bribes\" />\n") +
             "</Window>",
         "<Window Name=\"MissionBreakdown\">" +
             Ps2("\n<Navigation Navigation=\"Horizontal\"><GuiElement Type=\"CloseWindow\" "
                 "Text=\"LevelStats/LS_BACK\" X=\"140\" Y=\"420\" TakeFocus=\"False\" /><GuiElement "
                 "Type=\"LevelCompletedBeforeLoadNextScene\" Text=\"LevelStats/LS_CONTINUE\" Window=\"Bribes\" "
                 "X=\"500\" Y=\"420\" Alignment=\"Right\" /></Navigation>\n") +
             "</Window>"},
        {"save and load legends", Pc(),
         "<x Name=\"SaveLoadDialogLegend\" />" +
             Ps2("<Template Name=\"SaveLoadDialogLegend\"><a/></Template><Template Name=\"SaveLoadLegend2\"><b/>"
                 "</Template>"),
         "<x Name=\"SaveLoadDialogLegend\" />" +
             Ps2("<Template Name=\"SaveLoadDialogLegend\" /><Template Name=\"SaveLoadLegend\" /><Template "
                 "Name=\"SaveLoadLegend2\"><GuiElement Type=\"CloseWindow\" Text=\"Buttons/Back\" Font=\"Menu\" "
                 "Y=\"323\" X=\"90\" /></Template>")},
        {"legends without the PC menus", Plain(),
         "<x Name=\"SaveLoadDialogLegend\" />" +
             Ps2("<Template Name=\"SaveLoadDialogLegend\"></Template><Template Name=\"SaveLoadLegend2\"></Template>"),
         "<x Name=\"SaveLoadDialogLegend\" />" +
             Ps2("<Template Name=\"SaveLoadDialogLegend\"></Template><Template Name=\"SaveLoadLegend2\"></Template>")},
        {"exit entry without the PC menus", Plain(), "<a>\n\t\t<GuiElement Type=\"X\" Text=\"ExitProfile\" />\n</a>",
         "<a>\n\t\t<GuiElement Type=\"X\" Text=\"ExitProfile\" />\n\t\t<GuiElement Type=\"QuitGame\" "
         "Text=\"ExitGame\" Template=\"LeftPosX\" />\n</a>"},
        {"exit entry with the PC menus", Pc(), "<a><GuiElement Type=\"X\" Text=\"ExitProfile\" /></a>",
         "<a><GuiElement Type=\"X\" Text=\"ExitProfile\" /></a>"},
        {"Q1 and Q2 after the exit entries, D2", Pc(),
         mainMenu + "<GuiElement Type=\"QuitGame\" Text=\"ExitGame\" Template=\"SaveLoadButtonTop\" />"
                    "<GuiElement Type=\"QuitGame\" Text=\"ExitGame\" /></Window>\n    "
                    "<Window Name=\"QuitGameMenu\" Template=\"SaveLoadDialog\">\n        <GuiElement />\n    </Window>",
         mainMenu + "<GuiElement Type=\"QuitGame\" Text=\"ExitGame\" Template=\"SaveLoadButtonTop\" />"
                    "\n\t\t<GuiElement Type=\"QuitToLauncher\" Text=\"%QUIT TO LAUNCHER\" Template=\"SaveLoadButton\" />"
                    "<GuiElement Type=\"QuitGame\" Text=\"ExitGame\" />"
                    "\n\t\t<GuiElement Type=\"QuitToLauncher\" Text=\"%QUIT TO LAUNCHER\" Template=\"LeftPosX\" />"
                    "</Window>\n    "
                    "<Window Name=\"QuitGameMenu\" Template=\"SaveLoadDialog\">\n"
                    "        <GuiElement Type=\"TextBlock\" Text=\"Options/PC/AreYouSureExit\" X=\"16\" Y=\"50\" "
                    "Width=\"318\" />\n"
                    "        <GuiElement Type=\"QuitGame\" Text=\"Yes\" X=\"16\" Y=\"112\" TakeFocus=\"False\" />\n"
                    "        <GuiElement Type=\"CloseWindow\" Text=\"No\" X=\"16\" Y=\"138\" />\n"
                    "        <GuiElement Type=\"QuitToLauncher\" Text=\"%QUIT TO LAUNCHER\" X=\"16\" Y=\"164\" "
                    "TakeFocus=\"False\" />\n"
                    "    </Window>"},
        {"Q3 after every QuitGame, Q4, D1", Plain(),
         "<Windows>\n" + ingameMenu + "<GuiElement Type=\"OpenWindow\" Text=\"QuitGame\" />"
             "<GuiElement Type=\"OpenWindow\" Text=\"QuitGame\" />"
             "<GuiElement Type=\"QuitLevel\" Scene=\"TeskerAshenTally\" /><GuiElement Type=\"QuitLevel\" />"
             "</Window>\n</Windows>",
         "<Windows>\n" + ingameMenu + "<GuiElement Type=\"OpenWindow\" Text=\"QuitGame\" />"
             "\n\t\t<GuiElement Type=\"OpenWindow\" Text=\"%QUIT TO LAUNCHER\" Window=\"QuitToLauncherDialog\" "
             "Template=\"LeftPosX\" ColorSet=\"IngameColorSet\" />"
             "<GuiElement Type=\"OpenWindow\" Text=\"QuitGame\" />"
             "\n\t\t<GuiElement Type=\"OpenWindow\" Text=\"%QUIT TO LAUNCHER\" Window=\"QuitToLauncherDialog\" "
             "Template=\"LeftPosX\" ColorSet=\"IngameColorSet\" />"
             "<GuiElement Type=\"QuitLevel\" Scene=\"TeskerAshenTally\" />"
             "\n\t\t\t<GuiElement Type=\"QuitToLauncher\" Text=\"%QUIT TO LAUNCHER\" ColorSet=\"IngameColorSet\" "
             "TakeFocus=\"False\" />"
             "<GuiElement Type=\"QuitLevel\" /></Window>\n"
             "\n"
             "    <Window Name=\"QuitToLauncherDialog\" Template=\"Window\">\n"
             "        <GuiElement Type=\"TextBlock\" Text=\"%QUIT TO LAUNCHER\" Font=\"Header\" Y=\"18\" "
             "Template=\"LeftPosX\" ColorSet=\"IngameColorSet\" />\n"
             "        <GuiElement Type=\"TextBlock\" Text=\"Dialog/QuitGameConfirmationProgressLoss\" Y=\"55\" "
             "Width=\"350\" Template=\"LeftPosX\" />\n"
             "        <Navigation Navigation=\"Horizontal\">\n"
             "            <GuiElement Type=\"QuitToLauncher\" Text=\"Buttons/Yes\" ColorSet=\"IngameColorSet\" "
             "TakeFocus=\"False\" Template=\"LeftPosX\" />\n"
             "            <GuiElement Type=\"CloseWindow\" Text=\"Buttons/No\" ColorSet=\"IngameColorSet\" />\n"
             "        </Navigation>\n"
             "        <GuiElement Template=\"Legend6\" />\n"
             "    </Window>\n"
             "</Windows>"},
    };
    // EXPECT lets the remaining cases run after a mismatch, and the case name tells which edit
    // broke. Each pass also runs the guard and buffer checks inside Rewrite.
    for (const SStepCase& c : cases)
        EXPECT_EQ(Rewrite(c.m_Input, c.m_Conditions), c.m_Expected) << c.m_pszName;
}

// The profile windows and the training legend, whole: the expected texts are written out here,
// element by element, not taken from the rewrite's own tables.
TEST(PcMenuPatch, ProfileWindowsAndTrainingLegendWhole)
{
    // Unlike SStepCase this holds only the part that changes. The expected document is put
    // together in the loop, so everything around that part is checked to be unchanged.
    struct SCase {
        const char* m_pszName;
        std::string m_Input;
        // Has to occur literally in m_Input, since it is searched for there. The first occurrence
        // is the one replaced.
        std::string m_Old;
        std::string m_New;
    };
    // One old profile window turns into two, EnterProfileNameMenu and EnterProfileNamePadMenu. The
    // literals are cut at a fixed width, even in the middle of a word, so a text search for a name
    // such as SaveLoadHeader can miss an occurrence here.
    const SCase cases[] = {
        {"profile windows", "<Window Name=\"MainMenu\" />" + Ps2("<Window Name=\"EnterProfileNameMenu\" Template=\"A\"><b/></Window>"),
         "<Window Name=\"EnterProfileNameMenu\" Template=\"A\"><b/></Window>",
             "<Window Name=\"EnterProfileNameMenu\" Background=\"TeskerBackgroundFaded\" Template=\"SaveLoadWindow"
             "\" Navigation=\"Vertical\"><GuiElement Template=\"SaveLoadBackground\" /><GuiElement Template=\"Save"
             "LoadHeader\" Text=\"Headers/ProfileManager\" /><GuiElement Type=\"TextBlock\" Text=\"Headers/CreateN"
             "ewProfileMenu\" Template=\"SaveLoadSubHeader\" /><GuiElement Template=\"SaveLoadTop\" /><GuiElement "
             "Type=\"EnterProfileName\" InfoText=\"SaveLoad/EnterProfileName\" Cursor=\"OnlineKeyboardCursor00\" C"
             "olorSet=\"Profile\" Template=\"SaveLoadButtonTop\" CreateProfileMenu=\"CreateNewProfileCheckMenu\" E"
             "mptyProfileNameMenu=\"EmptyProfileNameMenu\" UseCharList=\"True\" TextLimit=\"20\" Name=\"EnterProfi"
             "leName\" /><Navigation Navigation=\"Horizontal\"><GuiElement X=\"90\" Y=\"323\" Type=\"CloseWindow\""
             " Text=\"Buttons/Back\" ColorSet=\"Profile\" /><GuiElement X=\"422\" Y=\"323\" Type=\"CreateProfile\""
             " Text=\"CreateProfile\" Window=\"CreateNewProfileCheckMenu\" EmptyProfileNameMenu=\"EmptyProfileName"
             "Menu\" Alignment=\"Right\" ColorSet=\"Profile\" /></Navigation></Window><Window Name=\"EnterProfileN"
             "amePadMenu\" Background=\"TeskerBackgroundFaded\" Template=\"Window\"><GuiElement Template=\"Top\" /"
             "><GuiElement X=\"96\" Template=\"SaveLoadHeader\" Text=\"Headers/EnterProfileName\" /><GuiElement Ty"
             "pe=\"EnterProfileNameConsole\" EmptyProfileNameMenu=\"EmptyProfileNameMenu\" NextMenu=\"CreateNewPro"
             "fileCheckMenu\" X=\"76\" Y=\"40\" /><GuiElement Template=\"SaveLoadLegend2\" /></Window>"},
        {"training legend", "<x Name=\"TrainingBriefing\" />" + Ps2("<Template Name=\"TrainingLegend\"><b/></Template>"),
         "<Template Name=\"TrainingLegend\"><b/></Template>",
             "<Template Name=\"TrainingLegend\"><GuiElement Type=\"CloseWindow\" Text=\"Buttons/Back\" Font=\"Menu"
             "\" X=\"25\" Y=\"233\" TakeFocus=\"False\" Link=\"False\" /><Navigation Navigation=\"Horizontal\"><Gu"
             "iElement Type=\"TrainingPrev\" Text=\"Buttons/Prev\" ButtonGraphic=\"PrevButton\" Alignment=\"Right\""
             " X=\"320\" Y=\"233\" TakeFocus=\"False\" /><GuiElement Type=\"TrainingNext\" Text=\"Buttons/NextRigh"
             "t\" ButtonGraphic=\"NextButton\" Alignment=\"Left\" X=\"400\" Y=\"233\" /></Navigation></Template>"},
    };
    for (const SCase& c : cases) {
        std::string expected = c.m_Input;
        const size_t at = expected.find(c.m_Old);
        // ASSERT rather than EXPECT, because replace() with a position of npos would throw. A
        // failure here means the table row is inconsistent, not that the rewrite is wrong.
        ASSERT_NE(at, std::string::npos) << c.m_pszName;
        expected.replace(at, c.m_Old.size(), c.m_New);
        EXPECT_EQ(Rewrite(c.m_Input, Pc()), expected) << c.m_pszName;
    }
}

// The legends of the front-end, in-game, briefing, weapon-selection and upgrade files, each
// compared whole, byte for byte, against the legend written out element by element.
TEST(PcMenuPatch, LegendsWhole)
{
    // Front end and in game: Legend, Legend2, Legend3 and the three option legends.
    const auto optionsNav = [](const std::string& colorSet) {
        // The colorSet argument must bring its own leading space, as it is joined directly to the
        // Template attribute; an empty one adds nothing. Only the Accept element takes it, and the
        // Cancel element is the same in both menu files.
        return "<Navigation Navigation=\"Horizontal\">"
               "<GuiElement Type=\"CloseWindowOptions\" SaveOptions=\"True\" Text=\"Buttons/Accept\" Font=\"Menu\" "
               "Template=\"BottomLeftPos\"" + colorSet + " />"
               "<GuiElement Type=\"CloseWindow\" Cancel=\"True\" Text=\"Buttons/Cancel2\" Template=\"BottomRightPos\" />"
               "</Navigation>";
    };
    // Six templates come out although the input names only Legend and Legend6. Legend2 just
    // includes Legend, Legend3 is empty, and the last three are the same options legend.
    const std::string frontEnd =
        "<Template Name=\"Legend\"><GuiElement Type=\"CloseWindow\" Text=\"Buttons/Back\" Font=\"Menu\" "
        "Template=\"BottomLeftPos\" /></Template>"
        "<Template Name=\"Legend2\"><GuiElement Template=\"Legend\" /></Template>"
        "<Template Name=\"Legend3\" />"
        "<Template Name=\"Legend4\">" + optionsNav("") + "</Template>"
        "<Template Name=\"Legend5\">" + optionsNav("") + "</Template>"
        "<Template Name=\"Legend6\">" + optionsNav("") + "</Template>";
    // Differs from the front end in two ways: the Back and Accept elements carry the in-game
    // colour set, and Legend6 is a plain Back legend instead of an options legend.
    const std::string inGame =
        "<Template Name=\"Legend\"><GuiElement Type=\"CloseWindow\" Text=\"Buttons/Back\" Font=\"Menu\" "
        "Template=\"BottomLeftPos\" ColorSet=\"IngameColorSet\" /></Template>"
        "<Template Name=\"Legend2\"><GuiElement Template=\"Legend\" /></Template>"
        "<Template Name=\"Legend3\" />"
        "<Template Name=\"Legend4\">" + optionsNav(" ColorSet=\"IngameColorSet\"") + "</Template>"
        "<Template Name=\"Legend5\">" + optionsNav(" ColorSet=\"IngameColorSet\"") + "</Template>"
        "<Template Name=\"Legend6\"><GuiElement Template=\"Legend\" /></Template>";
    // Briefing: the money line in every template.
    const std::string back = "<GuiElement Type=\"CloseWindow\" Text=\"Buttons/Back\" Font=\"Menu\" X=\"98\" Y=\"401\" />";
    // Shared by the four briefing templates, so a change in position or colour shows up in each of
    // them.
    const std::string money =
        "<GuiElement Text=\"BriefingMoney\" X=\"216\" Y=\"401\" ColorSet=\"Yellow\" Type=\"ShowVar\" Alignment=\"Left\" />";
    const std::string weapons = "<GuiElement Type=\"OpenWindow\" Text=\"Buttons/WeaponSelection\" "
                                "Window=\"WeaponSelectMenu\" Alignment=\"Right\" X=\"460\" Y=\"401\" />";
    // Legend3 is the one without a Back element and the one wrapped in a Navigation. Legend4 has
    // all three elements but no Navigation around them.
    const std::string briefing = "<Template Name=\"Legend1\">" + back + money + "</Template>"
                                 "<Template Name=\"Legend2\">" + back + money + "</Template>"
                                 "<Template Name=\"Legend3\"><Navigation Navigation=\"Horizontal\">" + money + weapons +
                                 "</Navigation></Template>"
                                 "<Template Name=\"Legend4\">" + back + money + weapons + "</Template>";
    // Weapon selection: its legend line and the details, custom-weapon and upgrade legends.
    const std::string selection =
        "<GuiElement Text=\"Buttons/Back\" Type=\"CloseWindow\" MoveButton=\"Left\" MoveFocus=\"WeaponSelector\" "
        "Y=\"360\" Template=\"WSLegend\" />"
        "<GuiElement Text=\"Buttons/Upgrade\" Type=\"OpenWindow\" Name=\"Upgrade\" MoveButton=\"Left\" "
        "MoveFocus=\"WeaponSelector\" Window=\"CustomWeaponMenu\" Y=\"380\" Template=\"WSLegend\" />"
        "<GuiElement Text=\"Buttons/StartMissionPC\" Type=\"CheckForNonConcealableWeapons\" "
        "Window=\"NonConcealableDialog\" Name=\"StartMission\" MoveButton=\"Left\" MoveFocus=\"WeaponSelector\" "
        "Template=\"WSLegend\" Scene=\"NextScene\" />";
    // Built separately from the custom-weapon and upgrade legends because each of them is found in
    // a platform block of its own in the input.
    const std::string details =
        "<Template Name=\"WeaponDetailsLegend\"><Navigation Navigation=\"Horizontal\">"
        "<GuiElement Text=\"Buttons/Back\" Type=\"CloseWindow\" X=\"65\" Template=\"LegendPosY\" />"
        "<GuiElement Text=\"Buttons/Reset\" Type=\"ResetWeaponDetails\" X=\"457\" Template=\"LegendPosY\" "
        "Alignment=\"Right\" /></Navigation></Template>";
    const std::string custom =
        "<Template Name=\"CustomWeaponLegend\"><Navigation Navigation=\"Horizontal\">"
        "<GuiElement Type=\"CloseWindow\" Text=\"Buttons/Back\" X=\"65\" Template=\"LegendPosY\" />"
        "<GuiElement Type=\"CheckForNonConcealableWeapons\" Window=\"NonConcealableDialog\" "
        "Text=\"Buttons/StartMissionPC\" Scene=\"NextScene\" X=\"457\" Template=\"LegendPosY\" Alignment=\"Right\" />"
        "</Navigation></Template>";
    // Left open on purpose of the three uses below: each adds its own vertical position, then the
    // alignment and the closing "/>". Used alone it is not a complete element.
    const std::string start = "<GuiElement Text=\"Buttons/StartMissionPC\" Type=\"CheckForNonConcealableWeapons\" "
                              "Window=\"NonConcealableDialog\" Scene=\"NextScene\" X=\"457\"";
    // The three legends differ in small details that are easy to even out by mistake.
    // UpgradeLegend places its elements with Y 414, the other two with the LegendPosY template.
    // CustomUpgradeLegend also has a Details element at X 328, so its Discard element sits at X
    // 196 instead of 256.
    const std::string upgrades =
        "<Template Name=\"UpgradeLegend\"><Navigation Navigation=\"Horizontal\">"
        "<GuiElement Text=\"Buttons/Back\" Type=\"CloseWindow\" X=\"65\" Y=\"414\" />"
        "<GuiElement Text=\"Buttons/Discard2\" Cancel=\"True\" Type=\"CloseWindow\" X=\"256\" Y=\"414\" "
        "Alignment=\"Center\" />" + start + " Y=\"414\" Alignment=\"Right\" /></Navigation></Template>"
        "<Template Name=\"CustomUpgradeLegend\"><Navigation Navigation=\"Horizontal\">"
        "<GuiElement Text=\"Buttons/Back\" Type=\"CloseWindow\" X=\"65\" Template=\"LegendPosY\" />"
        "<GuiElement Text=\"Buttons/Discard2\" Cancel=\"True\" Type=\"CloseWindow\" X=\"196\" Template=\"LegendPosY\" "
        "Alignment=\"Center\" />"
        "<GuiElement Text=\"Buttons/Details\" Type=\"OpenWindow\" Window=\"WeaponDetailsMenu\" X=\"328\" "
        "Template=\"LegendPosY\" Alignment=\"Center\" />" + start + " Template=\"LegendPosY\" Alignment=\"Right\" />"
        "</Navigation></Template>"
        "<Template Name=\"ItemUpgradeLegend\"><Navigation Navigation=\"Horizontal\">"
        "<GuiElement Text=\"Buttons/Back\" Type=\"CloseWindow\" X=\"65\" Template=\"LegendPosY\" />"
        "<GuiElement Text=\"Buttons/Discard2\" Cancel=\"True\" Type=\"CloseWindow\" X=\"256\" Template=\"LegendPosY\" "
        "Alignment=\"Center\" />" + start + " Template=\"LegendPosY\" Alignment=\"Right\" /></Navigation></Template>";

    // The t element between the templates must vanish too. The replacement covers everything from
    // the start of Legend to the end of Legend6, not just the two templates.
    const std::string legends = "<Template Name=\"Legend\"><b/></Template><t/><Template Name=\"Legend6\"><c/></Template>";
    // Here the replaced span runs from the Back text block to the end of the weapon check element.
    // The old X of "1" does not survive, as the new elements bring their own positions.
    const std::string selectLine =
        "<GuiElement Text=\"Buttons/Back\" Type=\"TextBlock\" X=\"1\" /><GuiElement Type=\"CheckForNonConcealableWeapons\" />";
    const std::string detailsOld = "<Template Name=\"WeaponDetailsLegend\"><b/></Template>";
    const std::string customOld = "<Template Name=\"CustomWeaponLegend\"><b/></Template>";
    // CustomUpgradeLegend is missing here but present in the expected text. It is written between
    // the two that mark the ends of the span.
    const std::string upgradesOld = "<Template Name=\"UpgradeLegend\"><b/></Template><Template "
                                    "Name=\"ItemUpgradeLegend\"><b/></Template>";
    struct SCase {
        const char* m_pszName;
        std::string m_Before;
        std::string m_After;
    };
    // Front end and in game start from the same legends, so the window name in front is what
    // selects the set. The front-end row ends with an empty Legend template outside the platform
    // block, which has to stay as it is.
    const SCase cases[] = {
        {"front end", "<x Name=\"MainMenu\" />" + Ps2(legends) + "<Template Name=\"Legend\" />",
         "<x Name=\"MainMenu\" />" + Ps2(frontEnd) + "<Template Name=\"Legend\" />"},
        {"in game", "<x Name=\"IngameMenu\" />" + Ps2(legends), "<x Name=\"IngameMenu\" />" + Ps2(inGame)},
        {"briefing",
         "<x Name=\"TK3Briefing\" />" + Ps2("<Template Name=\"Legend1\"><b/></Template><Template Name=\"Legend4\"><c/></Template>"),
         "<x Name=\"TK3Briefing\" />" + Ps2(briefing)},
        {"weapon selection",
         "<x Name=\"WeaponSelectMenu\" />" + Ps2(selectLine) + Ps2(detailsOld) + Ps2(customOld) + Ps2(upgradesOld),
         "<x Name=\"WeaponSelectMenu\" />" + Ps2(selection) + Ps2(details) + Ps2(custom) + Ps2(upgrades)},
    };
    // Everything runs with the PC menus on. The row "legends without the PC menus" in
    // EachStepByteForByte covers the save and load legends with them off.
    for (const SCase& c : cases)
        EXPECT_EQ(Rewrite(c.m_Before, Pc()), c.m_After) << c.m_pszName;
}

// The replaced windows and legends are whole, well-formed XML with the elements the menus use.
TEST(PcMenuPatch, ReplacedWindowsAndLegends)
{
    // Looser than the whole-text tests: it looks for chosen fragments and checks the nesting, so
    // it can tell a structural break from a mere change of wording.
    struct SCase {
        const char* m_pszName;
        std::string m_Input;
        // Fragments that must occur somewhere in the output, in no given order. Those ending in
        // the closing Platform tag also prove that the new text reaches right up to the end of the
        // block.
        std::vector<const char*> m_Has;
        // A piece of the old content that must be gone. For the legend spans it is "<c/>" from the
        // last template, so a replacement that stopped after the first template would be caught.
        const char* m_pszGone;
    };
    const SCase cases[] = {
        {"profile windows",
         "<Window Name=\"MainMenu\" />" + Ps2("<Window Name=\"EnterProfileNameMenu\" Template=\"A\"><b/></Window>"),
         {"<Window Name=\"EnterProfileNamePadMenu\" Background=\"TeskerBackgroundFaded\" Template=\"Window\">",
          "TextLimit=\"20\" Name=\"EnterProfileName\" /><Navigation Navigation=\"Horizontal\"><GuiElement X=\"90\"",
          "<GuiElement Template=\"SaveLoadLegend2\" /></Window></Platform>"},
         "Template=\"A\""},
        {"training legend",
         "<x Name=\"TrainingBriefing\" />" + Ps2("<Template Name=\"TrainingLegend\"><b/></Template>"),
         {"<Template Name=\"TrainingLegend\"><GuiElement Type=\"CloseWindow\"",
          "X=\"400\" Y=\"233\" /></Navigation></Template></Platform>"},
         "<b/>"},
        {"front-end legends",
         "<x Name=\"MainMenu\" />" +
             Ps2("<Template Name=\"Legend\"><b/></Template><Template Name=\"Legend6\"><c/></Template>"),
         {"<Template Name=\"Legend3\" /><Template Name=\"Legend4\"><Navigation Navigation=\"Horizontal\">",
          "Template=\"BottomLeftPos\" /><GuiElement Type=\"CloseWindow\" Cancel=\"True\""},
         "<c/>"},
        {"in-game legends",
         "<x Name=\"IngameMenu\" />" +
             Ps2("<Template Name=\"Legend\"><b/></Template><Template Name=\"Legend6\"><c/></Template>"),
         {"Template=\"BottomLeftPos\" ColorSet=\"IngameColorSet\" /></Template>",
          "<Template Name=\"Legend6\"><GuiElement Template=\"Legend\" /></Template></Platform>"},
         "<c/>"},
        {"briefing legends",
         "<x Name=\"TK3Briefing\" />" +
             Ps2("<Template Name=\"Legend1\"><b/></Template><Template Name=\"Legend4\"><c/></Template>"),
         {"<Template Name=\"Legend3\"><Navigation Navigation=\"Horizontal\"><GuiElement Text=\"BriefingMoney\"",
          "X=\"460\" Y=\"401\" /></Template></Platform>"},
         "<c/>"},
        {"weapon selection legends",
         "<x Name=\"WeaponSelectMenu\" />" +
             Ps2("<GuiElement Text=\"Buttons/Back\" Type=\"TextBlock\" /><GuiElement "
                 "Type=\"CheckForNonConcealableWeapons\" />") +
             Ps2("<Template Name=\"WeaponDetailsLegend\"><b/></Template>") +
             Ps2("<Template Name=\"CustomWeaponLegend\"><b/></Template>") +
             Ps2("<Template Name=\"UpgradeLegend\"><b/></Template><Template Name=\"ItemUpgradeLegend\"><b/></Template>"),
         {"Template=\"WSLegend\" Scene=\"NextScene\" /></Platform>",
          "Type=\"ResetWeaponDetails\" X=\"457\" Template=\"LegendPosY\" Alignment=\"Right\" /></Navigation>",
          "<Template Name=\"CustomWeaponLegend\"><Navigation",
          "<GuiElement Text=\"Buttons/Details\" Type=\"OpenWindow\" Window=\"WeaponDetailsMenu\" X=\"328\""},
         "<b/>"},
    };
    for (const SCase& c : cases) {
        const std::string out = Rewrite(c.m_Input, Pc());
        for (const char* has : c.m_Has)
            EXPECT_NE(out.find(has), std::string::npos) << c.m_pszName << ": " << has;
        EXPECT_EQ(out.find(c.m_pszGone), std::string::npos) << c.m_pszName;
        // The outer element gives the fragments a single root, as a real document has; the inputs
        // put several elements side by side.
        const std::string doc = "<r>" + out + "</r>";
        // The full output is printed on failure, because Balanced only answers yes or no and does
        // not say where the nesting went wrong.
        EXPECT_TRUE(Balanced(doc)) << c.m_pszName << "\n" << out;
    }
}

// Gives the actions recorded for a text, one per platform block in the order of their start tags:
// 1, -1 or 0.
std::vector<int> Actions(const std::string& text, const SPcMenuConditions& conditions)
{
    // The returned text is dropped, as only the recorded list matters here. Rewrite has already
    // called PortPcMenuFinish by the time it returns, so the list has to outlive the finish. Each
    // rewrite also replaces the list of the one before.
    Rewrite(text, conditions);
    int count = 0;
    const int8_t* actions = PortPcMenuBlockActions(&count);
    // The actions are copied and widened from int8_t to int, so later rewrites cannot change a
    // result already returned. A count of 0 gives an empty vector.
    return std::vector<int>(actions, actions + count);
}

TEST(PcMenuPatch, BlockActions)
{
    // Eight blocks count here. The one inside the comment and the PlatformX element do not, so the
    // tag name must match in full. The sixth counted block holds the same Vibration option as the
    // fifth but gets 0, because it also contains the Window template. In the nested pair the outer
    // block takes its place in the list before the inner one. A tab after the tag name works like
    // a space.
    const std::string text =
        "<Platform PC=\"True\"><GuiElement Type=\"QuitGame\" /></Platform>"                            // +1 always
        "<!-- <Platform PC=\"True\"><GuiElement Type=\"QuitGame\" /></Platform> -->"                   // not counted
        "<Platform PC=\"True\"><GuiElement Option=\"MouseSensitivity\" /></Platform>"                  // +1 PC
        "<Platform PC=\"True\"><GuiElement Window=\"ButtonConfiguration\" /></Platform>"               // +1 keyboard
        "<Platform PC=\"True\"><GuiElement Window=\"QuitGameMenu\" /></Platform>"                      // +1 PC
        "<Platform PS2=\"True\"><GuiElement Option=\"Vibration\" /></Platform>"                        // -1 PC
        "<Platform PS2=\"True\"><Template Name=\"Window\" /><a Option=\"Vibration\" /></Platform>"     // 0
        "<Platform\tPS2=\"True\"><Platform PC=\"True\" Type=\"QuitGame\"></Platform>"
        "<a Window=\"ExtrasMenu\" /></Platform>"  // outer -1 with PC; inner +1
        "<PlatformX PC=\"True\"><a Type=\"QuitGame\" /></PlatformX>";  // not a block
    // The inner block's start tag holds Type="QuitGame", and its content starts at its own tag.
    EXPECT_EQ(Actions(text, Pc()), (std::vector<int>{1, 1, 1, 1, -1, 0, -1, 1}));
    // Without the PC menus the PS2 blocks are no longer dropped, so each -1 becomes 0. The
    // QuitGame blocks keep their 1, and so does ButtonConfiguration, which depends on the devices
    // alone.
    EXPECT_EQ(Actions(text, Plain()), (std::vector<int>{1, 0, 1, 0, 0, 0, 0, 1}));
    // PC menus on but the last two values off, to separate the two causes. Against the Pc() result
    // only the second and third entries change, from 1 to 0; MouseSensitivity therefore needs both
    // the PC menus and a device.
    const SPcMenuConditions noDevices{true, false, false, false, false};
    EXPECT_EQ(Actions(text, noDevices), (std::vector<int>{1, 0, 0, 1, -1, 0, -1, 1}));
    // A text without platform blocks must also clear the list left by the calls above.
    EXPECT_TRUE(Actions("<a><b/></a>", Pc()).empty());

    // The reader takes them in order, then 0.
    Rewrite(text, Pc());
    std::vector<int> taken;
    // Nine calls for eight recorded blocks, so the last one asks past the end of the list and must
    // get the neutral 0.
    for (int i = 0; i < 9; ++i)
        taken.push_back(PortPcMenuBlock());
    EXPECT_EQ(taken, (std::vector<int>{1, 1, 1, 1, -1, 0, -1, 1, 0}));
}

// The limit applies to the list of recorded actions. Blocks beyond it are still in the text but
// get no entry.
TEST(PcMenuPatch, OnlyTheFirst256BlocksAreSteered)
{
    std::string text;
    // One block more than the list can hold. All are alike and would earn a 1, so a 0 can only
    // come from the limit.
    for (int i = 0; i < 257; ++i)
        text += "<Platform PC=\"True\"><a Type=\"QuitGame\" /></Platform>";
    const std::vector<int> actions = Actions(text, Plain());
    // ASSERT, because back() on the next line needs a list that is not empty.
    ASSERT_EQ(actions.size(), 256u);
    EXPECT_EQ(actions.back(), 1);
    // These calls read the list that the rewrite inside Actions made, and start at its first entry
    // even though an earlier test may have taken blocks before. Another rewrite placed between the
    // two would start the count over.
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(PortPcMenuBlock(), 1);
    EXPECT_EQ(PortPcMenuBlock(), 0) << "the 257th block is the reader's own";
    // An unclosed comment swallows the rest; an unclosed block gets no action.
    EXPECT_TRUE(Actions("<!-- <Platform PC=\"True\"><a Type=\"QuitGame\" /></Platform>", Plain()).empty());
    // The block still takes its place in the list, with 0 instead of the 1 that its QuitGame
    // element would earn if the end tag were there. Later blocks therefore stay in step with the
    // reader.
    EXPECT_EQ(Actions("<Platform PC=\"True\"><a Type=\"QuitGame\" />", Plain()), (std::vector<int>{0}));
}

// The forced state lives between calls: a matching start opens it, starts nested in it count as
// forced as well, and each end closes one level until none is left.
TEST(PcMenuPatch, ForcedElements)
{
    // Settings are shared by the whole process, so the test starts from the defaults and puts them
    // back at the end.
    SettingsDefaults(Settings());
    Settings()->m_bPcMouse = false;
    // Called with null pointers it only ends a forced element that an earlier user may have left
    // open.
    PortPcMenuFinish(nullptr, nullptr);
    EXPECT_FALSE(PortPcMenuElementStart("Template", nullptr));
    EXPECT_FALSE(PortPcMenuElementStart("Template", "Other"));
    // The very same call succeeds further down once m_bPcMouse is on. This element depends on the
    // setting, while ButtonDialog is forced with it off.
    EXPECT_FALSE(PortPcMenuElementStart("ButtonGraphicDefinition", "ButtonGraphicUpgrade"));
    // With nothing forced an end tag belongs to the reader, and it must not push the nesting count
    // below zero.
    EXPECT_FALSE(PortPcMenuElementEnd());
    // The steps after it count levels from this start, so the test stops here if it fails. The
    // count goes to 1 here, to 2 with the nested GuiElement, and back to 0 over the two ends.
    ASSERT_TRUE(PortPcMenuElementStart("Template", "ButtonDialog"));
    EXPECT_TRUE(PortPcMenuElementStart("GuiElement", nullptr)) << "inside a forced element";
    EXPECT_TRUE(PortPcMenuElementEnd());
    EXPECT_TRUE(PortPcMenuElementEnd());
    // The third end is one more than was opened, which shows that both levels are really closed.
    EXPECT_FALSE(PortPcMenuElementEnd());
    // No rewrite happens between this and the next call, so the setting is read when an element
    // starts and is not taken from the conditions of a rewrite.
    Settings()->m_bPcMouse = true;
    EXPECT_TRUE(PortPcMenuElementStart("ButtonGraphicDefinition", "ButtonGraphicUpgrade"));
    PortPcMenuFinish(nullptr, nullptr);
    EXPECT_FALSE(PortPcMenuElementEnd()) << "the finish ends a forced element";
    // The name alone is not enough: ButtonGraphicUpgrade is forced as a ButtonGraphicDefinition,
    // but not as a Template.
    EXPECT_FALSE(PortPcMenuElementStart("Template", "ButtonGraphicUpgrade"));
    EXPECT_TRUE(PortPcMenuElementStart("Template", "ButtonConfigurationLegend"));
    // The element just started is never ended, so without this call the tests that follow would
    // begin inside a forced element.
    PortPcMenuFinish(nullptr, nullptr);
    SettingsDefaults(Settings());
}

// A file the rewrite leaves alone comes back as the reader's own buffer.
TEST(PcMenuPatch, UntouchedFileIsTheReadersBuffer)
{
    // A bare array without a terminator, so the length is the only sign of where the text ends.
    char text[] = {'<', 'a', '/', '>'};
    int length = 4;
    // On char pointers EXPECT_EQ compares the addresses, not the characters. An equal copy in a
    // new buffer would fail, which is the point of the test.
    EXPECT_EQ(PortPcMenuRewrite(text, &length, Pc()), text);
    // The length is passed by pointer, so it needs its own check that it was left alone.
    EXPECT_EQ(length, 4);
    // Repeated without the PC menus, since other edits are active then, such as the added exit
    // entry.
    EXPECT_EQ(PortPcMenuRewrite(text, &length, Plain()), text);
}

}  // namespace
