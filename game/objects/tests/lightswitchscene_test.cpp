// The kit's SwitchScene: three rooms, a group of two switches lighting two of them, and a third
// switch alone; a level control of the test's own records every notice, which is checked byte
// for byte against Python's struct.
#include "game/objects/affectedbylightswitch.h"
#include "game/objects/lightflicker.h"
#include "game/objects/lightswitch.h"

#include "engine/objects/soundobject.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/tests/kitscenetest.h"
#include "engine/sound/dllsound.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/objects/tests/lightnoticewatch.h"
#include "tests/support/testsupport.h"
#include "tests/support/levelcontroltest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lightswitchscene {

// A sound module that keeps the sound ids it is asked to play; each play answers one sound
// object.
class CSwitchSounds : public ZDllSound {
public:
    uint32_t AddSound3d(ZGEOM*, int soundIndex, const float*, const float*) override
    {
        m_Played.push_back(soundIndex);
        return kRef;
    }
    ZSoundObject* SRefToPtr(uint32_t ref) const override { return ref == kRef ? &m_Sound : nullptr; }
    static constexpr uint32_t kRef = 1;
    std::vector<int> m_Played;
    mutable ZSoundObject m_Sound;
};

class SwitchScene : public kvntest::RenderKitSceneTest {
protected:
    void SetUp() override
    {
        kvntest::CNoticeWatch::Notices().clear();
        m_pBefore = g_pGameData;
        g_pGameData = &m_Game;
        ASSERT_TRUE(OpenKitScene("lightswitchscene.py' switches", "SwitchScene"));
        ASSERT_TRUE(m_pDb->AllocSequence(nullptr));
        AttachLevelControl();
        m_System.m_pSoundModule = &m_Sounds;
    }
    void TearDown() override
    {
        m_System.m_pSoundModule = nullptr;
        m_Game.m_pLevelControl = nullptr;
        RenderKitSceneTest::TearDown();
        g_pGameData = m_pBefore;
        kvntest::CNoticeWatch::Notices().clear();
    }
    void AttachLevelControl()
    {
        ZGEOM* geom = Geom("Cellar\\Bulb");
        ASSERT_NE(geom, nullptr);
        ASSERT_NE(geom->AddEvent("ZGEOM_SwitchNoticeWatch"), nullptr);
        m_Level.m_pGeom = geom;
        m_Game.m_pLevelControl = &m_Level;
    }
    ZGEOM* Geom(const char* path) { return m_pDb->m_pRoot->FindGeom(path); }
    ZLightSwitch* Switch(const char* path)
    {
        ZGEOM* geom = Geom(path);
        return geom ? static_cast<ZLightSwitch*>(geom->FindEvent("LightSwitch")) : nullptr;
    }
    ZROOM* Room(const char* name) { return static_cast<ZROOM*>(Geom(name)); }
    void Send(const char* path, const char* message)
    {
        Geom(path)->SendCommand(static_cast<unsigned short>(m_pDb->RegisterZMsg(message, 0, nullptr, 0)), nullptr,
                                nullptr);
    }
    bool Active(const char* path)
    {
        ZGEOM* geom = Geom(path);
        EXPECT_NE(geom, nullptr) << path;
        return geom && !(geom->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive);
    }
    // Lamps A-D of the group, its on-geom and off-geom and LampB's inverse geom.
    void ExpectGroupLit(bool lit)
    {
        for (const char* lamp : {"Hall\\LampA", "Hall\\LampB\\BulbB", "Study\\LampC", "Study\\LampD", "Hall\\Glow"})
            EXPECT_EQ(Active(lamp), lit) << lamp;
        EXPECT_EQ(Active("Hall\\Dark"), !lit);
        EXPECT_EQ(Active("Hall\\Night"), !lit);
    }
    void ExpectRooms(unsigned state)
    {
        EXPECT_EQ(Room("Hall")->m_lLightState, state);
        EXPECT_EQ(Room("Study")->m_lLightState, state);
    }
    // The states of the notices since the last call, each notice's bytes checked against struct.
    static std::vector<unsigned> Notices()
    {
        std::vector<unsigned> states;
        for (const SLightSwitchNotice& notice : kvntest::CNoticeWatch::TakeChecked())
            states.push_back(notice.m_lLightState);
        return states;
    }
    std::vector<int> Sounds()
    {
        std::vector<int> played = m_Sounds.m_Played;
        m_Sounds.m_Played.clear();
        return played;
    }

    ZTK3GameData m_Game;
    kvntest::STestLevelControl<ZTK3LevelControl> m_LevelHolder;
    ZTK3LevelControl& m_Level = *m_LevelHolder;
    CSwitchSounds m_Sounds;
    ZGameData* m_pBefore = nullptr;
};

using States = std::vector<unsigned>;
using Played = std::vector<int>;

TEST_F(SwitchScene, TheFirstSwitchOfAGroupLeadsItAndTheGroupStartsOff)
{
    ZLightSwitch* master = Switch("Hall\\Panel\\SwitchA");
    ZLightSwitch* other = Switch("Hall\\Panel\\SwitchB");
    ASSERT_TRUE(master && other);
    EXPECT_EQ(master->m_pMasterSwitch, nullptr);
    EXPECT_EQ(other->m_pMasterSwitch, Geom("Hall\\Panel\\SwitchA"));
    ASSERT_EQ(master->m_FriendSwitches.Count(), 1);
    EXPECT_EQ(master->m_FriendSwitches.GetRefNr(0), Geom("Hall\\Panel\\SwitchB")->GetRef());
    EXPECT_EQ(master->m_AffectedRooms.Count(), 2);
    EXPECT_EQ(master->m_Lights.Count(), 4);
    EXPECT_EQ(master->m_OnGeoms.Count(), 1);
    EXPECT_EQ(master->m_OffGeoms.Count(), 1);
    // SwitchB starts off, so the group does.
    EXPECT_FALSE(master->m_bOn);
    EXPECT_FALSE(other->m_bOn);
    ExpectGroupLit(false);
    ExpectRooms(0);
    ASSERT_EQ(Room("Hall")->m_LightSwitches.Count(), 2);
    EXPECT_EQ(Room("Hall")->m_LightSwitches.GetRefNr(0), Geom("Hall\\Panel\\SwitchA")->GetRef());
    EXPECT_EQ(Room("Study")->m_LightSwitches.Count(), 2);
    // Every switch in a room offers its action.
    EXPECT_NE(Geom("Hall\\Panel\\SwitchB")->FindEvent("Action"), nullptr);
    // The switch alone in the cellar; the lamp routine on the room itself went.
    ZLightSwitch* cellar = Switch("Cellar\\SwitchC");
    ASSERT_NE(cellar, nullptr);
    EXPECT_TRUE(cellar->m_bOn);
    EXPECT_EQ(cellar->m_Lights.Count(), 1);
    EXPECT_EQ(Room("Cellar")->m_lLightState, 1u);
    EXPECT_EQ(Geom("Cellar")->FindEvent("AffectedByLightSwitch"), nullptr);
}

TEST_F(SwitchScene, EitherSwitchTogglesBothRoomsAndEachUseSoundsTheUsedSwitch)
{
    Send("Hall\\Panel\\SwitchB", "ToggleLight");
    EXPECT_EQ(Sounds(), (Played{8, 7}));  // the used switch, then the master it forwards to
    ExpectGroupLit(true);
    ExpectRooms(1);
    EXPECT_TRUE(Switch("Hall\\Panel\\SwitchB")->m_bOn);
    EXPECT_EQ(Notices(), (States{1}));
    Send("Hall\\Panel\\SwitchA", "ToggleLight");
    EXPECT_EQ(Sounds(), (Played{7}));
    ExpectGroupLit(false);
    ExpectRooms(0);
    EXPECT_FALSE(Switch("Hall\\Panel\\SwitchB")->m_bOn);
    EXPECT_EQ(Notices(), (States{0}));
    // Asking a switch for the state it has only sounds.
    Send("Cellar\\SwitchC", "ToggleOn");
    EXPECT_EQ(Sounds(), (Played{}));  // SwitchC is silent
    Send("Hall\\Panel\\SwitchA", "ToggleOff");
    EXPECT_EQ(Sounds(), (Played{7}));
    EXPECT_EQ(Notices(), (States{}));
}

TEST_F(SwitchScene, ThePowerCutDarkensTheRoomsAndASwitchThatIsOffKeepsThemDark)
{
    Send("Hall\\Panel\\SwitchA", "ToggleOn");
    Notices();
    Send("Hall\\Panel\\SwitchB", "MainPowerOff");
    ExpectGroupLit(false);
    ExpectRooms(ZROOM::kLightBroken);
    EXPECT_EQ(Notices(), (States{2}));
    Send("Hall\\Panel\\SwitchA", "ToggleLight");  // turns the switch, not the lamps
    ExpectGroupLit(false);
    Send("Hall\\Panel\\SwitchA", "ToggleLight");
    Notices();
    Send("Hall\\Panel\\SwitchA", "MainPowerOn");
    ExpectGroupLit(true);
    ExpectRooms(1);
    EXPECT_EQ(Notices(), (States{1}));
    // Off when the power goes and comes back: the rooms stay without light.
    Send("Hall\\Panel\\SwitchA", "ToggleOff");
    Send("Hall\\Panel\\SwitchA", "MainPowerOff");
    ExpectRooms(ZROOM::kLightBroken);
    Send("Hall\\Panel\\SwitchA", "MainPowerOn");
    ExpectRooms(ZROOM::kLightBroken);
    EXPECT_EQ(Notices(), (States{0}));
}

TEST_F(SwitchScene, TheDelayedBlackoutPutsOutOneLampEveryTenthOfASecond)
{
    Send("Hall\\Panel\\SwitchA", "ToggleOn");
    ZLightSwitch* master = Switch("Hall\\Panel\\SwitchA");
    Send("Hall\\Panel\\SwitchB", "ActivateDelayed");
    ASSERT_NE(master->m_lEventFlags & ZEventBase::kFrameUpdate, 0u);
    m_System.m_fActualTimeDelta = 0.05f;
    const char* lamps[] = {"Hall\\LampA", "Hall\\LampB\\BulbB", "Study\\LampC", "Study\\LampD"};
    std::vector<int> litAfterStep;
    for (int frame = 1; frame <= 10; ++frame) {
        master->FrameUpdate();
        int lit = 0;
        for (const char* lamp : lamps)
            lit += Active(lamp);
        if (frame % 2 == 0)
            litAfterStep.push_back(lit);
        EXPECT_EQ((master->m_lEventFlags & ZEventBase::kFrameUpdate) != 0, frame < 10) << frame;
    }
    EXPECT_EQ(litAfterStep, (std::vector<int>{3, 2, 1, 0, 0}));
    EXPECT_FALSE(Active("Hall\\Glow"));
    EXPECT_EQ(master->m_Lights.Count(), 0);
    // The lamps have left the switch: a toggle still writes the rooms and notifies.
    Notices();
    Send("Hall\\Panel\\SwitchA", "ToggleLight");
    EXPECT_FALSE(Active("Hall\\LampA"));
    ExpectRooms(1);
    EXPECT_EQ(Notices(), (States{1}));
}

TEST_F(SwitchScene, BreakingEveryLampOfALitGroupTurnsItOffForGood)
{
    Send("Hall\\Panel\\SwitchA", "ToggleOn");
    Notices();
    ZLightSwitch* friendSwitch = Switch("Hall\\Panel\\SwitchB");
    for (const char* lamp : {"Hall\\LampA", "Hall\\LampB", "Study\\LampC", "Study\\LampD"}) {
        ZEventBase::Delete(Geom(lamp)->FindEvent("AffectedByLightSwitch"));
        friendSwitch->CheckIfAllBroken();  // climbs to the master
    }
    ZLightSwitch* master = Switch("Hall\\Panel\\SwitchA");
    EXPECT_TRUE(master->m_bAllBroken);
    EXPECT_FALSE(master->m_bOn);
    ExpectRooms(ZROOM::kLightBroken);
    EXPECT_EQ(Notices(), (States{2}));
    Send("Hall\\Panel\\SwitchA", "ToggleLight");
    ExpectRooms(ZROOM::kLightBroken);
    EXPECT_FALSE(Active("Hall\\Glow"));
    // A switch that is off is not marked.
    Send("Cellar\\SwitchC", "ToggleOff");
    ZEventBase::Delete(Geom("Cellar\\LampE")->FindEvent("AffectedByLightSwitch"));
    Switch("Cellar\\SwitchC")->CheckIfAllBroken();
    EXPECT_FALSE(Switch("Cellar\\SwitchC")->m_bAllBroken);
}

// A lamp leaves its flicker alone only while a saved game is being restored: once a load is
// over (the game data keeps its loaded mark until the next save) switching starts it again.
TEST_F(SwitchScene, AFlickerStartsAgainAfterASavedGameIsLoaded)
{
    auto* flicker = static_cast<ZLightFlicker*>(Geom("Study\\LampD")->FindEvent("LightFlicker"));
    ASSERT_NE(flicker, nullptr);
    m_System.m_lFrameCount = 10;
    m_pDb->m_bRestoringGame = true;
    Send("Hall\\Panel\\SwitchA", "ToggleOn");
    EXPECT_EQ(flicker->m_lEventFlags & ZEventBase::kFrameUpdate, 0u);
    m_pDb->m_bRestoringGame = false;
    Send("Hall\\Panel\\SwitchA", "ToggleOff");
    m_Game.m_bLoading = true;
    Send("Hall\\Panel\\SwitchA", "ToggleOn");
    EXPECT_NE(flicker->m_lEventFlags & ZEventBase::kFrameUpdate, 0u);
    m_Game.m_bLoading = false;
}

// LampD flickers for a little over its 3 s after being switched on and stops lit; switched on in
// the scene's first three frames, or without a dark phase, it does not start.
TEST_F(SwitchScene, ALimitedFlickerRunsThreeSecondsAndStopsLit)
{
    auto* flicker = static_cast<ZLightFlicker*>(Geom("Study\\LampD")->FindEvent("LightFlicker"));
    ASSERT_NE(flicker, nullptr);
    EXPECT_EQ(flicker->m_lEventFlags & ZEventBase::kFrameUpdate, 0u);
    m_System.m_lFrameCount = 2;
    Send("Hall\\Panel\\SwitchA", "ToggleOn");
    EXPECT_EQ(flicker->m_lEventFlags & ZEventBase::kFrameUpdate, 0u);
    Send("Hall\\Panel\\SwitchA", "ToggleOff");
    m_System.m_lFrameCount = 3;
    Send("Hall\\Panel\\SwitchA", "ToggleOn");
    ASSERT_NE(flicker->m_lEventFlags & ZEventBase::kFrameUpdate, 0u);
    m_System.m_fActualTimeDelta = 1.0f / 30.0f;
    int frames = 0, changes = 0;
    bool lit = true;
    while ((flicker->m_lEventFlags & ZEventBase::kFrameUpdate) && frames < 1000) {
        flicker->FrameUpdate();
        ++frames;
        changes += flicker->m_bLit != lit;
        lit = flicker->m_bLit;
    }
    EXPECT_GT(frames, 90);
    EXPECT_LT(frames, 110);
    EXPECT_GT(changes, 10);
    EXPECT_TRUE(flicker->m_bLit);
    EXPECT_TRUE(Active("Study\\LampD"));
    // A switched-off lamp stops its flicker.
    Send("Hall\\Panel\\SwitchA", "ToggleOff");
    Send("Hall\\Panel\\SwitchA", "ToggleOn");
    EXPECT_NE(flicker->m_lEventFlags & ZEventBase::kFrameUpdate, 0u);
    Send("Hall\\Panel\\SwitchA", "ToggleOff");
    EXPECT_EQ(flicker->m_lEventFlags & ZEventBase::kFrameUpdate, 0u);
    // Without a dark phase it never starts from its lamp.
    flicker->m_fMaxOffTime = 0.0f;
    Send("Hall\\Panel\\SwitchA", "ToggleOn");
    EXPECT_EQ(flicker->m_lEventFlags & ZEventBase::kFrameUpdate, 0u);
}

// A flicker outlives its lamp routine: the cellar's started before the room's lamp routine
// removed itself at its Init, and LampD's stays when the lamp's routine goes with its glass.
// Each then flickers what it lists, or its own geom.
TEST_F(SwitchScene, AFlickerWhoseLampRoutineWentFlickersWithoutIt)
{
    auto* cellar = static_cast<ZLightFlicker*>(Geom("Cellar")->FindEvent("LightFlicker"));
    ASSERT_NE(cellar, nullptr);
    EXPECT_EQ(Geom("Cellar")->FindEvent("AffectedByLightSwitch"), nullptr);
    ASSERT_NE(cellar->m_lEventFlags & ZEventBase::kFrameUpdate, 0u);
    m_System.m_fActualTimeDelta = 1.0f / 30.0f;
    const auto hidden = [this](const char* path) {
        return (Geom(path)->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden) != 0;
    };
    int darkFrames = 0;
    for (int frame = 0; frame < 60; ++frame) {
        cellar->FrameUpdate();
        darkFrames += hidden("Cellar\\Candle");
        EXPECT_EQ(hidden("Cellar\\Candle"), !cellar->m_bLit) << frame;
    }
    EXPECT_GT(darkFrames, 0);
    EXPECT_EQ(cellar->m_pAffected, nullptr);

    auto* flicker = static_cast<ZLightFlicker*>(Geom("Study\\LampD")->FindEvent("LightFlicker"));
    ASSERT_NE(flicker, nullptr);
    Send("Hall\\Panel\\SwitchA", "ToggleOn");
    ZEventBase::Delete(Geom("Study\\LampD")->FindEvent("AffectedByLightSwitch"));
    flicker->m_bLit = true;
    flicker->m_fCountdown = 0.0f;
    flicker->m_fElapsed = 0.0f;
    flicker->FrameUpdate();
    EXPECT_FALSE(flicker->m_bLit);
    EXPECT_TRUE(hidden("Study\\LampD"));
    EXPECT_EQ(flicker->m_pAffected, nullptr);
}

// Each change sounds with a cone: 120 and 170 degrees, level value 0, and the attenuation byte
// 196 (-60 dB outside it).
TEST_F(SwitchScene, AFlickerSoundsEachChangeThroughACone)
{
    auto* flicker = static_cast<ZLightFlicker*>(Geom("Cellar")->FindEvent("LightFlicker"));
    ASSERT_NE(flicker, nullptr);
    flicker->m_rFlickerSound = 9;
    flicker->m_fCountdown = 0.0f;
    flicker->FrameUpdate();
    EXPECT_EQ(Sounds(), (Played{9}));
    const ZSoundObject& sound = m_Sounds.m_Sound;
    EXPECT_EQ(sound.m_fConeInside, 120.0f);
    EXPECT_EQ(sound.m_fConeOutside, 170.0f);
    EXPECT_EQ(sound.m_fConeValue, 0.0f);
    EXPECT_EQ(sound.m_cDefParam, -60);
}

// A phase ends in the frame its time runs out, as a step of the switch's delayed sequence does:
// 0.1 s at 0.05 s a frame is two frames.
TEST_F(SwitchScene, AFlickerPhaseEndsInTheFrameItsTimeRunsOut)
{
    auto* flicker = static_cast<ZLightFlicker*>(Geom("Study\\LampD")->FindEvent("LightFlicker"));
    ASSERT_NE(flicker, nullptr);
    Send("Hall\\Panel\\SwitchA", "ToggleOn");
    flicker->m_fElapsed = 0.0f;
    m_System.m_fActualTimeDelta = 0.05f;
    for (const float phase : {0.1f, 0.0f}) {
        const bool lit = flicker->m_bLit;
        flicker->m_fCountdown = phase;
        int frames = 0;
        while (flicker->m_bLit == lit && frames < 10) {
            flicker->FrameUpdate();
            ++frames;
        }
        EXPECT_EQ(frames, phase > 0.0f ? 2 : 1) << phase;
    }
}

// The rooms' switch lists are saved with them and filled again at each start: a game saved and
// loaded twice keeps them as long as they were.
TEST_F(SwitchScene, SavingAndLoadingKeepsTheRoomsSwitchListsTheirSize)
{
    Send("Hall\\Panel\\SwitchA", "ToggleOn");
    for (int round = 0; round < 2; ++round) {
        const kvntest::SImage image = Save();
        ASSERT_FALSE(image.data.empty());
        ASSERT_TRUE(kvntest::RestoreImage(*m_pDb, image)) << round;
        EXPECT_EQ(Room("Hall")->m_LightSwitches.Count(), 2) << round;
        EXPECT_EQ(Room("Study")->m_LightSwitches.Count(), 2) << round;
        EXPECT_EQ(Room("Cellar")->m_LightSwitches.Count(), 1) << round;
        EXPECT_TRUE(Switch("Hall\\Panel\\SwitchA")->m_bOn) << round;
        ExpectGroupLit(true);
    }
    // A start over rooms that already list the switches adds none.
    Switch("Hall\\Panel\\SwitchA")->PopulateOnOffLists();
    EXPECT_EQ(Room("Hall")->m_LightSwitches.Count(), 2);
}

}  // namespace lightswitchscene
