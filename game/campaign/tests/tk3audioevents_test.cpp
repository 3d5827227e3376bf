// The game's perception sound events as the sound module raises them: the level start puts the
// difficulty's hearing ranges into the shot, pain, die and footstep kinds, every kind keeps its
// room-test flags and value, and a room's noise level scales the radius (a help request in a quiet
// room keeps its own).
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/sound/eventcontroller.h"
#include "engine/sound/tests/soundtestsupport.h"
#include "game/campaign/tk3audioevents.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "tests/support/levelcontroltest.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The base level control has no routine name: a level's class of the tests' own.
class SAudioEventsLevelControl : public ZTK3LevelControl {};

class TK3AudioEventsTest : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        g_pGameData = &m_Game;
        m_Sound.Initialize();
        m_Sound.PushScene("events");
        ZMessageResolver::GetResolvers()->ResolveAll();
        m_pRoom = Room(m_pRoot, "Hall");
        m_pSource = Object(m_pRoom, "Source");
        sDifficultySettings& active = m_Game.m_pDifficultySettings->m_aSettings[m_Game.m_LevelLinking.GetDifficulty()];
        active.ShotHearingRange = 31.0f;
        active.ScreamHearingRange = 9.5f;
        active.CheckFootstepsBehindRange = 2.25f;
    }
    void TearDown() override
    {
        m_Sound.PopScene();
        m_pSys->m_pSoundModule = nullptr;
        ZMessageResolver::GetResolvers()->ClearAll();
        DeleteScene();
        g_pGameData = nullptr;
        GeomTest::TearDown();
    }
    // The event the module keeps for one raised in the hall at the noise level.
    bool Raise(int kind, int noiseLevel, SSoundEvent& out)
    {
        m_pRoom->m_eNoiseLevel = noiseLevel;
        CEVENTCONTROLLER* controller = m_Sound.GetEventController();
        const int before = controller->EventCount();
        const float at[3] = {0.0f, 0.0f, 0.0f};
        if (!m_Sound.AddEvent(m_pSource, at, kind, 0, 1, 0) || controller->EventCount() != before + 1)
            return false;
        std::memcpy(&out, controller->m_Events.GetRefPtrNr(before), sizeof out);
        return true;
    }

    ZTK3GameData m_Game;
    kvntest::TestSynthSound m_Sound;
    ZROOM* m_pRoom = nullptr;
    kvntest::STestGeom* m_pSource = nullptr;
};

}  // namespace

TEST_F(TK3AudioEventsTest, TheLevelStartRegistersTheKindsWithTheDifficultysRanges)
{
    // Without a sound module the rows still take the ranges.
    m_pSys->m_pSoundModule = nullptr;
    kvntest::STestLevelControl<SAudioEventsLevelControl> controlHolder;
    SAudioEventsLevelControl& control = *controlHolder;
    control.Init2();
    EXPECT_FLOAT_EQ(TK3AudioEvents[1].m_fLoudness, 31.0f);
    SSoundEvent event{};
    EXPECT_FALSE(Raise(1, 2, event)) << "nothing is handed to a module that was not there";

    m_pSys->m_pSoundModule = &m_Sound;
    control.Init2();
    const struct {
        int kind;
        int noiseLevel;
        float radius;    // world units
        uint32_t flags;
        uint32_t value;
    } rows[] = {
        {1, 2, 3100.0f, 3, 10},          // "Shot": ShotHearingRange
        {2, 2, 700.0f, 0, 10},           // "ShotSilenced"
        {3, 2, 300.0f, 0, 10},
        {4, 2, 950.0f, 0, 10},           // "Pain": ScreamHearingRange
        {5, 2, 950.0f, 0, 10},           // "Die": ScreamHearingRange
        {6, 2, 500.0f, 0, 10},
        {7, 2, 500.0f, 0, 10},
        {8, 2, 225.0f, 0, 1},            // "FootStep": CheckFootstepsBehindRange
        {9, 2, 300.0f, 0, 5},
        {10, 2, 300.0f, 0, 4},
        {11, 2, 400.0f, 0, 5},
        {12, 0, 6000.0f, 3, 10},         // super quiet room: twice the radius
        {13, 1, 4500.0f, 3, 10},
        {14, 3, 3050.0f, 3, 10},         // noisy: 0.61
        {14, 4, 1000.0f, 3, 10},         // very noisy: 0.2
        {14, 5, 0.0f, 3, 10},            // no events
        {15, 4, 500.0f, 3, 8},           // "HelpRequest" keeps its radius where the factor is below 1
        {15, 0, 1000.0f, 3, 8},          // ... but is doubled like the others in a quiet room
        {16, 2, 400.0f, 0, 3},
        {17, 2, 600.0f, 0, 3},
        {18, 2, 300.0f, 0, 4},
        {19, 2, 500.0f, 0, 4},
        {20, 2, 1000.0f, 0, 4},
        {21, 2, 1000.0f, 0, 10},
    };
    for (const auto& row : rows) {
        SSoundEvent event{};
        ASSERT_TRUE(Raise(row.kind, row.noiseLevel, event)) << row.kind;
        EXPECT_EQ(event.m_lKind, uint32_t(row.kind));
        EXPECT_NEAR(event.m_fLoudness, row.radius, 0.01f) << "kind " << row.kind << " level " << row.noiseLevel;
        EXPECT_EQ(event.m_lTraceFlags, row.flags) << row.kind;
        EXPECT_EQ(event.m_lValue, row.value) << row.kind;
    }
    SSoundEvent none{};
    EXPECT_FALSE(Raise(0, 2, none)) << "kind 0 is no event";
    EXPECT_FALSE(Raise(22, 2, none)) << "past the table";
    for (uint32_t i = 0; i < kTK3AudioEventCount; ++i)
        EXPECT_EQ(TK3AudioEvents[i].m_lUnused, uint64_t(i)) << "each row starts with its kind";
}

TEST_F(TK3AudioEventsTest, AnotherDifficultyAtTheNextLevelStartChangesOnlyItsRows)
{
    m_pSys->m_pSoundModule = &m_Sound;
    RegisterAudioEvents();
    sDifficultySettings& active = m_Game.m_pDifficultySettings->m_aSettings[m_Game.m_LevelLinking.GetDifficulty()];
    active.ShotHearingRange = 12.0f;
    active.ScreamHearingRange = 4.0f;
    active.CheckFootstepsBehindRange = 8.0f;
    RegisterAudioEvents();
    const float expected[kTK3AudioEventCount] = {0, 12, 7, 3, 4, 4, 5, 5, 8, 3, 3, 4, 30, 30, 50, 5, 4, 6, 3, 5, 10, 10};
    for (uint32_t i = 0; i < kTK3AudioEventCount; ++i)
        EXPECT_FLOAT_EQ(TK3AudioEvents[i].m_fLoudness, expected[i]) << i;
}
