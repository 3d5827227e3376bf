// The player on the table of the last mission: the scene name read once, the table and priest
// named by scene values, lying across the table unseen with no weapon use, getting up with the
// level told when he stirs and when the human shield follows, and the saved state.
#include "engine/events/checkvisible.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/sharedcom.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/foundation/zstream.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/listgroup.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/player/movement/tk3movementontable.h"
#include "game/player/tests/teskertestsupport.h"
#include "game/player/tk3weaponscontrol.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Table = ZTK3MovementOnTable;

class STableLevelControl : public ZTK3LevelControl {
public:
    int Command(unsigned short msg, void* data) override
    {
        m_Heard.push_back(msg);
        return ZTK3LevelControl::Command(msg, data);
    }
    std::vector<unsigned short> m_Heard;
};

class TK3OnTable : public kvntest::TeskerTest {
protected:
    void SetUp() override
    {
        TeskerTest::SetUp();
        m_pHero = Hero();
        ASSERT_NE(m_pHero, nullptr);
        m_pTable = dynamic_cast<Table*>(m_pHero->GetMovement(ZTesker3::kMoveOnTable));
        ASSERT_NE(m_pTable, nullptr);
        ASSERT_TRUE(FreshVisibility());
        // The player's own frame: facing world x, his x row along world z.
        const float facing[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, origin[3] = {};
        m_pHero->SetMatPos(facing, origin);
        m_Game.m_pLevelControl = &m_Level;
        m_pSys->m_fDeltaFrameTime = 0.04f;
        std::memset(&m_WakeUp, 0, sizeof m_WakeUp);
        m_WakeUp.m_sFrames = 26;  // 25 steps: 1 s
        m_WakeUp.m_lGroundOffset = -1;
        std::memset(&m_Idle, 0, sizeof m_Idle);
        m_Idle.m_sFrames = 2;
        m_Idle.m_lGroundOffset = -1;
        m_pTable->m_WakeUp.m_pHeader = &m_WakeUp;
        m_pTable->m_DoNothing.m_pHeader = &m_Idle;
        SetScene("M13/M13_Intro");
    }
    void TearDown() override
    {
        ZCheckVisible::m_pCheckVisible = nullptr;
        TeskerTest::TearDown();
    }
    // A new visibility service that sees the player.
    bool FreshVisibility()
    {
        ZGEOM* list = m_pRoot->CreateGeom("Visibility", ZLIST::m_OldClassInfo.m_lKey, false);
        m_pVisible = list ? static_cast<ZCheckVisible*>(list->AddEvent("ZLIST_CheckVisible")) : nullptr;
        if (!m_pVisible)
            return false;
        m_pVisible->Init();
        // 16 by 16 cells of 100 round the origin, one storey (the test scene has no rooms).
        ZVisibilitySpace& space = m_pVisible->m_Space;
        for (int k = 0; k < 3; ++k) {
            const float size = k == 1 ? 1600.0f : 100.0f;
            space.m_vMin[k] = -800.0f;
            space.m_vMax[k] = 800.0f;
            space.m_vCellSize[k] = size;
            space.m_vInvCellSize[k] = 1.0f / size;
        }
        ZCheckVisible::m_pCheckVisible = m_pVisible;
        m_pHero->m_nSeeableId = ZCheckVisible::kNoId;
        m_pVisible->AddSeeableActor(m_pHero, ZCheckVisible::kPlayer);
        return Seeable();
    }
    void SetScene(const char* name) { m_pDb->m_SceneName = name; }
    // A geom named by the scene value `value`, at `pos` with the rows of `mat`.
    ZGEOM* Named(const char* value, const float* mat, const float* pos)
    {
        ZGEOM* geom = m_pRoot->CreateGeom(value, ZGROUP::m_OldClassInfo.m_lKey, false);
        if (!geom)
            return nullptr;
        geom->SetMatPos(mat, pos);
        g_pEngineData->GetSceneCom()->SetVal(value, int(geom->GetRef()), eCOMTypeGRef);
        return geom;
    }
    bool Seeable() const { return m_pVisible->FindSeeableID(m_pHero) != ZCheckVisible::kNoId; }
    bool WeaponUse() const
    {
        return (static_cast<ZTK3WeaponsControl*>(m_pHero)->m_lFlags & ZTK3WeaponsControl::kWeaponUseEnabled) != 0;
    }
    int Heard(const char* name)
    {
        const unsigned short id = g_pEngineData->RegisterZMsg(name, 0, nullptr, 0);
        int n = 0;
        for (unsigned short m : m_Level.m_Heard)
            n += m == id;
        return n;
    }
    float Step(Animation::Header** out)
    {
        int variant = 0;
        const float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, p[3] = {};
        return m_pTable->GetActiveAnim(out, m, p, m, p, variant);
    }
    // Steps the animation until the state is done (at most 2 s); the steps taken.
    int RunToEnd(Animation::Header** out)
    {
        int steps = 0;
        while (!m_pTable->m_bDone && steps < 50) {
            Step(out);
            ++steps;
        }
        return steps;
    }

    static constexpr float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    ZTesker3* m_pHero = nullptr;
    Table* m_pTable = nullptr;
    ZCheckVisible* m_pVisible = nullptr;
    STableLevelControl m_Level;
    Animation::Header m_WakeUp;
    Animation::Header m_Idle;
};

TEST_F(TK3OnTable, TheTableTakesControlOnlyInTheLastMissionWithItsTableAndReadsTheNameOnce)
{
    const struct {
        const char* scene;
        bool table;
        bool wants;
    } cases[] = {
        {"M13/M13_Intro", true, true},
        {"levels/m13_main", true, true},  // case ignored
        {"M12/M12_Main", true, false},
        {"M1/M3", true, false},
        {"M13/M13_Intro", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene + std::string(c.table ? " with a table" : " without"));
        m_pTable->m_iLevelCheck = Table::kLevelUntested;
        static_cast<ZTK3WeaponsControl*>(m_pHero)->m_lFlags = ZTK3WeaponsControl::kWeaponUseEnabled;
        ASSERT_TRUE(FreshVisibility());
        g_pEngineData->GetSceneCom()->SetVal("M13Table", 0, eCOMTypeGRef);
        if (c.table)
            Named("M13Table", kIdentity, std::array<float, 3>{}.data());
        SetScene(c.scene);
        EXPECT_EQ(m_pTable->WantControl(nullptr, nullptr, nullptr), c.wants);
        // Lying unseen with no weapon use only where he lies on it.
        EXPECT_EQ(WeaponUse(), !c.wants);
        EXPECT_EQ(Seeable(), !c.wants);
        // The name is read once: another scene name later changes nothing.
        SetScene(c.wants ? "M05/M05_Main" : "M13/M13_Intro");
        EXPECT_EQ(m_pTable->WantControl(nullptr, nullptr, nullptr), c.wants);
    }
}

TEST_F(TK3OnTable, HeLiesAcrossTheTableAHundredAboveIt)
{
    // The table turned 90 degrees about y: its x row along -z, its z row along x.
    const float mat[9] = {0, 0, -1, 0, 1, 0, 1, 0, 0}, pos[3] = {300, 20, -40};
    Named("M13Table", mat, pos);
    ASSERT_TRUE(m_pTable->WantControl(nullptr, nullptr, nullptr));
    float newMat[9], newPos[3], speed[3] = {5, 5, 5};
    ASSERT_TRUE(m_pTable->Move(kIdentity, std::array<float, 3>{}.data(), newMat, newPos, speed));
    const float lying[9] = {-1, 0, 0, 0, 1, 0, 0, 0, -1};  // x = -table z, y, z = table x
    for (int i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ(newMat[i], lying[i]) << i;
    EXPECT_FLOAT_EQ(newPos[0], 300.0f);
    EXPECT_FLOAT_EQ(newPos[1], 120.0f);
    EXPECT_FLOAT_EQ(newPos[2], -40.0f);
    EXPECT_EQ(speed[0] + speed[1] + speed[2], 0.0f);
}

TEST_F(TK3OnTable, GettingUpShowsHimPastTheMiddleAndGivesBackWeaponUseAtTheEnd)
{
    Named("M13Table", kIdentity, std::array<float, 3>{}.data());
    ASSERT_TRUE(m_pTable->WantControl(nullptr, nullptr, nullptr));
    ASSERT_FALSE(WeaponUse());
    Animation::Header* out = nullptr;
    // Lying still: the animation does not run and he stays unseen.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Step(&out), 0.0f);
    EXPECT_EQ(out, &m_WakeUp);
    EXPECT_FALSE(Seeable());
    m_pTable->StartGetUp();  // no priest: no human shield
    EXPECT_FALSE(m_pTable->m_bHumanShieldAfter);
    float prc = 0.0f;
    while (prc <= 0.4f) {
        EXPECT_FALSE(Seeable()) << prc;
        prc = Step(&out);
    }
    EXPECT_TRUE(Seeable());
    EXPECT_FALSE(WeaponUse());
    m_pHero->m_bCameraModeSwitchAllowed = false;
    const int steps = RunToEnd(&out);
    EXPECT_NEAR(steps, 25 - 11, 1);  // 25 frames a second
    EXPECT_EQ(out, &m_Idle);
    EXPECT_TRUE(m_pHero->m_bCameraModeSwitchAllowed);
    EXPECT_TRUE(WeaponUse()) << "weapon use is given back when the state ends";
    EXPECT_EQ(Heard("TeskerGetUp"), 0);
    EXPECT_EQ(Heard("TriggerHumanShield"), 0);
    EXPECT_FALSE(m_pTable->WantControl(nullptr, nullptr, nullptr));
    EXPECT_EQ(m_pVisible->m_nSeeables, 1u) << "added back once";
}

TEST_F(TK3OnTable, APriestInPlaceIsTakenAsAHumanShieldAtTheEnd)
{
    Named("M13Table", kIdentity, std::array<float, 3>{}.data());
    ASSERT_TRUE(m_pTable->WantControl(nullptr, nullptr, nullptr));
    // The priest in the player's frame (at the origin, facing world x): x, z and his facing's z.
    const struct {
        float x, z, facing;
        bool shield;
    } cases[] = {
        {95, -100, 1.0f, true},  {70, -100, 1.0f, false},   {120, -100, 1.0f, false}, {95, -60, 1.0f, false},
        {95, -150, 1.0f, false}, {-95, -100, 1.0f, false},  {95, 100, 1.0f, false},   {95, -100, 0.79f, false},
        {95, -100, 0.81f, true}, {119, -61, 0.99f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.z) + " " + std::to_string(c.facing));
        const float s = std::sqrt(1.0f - c.facing * c.facing);
        const float mat[9] = {s, 0, -c.facing, 0, 1, 0, c.facing, 0, s}, pos[3] = {c.z, 0, c.x};
        Named("M13Priest", mat, pos);
        EXPECT_EQ(m_pTable->IsPriestInPositionForHumanShield(), c.shield);
    }
    g_pEngineData->GetSceneCom()->SetVal("M13Priest", 0, eCOMTypeGRef);
    EXPECT_FALSE(m_pTable->IsPriestInPositionForHumanShield()) << "no priest, no shield";

    const float same[9] = {0, 0, -1, 0, 1, 0, 1, 0, 0};
    Named("M13Priest", same, std::array<float, 3>{-100, 0, 95}.data());
    m_pTable->StartGetUp();
    ASSERT_TRUE(m_pTable->m_bHumanShieldAfter);
    Animation::Header* out = nullptr;
    // Past the middle he stays unseen: the shield shows him at the end.
    while (!m_pTable->m_bDone && m_pTable->m_fAnimPrc < 0.96f) {
        Step(&out);
        EXPECT_FALSE(Seeable()) << m_pTable->m_fAnimPrc;
    }
    EXPECT_EQ(Heard("TriggerHumanShield"), 0);
    RunToEnd(&out);
    EXPECT_TRUE(Seeable());
    EXPECT_EQ(Heard("TriggerHumanShield"), 1);
    EXPECT_EQ(Heard("TeskerGetUp"), 0);
    EXPECT_TRUE(WeaponUse());
}

TEST_F(TK3OnTable, FiringWhileLyingShowsHimAndTellsTheLevelOnce)
{
    Named("M13Table", kIdentity, std::array<float, 3>{}.data());
    ASSERT_TRUE(m_pTable->WantControl(nullptr, nullptr, nullptr));
    Animation::Header* out = nullptr;
    static_cast<ZTK3WeaponsControl*>(m_pHero)->m_lFlags |= ZTK3WeaponsControl::kFireHeld;
    for (int i = 0; i < 3; ++i)
        Step(&out);
    EXPECT_TRUE(Seeable());
    EXPECT_EQ(Heard("TeskerGetUp"), 1);
    EXPECT_EQ(m_pVisible->m_nSeeables, 1u);
    EXPECT_EQ(m_pTable->m_fAnimPrc, 0.0f) << "he still lies until the level lets him get up";
}

std::string TableSave(ZTesker3* hero)
{
    kvntest::StringOutput control;
    {
        ZPackedOutput out(control, nullptr, ISerializerStream::EType(3), ISerializerStream::EContent(1), false);
        out.Exchange("Hero", static_cast<ZSerializable&>(*hero));
        out.End();
    }
    return control.data;
}

void TableLoad(ZTesker3* hero, const std::string& bytes)
{
    kvntest::StringInput source(bytes);
    ZInputStream in(source);
    ZPackedInput reader(in, nullptr);
    reader.Exchange("Hero", static_cast<ZSerializable&>(*hero));
}

TEST_F(TK3OnTable, ASavedGameKeepsTheTableStateAndLeavesAnUnknownLevelCheckInactive)
{
    const struct {
        int32_t check;
        bool up, visible, shield;
        int32_t checkLoaded;
        bool upLoaded;
    } cases[] = {
        {Table::kLevelTable, true, true, false, Table::kLevelTable, true},
        {Table::kLevelTable, true, false, true, Table::kLevelTable, true},
        {Table::kLevelOther, false, false, false, Table::kLevelOther, false},
        {Table::kLevelUntested, false, false, false, Table::kLevelUntested, false},
        {7, true, true, true, Table::kLevelOther, false},
        {-2, true, false, false, Table::kLevelOther, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.check);
        m_pTable->m_iLevelCheck = c.check;
        m_pTable->m_bGettingUp = c.up;
        m_pTable->m_bMadeVisible = c.visible;
        m_pTable->m_bHumanShieldAfter = c.shield;
        const std::string saved = TableSave(m_pHero);
        m_pTable->m_iLevelCheck = 99;
        m_pTable->m_bGettingUp = m_pTable->m_bMadeVisible = m_pTable->m_bHumanShieldAfter = !c.up;
        TableLoad(m_pHero, saved);
        EXPECT_EQ(m_pTable->m_iLevelCheck, c.checkLoaded);
        EXPECT_EQ(m_pTable->m_bGettingUp, c.upLoaded);
        if (c.checkLoaded == c.check) {
            EXPECT_EQ(m_pTable->m_bMadeVisible, c.visible);
            EXPECT_EQ(m_pTable->m_bHumanShieldAfter, c.shield);
        }
    }
}

}  // namespace
