// The touch context built from stand-in game objects, and prompt texts.
#include "game/gui/xmlmenu/tests/menuwindowdefs.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "host/input/touchglue.h"
#include "host/mods/modmanager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Base view for the tests here: the system, engine data and game data flags are on and the scene
// runs. Fields not set here stay value-initialised, so there is no player, open menu bit or movie
// until a test adds one.
STouchGameViewSDL RunningScene(const char* scene)
{
    STouchGameViewSDL v{};
    v.m_bSystem = v.m_bEngineData = v.m_bGameData = true;
    v.m_bSceneRunning = true;
    v.m_pszSceneName = scene;
    v.m_bGameState = true;
    v.m_Game.m_bGui = true;
    return v;
}

// Each row describes one game situation and the mode number it must give. Rows where several
// conditions hold at once pin the precedence. A movie gives 7 even with a pause menu open and bit
// 3 set, while a cut sequence gives 7 by itself but 4 once bit 3 is set. The news scene gives 6,
// and 5 when PauseMenu lies over it.
TEST(TouchContext, ModeRules)
{
    // The last four columns are expected results and the others are input. An empty windows string
    // opens nothing.
    struct SCase {
        const char* name;
        const char* scene;
        const char* windows;     // open XML windows, comma separated
        uint16_t menuState;
        bool player, dead, deathSequence, cutSequence, movie;
        int mode;
        uint8_t title, shoulder, death;
    } const cases[] = {
        {"no player", "m01", "", 0, false, false, false, false, false, 0, 0, 0, 0},
        {"movie first", "m01", "PauseMenu", 1 << 3, true, false, false, false, true, 7, 0, 0, 0},
        {"news", "M05_NEWS", "", 0, true, false, false, false, false, 6, 0, 0, 0},
        {"news under a pause menu", "m05_news", "PauseMenu", 0, true, false, false, false, false, 5, 0, 0, 0},
        {"cut sequence with the map", "m01", "", 1 << 3, true, false, false, true, false, 4, 0, 0, 0},
        {"inventory by window", "m01", "InventoryMenu", 0, true, false, false, false, false, 2, 0, 0, 0},
        {"inventory by bit", "m01", "", 1, true, false, false, false, false, 2, 0, 0, 0},
        {"title window", "m01", "Hud,PressStartScreen", 0, true, false, false, false, false, 5, 1, 0, 0},
        {"briefing window", "m01", "mainBRIEFING", 0, false, false, false, false, false, 5, 0, 1, 0},
        {"dead", "m01", "", 0, true, true, true, false, false, 8, 0, 0, 0},
        {"death sequence", "m01", "", 0, true, false, true, false, false, 8, 0, 0, 1},
        {"cut sequence", "m01", "", 0, true, false, false, true, false, 7, 0, 0, 0},
        {"action menu", "m01", "", 1 << 6, true, false, false, false, false, 3, 0, 0, 0},
        {"pickup menu", "m01", "", 1 << 1, true, false, false, false, false, 3, 0, 0, 0},
        {"container menu", "m01", "", 1 << 7, true, false, false, false, false, 3, 0, 0, 0},
        {"play", "m01", "", 1 << 4, true, false, false, false, false, 1, 0, 0, 0},
        {"boot menu", "BootMenu", "", 0, false, false, false, false, false, 5, 1, 0, 0},
        {"hideout front end", "TeskerAshenTally", "", 0, false, false, false, false, false, 5, 1, 0, 0},
    };
    for (const SCase& c : cases) {
        // Both are built anew for each row, so a window opened by one row cannot change the mode
        // of the next. The definitions come first because the menu system is given a pointer to
        // them and is destroyed before them.
        kvntest::SMenuWindowDefs menus;
        kvntest::SMenuSystem gui(&menus);
        std::string list = c.windows;
        size_t start = 0;
        // Splits the comma list. For "Hud,PressStartScreen" the first pass finds the comma at 3,
        // takes "Hud" and moves on to 4; the second finds no comma, takes the rest and sets start
        // to the list size, which ends the loop.
        while (start < list.size()) {
            const size_t end = list.find(',', start);
            const std::string name = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
            // OpenWindow is given a name, so the definition has to exist first. Names that are
            // already defined are not added twice.
            if (!menus.GetWindow(name.c_str()))
                menus.Add(name.c_str());
            gui->OpenWindow(name.c_str(), true, false);
            start = end == std::string::npos ? list.size() : end + 1;
        }
        STouchGameViewSDL v = RunningScene(c.scene);
        v.m_pXmlGui = gui.Get();
        v.m_bMoviePlaying = c.movie;
        v.m_Game.m_wMenuState = c.menuState;
        v.m_Game.m_bPlayer = c.player;
        v.m_Game.m_bDead = c.dead;
        v.m_Game.m_bDeathSequence = c.deathSequence;
        v.m_Game.m_bCutSequence = c.cutSequence;
        STouchContextSDL ctx;
        TouchBuildContext(v, &ctx);
        EXPECT_EQ(ctx.m_eMode, c.mode) << c.name;
        EXPECT_EQ(ctx.m_bTitleScreen, c.title) << c.name;
        EXPECT_EQ(ctx.m_bShoulderScreen, c.shoulder) << c.name;
        EXPECT_EQ(ctx.m_bDeathSequence, c.death) << c.name;
        // The three menu bits are compared just for mode 3. Each side packs them the same way: bit
        // 6 becomes 1, bit 1 becomes 2 and bit 7 becomes 4. A menu state of 1 << 7 must therefore
        // give 4 on both sides, which also shows that the other two flags are clear.
        if (c.mode == 3)
            EXPECT_EQ(ctx.m_bMenuBit6 | ctx.m_bMenuBit1 << 1 | ctx.m_bMenuBit7 << 2,
                      ((c.menuState >> 6) & 1) | ((c.menuState >> 1) & 1) << 1 | ((c.menuState >> 7) & 1) << 2)
                << c.name;
    }
    // Without the system object, the engine database or the game data: nothing.
    STouchGameViewSDL v = RunningScene("m01");
    // The player is present, so each check below fails for one missing flag alone. Game data is
    // restored before the running scene is taken away.
    v.m_Game.m_bPlayer = true;
    v.m_bGameData = false;
    STouchContextSDL ctx;
    TouchBuildContext(v, &ctx);
    EXPECT_EQ(ctx.m_eMode, 0);
    v.m_bGameData = true;
    v.m_bSceneRunning = false;
    TouchBuildContext(v, &ctx);
    EXPECT_EQ(ctx.m_eMode, 0);
}

// Two contexts are built from one view into the same record. The second build must therefore
// overwrite what the first left behind, including the prompt text.
TEST(TouchContext, GameplayFields)
{
    STouchGameViewSDL v = RunningScene("m01");
    v.m_bInstinctMod = true;
    v.m_bVesprin = true;
    // A reference into the view, so the later changes through g reach the second TouchBuildContext
    // call.
    STouchGameStateSDL& g = v.m_Game;
    g.m_bPlayer = true;
    g.m_bScope = true;
    g.m_uActionFlags = 1u << 11;
    g.m_bRightItem = true;
    g.m_bRightWeapon = true;
    g.m_bWeaponTemplate = true;
    g.m_iWeaponType = 7;
    g.m_bLeftItem = true;
    g.m_bRightDropAllowed = false;
    g.m_bLeftDropAllowed = true;
    g.m_iRightItemCategory = 5;
    // The label loses its markup, runs of blanks become one space, the ends are trimmed and
    // letters go to upper case. This menu carries 3 and raises both action flags, while the pickup
    // menu below carries 2 and raises m_bPickupOffered but not m_bPickupsOffered.
    g.m_ActionMenu = {true, false, 3, 30, "  {b}open\t the\n door{/b} "};
    g.m_PickupMenu = {true, false, 2, 4, "take gun"};
    STouchContextSDL c;
    TouchBuildContext(v, &c);
    EXPECT_EQ(c.m_eMode, 1);
    EXPECT_EQ(c.m_bScope, 1);
    EXPECT_EQ(c.m_bReleaseState, 1);
    EXPECT_EQ(c.m_bWeaponInHands, 1);
    EXPECT_EQ(c.m_bFirearm, 1);
    EXPECT_EQ(c.m_bItemInHand, 1);
    EXPECT_EQ(c.m_bDropAllowed, 1);     // the right hand may not, so the left hand's answer
    EXPECT_EQ(c.m_bCanDrop, 1);
    EXPECT_EQ(c.m_bHeldCategory5, 1);
    EXPECT_EQ(c.m_bInstinctMod, 1);
    EXPECT_EQ(c.m_bCompassShown, 1);
    EXPECT_EQ(c.m_bVesprinHud, 1);
    EXPECT_EQ(c.m_bActionOffered, 1);
    EXPECT_EQ(c.m_bActionsOffered, 1);
    EXPECT_EQ(c.m_lActionKind, 30);
    EXPECT_STREQ(c.m_szActionPrompt, "OPEN THE DOOR");
    EXPECT_EQ(c.m_bPickupOffered, 1);
    EXPECT_EQ(c.m_bPickupsOffered, 0);
    EXPECT_STREQ(c.m_szPickupPrompt, "TAKE GUN");

    // Weapon type 8 is no firearm; a hidden or single-entry menu offers nothing; no item but a
    // human shield still has something to drop.
    g.m_iWeaponType = 8;
    // The right item's category is still 5 and the left hand's drop permission is still true. Both
    // must be ignored once the hands are empty, which is why m_bHeldCategory5 and m_bDropAllowed
    // are expected to be 0.
    g.m_bRightItem = g.m_bLeftItem = false;
    g.m_uActionFlags = 0;
    g.m_bHumanShield = true;
    // The menu keeps its text, so the empty prompt expected below comes from the hidden flag.
    g.m_ActionMenu.m_bHidden = true;
    g.m_PickupMenu.m_iEntries = 1;
    v.m_bCompassHidden = true;
    TouchBuildContext(v, &c);
    EXPECT_EQ(c.m_bFirearm, 0);
    EXPECT_EQ(c.m_bItemInHand, 0);
    EXPECT_EQ(c.m_bDropAllowed, 0);
    EXPECT_EQ(c.m_bCanDrop, 1);
    EXPECT_EQ(c.m_bHeldCategory5, 0);
    EXPECT_EQ(c.m_bActionOffered, 0);
    EXPECT_EQ(c.m_bPickupOffered, 0);
    EXPECT_STREQ(c.m_szActionPrompt, "");
    EXPECT_EQ(c.m_bCompassShown, 0);
}

TEST(TouchContext, PromptLabels)
{
    // Markup without a closing brace swallows the rest of the text, while a closing brace without
    // an opening one is kept. Control characters act as blanks: the \x07 and the space after it
    // give a single space, and the trailing \x7f leaves nothing. Bytes above ASCII pass through
    // unchanged.
    struct SCase {
        const char* src;
        const char* out;
    } const cases[] = {
        {"", ""},
        {"  Open door  ", "OPEN DOOR"},
        {"a\tb\r\n\nc", "A B C"},
        {"{icon}  use {x}key{/x}", "USE KEY"},
        {"drop {unclosed markup", "DROP"},
        {"bell\x07 ring\x7f", "BELL RING"},
        {"caf\xc3\xa9", "CAF\xc3\xa9"},
        {"}stray", "}STRAY"},
    };
    char out[kTouchPromptMax];
    for (const SCase& c : cases) {
        // Filling the buffer first exposes a missing terminator, because the leftover x characters
        // would become part of the compared string.
        std::memset(out, 'x', sizeof out);
        FormatPromptLabel(c.src, out);
        EXPECT_STREQ(out, c.out) << c.src;
    }
    // A null source must still write an empty string. The buffer holds the last row's label at
    // this point.
    FormatPromptLabel(nullptr, out);
    EXPECT_STREQ(out, "");
    // Cut to 47 characters; a space at the cut is trimmed.
    std::string longText(46, 'a');
    // The 46 letters and the space make 47 characters, so the cut falls just before "bcd".
    // Trimming the space then leaves 46.
    longText += " bcd";
    FormatPromptLabel(longText.c_str(), out);
    EXPECT_EQ(std::strlen(out), 46u);
    FormatPromptLabel(std::string(100, 'q').c_str(), out);
    EXPECT_EQ(std::string(out), std::string(47, 'Q'));
}

TEST(TouchContext, VesprinChoiceAndFirearms)
{
    // The setting counts as Vesprin when it is of the choice type and its current index selects
    // the entry with that name. The checks below break one condition at a time.
    SModSettingDef s{};
    s.m_iType = kModSettingChoice;
    s.m_iChoiceCount = 2;
    std::strcpy(s.m_aszChoices[0], "Classic");
    std::strcpy(s.m_aszChoices[1], "Vesprin");
    s.m_iValueChoice = 1;
    EXPECT_TRUE(TouchIsVesprinChoice(&s));
    s.m_iValueChoice = 0;
    EXPECT_FALSE(TouchIsVesprinChoice(&s));
    // An index equal to the choice count is out of range and must give false; the valid indices
    // are 0 and 1.
    s.m_iValueChoice = 2;
    EXPECT_FALSE(TouchIsVesprinChoice(&s));
    s.m_iValueChoice = 1;
    s.m_iType = 0;
    EXPECT_FALSE(TouchIsVesprinChoice(&s));
    EXPECT_FALSE(TouchIsVesprinChoice(nullptr));
    // Type 0 is a firearm when the first argument is true. Type 8 is not one even then.
    EXPECT_TRUE(IsFirearmWeapon(true, 0));
    EXPECT_FALSE(IsFirearmWeapon(false, 0));
    EXPECT_FALSE(IsFirearmWeapon(true, 8));
}

} // namespace
