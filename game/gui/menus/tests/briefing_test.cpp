// The briefing's detail and hint buttons numbering themselves over the campaign record and the
// level's texts, bought hints, the training page arrows and texts, the inventory menu's input
// guard and names, the list box's scrolling, the boot check and the lost-controller window.
#include "game/gui/menus/tests/menuflowtest.h"

#include "engine/foundation/globalcom.h"
#include "engine/scene/eventbase.h"
#include "engine/sound/sdowner.h"
#include "game/campaign/saves/savedevice.h"
#include "game/gui/menus/bootcheck.h"
#include "game/gui/desktop/pclayout.h"
#include "game/gui/menus/briefingelements.h"
#include "game/gui/menus/briefingpages.h"
#include "game/gui/menus/credits.h"
#include "game/gui/menus/infolist.h"
#include "game/gui/menus/inventorymenu.h"
#include "game/gui/menus/listbox.h"
#include "game/gui/menus/missingwindows.h"
#include "game/gui/menus/tests/menutextpools.h"
#include "game/gui/toolkit/frame.h"
#include "game/gui/toolkit/guiscene.h"
#include "game/gui/toolkit/lineobj.h"
#include "game/gui/toolkit/window.h"
#include "game/gui/xmlmenu/guigroup.h"
#include "game/gui/xmlmenu/menuaudio.h"
#include "game/player/items/tk3itemtool.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "host/input/sysinput.h"
#include "host/input/tests/inputtestdevices.h"
#include "host/settings.h"

#include <SDL3/SDL_stdinc.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// The list sits behind a function because the observer set in SetUp captures nothing and so cannot
// reach a member of the fixture. It outlives each test, which is why SetUp empties it.
std::vector<int>& BriefingSounds()
{
    static std::vector<int> s_Sounds;
    return s_Sounds;
}

class MenuBriefing : public MenuFlow {
protected:
    // The base sets up first because the lines after it already use m_pGame and the campaign
    // record. A level that cannot be set (-1) ends the set-up, as the texts and objectives used by
    // the tests hang on M02.
    void SetUp() override
    {
        MenuFlow::SetUp();
        BriefingSounds().clear();
        m_pGame->m_pAudioOSD = &m_Sounds;
        MenuSetAudioObserver([](int index) { BriefingSounds().push_back(index); }, nullptr);
        ASSERT_NE(Linking().SetCurrentLevel("M02"), -1);
        // These four counters are static members, so they keep whatever the test before left in
        // them. Numbering starts at 1, and a leftover 3 would make the first button of the next
        // test look for objective 3.
        ZTK3BriefingDetailButton::m_lElementCount = 1;
        ZTK3BriefingDetailButton::m_lCurrentTargetNumber = 1;
        ZTK3HintButton::m_lElementCount = 1;
        ZTK3HintButton::m_lCurrentHintNumber = 1;
    }
    void TearDown() override
    {
        // The observer and the audio pointer go before the base tears the game down. m_Sounds
        // belongs to the fixture, so the game must not hold its address once the fixture is gone.
        MenuSetAudioObserver(nullptr, nullptr);
        m_pGame->m_pAudioOSD = nullptr;
        MenuFlow::TearDown();
    }
    ZSDOwner m_Sounds;
    // The mission M02 with objectives 1 (a target), 2 (to protect) and 4 (a target), hints 1
    // and 2, and the interface labels.
    void UseBriefingTexts()
    {
        // Objective 3 is left out on purpose, so that the tests can tell an objective's number
        // from its place in a list. The hints sit inside MissionObjectives, beside the numbered
        // entries, and must not be taken for an objective.
        UseTexts("{'AllLevels': {'Interface': {'Target': {'text': 'Target'}, 'Protect': {'text': 'Protect'}, "
                 "'Optional': {'text': 'Optional'}, 'Hint': {'text': 'Hint'}, "
                 "'Completed': {'text': 'Done'}, 'NotCompleted': {'text': 'Open'}}}, "
                 "'M02': {'MissionObjectives': {'1': {'Type': {'text': 'T'}, 'Objective': {'text': 'Find the count'}}, "
                 "'2': {'Type': {'text': 'P'}, 'Objective': {'text': 'Keep the girl'}}, "
                 "'4': {'Type': {'text': 'T'}, 'Objective': {'text': 'Leave'}}, 'Hints': {'Hint1': {'text': 'a'}, 'Hint2': {'text': 'b'}}}}}");
    }
};

TEST_F(MenuBriefing, DetailButtonsShowTheExistingObjectivesAndNumberTheTargets)
{
    UseBriefingTexts();
    // A button takes its number when Use is called, not when it is made, so the six can be built
    // in one go and then asked in order. The sixth call brings the shared count back to 1 for the
    // next window.
    std::vector<ZTK3BriefingDetailButton> buttons(6);
    std::vector<bool> used;
    for (ZTK3BriefingDetailButton& button : buttons)
        used.push_back(button.Use());
    // Objectives 1, 2 and 4 have texts, so the first, second and fourth button are used; 3, 5 and
    // 6 have none.
    EXPECT_EQ(used, (std::vector<bool>{true, true, false, true, false, false}));
    EXPECT_EQ(ZTK3BriefingDetailButton::m_lElementCount, 1);
    std::vector<std::string> labels;
    for (ZTK3BriefingDetailButton& button : buttons) {
        // An unused button has no objective above 0 and gets no text here. The number in a label
        // counts targets and not objectives: objective 4 becomes "Target 2", because objective 2
        // is one to protect and takes no target number.
        if (button.m_iObjective > 0) {
            button.SetText();
            labels.push_back(button.m_Label.c_str());
        }
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"Target 1\n", "Protect\n", "Target 2\n"}));
    // The kind left in the campaign record is that of objective 4, the last one that exists, and
    // not that of objective 2 before it.
    EXPECT_EQ(Linking().m_iCurrentObjectiveKind, ZTK3BriefingDetailButton::kTarget);
    // The seventh button starts a new window: the counters were back at 1.
    ZTK3BriefingDetailButton again;
    EXPECT_TRUE(again.Use());
    EXPECT_EQ(again.m_iObjective, 1);

    // The type has to match as a whole and in its case: "t" and "TT" are refused although both
    // look like "T". Of the four accepted letters, T is the one that is numbered, while P and R
    // are red.
    struct SType {
        const char* type;
        bool label, red, numbered;
    } types[] = {{"T", true, false, true},  {"O", true, false, false}, {"P", true, true, false},
                 {"R", true, true, false},  {"t", false, false, false}, {"TT", false, false, false}};
    for (const SType& t : types) {
        const char* key = nullptr;
        bool red = false, numbered = false;
        // The kind starts at -1 so that the 0 expected for a refused type proves that TypeLabel
        // wrote it and did not just leave the variable alone.
        int kind = -1;
        EXPECT_EQ(ZTK3BriefingDetailButton::TypeLabel(t.type, &key, &red, &numbered, &kind), t.label) << t.type;
        if (t.label) {
            EXPECT_EQ(red, t.red) << t.type;
            EXPECT_EQ(numbered, t.numbered) << t.type;
        } else {
            EXPECT_EQ(kind, 0) << t.type;
        }
    }
}

TEST_F(MenuBriefing, ObjectivesListTheExistingOnesWithoutGapsUpperCased)
{
    UseBriefingTexts();
    // Completing objective 2 alone gives the in-game list one finished and two open lines to tell
    // apart.
    m_pGame->m_BriefingControl.CompleteObjective(2, false);
    const float at[3] = {100.0f, 200.0f, 0.0f};
    // The same record is listed twice, before the mission and within it. The lines and their
    // places must agree; the status column is what differs.
    for (bool inGame : {false, true}) {
        ZTK3ObjectivesBrief list;
        list.BuildLines(at, inGame);
        ASSERT_EQ(list.m_iLines, 3) << inGame;
        std::vector<std::string> texts;
        for (int i = 0; i < 3; ++i) {
            texts.push_back(list.m_aLines[i].m_Text.c_str());
            if (i > 0)
                EXPECT_FLOAT_EQ(list.m_aLines[i].m_vPosition[1] - list.m_aLines[i - 1].m_vPosition[1], 16.0f);
        }
        EXPECT_EQ(texts, (std::vector<std::string>{"FIND THE COUNT", "KEEP THE GIRL", "LEAVE"}));
        // A line remembers the objective's own number, not its index: index 2 holds objective 4,
        // as the missing objective 3 leaves no empty line.
        EXPECT_EQ(list.m_aLines[2].m_iObjective, 4);
        // Before the mission the status stays empty even for the objective already completed, so
        // an empty status must not be read as "open".
        EXPECT_STREQ(list.m_aLines[1].m_Status.c_str(), inGame ? "Done" : "");
        EXPECT_STREQ(list.m_aLines[2].m_Status.c_str(), inGame ? "Open" : "");
    }
}

TEST_F(MenuBriefing, HintsCostMoneyOnceAndShowAfterTheOneBefore)
{
    UseBriefingTexts();
    std::vector<ZTK3HintButton> hints(8);
    std::vector<bool> used;
    for (ZTK3HintButton& hint : hints)
        used.push_back(hint.Use());
    // Hint 2 has a text but waits until hint 1 is bought, and hints 3 to 8 have no text, which
    // leaves one button in use.
    EXPECT_EQ(used, (std::vector<bool>{true, false, false, false, false, false, false, false}));

    ZTK3HintButton& first = hints[0];
    // One short of the price of 3500: the click must neither mark the hint as bought nor take any
    // money.
    Linking().Active().money = 3499;
    first.Click(ZW_SELECT, 0, m_pSystem);
    EXPECT_FALSE(Linking().IsIntelBought(1));
    EXPECT_EQ(Linking().GetMoney(), 3499);

    Linking().Active().money = 5000;
    first.Click(ZW_SELECT, 0, m_pSystem);
    EXPECT_TRUE(Linking().IsIntelBought(1));
    // 5000 less the price of 3500 leaves 1500.
    EXPECT_EQ(Linking().GetMoney(), 1500);

    // Bought already: free and without the click sound.
    g_GlobalCom.RemoveVal("bNoButtonSound", 0);
    Linking().Active().money = 9000;
    first.Click(ZW_SELECT, 0, m_pSystem);
    EXPECT_EQ(Linking().GetMoney(), 9000);
    // The flag was removed before the click, so finding it set shows that this click asked for
    // silence and not an earlier one.
    bool silent = false;
    EXPECT_TRUE(g_GlobalCom.GetVal("bNoButtonSound", &silent));
    EXPECT_TRUE(silent);

    // With hint 1 bought, hint 2 shows.
    ZTK3HintButton second;
    // The shared count is set by hand to make this button the second of its row without building
    // the first. It is read in Use, so setting it after the button is made is early enough.
    ZTK3HintButton::m_lElementCount = 2;
    EXPECT_TRUE(second.Use());
    second.SetText();
    EXPECT_STREQ(second.m_Label.c_str(), "Hint 2");
}

// A top window that notes the sub-windows pushed onto it.
class SBriefingTopWindow : public IWindowInterface {
public:
    // A null name is noted as an empty string, since a std::string cannot be built from a null
    // pointer. The other arguments are dropped: the tests compare names and their order.
    void PushSubWindow(const char* name, IGUIElement*, bool, bool) override { m_Pushed.push_back(name ? name : ""); }
    std::vector<std::string> m_Pushed;
};

// Answers its own window as the top one, so a page opened by a button's click lands in m_Top's
// list and no real window is needed.
class SBriefingGuiSystem : public ZXMLGUISystem {
public:
    IWindowInterface* GetTopWindow() override { return &m_Top; }
    SBriefingTopWindow m_Top;
};

TEST_F(MenuBriefing, DetailAndHintButtonsOpenTheirPages)
{
    UseBriefingTexts();
    SBriefingGuiSystem system;
    ZTK3BriefingDetailButton detail;
    ASSERT_TRUE(detail.Use());
    // The name goes straight into the button's own char array. Being an array and not a pointer,
    // sizeof gives its full size, and SDL_strlcpy cuts a longer name and still ends it with a
    // zero.
    SDL_strlcpy(detail.m_szWindow, "1", sizeof detail.m_szWindow);
    detail.Click(ZW_SELECT, 0, &system);
    EXPECT_EQ(system.m_Top.m_Pushed, std::vector<std::string>{"1"});

    // The hint page opens whether the hint is bought then or not.
    ZTK3HintButton hint;
    ASSERT_TRUE(hint.Use());
    SDL_strlcpy(hint.m_szWindow, "Hint1", sizeof hint.m_szWindow);
    Linking().Active().money = 5000;
    hint.Click(ZW_SELECT, 0, &system);
    EXPECT_TRUE(Linking().IsIntelBought(1));
    // The first click took 3500 of the 5000, so the 1500 left could not pay again. The page opens
    // all the same, as the hint is already bought.
    hint.Click(ZW_SELECT, 0, &system);
    EXPECT_EQ(system.m_Top.m_Pushed, (std::vector<std::string>{"1", "Hint1", "Hint1"}));
}

TEST_F(MenuBriefing, AHintPageShowsItsTextOnlyOnceBought)
{
    UseTexts("{'AllLevels': {'Interface': {'BuyIntel': {'text': 'Buy it'}}}, "
             "'M02': {'MissionObjectives': {'Hints': {'Hint2': {'text': 'Use the back door'}}}}}");
    // The level has a text for hint 2, but until it is bought the general BuyIntel text stands in
    // its place.
    EXPECT_STREQ(ZTK3HintDetail::TextFor("Hint2"), "Buy it");
    // Hint 2 is bought directly while hint 1 is not: the order in which hints appear is kept by
    // the buttons, and the text here depends on the named hint alone.
    Linking().BuyIntel(2);
    EXPECT_STREQ(ZTK3HintDetail::TextFor("Hint2"), "Use the back door");
    // A name without a number stands for no hint, so it keeps the buying text even though hint 2
    // is bought by now.
    EXPECT_STREQ(ZTK3HintDetail::TextFor("Hint"), "Buy it");
    // The last mission gives no hints.
    const float at[3] = {0.0f, 0.0f, 0.0f};
    // A fresh element is used for each level, because the level is looked at in Setup: M02 leaves
    // it enabled and M13 disables it.
    ZTK3OpenHint open;
    open.Setup(at, nullptr, nullptr);
    EXPECT_FALSE(open.m_bDisable);
    ASSERT_NE(Linking().SetCurrentLevel("M13"), -1);
    ZTK3OpenHint last;
    last.Setup(at, nullptr, nullptr);
    EXPECT_TRUE(last.m_bDisable);
}

TEST_F(MenuBriefing, PressStartAsksForTheKeyWithKeyboardPrompts)
{
    // Taken out of the process environment so that a value set on the machine running the test
    // cannot decide which prompts are shown.
    unsetenv("KELVANE_PROMPTS");
    inputtest::TestSysInput input;
    // The test's input object lives on this function's stack, so the old pointer has to be back
    // before the function returns. The checks in between are EXPECTs, which do not return early
    // and so cannot skip that.
    ZSysInput* old = SysInput::instance;
    SysInput::instance = &input;
    const float at[3] = {0.0f, 0.0f, 0.0f};
    for (const int gamepad : {0, 1}) {
        g_pSysInterface->m_bGamepadActive = uint8_t(gamepad);
        ZPressStart start;
        // Setup rewrites this path in place: it gains a trailing 2 for the keyboard and stays as
        // it is for a gamepad. The path therefore has to be set before Setup, and on a new element
        // each time.
        start.m_Text = "Buttons/Continue";
        start.Setup(at, nullptr, nullptr);
        EXPECT_STREQ(start.m_Text.c_str(), gamepad ? "Buttons/Continue" : "Buttons/Continue2");
    }
    g_pSysInterface->m_bGamepadActive = 0;
    SysInput::instance = old;
}

// Lets the test say how many messages there are in place of the real message source; the rest of
// the arrow's behaviour is that of T, which is the previous or the next arrow.
template <class T>
class STrainingButton : public T {
public:
    int MessageCount() override { return m_iCount; }
    int m_iCount = 0;
};

TEST_F(MenuBriefing, TrainingArrowsPageThroughTheMessagesAndClampASavedPage)
{
    const float at[3] = {0.0f, 0.0f, 0.0f};
    // Page 0 is the newest message and count - 1 the oldest, so Prev adds one to the page and Next
    // takes one off. Both work on the page kept in the game object.
    STrainingButton<ZTK3TrainingPrev> prev;
    STrainingButton<ZTK3TrainingNext> next;
    g_pSysInterface->m_bGamepadActive = 0;

    // One message: neither way.
    prev.m_iCount = next.m_iCount = 1;
    m_pGame->m_cTrainingPage = 0;
    prev.Setup(at, nullptr, nullptr);
    next.Setup(at, nullptr, nullptr);
    EXPECT_TRUE(prev.ButtonDisabled());
    EXPECT_TRUE(next.ButtonDisabled());

    // Three messages from the newest: older twice, then no further.
    prev.m_iCount = next.m_iCount = 3;
    prev.Setup(at, nullptr, nullptr);
    next.Setup(at, nullptr, nullptr);
    EXPECT_FALSE(prev.ButtonDisabled());
    EXPECT_TRUE(next.ButtonDisabled());
    prev.Click(ZW_SELECT, 0, m_pSystem);
    EXPECT_EQ(m_pGame->m_cTrainingPage, 1);
    // Prev's click moved the shared page; Next, set up while the page was still 0, is updated
    // before it is asked whether it is enabled.
    next.Update(false);
    EXPECT_FALSE(next.ButtonDisabled());
    prev.Click(ZW_SELECT, 0, m_pSystem);
    EXPECT_EQ(m_pGame->m_cTrainingPage, 2);
    EXPECT_TRUE(prev.ButtonDisabled());
    // At the oldest page Prev disables itself, and a button that cannot be used must not keep the
    // focus. This static flag tells Next to take it.
    EXPECT_TRUE(ZTK3NextPrev::m_bNextTakeFocus);
    // A click on the disabled arrow must leave the page at 2: it neither wraps round to the newest
    // nor runs past the oldest.
    prev.Click(ZW_SELECT, 0, m_pSystem);
    EXPECT_EQ(m_pGame->m_cTrainingPage, 2);
    next.Click(ZW_SELECT, 0, m_pSystem);
    EXPECT_EQ(m_pGame->m_cTrainingPage, 1);
    // On a gamepad the arrows take left and right instead of select.
    g_pSysInterface->m_bGamepadActive = 1;
    next.Click(ZW_SELECT, 0, m_pSystem);
    EXPECT_EQ(m_pGame->m_cTrainingPage, 1);
    next.Click(ZW_RIGHT, 0, m_pSystem);
    EXPECT_EQ(m_pGame->m_cTrainingPage, 0);
    g_pSysInterface->m_bGamepadActive = 0;

    // A saved page past the messages shows the oldest one.
    m_pGame->m_cTrainingPage = 9;
    // With three messages the pages are 0 to 2, so a saved 9 becomes 2. Being the oldest, it also
    // disables Prev.
    prev.Setup(at, nullptr, nullptr);
    EXPECT_EQ(prev.m_iPage, 2);
    EXPECT_TRUE(prev.ButtonDisabled());
    // Next, set up after Prev as windows do, starts from the same clamped page: one click shows
    // the next newer message.
    next.Setup(at, nullptr, nullptr);
    EXPECT_EQ(m_pGame->m_cTrainingPage, 2);
    EXPECT_EQ(next.m_iPage, 2);
    EXPECT_FALSE(next.ButtonDisabled());
    next.Click(ZW_SELECT, 0, m_pSystem);
    EXPECT_EQ(m_pGame->m_cTrainingPage, 1);
    // The page is held between 0 and count - 1. Without messages there is no page to show and the
    // answer is -1, so a caller has to check for it before using the page as an index.
    EXPECT_EQ(TrainingPageShown(9, 3), 2);
    EXPECT_EQ(TrainingPageShown(-4, 3), 0);
    EXPECT_EQ(TrainingPageShown(0, 0), -1);
    // The two focus flags are static and would otherwise carry a pending change of focus into the
    // next test.
    ZTK3NextPrev::m_bNextTakeFocus = ZTK3NextPrev::m_bPrevTakeFocus = false;
}

TEST_F(MenuBriefing, TrainingTextsSplitAtALineFeedWithinSixtyThreeCharacters)
{
    // The cases meet at the limit. After 62 letters the line feed has index 62 and still splits;
    // after 63 it has index 63 and the whole text, line feed included, becomes the body. A leading
    // line feed splits too and gives an empty header.
    struct SCase {
        std::string text, header, body;
    } cases[] = {
        {"Crouch\nHold the key to crouch.", "Crouch", "Hold the key to crouch."},
        {std::string(70, 'x'), "", std::string(70, 'x')},
        {std::string(62, 'h') + "\nb", std::string(62, 'h'), "b"},
        {std::string(63, 'h') + "\nb", "", std::string(63, 'h') + "\nb"},
        {"\nbody", "", "body"},
    };
    for (const SCase& c : cases) {
        zstring header, body;
        // find answers the largest size_t when there is no line feed, which is not below 63, so
        // the one comparison covers both "too late" and "not there".
        EXPECT_EQ(TrainingTextSplit(c.text.c_str(), header, body), c.text.find('\n') < 63) << c.text;
        EXPECT_EQ(std::string(header.c_str()), c.header) << c.text;
        EXPECT_EQ(std::string(body.c_str()), c.body) << c.text;
    }
}

// An element over messages of its own instead of the info display's.
template <class T>
class SWithMessages : public T {
public:
    int MessageCount() override { return int(m_Messages.size()); }
    // at() throws for an index outside the list, so an element that asks for a page without
    // clamping it fails the test. The pointer goes into the vector and a later Add may move the
    // messages, so it must not be kept across one.
    const ZInfoDisplay::sInfoStruct* Message(int i) override { return &m_Messages.at(size_t(i)); }
    void Add(const std::string& text, int sound, int kind = ZInfoDisplay::kInfo)
    {
        // The braces zero the whole struct first, so the fields that are not set here hold no
        // leftovers. A text longer than the array is cut.
        ZInfoDisplay::sInfoStruct m{};
        SDL_strlcpy(m.m_szText, text.c_str(), sizeof m.m_szText);
        m.m_iSoundId = sound;
        m.m_iInfoType = kind;
        m_Messages.push_back(m);
    }
    std::vector<ZInfoDisplay::sInfoStruct> m_Messages;
};
using STrainingInfo = SWithMessages<ZTK3TrainingInfo>;

TEST_F(MenuBriefing, TrainingInfoShowsThePageClampedAndItsDialogAfterFiveUpdates)
{
    // The page is set before the element is made, to show that the constructor itself puts it back
    // to 0. Tests that want another page have to set it after that point.
    m_pGame->m_cTrainingPage = 2;
    STrainingInfo info;
    EXPECT_EQ(m_pGame->m_cTrainingPage, 0) << "a new training info turns to the newest message";
    info.Add("Crouch\nHold the key.", 44);
    info.Add(std::string(70, 'w'), 0);
    const float at[3] = {0.0f, 0.0f, 0.0f};
    info.Setup(at, nullptr, nullptr);
    // The header is shown in capitals, while the body keeps its case.
    EXPECT_STREQ(info.m_Header.c_str(), "CROUCH");
    EXPECT_STREQ(info.m_Body.c_str(), "Hold the key.");
    for (int i = 0; i < 4; ++i)
        info.Update(false);
    // The sound must wait: after Setup and four updates nothing has played, and the fifth update
    // plays the message's sound, 44.
    EXPECT_EQ(info.m_iPlayedSound, 0);
    info.Update(false);
    EXPECT_EQ(info.m_iPlayedSound, 44);

    m_pGame->m_cTrainingPage = 1;
    // Changing the page number alone does not change the texts already built; Invalidate builds
    // them again from the current page. This message has no line feed, so the header of the page
    // before must be emptied too.
    info.Invalidate();
    EXPECT_STREQ(info.m_Header.c_str(), "");
    EXPECT_EQ(std::string(info.m_Body.c_str()), std::string(70, 'w'));
    // A saved page past the messages shows the oldest.
    m_pGame->m_cTrainingPage = 7;
    info.Invalidate();
    // Two messages give the pages 0 and 1, so 7 comes down to 1.
    EXPECT_EQ(info.m_iShown, 1);
    info.ReleaseResources(nullptr);
}

TEST_F(MenuBriefing, TheInventoryIgnoresInputAtFirstAndNamesFallBackToTheLongName)
{
    const char* wire = ZTK3ItemTool::GetTK3ItemName(ETK3ItemType(ZTK3InventoryRing::kFiberWire));
    const char* glasses = ZTK3ItemTool::GetTK3ItemName(ETK3ItemType(ZTK3InventoryRing::kBinoculars));
    const char* pistol = ZTK3ItemTool::GetTK3ItemName(ETK3ItemType(2));
    // A null name has to stop the test here, because the texts below are built by adding these
    // names to a std::string, which needs a valid pointer.
    ASSERT_TRUE(wire && glasses && pistol);
    UseTexts(std::string("{'AllLevels': {'Interface': {'Cancel': {'text': 'Back'}, 'Use': {'text': 'Use'}}, 'Items': {'") +
             wire + "': {'Longname': {'text': 'Fibre wire'}, 'Type': {'text': 'Tool'}}, '" + glasses +
             "': {'Shortname': {'text': 'Glasses'}, 'Longname': {'text': 'Binoculars'}, "
             "'Description': {'text': 'See far.'}}, '" + pistol + "': {'Longname': {'text': 'Pistol'}}}}}");
    ZTK3InventoryMenu menu;
    ZTK3InventoryRing::SItem items[2];
    // The address is made up and nothing may read through it; it just has to be there and differ
    // from the other item's. That is enough for entries under the kGameItem rule, while the weapon
    // further down needs a real item.
    items[0].m_pItem = reinterpret_cast<ZItem*>(uintptr_t(0x4000));
    items[0].m_eItemType = ZTK3InventoryRing::kFiberWire;
    items[0].m_eRule = ZTK3InventoryRing::kGameItem;
    items[1].m_pItem = reinterpret_cast<ZItem*>(uintptr_t(0x4040));
    items[1].m_eItemType = ZTK3InventoryRing::kBinoculars;
    items[1].m_eRule = ZTK3InventoryRing::kGameItem;
    menu.m_Ring.Build(nullptr, nullptr, items, 2, nullptr);
    menu.m_Ring.Place();
    // Build fills the ring, Place arranges it, and UpdateItemInfo then writes the texts of the
    // entry at the front. Called in another order, the rows would describe an empty or unarranged
    // ring.
    menu.UpdateItemInfo();
    // The wire has no Shortname, so its name row takes the Longname. Without a Description, that
    // field takes the Longname as well.
    EXPECT_STREQ(menu.m_aRows[0].c_str(), "Fibre wire");
    EXPECT_STREQ(menu.m_aRows[1].c_str(), "Tool");
    EXPECT_STREQ(menu.m_Description.c_str(), "Fibre wire");

    // Opened as the clock reads 0: the guard holds all the same.
    menu.m_bActive = true;
    m_pSys->m_SystemTime.secs = 0;
    menu.m_fOpenTime = ZTK3InventoryMenu::Now();
    // The guard has a flag of its own, so an open time of 0 counts as a real time and not as "not
    // opened yet".
    menu.m_bInputGuard = true;
    const int front = menu.m_Ring.m_iSelected;
    m_pSys->m_SystemTime.secs += 100;  // under 0.1 s
    menu.Click(ZW_RIGHT, 0, m_pSystem);
    EXPECT_EQ(menu.m_Ring.m_iSelected, front);
    EXPECT_TRUE(BriefingSounds().empty());
    // The clock's count is finer than its field name says: 100 is still under 0.1 s and 104 is
    // past it. The same click now turns the ring, which shows that time alone lifts the guard.
    m_pSys->m_SystemTime.secs += 4;
    menu.Click(ZW_RIGHT, 0, m_pSystem);
    EXPECT_NE(menu.m_Ring.m_iSelected, front);
    // One sound for two clicks: the one swallowed by the guard stayed silent.
    EXPECT_EQ(BriefingSounds(), std::vector<int>{10});
    // The ring order is the binoculars (inserted last at the back), the wire, then cancel.
    const ZTK3InventoryRing::sInventoryEntry* shown = menu.m_Ring.Front();
    ASSERT_NE(shown, nullptr);
    if (shown->m_eItemType == ZTK3InventoryRing::kBinoculars) {
        // Here both names exist and the short one wins. The binoculars' texts have no Type, and
        // the second row shows the interface's "Use".
        EXPECT_STREQ(menu.m_aRows[0].c_str(), "Glasses");
        EXPECT_STREQ(menu.m_aRows[1].c_str(), "Use");
        EXPECT_STREQ(menu.m_Description.c_str(), "See far.");
    } else {
        EXPECT_STREQ(menu.m_aRows[0].c_str(), "Back");
    }
    menu.m_bActive = false;

    // A shooting weapon without a description shows no Longname in the description.
    // (A real weapon: the panel reads its figures from the item.)
    auto* gunTemplate = static_cast<ZTK3ItemTemplateWeapon*>(
        m_pRoot->CreateGeom(pistol, ZTK3ItemTemplateWeapon::kClass, false));
    gunTemplate->m_pBaseGeom->MakeInactive();
    ZTK3InventoryMenu armed;
    ZTK3InventoryRing::SItem gun;
    gun.m_pItem = gunTemplate->CreateItem(m_pRoot, 'ITEM', false, false);
    ASSERT_NE(gun.m_pItem, nullptr);
    gun.m_eItemType = 2;
    gun.m_eRule = ZTK3InventoryRing::kWeapon;
    armed.m_Ring.Build(nullptr, nullptr, &gun, 1, nullptr);
    armed.m_Ring.Place();
    armed.UpdateItemInfo();
    ASSERT_NE(armed.m_Ring.Front(), nullptr);
    ASSERT_EQ(armed.m_Ring.Front()->m_eItemType, 2);
    EXPECT_STREQ(armed.m_aRows[0].c_str(), "Pistol");
    // The wire above has no description either, yet showed its Longname there; for a weapon the
    // field has to stay empty.
    EXPECT_STREQ(armed.m_Description.c_str(), "");
}

// Binoculars packed with the improved optics describe themselves by that upgrade's text; without
// the optics bit, unpacked, or with no such text, by their own.
TEST_F(MenuBriefing, TheInventoryDescribesPackedImprovedBinocularsByTheirUpgrade)
{
    const char* glasses = ZTK3ItemTool::GetTK3ItemName(ETK3ItemType(ZTK3InventoryRing::kBinoculars));
    ASSERT_NE(glasses, nullptr);
    const std::string own = std::string("'") + glasses + "': {'Shortname': {'text': 'Glasses'}, 'Description': {'text': 'See far.'}}";
    const std::string improved = "'Equip_ImprovedBinocularOptics': {'Description': {'text': 'See farther.'}}";
    struct {
        // The first row meets the three conditions, and each row after it drops exactly one of
        // them, so every condition is shown to be needed by itself.
        uint64_t mask;
        bool packed;
        bool upgradeText;
        const char* want;
    } const cases[] = {
        {0x2, true, true, "See farther."},
        {0x0, true, true, "See far."},
        {0x2, false, true, "See far."},
        {0x2, true, false, "See far."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mask " << c.mask << (c.packed ? " packed" : " unpacked")
                                          << (c.upgradeText ? "" : ", no upgrade text"));
        UseTexts("{'AllLevels': {'Items': {" + own + (c.upgradeText ? ", " + improved : std::string()) + "}}}");
        sSuitcaseItem record{};
        record.item_type = ZTK3InventoryRing::kBinoculars;
        record.upgrade_mask = c.mask;
        record.in_suitcase = c.packed;
        // Each pass adds the same item type again with other values, and the expected texts hold
        // only if the newest values count and not those of the first pass.
        ASSERT_TRUE(Linking().AddAvailableItem(record, false));
        ZTK3InventoryMenu menu;
        ZTK3InventoryRing::SItem item;
        item.m_pItem = reinterpret_cast<ZItem*>(uintptr_t(0x4040));
        item.m_eItemType = ZTK3InventoryRing::kBinoculars;
        item.m_eRule = ZTK3InventoryRing::kGameItem;
        menu.m_Ring.Build(nullptr, nullptr, &item, 1, nullptr);
        menu.m_Ring.Place();
        ASSERT_NE(menu.m_Ring.Front(), nullptr);
        ASSERT_EQ(menu.m_Ring.Front()->m_eItemType, ZTK3InventoryRing::kBinoculars);
        menu.UpdateItemInfo();
        EXPECT_STREQ(menu.m_aRows[0].c_str(), "Glasses");
        EXPECT_STREQ(menu.m_Description.c_str(), c.want);
    }
}

// The panel's description wraps at 300 units under the PC layout and at 360 without, and its
// lines stand 4 units closer than the font's. Twelve words of 50 units with 5-unit blanks: five
// fit in 300 (270), six in 360 (325). The toolkit steps a line down by 1.5 times the font's line
// height (20 here) plus the spacing.
TEST_F(MenuBriefing, TheInventoryDescriptionWrapsToThePanelsWidthWithItsLinesCloser)
{
    const char* glasses = ZTK3ItemTool::GetTK3ItemName(ETK3ItemType(ZTK3InventoryRing::kBinoculars));
    ASSERT_NE(glasses, nullptr);
    std::string words;
    for (int i = 0; i < 12; ++i)
        words += std::string(i ? " " : "") + "aaaaa";
    UseTexts(std::string("{'AllLevels': {'Items': {'") + glasses + "': {'Shortname': {'text': 'Glasses'}, "
             "'Description': {'text': '" + words + "'}}}}}");
    // Wrapped at a UI scale of 1, so that the widths are the font's units.
    ZWINDOWS* windows = ZWINDOWS::SceneWindows();
    // The scale is kept so that it can be put back at the end; without a scene window object there
    // is nothing to change and the 1 is never written anywhere.
    const float scale = windows ? windows->m_fUIScale : 1.0f;
    if (windows)
        windows->m_fUIScale = 1.0f;
    kvntest::SMenuTextPools pools;
    pools.Make(m_pRoot);
    ZWINGROUP* window = pools.Child<ZWINGROUP>(m_pRoot, "Window");
    // Builds the expected text: the blank before every perLine-th word becomes a line feed. With
    // five to a line the breaks come before words 5 and 10, counted from 0, which leaves lines of
    // 5, 5 and 2 words.
    const auto wrapped = [](int perLine) {
        std::string out;
        for (int i = 0; i < 12; ++i)
            out += std::string(i == 0 ? "" : i % perLine == 0 ? "\n" : " ") + "aaaaa";
        return out;
    };
    // The settings outlast the test, so the layout found here is written back once the cases are
    // through.
    const int32_t before = Settings()->m_lPcLayout;
    struct {
        int32_t layout;  // 2 on, 1 off
        int perLine;
        int lines;
    } const cases[] = {{2, 5, 3}, {1, 6, 2}};
    // A sixth word would need 325 units of the 300, and a seventh 380 of the 360. Twelve words
    // therefore take three lines under the PC layout and two without it.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "pc_layout " << c.layout);
        // The layout is set before this pass's menu is made, so the whole menu is built and
        // wrapped under the same one.
        Settings()->m_lPcLayout = c.layout;
        ZTK3InventoryMenu menu;
        menu.m_vPosition[0] = 40.0f;
        menu.m_vPosition[1] = 50.0f;
        // The panel has to be set up before UpdateItemInfo, so that the description has a group to
        // go into. What it takes from the pools is given back by InventoryPanelRelease at the end
        // of the pass, while the menu still exists.
        menu.InventoryPanelSetup(&pools.m_Resources, window);
        ZTK3InventoryRing::SItem item;
        item.m_pItem = reinterpret_cast<ZItem*>(uintptr_t(0x4040));
        item.m_eItemType = ZTK3InventoryRing::kBinoculars;
        item.m_eRule = ZTK3InventoryRing::kGameItem;
        menu.m_Ring.Build(nullptr, nullptr, &item, 1, nullptr);
        menu.m_Ring.Place();
        ASSERT_NE(menu.m_Ring.Front(), nullptr);
        menu.UpdateItemInfo();
        ASSERT_NE(menu.m_pDescriptionGroup, nullptr);
        float pos[3];
        menu.m_pDescriptionGroup->GetPos(pos);
        // The group's place follows the menu's: 40 + 76 across and 50 + 36 down, so moving the
        // menu moves the description with it.
        EXPECT_EQ(pos[0], 40.0f + 76.0f);
        EXPECT_EQ(pos[1], 50.0f + 36.0f);
        const std::vector<ZLINEOBJ*> lines = kvntest::SMenuTextPools::Lines(menu.m_pDescriptionGroup);
        ASSERT_FALSE(lines.empty());
        // Each line object in the group carries the whole wrapped text and not one row of it, so
        // the same checks apply to each of them.
        for (ZLINEOBJ* line : lines) {
            EXPECT_EQ(line->m_iLines, c.lines);
            EXPECT_EQ(std::string(static_cast<const char*>(line->m_Text)), wrapped(c.perLine));
            // The glyphs' rows, top first (y grows upwards in a window object).
            std::vector<float> rows;
            // Glyphs of one row share exactly the same height, so collecting the different heights
            // gives one value for each row. Comparing floats for equality works here because
            // nothing is calculated between glyphs of a row in this loop.
            for (int i = 0; i < line->m_nElements; ++i)
                if (std::find(rows.begin(), rows.end(), line->m_pElements[i].m_vPos[1]) == rows.end())
                    rows.push_back(line->m_pElements[i].m_vPos[1]);
            // Sorting through reverse iterators puts the largest height first, which is the top
            // row.
            std::sort(rows.rbegin(), rows.rend());
            EXPECT_EQ(rows.size(), size_t(c.lines));
            // 1.5 times 20 is 30, and 4 less makes a step of 26 units from row to row.
            for (size_t i = 1; i < rows.size(); ++i)
                EXPECT_EQ(rows[i - 1] - rows[i], 1.5f * 20.0f - 4.0f) << "line " << i;
        }
        menu.InventoryPanelRelease(&pools.m_Resources);
    }
    Settings()->m_lPcLayout = before;
    if (windows)
        windows->m_fUIScale = scale;
}

TEST_F(MenuBriefing, AListBoxOfFiveLinesShowingThreeScrollsTwice)
{
    ZListBox box;
    ZGUIGroup lines[6];
    for (ZGUIGroup& line : lines)
        box.addElement("ItemLine", &line);
    box.addElement("GuiElement", &lines[5]);
    // Five groups went in as "ItemLine" before the loop's sixth, and the "GuiElement" added
    // afterwards is not counted: the name under which an element is added decides whether it is a
    // line.
    ASSERT_EQ(box.m_iLines, 6);
    box.Clear();
    for (int i = 0; i < 5; ++i)
        box.addElement("ItemLine", &lines[i]);
    const float at[3] = {10.0f, 20.0f, 0.0f};
    box.Setup(at, nullptr, nullptr);
    EXPECT_EQ(box.m_iVisible, 3);
    std::vector<int> scroll;
    for (int i = 0; i < 3; ++i) {
        box.Click(ZW_DOWN, 0, m_pSystem);
        scroll.push_back(box.m_iScroll);
    }
    for (int i = 0; i < 3; ++i) {
        box.Click(ZW_UP, 0, m_pSystem);
        scroll.push_back(box.m_iScroll);
    }
    // Five lines with three visible leave the positions 0, 1 and 2. The third Down and the third
    // Up change nothing, so the list stops at its ends and does not wrap.
    EXPECT_EQ(scroll, (std::vector<int>{1, 2, 2, 1, 0, 0}));
    box.ReleaseResources(nullptr);
}

// Replaces the device's check with a result chosen by the test; everything else is the ordinary
// save device.
class SBootDevice : public ZTK3SavePS2 {
public:
    explicit SBootDevice(ZTK3GameData* game) : ZTK3SavePS2(game) {}
    int BootCheck() override { return m_iResult; }
    int m_iResult = 0;
};

TEST_F(MenuBriefing, BootCheckResultsOpenTheirMenus)
{
    // The windows must be known under these names before a check can open them.
    for (const char* name : {"NoMemoryCardMenu", "UnformattedMCMenu", "InsufficiantSpaceMenu"})
        AddWindow(name, false);
    // The game's own device is deleted before its pointer is overwritten, or it would leak. The
    // new one comes from new and is not deleted in this test, as it now takes the old one's place
    // in the game.
    auto* device = new SBootDevice(m_pGame.get());
    delete m_pGame->m_pSaveDevice;
    m_pGame->m_pSaveDevice = device;
    struct SCase {
        int result;
        const char* menu;
    } cases[] = {{8, "NoMemoryCardMenu"}, {9, "NoMemoryCardMenu"}, {7, "UnformattedMCMenu"},
                 {14, "InsufficiantSpaceMenu"}, {3, nullptr}};
    for (const SCase& c : cases) {
        // The window left by the case before is closed and a frame is run, so that what is found
        // on the stack afterwards comes from this case's result.
        m_pSystem->CloseWindow(true);
        m_pSystem->FrameUpdate();
        device->m_iResult = c.result;
        ZBootCheck2 check;
        // A start call with true answers false, and so does another state. The start call with
        // false is the one that answers true, for every result in the table.
        EXPECT_FALSE(check.DoStateAction(ZLoadSaveStateMachine::kStart, true));
        EXPECT_FALSE(check.DoStateAction(ZLoadSaveStateMachine::EState(1), false));
        EXPECT_TRUE(check.DoStateAction(ZLoadSaveStateMachine::kStart, false)) << c.result;
        m_pSystem->FrameUpdate();
        const std::vector<std::string> stack = Stack();
        if (c.menu) {
            ASSERT_FALSE(stack.empty()) << c.result;
            EXPECT_EQ(stack.back(), c.menu) << c.result;
        } else {
            // Result 3 has no menu of its own: the step still answers true, but no window opens.
            EXPECT_TRUE(stack.empty()) << c.result;
        }
    }
    // No problem: the front end loads and the GUI system stops resuming the scene.
    device->m_iResult = 0;
    ZBootCheck2 check;
    check.DoStateAction(ZLoadSaveStateMachine::kStart, true);
    EXPECT_TRUE(check.DoStateAction(ZLoadSaveStateMachine::kStart, false));
    EXPECT_FALSE(m_pSystem->m_bResume);
    EXPECT_NE(Requested(), "");
}

// Hands out the windows object given by the test, so that the event can work without being
// attached to a real window.
class SControllerWindow : public ZNewsPaperMissingController {
public:
    ZWINDOWS* GetSystem() const override { return m_pWindows; }
    ZWINDOWS* m_pWindows = nullptr;
};

// Opened by the window manager, each window stands in the middle of the screen by its frame's
// outer size and shows its message: the cable window the continue prompt in its text line, the
// controller window the controller-loss text in the scene's message geom.
TEST_F(MenuBriefing, TheLostCableAndControllerWindowsOpenCentredWithTheirTexts)
{
    UseTexts("{'AllLevels': {'Interface': {'Online': {'ActionContinue': {'text': 'Press to go on'}}, "
             "'Dialog': {'ControllerLossPS2_SCEE': {'text': 'Plug the pad back in'}}}}}");
    m_pSys->m_alScreenSize[0] = 512;
    m_pSys->m_alScreenSize[1] = 448;
    // The outer size is the inner one plus both borders: 10 + 176 + 14 makes 200 across and 6 + 90
    // + 4 makes 100 down. Centring by the inner size would put the window off by half the borders.
    auto frameOf = [&](ZWINDOW* window, int innerW, int innerH) {
        auto* frame = Make<ZCUSTOMFRAME>(window, "Frame");
        frame->m_aiHorizontal[0] = 10;
        frame->m_aiHorizontal[2] = 14;
        frame->m_aiVertical[0] = 6;
        frame->m_aiVertical[2] = 4;
        frame->m_iInnerWidth = innerW;
        frame->m_iInnerHeight = innerH;
        return frame;
    };
    auto position = [](ZGEOM* g) {
        float m[9], p[3];
        g->GetMatPos(m, p);
        return std::vector<float>{p[0], p[1], p[2]};
    };
    auto* cable = Make<ZWINDOW>(m_pWindows, "Cable");
    ZCUSTOMFRAME* cableFrame = frameOf(cable, 176, 90);  // 200 x 100 outside
    auto* prompt = Make<ZLINEOBJ>(cable, "Prompt");
    auto* cableEvent = static_cast<ZNewsPaperMissingCable*>(cable->AddEvent("NewsPaperMissingCable"));
    ASSERT_NE(cableEvent, nullptr);
    // The references are set before the window is pushed, because opening it is what places the
    // window and fills in the text.
    cableEvent->m_rFrame = cableFrame->GetRef();
    cableEvent->m_rText = prompt->GetRef();
    m_pWindows->PushWindow(cable);
    // (512 - 200) / 2 is 156 and (448 - 100) / 2 is 174.
    EXPECT_EQ(position(cable), (std::vector<float>{156.0f, 174.0f, 0.0f}));
    EXPECT_STREQ(prompt->GetText(), "Press to go on");
    m_pWindows->PopWindow();

    auto* controller = Make<ZWINDOW>(m_pWindows, "Controller");
    ZCUSTOMFRAME* controllerFrame = frameOf(controller, 276, 190);  // 300 x 200 outside
    auto* message = Make<ZLINEOBJ>(controller, "Message");
    // This window is given no reference to its text; it finds the message geom by its name in the
    // scene. The entry is cleared at the end so that the name does not keep pointing at this
    // test's object.
    SetGuiSceneGeom("ControllerLossMessage", message);
    auto* controllerEvent = static_cast<ZNewsPaperMissingController*>(controller->AddEvent("NewsPaperMissingController"));
    ASSERT_NE(controllerEvent, nullptr);
    controllerEvent->m_rFrame = controllerFrame->GetRef();
    m_pWindows->PushWindow(controller);
    EXPECT_TRUE(controllerEvent->m_bShown);
    // (512 - 300) / 2 is 106 and (448 - 200) / 2 is 124.
    EXPECT_EQ(position(controller), (std::vector<float>{106.0f, 124.0f, 0.0f}));
    EXPECT_STREQ(message->GetText(), "Plug the pad back in");
    m_pWindows->PopWindow();
    SetGuiSceneGeom("ControllerLossMessage", nullptr);
}

TEST_F(MenuBriefing, ALostCableWaitsForTheControllerWindowAndOpensOnce)
{
    auto* cable = Make<ZWINDOW>(m_pWindows, "Cable");
    SetGuiSceneGeom("NewsPaperMissingCable", cable);
    SControllerWindow controller;
    controller.m_pWindows = m_pWindows;
    const unsigned short message = m_pDb->RegisterZMsg("MissingCable", 0, nullptr, 0);
    // The checks below compare with this count, so windows already on the stack do not matter.
    const int before = m_pWindows->m_WindowStack.Count();

    controller.OnWindowOpen(0, true);
    // While the controller window is shown, the message is merely remembered: the stack stays as
    // it was and the pending flag is set.
    controller.Command(message, nullptr);
    EXPECT_EQ(m_pWindows->m_WindowStack.Count(), before);
    EXPECT_TRUE(controller.m_bCablePending);
    // Select is answered with true, so the key counts as handled, but it does not release the
    // waiting cable window. Start does.
    EXPECT_TRUE(controller.OnKeyPress(ZW_SELECT));
    EXPECT_TRUE(controller.m_bCablePending);
    EXPECT_TRUE(controller.OnKeyPress(ZW_START));
    EXPECT_FALSE(controller.m_bCablePending);
    EXPECT_EQ(m_pWindows->m_WindowStack.Count(), before + 1);
    // A second Start opens nothing more.
    controller.OnKeyPress(ZW_START);
    // The count goes from before + 1 back to before: a window leaves the stack, and with nothing
    // pending any more none takes its place.
    EXPECT_EQ(m_pWindows->m_WindowStack.Count(), before);

    // While the window is not shown the cable window opens at once.
    controller.OnWindowClose(0, false);
    // With the window closed there is nothing to wait for, so the same message opens the cable
    // window directly and leaves no pending flag behind.
    controller.Command(message, nullptr);
    EXPECT_EQ(m_pWindows->m_WindowStack.Count(), before + 1);
    EXPECT_FALSE(controller.m_bCablePending);
}

}  // namespace

// A top window holding some elements, with a top sub-window named like a target page holding
// others.
class SPagesWindow : public IWindowInterface {
public:
    IWindowInterface* GetTopSubWindow() override { return m_pSub; }
    IGUIElement* const* GetCurrentElements(int* count) const override
    {
        *count = int(m_Elements.size());
        // An empty list gives a count of 0 and a pointer that may be null, so the count has to be
        // looked at first. The pointer holds until m_Elements is changed.
        return m_Elements.data();
    }
    IWindowInterface* m_pSub = nullptr;
    std::vector<IGUIElement*> m_Elements;
};

// Holds both windows itself, but does not join them: m_Sub appears as the sub-window once
// m_Top.m_pSub points to it.
class SPagesGuiSystem : public ZXMLGUISystem {
public:
    IWindowInterface* GetTopWindow() override { return &m_Top; }
    SPagesWindow m_Top;
    SPagesWindow m_Sub;
};

class MenuBriefingPages : public MenuBriefing {
protected:
    void SetUp() override
    {
        MenuBriefing::SetUp();
        // Made once the scene stands: a GUI system registers itself with the scene.
        m_pPages = ZEventBuffer::m_Instance->NewEvent<SPagesGuiSystem>();
        // "1" is the name of objective 1's page, so a detail element inside this sub-window shows
        // that objective.
        m_pPages->m_Sub.SetName("1");
        m_pPages->m_Top.m_pSub = &m_pPages->m_Sub;
        m_pOldSystem = m_pGame->m_pMenuElements->m_pGUISystem;
        m_pGame->m_pMenuElements->m_pGUISystem = m_pPages;
    }
    void TearDown() override
    {
        // The old system is put back before this one is deleted, so the menu elements do not hold
        // a deleted pointer, and the base tears the scene down last, since the system was
        // registered with it.
        m_pGame->m_pMenuElements->m_pGUISystem = m_pOldSystem;
        ZEventBase::Delete(m_pPages);
        MenuBriefing::TearDown();
    }
    // The level's texts: objective 1's page with a description of `lines` lines, two spoken parts.
    void UsePageTexts(int lines)
    {
        std::string detail;
        for (int i = 0; i < lines; ++i)
            detail += (i ? "\\n" : "") + std::string("line ") + std::to_string(i);
        UseTexts("{'AllLevels': {'Interface': {'Height': {'text': 'Height'}, 'Age': {'text': 'Age'}}}, "
                 "'M02': {'MissionObjectives': {'1': {'Type': {'text': 'T'}, 'WhoOrWhat': {'text': 'the Count'}, "
                 "'Height': {'text': '1.80 m'}, 'Age': {'text': '54'}, 'ObjectiveDetail': {'text': '" + detail + "'}}}, "
                 "'MissionBriefing': {'M02_MB_01D': {'text': 'Good evening.'}, 'M02_MB_02D': {'text': 'Be quick.'}}}}");
    }
    SPagesGuiSystem* m_pPages = nullptr;
    ZXMLGUISystem* m_pOldSystem = nullptr;
};

TEST_F(MenuBriefingPages, ATargetPageShowsItsDetailsAndTheArrowsPageItsDescription)
{
    UsePageTexts(20);
    ZTK3BriefingDetail page;
    ZTextSlider slider;
    page.addElement("GuiElement", &slider);
    ZTextSlider second;
    page.addElement("GuiElement", &second);
    ASSERT_EQ(page.m_pSlider, &slider) << "the first nested slider is the page's";
    // The page has to be among the open sub-window's elements before the arrows are set up,
    // because they look for their target there.
    m_pPages->m_Sub.m_Elements = {&page};
    const float at[3] = {10.0f, 20.0f, 0.0f};
    page.Setup(at, nullptr, nullptr);
    EXPECT_STREQ(page.m_Name.c_str(), "THE COUNT");
    EXPECT_STREQ(page.m_Details.c_str(), "HEIGHT 1.80 M\nAGE 54\n") << "fields in their order, the missing ones left out";
    EXPECT_EQ(slider.m_iVisible, 12) << "a page without a picture shows 12 lines";
    EXPECT_EQ(slider.GetTotalNumOfLines(), 20);

    ZTK3DetailDown down;
    ZTK3DetailUp up;
    // The target is named without the class prefix: "BriefingDetail" finds the ZTK3BriefingDetail
    // element.
    down.m_TargetName = up.m_TargetName = "BriefingDetail";
    down.Setup(at, nullptr, nullptr);
    up.Setup(at, nullptr, nullptr);
    EXPECT_EQ(down.m_pTarget, &page);
    EXPECT_TRUE(down.m_bShown);
    EXPECT_FALSE(up.m_bShown);
    EXPECT_EQ(ZTK3DetailUpDown::m_iCurrentIdx, ZTK3DetailUpDown::kPagingDown);

    // Down pages to the end; the arrows change places after the next update.
    BriefingSounds().clear();
    down.Click(ZW_SELECT, 0, nullptr);
    EXPECT_EQ(BriefingSounds(), std::vector<int>{5});
    EXPECT_EQ(slider.m_iFirstLine, 12);
    // The end is reached, so the next turn of the page goes up. The arrows take their state from
    // this direction.
    EXPECT_EQ(page.m_iDirection, ZTK3GuiElementContainingTextSlider::kUpwards);
    down.Update(false);
    up.Update(false);
    EXPECT_FALSE(down.m_bShown);
    EXPECT_TRUE(up.m_bShown);
    EXPECT_EQ(ZTK3DetailUpDown::m_iCurrentIdx, ZTK3DetailUpDown::kPagingUp);
    down.Click(ZW_SELECT, 0, nullptr);
    EXPECT_EQ(slider.m_iFirstLine, 12) << "a hidden arrow does nothing";
    up.Click(ZW_SELECT, 0, nullptr);
    EXPECT_EQ(slider.m_iFirstLine, 0);
    up.Update(false);
    down.Update(false);
    EXPECT_TRUE(down.m_bShown);
    EXPECT_FALSE(up.m_bShown);

    // Select on the target's button turns the open page over too.
    UseBriefingTexts();
    // Its number comes from the shared count, still 1 here, so it stands for objective 1, whose
    // page is the open one. The page built its texts in Setup and keeps its 20 lines although the
    // level's texts have been replaced since.
    ZTK3BriefingDetailButton button;
    ASSERT_TRUE(button.Use());
    button.Click(ZW_SELECT, 0, m_pPages);
    EXPECT_EQ(slider.m_iFirstLine, 12);

    // A description that fits shows no arrows and does not page.
    UsePageTexts(5);
    ZTK3BriefingDetail small;
    ZTextSlider smallSlider;
    small.addElement("GuiElement", &smallSlider);
    m_pPages->m_Sub.m_Elements = {&small};
    small.Setup(at, nullptr, nullptr);
    // Setting the arrow up again makes it look for its target anew; the five lines fit into the
    // page, so there is nothing to page to.
    down.Setup(at, nullptr, nullptr);
    EXPECT_FALSE(down.m_bShown);
    EXPECT_EQ(ZTK3DetailUpDown::m_iCurrentIdx, ZTK3DetailUpDown::kNoPaging);
    // Turning a page that fits must change neither the first line nor the direction, or the arrows
    // would wrongly appear.
    small.FlipPage();
    EXPECT_EQ(smallSlider.m_iFirstLine, 0);
    EXPECT_EQ(small.m_iDirection, ZTK3GuiElementContainingTextSlider::kDownwards);
    page.ReleaseResources(nullptr);
    small.ReleaseResources(nullptr);
}

TEST_F(MenuBriefingPages, PicturesAndTheSpokenBriefingsSubtitles)
{
    UsePageTexts(3);
    // The usual name is the number followed by "Picture". On M04 the numbers 2, 5 and 6 stand
    // bare, while 3 on the same level and 2 on M02 keep the ending, so both level and number
    // decide.
    struct SPicture {
        const char* level;
        int number;
        const char* name;
    } pictures[] = {{"M02", 2, "2Picture"}, {"M04", 2, "2"}, {"M04", 5, "5"}, {"M04", 6, "6"}, {"M04", 3, "3Picture"}};
    for (const SPicture& p : pictures) {
        ASSERT_NE(Linking().SetCurrentLevel(p.level), -1);
        EXPECT_STREQ(ZTK3BriefingDetail::PictureName(p.number, std::to_string(p.number).c_str()).c_str(), p.name)
            << p.level << " " << p.number;
    }
    ASSERT_NE(Linking().SetCurrentLevel("M02"), -1);

    ZTK3VelisseSpeech speech;
    ZTextSlider slider;
    speech.addElement("GuiElement", &slider);
    // The subtitles sit in the top window itself and not in its sub-window, and the arrow below
    // has to find them there too.
    m_pPages->m_Top.m_Elements = {&speech};
    const float at[3] = {0.0f, 0.0f, 0.0f};
    speech.Setup(at, nullptr, nullptr);
    // The parts are joined in the order of their numbers, each followed by a blank, which is why
    // the text also ends in one.
    EXPECT_STREQ(speech.m_Speech.c_str(), "Good evening. Be quick. ");
    EXPECT_TRUE(m_pGame->m_BriefingControl.m_bSpoken) << "opening the subtitles plays the speech";
    ZTK3DetailUp up;
    up.m_TargetName = "VelisseSpeech";
    up.SetupMembers();
    EXPECT_EQ(up.m_pTarget, &speech);
    // The end of a name is not enough for a match, and a failed search clears the target found
    // before, so the arrow keeps no stale pointer.
    up.m_TargetName = "Speech";
    up.SetupMembers();
    EXPECT_EQ(up.m_pTarget, nullptr);
    speech.ReleaseResources(nullptr);
}

TEST_F(MenuBriefing, TheInfoListsShowTheMessagesThatFitInTheirKindsColours)
{
    // The next line is the count plus the message's lines. In the short list a sum above 4 also
    // sets the flag: 2 and 3 give 5 with it, 1 and 3 give 4 without. A first message of 5 lines is
    // the special case: it answers 1 and sets the flag.
    struct SStep {
        bool shortList;
        int count, lines, next;
        bool clear;
    } steps[] = {{false, 0, 1, 1, false}, {false, 0, 3, 3, false}, {false, 5, 4, 9, false}, {true, 0, 3, 3, false},
                 {true, 1, 3, 4, false},  {true, 2, 3, 5, true},   {true, 3, 2, 5, true},   {true, 0, 5, 1, false}};
    for (const SStep& step : steps) {
        // The flag starts as the opposite of what is expected, so the check fails if NextLine
        // leaves it unwritten.
        bool clear = !step.clear;
        EXPECT_EQ(ZTK3InfoList::NextLine(step.shortList, step.count, step.lines, &clear), step.next)
            << step.shortList << " " << step.count << " " << step.lines;
        EXPECT_EQ(clear, step.clear) << step.shortList << " " << step.count << " " << step.lines;
    }
    EXPECT_STREQ(ZTK3InfoList::KindColors(ZInfoDisplay::kInfo), "Info");
    EXPECT_STREQ(ZTK3InfoList::KindColors(ZInfoDisplay::kHint), "Hint");
    EXPECT_STREQ(ZTK3InfoList::KindColors(ZInfoDisplay::kWarning), "Warning");
    // A kind outside the known three gets the warning colours and not a null name.
    EXPECT_STREQ(ZTK3InfoList::KindColors(7), "Warning");

    const float at[3] = {100.0f, 200.0f, 0.0f};
    const bool pc = PortPcLayout();
    for (bool shortList : {true, false}) {
        SWithMessages<ZTK3InfoList> list;
        // Attributes come as names and values in turn, ended by a null pointer in place of the
        // next name.
        const char* attributes[] = {"ShortList", shortList ? "True" : "False", nullptr};
        list.readParams(attributes, m_pGame->m_pMenuElements);
        EXPECT_EQ(list.m_bShortList, shortList);
        for (int i = 0; i < 15; ++i)
            list.Add("message " + std::to_string(i), 0, i % 3);
        list.Setup(at, nullptr, nullptr);
        // Fifteen messages are more than either list holds, so both are cut: the short one at 4
        // and the full one at 13.
        EXPECT_EQ(list.m_iShown, shortList ? 4 : 13);
        EXPECT_STREQ(list.m_aTexts[1].c_str(), "MESSAGE 1");
        // From 200 the short list starts at 154 under the PC layout and at 155 without, the full
        // one at 145. The fourth row lies three steps lower, 54 or 48 units.
        const float top = 200.0f + (shortList ? (pc ? -46.0f : -45.0f) : -55.0f);
        EXPECT_FLOAT_EQ(list.m_afY[0], top);
        EXPECT_FLOAT_EQ(list.m_afY[3], top + 3.0f * (pc ? 18.0f : 16.0f));
        // The full list only silences the click; the short one opens its window.
        g_GlobalCom.Clear();
        list.m_Window = "MainMenu";
        const size_t before = Stack().size();
        list.Click(ZW_SELECT, 0, m_pSystem);
        // Starts as false because the value may be missing after the clearing above, and for the
        // short list a missing flag is what is expected.
        bool silent = false;
        g_GlobalCom.GetVal("bNoButtonSound", &silent);
        EXPECT_EQ(silent, !shortList);
        EXPECT_EQ(Stack().size(), before + (shortList ? 1 : 0));
        list.ReleaseResources(nullptr);
        // Closes the window that the short list's click opened, so the next pass does not start on
        // top of it.
        m_pSystem->CloseWindow(true);
    }
}

