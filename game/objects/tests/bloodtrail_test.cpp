// Blood-trail points and the trail control: 25 points in five trails of five (a 26th ignored),
// the ring of trails, stepping along a trail, removed marks taking exactly their point away
// (and never a place that holds no point), points placed without marks, and a damaged saved
// record cut back into range.
#include "game/objects/triggerline.h"
#include "game/objects/zbloodtrail.h"

#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/scene/zgroup.h"
#include "fuzz/scenefuzzsupport.h"
#include "game/campaign/tk3gamedata.h"
#include "script/scriptgameadaptersgen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bloodtrailtest {

// The control's record as a saved game carries it inside the game data's object.
struct STrailRecord : ZSerializable {
    explicit STrailRecord(ZTrailControl& control) : m_Control(control) {}
    void ExchangeObject(ISerializerStream& stream) override { m_Control.LoadSave(stream, stream.IsSaving()); }
    ZTrailControl& m_Control;
};

std::string Saved(ZTrailControl& control)
{
    kvnfuzz::SStringOut out;
    {
        ZPackedOutput writer(out, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
        STrailRecord record(control);
        writer.Exchange("GameData", record);
        writer.End();
    }
    return out.m_Data;
}

void Load(ZTrailControl& control, const std::string& bytes)
{
    ZMemoryInputStream in(bytes.data(), unsigned(bytes.size()));
    ZPackedInput reader(in, nullptr);
    STrailRecord record(control);
    reader.Exchange("GameData", record);
    reader.End();
}

class BloodTrail : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        m_pBefore = g_pGameData;
        g_pGameData = &m_Game;
    }
    void TearDown() override
    {
        DeleteScene();
        g_pGameData = m_pBefore;
        GeomTest::TearDown();
    }
    // `n` points under an inactive group, started as a scene starts them.
    std::vector<ZBloodTrail*> Points(int n)
    {
        auto* group = static_cast<ZGROUP*>(m_pRoot->CreateGeom("Trails", ZGROUP::m_OldClassInfo.m_lKey, false));
        group->m_pBaseGeom->MakeInactive();
        std::vector<ZBloodTrail*> points;
        for (int i = 0; i < n; ++i) {
            auto* p = static_cast<ZBloodTrail*>(
                group->CreateGeom(("Drop" + std::to_string(i)).c_str(), ZBloodTrail::m_OldClassInfo.m_lKey, false));
            p->m_pBaseGeom->MakeInactive();
            points.push_back(p);
        }
        for (ZBloodTrail* p : points)
            p->ClassInit2();
        for (ZBloodTrail* p : points)
            p->PostClassInit2();
        return points;
    }
    static bool Active(const ZGEOM* g) { return !(g->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive); }
    ZTrailControl& Control() { return *m_Game.GetTrailControl(); }
    // A drag: a new trail and `marks` points with the given decals, 40 apart.
    void Drag(int marks, unsigned firstDecal)
    {
        Control().NextTrail();
        for (int i = 0; i < marks; ++i) {
            const float at[3] = {40.0f * float(i), 0.0f, 0.0f};
            Control().SetCurrentElementDecalIndex(firstDecal ? firstDecal + unsigned(i) : 0);
            Control().SetCurrentElementPos(at);
            Control().NextElement();
        }
    }
    ZBloodTrail* Step(ZBloodTrail* from)
    {
        if (Control().GetElementByPointer(from) < 0)
            return nullptr;
        return Control().GetNextElementInTrail();
    }
    ZTK3GameData m_Game;
    ZGameData* m_pBefore = nullptr;
};

TEST_F(BloodTrail, TwentyFivePointsMakeFiveTrailsAndTheTwentySixthIsIgnored)
{
    EXPECT_EQ(ZBloodTrail::m_OldClassInfo.m_lKey, 0x200456u);
    std::vector<ZBloodTrail*> points = Points(26);
    EXPECT_TRUE(Active(points[0]->ParentGroup())) << "an inactive parent is made active";
    EXPECT_EQ(Control().m_NumElements, 25);
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(Control().m_pTrails[i / 5][i % 5], points[i]) << i;
        EXPECT_TRUE(points[i]->m_bRegistered);
    }
    EXPECT_EQ(Control().GetTrailByPointer(points[25]), -1);
    EXPECT_EQ(Control().GetTrailByPointer(points[7]), 1);
    // Registering again adds nothing.
    points[3]->PostClassInit2();
    EXPECT_EQ(Control().m_NumElements, 25);
}

TEST_F(BloodTrail, TheSixthDragReusesTrailZeroAndStepsEndAtTheLastPlacedPoint)
{
    std::vector<ZBloodTrail*> points = Points(25);
    for (int drag = 0; drag < 5; ++drag)
        Drag(3, 0);
    EXPECT_EQ(Control().m_currentTrail, 4);
    EXPECT_TRUE(Control().m_bActiveElements[0][2]);
    EXPECT_TRUE(Active(points[2]));
    EXPECT_FALSE(Active(points[3])) << "never placed";
    // Without blood marks ("show_blood" off) the points are placed all the same.
    EXPECT_EQ(Step(points[0]), points[1]);
    EXPECT_EQ(Step(points[1]), points[2]);
    EXPECT_EQ(Step(points[2]), nullptr);
    EXPECT_EQ(Step(points[4]), nullptr);
    EXPECT_EQ(Step(points[24]), nullptr);
    Control().NextTrail();
    EXPECT_EQ(Control().m_currentTrail, 0);
    for (int e = 0; e < 5; ++e) {
        EXPECT_FALSE(Control().m_bActiveElements[0][e]) << e;
        EXPECT_FALSE(Active(points[e])) << e;
    }
    EXPECT_TRUE(Control().m_bActiveElements[1][0]) << "the other trails stay";
    // A trail holds five points at most.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(Control().NextElement());
    EXPECT_FALSE(Control().NextElement());
    EXPECT_EQ(Control().m_currentElement, 5);
}

TEST_F(BloodTrail, ARemovedMarkTakesExactlyItsPointAway)
{
    std::vector<ZBloodTrail*> points = Points(25);
    Drag(0, 0);       // trail 0: nothing placed, every place holds decal 0
    Drag(3, 0);       // trail 1: placed without marks
    Drag(3, 100);     // trail 2: marks 100, 101, 102
    m_Game.OnDecalRemoval(101);
    EXPECT_TRUE(Control().m_bActiveElements[2][0]);
    EXPECT_FALSE(Control().m_bActiveElements[2][1]);
    EXPECT_FALSE(Active(points[11]));
    EXPECT_TRUE(Control().m_bActiveElements[2][2]);
    EXPECT_EQ(Step(points[10]), nullptr) << "the trail is broken there";
    // Mark 0 belongs to the first placed point that has it, not to trail 0's empty places.
    m_Game.OnDecalRemoval(0);
    EXPECT_FALSE(Control().m_bActiveElements[1][0]);
    EXPECT_TRUE(Control().m_bActiveElements[1][1]);
    // A mark no point has changes nothing.
    m_Game.OnDecalRemoval(555);
    EXPECT_TRUE(Control().m_bActiveElements[2][2]);
    Control().DeactivateTrail(points[12]);
    EXPECT_FALSE(Control().m_bActiveElements[2][2]);
    Control().DeactivateTrail(static_cast<ZBloodTrail*>(nullptr));
}

// What behaviour scripts ask of the points: which geoms are points, the next point, the trail's
// number, and clearing a trail; geoms that are no registered point answer 0 or -1 (no trail
// number: 0 is trail 0's) and clear nothing.
TEST_F(BloodTrail, TheNativesFollowAndClearTrails)
{
    std::vector<ZBloodTrail*> points = Points(26);
    Drag(2, 0);
    Drag(3, 0);
    auto ref = [](const ZGEOM* g) { return uint32_t(g->GetRef()); };
    kvntest::STestGeom* other = Object(m_pRoot, "Stone");
    EXPECT_EQ(ScriptAdapter_Bloodtrail__Isbloodtrail(ref(points[0])), 1);
    EXPECT_EQ(ScriptAdapter_Bloodtrail__Isbloodtrail(ref(other)), 0);
    EXPECT_EQ(ScriptAdapter_Bloodtrail__Getnexttrailpoint(ref(points[5])), ref(points[6]));
    EXPECT_EQ(ScriptAdapter_Bloodtrail__Getnexttrailpoint(ref(points[1])), 0u);
    EXPECT_EQ(ScriptAdapter_Bloodtrail__Getnexttrailpoint(ref(other)), 0u);
    EXPECT_EQ(ScriptAdapter_Bloodtrail__Gettrailnumber(ref(points[7])), 1);
    EXPECT_EQ(ScriptAdapter_Bloodtrail__Gettrailnumber(ref(points[0])), 0);
    EXPECT_EQ(ScriptAdapter_Bloodtrail__Gettrailnumber(ref(other)), -1);
    EXPECT_EQ(ScriptAdapter_Bloodtrail__Gettrailnumber(0x7777), -1);
    // The 26th point is a point but in no trail.
    EXPECT_EQ(ScriptAdapter_Bloodtrail__Isbloodtrail(ref(points[25])), 1);
    EXPECT_EQ(ScriptAdapter_Bloodtrail__Gettrailnumber(ref(points[25])), -1);
    EXPECT_EQ(ScriptAdapter_Bloodtrail__Getnexttrailpoint(ref(points[25])), 0u);
    ScriptAdapter_Bloodtrail__Deactivatetrail(ref(points[25]));
    ScriptAdapter_Bloodtrail__Deactivatetrail(ref(other));
    EXPECT_TRUE(Control().m_bActiveElements[0][0]);
    EXPECT_TRUE(Control().m_bActiveElements[1][0]);
    ScriptAdapter_Bloodtrail__Deactivatetrail(ref(points[6]));
    EXPECT_FALSE(Control().m_bActiveElements[1][0]);
    EXPECT_TRUE(Control().m_bActiveElements[0][0]);
    // A whole trail of five: the fourth leads to the fifth, the fifth to nothing.
    Drag(5, 0);
    EXPECT_EQ(ScriptAdapter_Bloodtrail__Getnexttrailpoint(ref(points[13])), ref(points[14]));
    EXPECT_EQ(ScriptAdapter_Bloodtrail__Getnexttrailpoint(ref(points[14])), 0u) << "a trail's fifth element";
}

// A point the level deletes leaves an empty place: clearing its trail, removing marks, placing
// there and saving all pass it over (under ASan this read freed memory before).
TEST_F(BloodTrail, ADeletedPointLeavesAnEmptyPlace)
{
    std::vector<ZBloodTrail*> points = Points(25);
    Drag(3, 50);
    points[1]->Delete();
    EXPECT_EQ(Control().m_pTrails[0][1], nullptr);
    EXPECT_FALSE(Control().m_bActiveElements[0][1]);
    EXPECT_EQ(Control().m_pTrails[0][2], points[2]);
    EXPECT_EQ(Step(points[0]), nullptr) << "the trail is broken there";
    m_Game.OnDecalRemoval(51);
    EXPECT_TRUE(Control().m_bActiveElements[0][2]);
    for (int i = 0; i < 5; ++i)
        Control().NextTrail();
    EXPECT_EQ(Control().m_currentTrail, 0);
    EXPECT_FALSE(Active(points[2]));
    const float at[3] = {1.0f, 2.0f, 3.0f};
    Control().SetItemPos(0, 1, at);
    EXPECT_FALSE(Control().m_bActiveElements[0][1]);
    ZTrailControl loaded;
    Load(loaded, Saved(Control()));
    EXPECT_EQ(loaded.m_pTrails[0][1], nullptr);
    EXPECT_EQ(loaded.m_pTrails[0][2], points[2]);
}

TEST_F(BloodTrail, ASavedRecordComesBackAndADamagedOneIsCut)
{
    std::vector<ZBloodTrail*> points = Points(25);
    Drag(2, 7);
    ZTrailControl loaded;
    Load(loaded, Saved(Control()));
    EXPECT_EQ(loaded.m_NumElements, 25);
    EXPECT_EQ(loaded.m_pTrails[0][1], points[1]);
    EXPECT_TRUE(loaded.m_bActiveElements[0][1]);
    EXPECT_EQ(loaded.m_bDecalIndex[0][1], 8);
    EXPECT_EQ(loaded.m_currentTrail, 0);
    EXPECT_EQ(loaded.m_currentElement, 2);

    ZTrailControl damaged;
    damaged.m_NumElements = 200;
    damaged.m_currentTrail = 9;
    damaged.m_currentElement = -4;
    damaged.m_currentReadTrail = -2;
    damaged.m_currentReadElement = 77;
    ZTrailControl cut;
    Load(cut, Saved(damaged));
    EXPECT_EQ(cut.m_NumElements, 25);
    EXPECT_EQ(cut.m_currentTrail, -1);
    EXPECT_EQ(cut.m_currentElement, 5);
    EXPECT_EQ(cut.m_currentReadTrail, 0);
    EXPECT_EQ(cut.m_currentReadElement, 5);
    // A new point after the cut count is ignored; stepping from the cut read position is safe.
    cut.RegisterItem(points[0]);
    EXPECT_EQ(cut.m_NumElements, 25);
    EXPECT_EQ(cut.GetNextElementInTrail(), nullptr);
}

}  // namespace bloodtrailtest
