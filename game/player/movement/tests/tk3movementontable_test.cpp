// The player on the table of the last mission: the scene name read once, the table and priest
// named by scene values, lying across the table unseen with no weapon use, getting up with the
// level told when he stirs and when the human shield follows, and the saved state.
#include "engine/actors/tests/lnkobjtestsupport.h"
#include "engine/events/checkvisible.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/sharedcom.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zstream.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/listgroup.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/player/movement/tk3movementontable.h"
#include "game/player/tests/teskertestsupport.h"
#include "game/player/tk3weaponscontrol.h"
#include "tests/support/levelcontroltest.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Table = ZTK3MovementOnTable;

// Matrices keep their rows in reverse order: z at 0-2, y at 3-5, x at 6-8.
const float* XRowOf(const float* m) { return m + 6; }
const float* ZRowOf(const float* m) { return m; }

// A frame turned `degrees` about world y: z row (sin, 0, cos), x row (cos, 0, -sin).
std::array<float, 9> TableTurnedAboutY(float degrees)
{
    const float a = degrees * 3.14159265f / 180.0f, s = std::sin(a), c = std::cos(a);
    return {s, 0, c, 0, 1, 0, c, 0, -s};
}

float Det3(const float* m)
{
    return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) + m[2] * (m[3] * m[7] - m[4] * m[6]);
}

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
        // The player at the origin, unturned.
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
        const float p[3] = {};
        return m_pTable->GetActiveAnim(out, kIdentity, p, kIdentity, p, variant);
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

    static constexpr float kIdentity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    ZTesker3* m_pHero = nullptr;
    Table* m_pTable = nullptr;
    ZCheckVisible* m_pVisible = nullptr;
    kvntest::STestLevelControl<STableLevelControl> m_LevelHolder;
    STableLevelControl& m_Level = *m_LevelHolder;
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
        m_pTable->m_bWeaponUseTaken = false;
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
    // Lying across: his x row is the table's z row turned round, his z row the table's x row.
    const struct {
        float degrees;
        std::array<float, 3> pos;
    } cases[] = {{0, {0, 0, 0}}, {30, {300, 20, -40}}, {-135, {-1250, 75, 910}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        const std::array<float, 9> mat = TableTurnedAboutY(c.degrees);
        {
            // The same frame as the engine builds it from its z row.
            float built[9];
            const float up[3] = {0, 1, 0};
            createmat(built, ZRowOf(mat.data()), up);
            for (int i = 0; i < 9; ++i)
                ASSERT_NEAR(built[i], mat[i], 1e-6f) << i;
        }
        g_pEngineData->GetSceneCom()->SetVal("M13Table", 0, eCOMTypeGRef);
        Named("M13Table", mat.data(), c.pos.data());
        ASSERT_TRUE(m_pTable->WantControl(nullptr, nullptr, nullptr));
        float newMat[9], newPos[3], speed[3] = {5, 5, 5};
        ASSERT_TRUE(m_pTable->Move(kIdentity, std::array<float, 3>{}.data(), newMat, newPos, speed));
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(XRowOf(newMat)[i], -ZRowOf(mat.data())[i], 1e-6f) << "x row " << i;
            EXPECT_NEAR(newMat[3 + i], mat[3 + i], 1e-6f) << "y row " << i;
            EXPECT_NEAR(ZRowOf(newMat)[i], XRowOf(mat.data())[i], 1e-6f) << "z row " << i;
        }
        EXPECT_NEAR(Det3(newMat), Det3(kIdentity), 1e-6f) << "a turn, not a mirror";
        EXPECT_FLOAT_EQ(newPos[0], c.pos[0]);
        EXPECT_FLOAT_EQ(newPos[1], c.pos[1] + 100.0f);
        EXPECT_FLOAT_EQ(newPos[2], c.pos[2]);
        EXPECT_EQ(speed[0] + speed[1] + speed[2], 0.0f);
    }
    // Unturned: he lies with his x row along -z and his z row along x.
    const float lying[9] = {1, 0, 0, 0, 1, 0, 0, 0, -1};
    g_pEngineData->GetSceneCom()->SetVal("M13Table", 0, eCOMTypeGRef);
    Named("M13Table", kIdentity, std::array<float, 3>{}.data());
    float newMat[9], newPos[3], speed[3];
    ASSERT_TRUE(m_pTable->Move(kIdentity, std::array<float, 3>{}.data(), newMat, newPos, speed));
    for (int i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ(newMat[i], lying[i]) << i;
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

TEST_F(TK3OnTable, HeIsUnarmedAndUnseenExactlyWhileTheTableWantsHim)
{
    // The body's own choice of movement each frame; the table comes late, goes and comes back,
    // and once comes while a fall keeps control.
    const struct {
        const char* step;
        bool ground, table;
        bool holds, hidden;
    } frames[] = {
        {"no table yet", true, false, false, false},
        {"the table appears", true, true, true, true},
        {"lying", true, true, true, true},
        {"the table is gone", true, false, false, false},
        {"the table is back", true, true, true, true},
        {"gone again, falling", false, false, false, false},
        {"a table while the fall holds on", false, true, false, true},
        {"gone while falling", false, false, false, false},
    };
    float mat[9], pos[3] = {};
    std::memcpy(mat, kIdentity, sizeof mat);
    for (const auto& f : frames) {
        SCOPED_TRACE(f.step);
        m_pHero->SetGroundContact(f.ground);
        g_pEngineData->GetSceneCom()->SetVal("M13Table", 0, eCOMTypeGRef);
        if (f.table)
            Named("M13Table", kIdentity, std::array<float, 3>{0, -100, 0}.data());
        float newMat[9], newPos[3];
        m_pHero->MovementControl(mat, pos, newMat, newPos);
        EXPECT_EQ(m_pHero->MovementId() == ZTesker3::kMoveOnTable, f.holds) << m_pHero->MovementId();
        EXPECT_EQ(WeaponUse(), !f.hidden);
        EXPECT_EQ(Seeable(), !f.hidden);
    }
    EXPECT_EQ(Heard("TeskerGetUp"), 0);
}

TEST_F(TK3OnTable, GettingUpTheWakeUpAnimationCarriesHimFromTheTable)
{
    // A wake-up of 26 frames whose ground bone moves 1 sideways and 3 forward a frame.
    kvntest::SAnimEntry entry;
    entry.m_iFrames = 26;
    for (int k = 0; k < entry.m_iFrames; ++k)
        entry.m_Ground.push_back({0.0f, 0.0f, 0.0f, 1.0f, 1.0f * float(k), 0.0f, 3.0f * float(k)});
    kvntest::SAnimDatabase db;
    db.Build({entry});
    Animation::Header* wake = db.At(0);
    m_pTable->m_WakeUp.m_pHeader = wake;

    const std::array<float, 9> tableMat = TableTurnedAboutY(-60);
    const float tablePos[3] = {-420, 35, 610};
    Named("M13Table", tableMat.data(), tablePos);
    ASSERT_TRUE(m_pTable->WantControl(nullptr, nullptr, nullptr));
    float mat[9], pos[3], speed[3];
    const float origin[3] = {};
    ASSERT_TRUE(m_pTable->Move(kIdentity, origin, mat, pos, speed));
    // Where he lies: his frame and position, from the table's rows.
    float lying[9];
    const float lyingPos[3] = {tablePos[0], tablePos[1] + 100.0f, tablePos[2]};
    for (int i = 0; i < 3; ++i) {
        lying[6 + i] = -ZRowOf(tableMat.data())[i];
        lying[3 + i] = tableMat[3 + i];
        lying[i] = XRowOf(tableMat.data())[i];
    }
    // Lying, later Moves keep him on the table whatever he is given.
    const float elsewhere[3] = {5, 6, 7};
    ASSERT_TRUE(m_pTable->Move(kIdentity, elsewhere, mat, pos, speed));
    for (int i = 0; i < 3; ++i)
        ASSERT_NEAR(pos[i], lyingPos[i], 1e-3f);

    // A ground sample left from elsewhere: getting up starts the root motion at its frame 0.
    m_pTable->InitAnimGroundMovement(wake, 12.0f);
    m_pTable->StartGetUp();
    ASSERT_TRUE(m_pTable->m_bGettingUp);
    Animation::Header* out = nullptr;
    int frame = 0;
    while (!m_pTable->m_bDone && frame < 50) {
        // The level control's frame update may call again: nothing starts over.
        if (frame == 8)
            m_pTable->StartGetUp();
        const float prc = m_pTable->m_fAnimPrc, frames = 25.0f * prc;
        float next[9], nextPos[3], v[3] = {9, 9, 9};
        ASSERT_TRUE(m_pTable->Move(mat, pos, next, nextPos, v));
        for (int i = 0; i < 3; ++i) {
            const float want = lyingPos[i] + frames * XRowOf(lying)[i] + 3.0f * frames * ZRowOf(lying)[i];
            ASSERT_NEAR(nextPos[i], want, 1e-2f) << "frame " << frame << " progress " << prc << " axis " << i;
        }
        for (int i = 0; i < 9; ++i)
            ASSERT_NEAR(next[i], lying[i], 1e-5f) << i;
        EXPECT_EQ(v[0] + v[1] + v[2], 0.0f);
        std::memcpy(mat, next, sizeof mat);
        std::memcpy(pos, nextPos, sizeof pos);
        Step(&out);
        ++frame;
    }
    EXPECT_NEAR(frame, 25, 1);  // 25 frames a second
    // Well off the table along his facing, not back on it.
    EXPECT_GT(std::hypot(pos[0] - lyingPos[0], pos[2] - lyingPos[2]), 60.0f);
    // Up: a later call does not start it again.
    m_pTable->StartGetUp();
    EXPECT_FALSE(m_pTable->m_bGettingUp);
    EXPECT_TRUE(m_pTable->m_bDone);
}

TEST_F(TK3OnTable, APriestInPlaceIsTakenAsAHumanShieldAtTheEnd)
{
    // A turned table away from the origin; he lies on it, his frame built from the table's rows.
    const std::array<float, 9> tableMat = TableTurnedAboutY(30);
    const float tablePos[3] = {300, 20, -40};
    Named("M13Table", tableMat.data(), tablePos);
    ASSERT_TRUE(m_pTable->WantControl(nullptr, nullptr, nullptr));
    float lying[9], lyingPos[3] = {tablePos[0], tablePos[1] + 100.0f, tablePos[2]};
    for (int i = 0; i < 3; ++i) {
        lying[6 + i] = -ZRowOf(tableMat.data())[i];
        lying[3 + i] = tableMat[3 + i];
        lying[i] = XRowOf(tableMat.data())[i];
    }
    // The priest at (x, z) in the given player frame, his z row at cosine `facing` to the player's.
    const auto placePriest = [&](const float* frame, const float* at, float x, float z, float facing) {
        const float side = std::sqrt(std::max(0.0f, 1.0f - facing * facing));
        float mat[9], pos[3];
        for (int i = 0; i < 3; ++i) {
            pos[i] = at[i] + x * XRowOf(frame)[i] + z * ZRowOf(frame)[i];
            mat[i] = facing * ZRowOf(frame)[i] + side * XRowOf(frame)[i];
            mat[3 + i] = frame[3 + i];
        }
        // x row = y row × z row
        mat[6] = mat[4] * mat[2] - mat[5] * mat[1];
        mat[7] = mat[5] * mat[0] - mat[3] * mat[2];
        mat[8] = mat[3] * mat[1] - mat[4] * mat[0];
        g_pEngineData->GetSceneCom()->SetVal("M13Priest", 0, eCOMTypeGRef);
        Named("M13Priest", mat, pos);
    };
    const struct {
        float x, z, facing;
        bool shield;
    } cases[] = {
        {95, -100, 1.0f, true},   {69.9f, -100, 1.0f, false}, {120.1f, -100, 1.0f, false}, {95, -59.9f, 1.0f, false},
        {95, -150.1f, 1.0f, false}, {-95, -100, 1.0f, false}, {95, 100, 1.0f, false},       {-100, 95, 1.0f, false},
        {95, -100, 0.79f, false}, {95, -100, 0.81f, true},  {119, -61, 0.99f, true},  {71, -149, 0.9f, true},
        {95, -100, -1.0f, false},
    };
    const float origin[3] = {};
    const struct {
        const char* name;
        const float* mat;
        const float* pos;
    } frames[] = {{"unturned at the origin", kIdentity, origin}, {"lying on the table", lying, lyingPos}};
    for (const auto& f : frames)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(f.name) + ": " + std::to_string(c.x) + " " + std::to_string(c.z) + " " +
                         std::to_string(c.facing));
            m_pHero->SetMatPos(f.mat, f.pos);
            placePriest(f.mat, f.pos, c.x, c.z, c.facing);
            EXPECT_EQ(m_pTable->IsPriestInPositionForHumanShield(), c.shield);
        }
    g_pEngineData->GetSceneCom()->SetVal("M13Priest", 0, eCOMTypeGRef);
    EXPECT_FALSE(m_pTable->IsPriestInPositionForHumanShield()) << "no priest, no shield";

    // The priest where the level puts him for the lying player; the player placed by the state.
    float mat[9], pos[3], speed[3];
    ASSERT_TRUE(m_pTable->Move(kIdentity, origin, mat, pos, speed));
    m_pHero->SetMatPos(mat, pos);
    placePriest(lying, lyingPos, 95, -100, 1.0f);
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

TEST_F(TK3OnTable, FiringOrALinkActionWhileLyingShowsHimAndTellsTheLevelOnce)
{
    Named("M13Table", kIdentity, std::array<float, 3>{}.data());
    for (const bool linkAction : {false, true}) {
        SCOPED_TRACE(linkAction ? "a link action" : "firing");
        m_pTable->m_bMadeVisible = false;
        m_pTable->m_bWeaponUseTaken = false;
        m_Level.m_Heard.clear();
        ASSERT_TRUE(FreshVisibility());
        ASSERT_TRUE(m_pTable->WantControl(nullptr, nullptr, nullptr));
        ASSERT_FALSE(Seeable());
        Animation::Header* out = nullptr;
        if (linkAction)
            m_pHero->m_bForcedActionFlag = true;
        else
            static_cast<ZTK3WeaponsControl*>(m_pHero)->m_lFlags |= ZTK3WeaponsControl::kFireHeld;
        ASSERT_TRUE(m_pHero->IsDoingLinkActions() == linkAction);
        for (int i = 0; i < 3; ++i)
            Step(&out);
        EXPECT_TRUE(Seeable());
        EXPECT_EQ(Heard("TeskerGetUp"), 1);
        EXPECT_EQ(m_pVisible->m_nSeeables, 1u);
        EXPECT_EQ(m_pTable->m_fAnimPrc, 0.0f) << "he still lies until the level lets him get up";
        m_pHero->m_bForcedActionFlag = false;
        static_cast<ZTK3WeaponsControl*>(m_pHero)->m_lFlags &= static_cast<uint16_t>(~ZTK3WeaponsControl::kFireHeld);
    }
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
        float prc = 0.5f;
    } cases[] = {
        {Table::kLevelTable, true, true, false, Table::kLevelTable, true},
        {Table::kLevelTable, true, false, true, Table::kLevelTable, true},
        {Table::kLevelOther, false, false, false, Table::kLevelOther, false},
        {Table::kLevelUntested, false, false, false, Table::kLevelUntested, false},
        {7, true, true, true, Table::kLevelOther, false},
        {-2, true, false, false, Table::kLevelOther, false},
        // A progress that could never end (or starts before the animation) is refused.
        {Table::kLevelTable, true, false, false, Table::kLevelTable, true, 1.0f},
        {Table::kLevelTable, true, false, false, Table::kLevelOther, false, std::nanf("")},
        {Table::kLevelTable, true, false, false, Table::kLevelOther, false, INFINITY},
        {Table::kLevelTable, true, false, false, Table::kLevelOther, false, 1.5f},
        {Table::kLevelTable, false, false, false, Table::kLevelOther, false, -0.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.check);
        m_pTable->m_iLevelCheck = c.check;
        m_pTable->m_bGettingUp = c.up;
        m_pTable->m_bMadeVisible = c.visible;
        m_pTable->m_bHumanShieldAfter = c.shield;
        m_pTable->m_fAnimPrc = c.prc;
        const std::string saved = TableSave(m_pHero);
        m_pTable->m_iLevelCheck = 99;
        m_pTable->m_bGettingUp = m_pTable->m_bMadeVisible = m_pTable->m_bHumanShieldAfter = !c.up;
        m_pTable->m_fAnimPrc = 0.25f;
        TableLoad(m_pHero, saved);
        EXPECT_EQ(m_pTable->m_iLevelCheck, c.checkLoaded);
        EXPECT_EQ(m_pTable->m_bGettingUp, c.upLoaded);
        if (c.checkLoaded == c.check) {
            EXPECT_EQ(m_pTable->m_bMadeVisible, c.visible);
            EXPECT_EQ(m_pTable->m_bHumanShieldAfter, c.shield);
            EXPECT_EQ(m_pTable->m_fAnimPrc, c.prc);
        } else {
            EXPECT_EQ(m_pTable->m_fAnimPrc, 0.0f);
        }
    }
}

}  // namespace
