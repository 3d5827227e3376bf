// Game data: the engine's hook defaults, players, icon substitution and the game statistics.
#include "engine/scene/tests/scenetestsupport.h"

#include "engine/foundation/zstring.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/gamestats.h"
#include "game/campaign/tk3gamedata.h"
#include "host/input/tests/inputtestdevices.h"

#include <utility>

namespace {

using kvntest::SceneTest;

// Game data whose icons are the names in capitals between brackets; it records every name
// asked for.
class SIconGameData : public ZTK3GameData {
public:
    void AddIconToText(zstring& out, const char* name, bool flag) override
    {
        m_Names.push_back(name);
        m_Flags.push_back(flag);
        std::string icon = std::string("[").append(name).append("]");
        for (char& c : icon)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        out.append(icon.c_str());
    }
    std::vector<std::string> m_Names;
    std::vector<bool> m_Flags;
};

class SceneGameData : public SceneTest {};

TEST_F(SceneGameData, IconNamesInBracesAreReplaced)
{
    SIconGameData data;
    zstring out("old");
    struct {
        const char* source;
        const char* expected;
        std::vector<std::string> names;
    } cases[] = {
        {"no braces at all", "no braces at all", {}},
        {"press {cross} to {jump}!", "press [CROSS] to [JUMP]!", {"cross", "jump"}},
        {"empty {} pair", "empty [] pair", {""}},
        {"open {brace to the end", "open [BRACE TO THE END]", {"brace to the end"}},
        {"caf\xc3\xa9 {x}", "caf\xc3\xa9 [X]", {"x"}},
        {"", "", {}},
    };
    for (const auto& c : cases) {
        data.m_Names.clear();
        data.InsertIconsInText(out, c.source, true);
        EXPECT_STREQ(out.c_str(), c.expected) << c.source;
        EXPECT_EQ(data.m_Names, c.names) << c.source;
    }
    EXPECT_EQ(data.m_Flags.back(), true);

    // A name that is no key, pad button or console button has no icon: it vanishes.
    ZTK3GameData plain;
    plain.InsertIconsInText(out, "a{b}c", false);
    EXPECT_STREQ(out.c_str(), "ac");
}

// Without key texts or pad labels, a console button gives its glyph (private-use code points of
// the menu fonts) or its short name; anything else has no icon.
TEST_F(SceneGameData, ButtonsWithoutPromptsGiveTheirGlyphsOrShortNames)
{
    struct {
        const char* action;
        const char* icon;
    } cases[] = {
        {"circle", "\xee\x80\x84"}, {"CROSS", "\xee\x80\x87"},  {"square", "\xee\x80\x85"},
        {"triangle", "\xee\x80\x86"}, {"start", "\xee\x80\x89"}, {"bullet_square", "\xee\x80\x88"},
        {"right1", "R1"}, {"Left2", "L2"}, {"leftstick", "L3"}, {"map", "L2"}, {"select", "SELECT"},
        {"up", "up"}, {"right2", nullptr}, {"jump", nullptr},
    };
    for (const auto& c : cases) {
        const char* icon = ZGameData::GetIcon(c.action, false);
        if (c.icon)
            EXPECT_STREQ(icon ? icon : "<null>", c.icon) << c.action;
        else
            EXPECT_EQ(icon, nullptr) << c.action;
    }
    ZTK3GameData data;
    zstring out;
    data.InsertIconsInText(out, "press {circle}", false);
    EXPECT_STREQ(out.c_str(), "press \xee\x80\x84");
}

// Upper-casing appends; with pc_fixes on the Latin-1 small letters U+00E0-U+00FE (not U+00F7)
// become capitals as well, otherwise only ASCII letters change.
TEST(GameDataText, ZStringToUpperAppendsTheUpperCasedText)
{
    bool (*previous)() = zstring::s_pfnPcFixes;
    static bool s_bFixes = true;
    zstring::s_pfnPcFixes = [] { return s_bFixes; };
    const char* text = "ab\xC3\xA9\xC3\xB7\xC3\xBE\xC3\xBF\xC3\xA0\xC4\x81z!";
    zstring out("x");
    ZGameData::ZStringToUpper(out, text);
    EXPECT_STREQ(out.c_str(), "xAB\xC3\x89\xC3\xB7\xC3\x9E\xC3\xBF\xC3\x80\xC4\x81Z!");
    s_bFixes = false;
    zstring plain;
    ZGameData::ZStringToUpper(plain, text);
    EXPECT_STREQ(plain.c_str(), "AB\xC3\xA9\xC3\xB7\xC3\xBE\xC3\xBF\xC3\xA0\xC4\x81Z!");
    zstring::s_pfnPcFixes = previous;
}

// The level-change and initialisation hooks reach the input system: the start of a load resets
// the devices' tables (a key held is released), Init selects the active controller (none in the
// front end, else the current one).
TEST_F(SceneGameData, LoadHooksResetTheInputTablesAndSelectTheController)
{
    class SRecordingInput : public inputtest::TestSysInput {
    public:
        void SetActiveController(int controller) override { m_Selected.push_back(controller); }
        std::vector<int> m_Selected;
    };
    class SInGame : public ZTK3GameData {
    public:
        bool IsFrontEnd() const override { return false; }
    };

    {
        inputtest::StandardInput input;
        inputtest::Press(input.m_pKeyboard, 30, true, 100);
        ASSERT_EQ(input.m_pInput->Digital(2, 30), 1);
        ZTK3GameData frontEnd;
        frontEnd.OnLevelChangeBegin();
        EXPECT_EQ(input.m_pInput->Digital(2, 30), 0);
    }

    ZSysInput* previous = SysInput::instance;
    SRecordingInput recording;
    recording.m_iActiveController = 2;
    SysInput::instance = &recording;
    m_pDb->m_SceneName = "TeskerAshentally/TeskerAshentally";
    ZTK3GameData frontEnd;
    frontEnd.Init();
    SInGame inGame;
    inGame.Init();
    m_pDb->m_SceneName = "M01/M01_MAIN";
    ZTK3GameData inLevel;
    inLevel.Init();
    m_pDb->m_SceneName = "test";
    SysInput::instance = previous;
    EXPECT_EQ(recording.m_Selected, (std::vector<int>{-1, 2, 2}));

    // Without an input system the hooks do nothing.
    SysInput::instance = nullptr;
    frontEnd.Init();
    frontEnd.OnLevelChangeBegin();
    SysInput::instance = previous;
}

TEST_F(SceneGameData, PlayersKeepTheFirstRegistrationOfASlot)
{
    ZTK3GameData data;
    ZPlayer* first = reinterpret_cast<ZPlayer*>(&data);
    ZPlayer* second = reinterpret_cast<ZPlayer*>(m_pDb);
    data.SetPlayer(first, 0);
    data.SetPlayer(second, 0);
    data.SetPlayer(second, 3);
    data.SetPlayer(second, 4);  // no such slot
    data.SetPlayer(second, -1);
    EXPECT_EQ(data.GetPlayer(0), first);
    EXPECT_EQ(data.GetPlayer(3), second);
    EXPECT_EQ(data.GetPlayer(1), nullptr);
}

TEST_F(SceneGameData, TheEngineDefaultsAndTheGamesAnswers)
{
    ZTK3GameData data;
    EXPECT_FALSE(data.IsFrontEnd()) << "the scene \"test\" is no front end";
    EXPECT_FALSE(data.IsInCutsequence());
    EXPECT_STREQ(data.LoadGameFailureScene(), "teskerashentally") << "a failed load returns to the front end";
    for (const auto& [scene, frontEnd] : {std::pair{"TeskerAshentally/TeskerAshentally", true},
                                          std::pair{"scenes\\TESKERASHENTALLY_menu", true},
                                          std::pair{"M01/M01_MAIN", false}, std::pair{"TeskerAshen", false},
                                          std::pair{"", false}}) {
        m_pDb->m_SceneName = scene;
        EXPECT_EQ(data.IsFrontEnd(), frontEnd) << scene;
    }
    m_pDb->m_SceneName = "test";
    EXPECT_EQ(data.GetTotalWeaponPrimsCount(), 0);
    EXPECT_EQ(data.GetTotalWeaponPrims(), nullptr);
    ASSERT_NE(data.m_pRefs, nullptr);
    ASSERT_NE(g_pSTRIPDB, nullptr);
    EXPECT_EQ(g_pSTRIPDB->m_nCount, 0);
    EXPECT_EQ(data.GetStats(), data.GetStats());
    // The hooks the engine leaves to the game answer without trapping.
    unsigned handles[4] = {};
    data.InitExcludedAnimNames(handles);
    data.InitWeaponHandles(reinterpret_cast<const unsigned char*>(handles), sizeof handles);
    EXPECT_EQ(data.GetUsedWeaponPrims(), nullptr) << "three counts of 0 give no tables";
    EXPECT_EQ(data.GetAnimExclude(), nullptr);
    int count = 7;
    data.GetSuitcaseWeaponPrims(count, handles);
    EXPECT_EQ(count, 0);
    data.Init();
    data.OnLevelChangeBegin();
    data.PreFrameUpdate();
}

// Game data that leaves every game hook to the engine.
class SEngineOnlyGameData : public ZGameData {
public:
    int GetAmmoEnumId(const char*) override { return 0; }
};

TEST_F(SceneGameData, TheEnginesVersionsOfTheGameHooksAreFatal)
{
    SEngineOnlyGameData data;
    unsigned handles[4] = {};
    int count = 0;
    EXPECT_DEATH(data.InitExcludedAnimNames(handles), "must be provided by the game");
    EXPECT_DEATH(data.GetAnimExclude(), "must be provided by the game");
    EXPECT_DEATH(data.InitWeaponHandles(reinterpret_cast<const unsigned char*>(handles), sizeof handles),
                 "must be provided by the game");
    EXPECT_DEATH(data.GetSuitcaseWeaponPrims(count, handles), "must be provided by the game");
}

TEST_F(SceneGameData, IntensityFallsOverFiftyFiveSecondsFromTheLastShot)
{
    ZGameStats stats;
    m_pSys->SetTime(10 * 1024);
    EXPECT_EQ(stats.GetIntensity(), 0);  // no shot yet
    stats.IncreaseCurrentShotCount();
    EXPECT_EQ(stats.m_nCurrentShots, 1);
    EXPECT_FLOAT_EQ(stats.m_fLastShotTime, 10.0f);
    struct {
        int32_t secondsAfter;
        int intensity;
    } cases[] = {{0, 100}, {10, 81}, {27, 50}, {40, 50}, {55, 50}, {500, 50}};
    for (const auto& c : cases) {
        m_pSys->m_FrameTime.secs = (10 + c.secondsAfter) * 1024;
        EXPECT_EQ(stats.GetIntensity(), c.intensity) << c.secondsAfter;
    }
    stats.DecreaseCurrentShotCount();
    EXPECT_EQ(stats.m_nCurrentShots, 0);

    const struct {
        unsigned char percent;
        int level;
    } levels[] = {{0, 0}, {34, 0}, {35, 1}, {74, 1}, {75, 2}, {255, 2}};
    for (const auto& l : levels)
        EXPECT_EQ(ZGameStats::Intensity::GetFromPercent(l.percent), l.level) << int(l.percent);
}

}  // namespace
