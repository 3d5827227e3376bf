// The cover list on the navigation grid of tests/fixtures/navblock.py (4 x 3 cells of 200):
// occupation and its limit, best covers by direction, the private cover, covers around a
// position, the background check three covers at a time, the game data's slot, and the saved
// occupations with damaged records.
#include "engine/actors/entitytracker.h"
#include "engine/actors/tests/navtestsupport.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/proptemplate.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/zgeomref.h"
#include "game/actors/tests/tk3covertestsupport.h"
#include "game/natives/coverlist.h"
#include "game/actors/tk3coverlist.h"
#include "script/scriptgameadaptersgen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using kvntest::CoverTest;

// A point whose wedge opens towards `facing` (the direction from the point into its box).
STempCover PointCover(float x, float z, float fx, float fz)
{
    STempCover c = {};
    c.m_vPos[0] = x, c.m_vPos[2] = z;
    c.m_eKind = STempCover::ePoint;
    const float l = std::sqrt(fx * fx + fz * fz);
    fx /= l, fz /= l;
    const float cs = 0.5f, sn = 0.8660254f;
    c.m_vSideA[0] = fx * cs - fz * sn, c.m_vSideA[2] = fx * sn + fz * cs;
    c.m_vSideB[0] = fx * cs + fz * sn, c.m_vSideB[2] = -fx * sn + fz * cs;
    return c;
}

STempCover CornerCover(float x, float z)
{
    STempCover c = {};
    c.m_vPos[0] = x, c.m_vPos[2] = z;
    c.m_eKind = STempCover::eCorner;
    c.m_vSideA[0] = 1, c.m_vSideB[2] = 1;
    c.m_iCornerType = 0;
    return c;
}

STempCover ColumnCover(float x, float z, float r)
{
    STempCover c = {};
    c.m_vPos[0] = x, c.m_vPos[2] = z;
    c.m_eKind = STempCover::eCylinder;
    c.m_fRadius = r;
    return c;
}

class CoverListTest : public CoverTest {
protected:
    void SetUp() override
    {
        CoverTest::SetUp();
        m_pNav = kvntest::NavRuntimeOf("grid");
        m_pTracker = new ZEntityTracker(m_pNav.get());
        m_pDb->m_pPathFinder = m_pNav.get();
        m_pDb->m_pEntityTracker = m_pTracker;
        m_pHost = Object(m_pRoot, "Covers");
        m_pList = static_cast<ZTK3CoverList*>(m_pHost->AddEvent("CoverList"));
    }
    void TearDown() override
    {
        DeleteScene();
        m_pDb->m_pPathFinder = nullptr;
        m_pDb->m_pEntityTracker = nullptr;
        delete m_pTracker;
        m_pNav.reset();
        CoverTest::TearDown();
    }
    void Build(const std::vector<STempCover>& covers) { m_pList->BuildCovers(covers.data(), int(covers.size())); }
    unsigned long Ref(const char* name, float x, float z) { return Placed(name, x, 0, z)->GetRef(); }
    std::vector<int> Occupied() const
    {
        return std::vector<int>(m_pList->m_aOccupiedCoverIndx, m_pList->m_aOccupiedCoverIndx + m_pList->m_iOccupiedCovers);
    }
    bool TimeUpdating() const { return (m_pList->m_lEventFlags & ZEventBase::kTimeUpdate) != 0; }

    std::unique_ptr<PF4RunTime::ZData> m_pNav;
    ZEntityTracker* m_pTracker = nullptr;
    ZGEOM* m_pHost = nullptr;
    ZTK3CoverList* m_pList = nullptr;
};

TEST_F(CoverListTest, BuildsCoversAsNavigationNodesAndPublishesItself)
{
    ASSERT_NE(m_pList, nullptr);
    EXPECT_EQ(m_pList->NumCovers(), 0) << "the test scene has no markers";
    EXPECT_EQ(m_Game.GetCoverList(), 0u);
    Build({CornerCover(100, 100), PointCover(300, 100, 0, 1), ColumnCover(500, 100, 30), PointCover(700, 100, 0, 1)});
    ASSERT_EQ(m_pList->NumCovers(), 4);
    EXPECT_EQ(m_Game.GetCoverList(), m_pList->m_rEvent);
    // Each shape in record order, each record a node of the list's meta id.
    const int types[4] = {ZTK3CoverPoint::eCorner, ZTK3CoverPoint::eCoverPoint, ZTK3CoverPoint::eCylinder,
                          ZTK3CoverPoint::eCoverPoint};
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(m_pList->GetCoverPoint(i), nullptr);
        EXPECT_EQ(m_pList->GetCoverPoint(i)->m_eType, types[i]);
        EXPECT_EQ(m_pList->m_aMetaNodes[i].m_lType, m_pList->m_iMetaId);
        EXPECT_EQ(m_pList->m_aMetaNodes[i].m_lOwner, uint64_t(i));
        EXPECT_GE(m_pList->m_aMetaNodes[i].m_Location.m_iComponent, 0);
    }
    EXPECT_FLOAT_EQ(static_cast<ZTK3CylindricalCover*>(m_pList->GetCoverPoint(2))->m_fRadius, 30.0f);
    // The natives pass any index.
    for (int bad : {-1, 4, 5, 1 << 30})
        EXPECT_EQ(m_pList->GetCoverPoint(bad), nullptr) << bad;
    PF4::ZLocation at = kvntest::NavAt(*m_pNav, 400, 0, 100);
    PF4::ZInterface::ZResult found[8];
    EXPECT_EQ(m_pTracker->GetClosest(at, found, 8, 1000, int(m_pList->m_iMetaId)), 4);
}

TEST_F(CoverListTest, OccupationReleasesTheOldCoverAndStopsAtFortyNine)
{
    std::vector<STempCover> covers;
    for (int i = 0; i < 60; ++i)
        covers.push_back(PointCover(20.0f + 12.0f * float(i), 300, 0, 1));
    Build(covers);
    const unsigned long a = Ref("GuardA", 100, 100), b = Ref("GuardB", 200, 100), t = Ref("Hero", 400, 550);
    // The list starts with its time update on; the first one with nothing occupied stops it.
    EXPECT_TRUE(TimeUpdating());
    m_pList->TimeUpdate();
    EXPECT_FALSE(TimeUpdating());
    m_pList->OccupyCover(3, a, t);
    EXPECT_TRUE(TimeUpdating());
    EXPECT_EQ(m_pList->GetCoverPoint(3)->m_rOwner, a);
    EXPECT_EQ(m_pList->GetCoverPoint(3)->m_rThreat, t);
    m_pList->OccupyCover(5, a, t);
    EXPECT_EQ(Occupied(), std::vector<int>{5});
    EXPECT_EQ(m_pList->GetCoverPoint(3)->m_rOwner, 0u);
    EXPECT_EQ(m_pList->GetCoverPoint(3)->m_rThreat, 0u);
    // An occupied index is not taken again (B's own previous cover is still given up).
    m_pList->OccupyCover(7, b, t);
    m_pList->OccupyCover(5, b, t);
    EXPECT_EQ(Occupied(), std::vector<int>{5});
    EXPECT_EQ(m_pList->GetCoverPoint(5)->m_rOwner, a);
    EXPECT_EQ(m_pList->GetCoverPoint(7)->m_rOwner, 0u);
    m_pList->OccupyCover(60, b, t);
    m_pList->OccupyCover(-1, b, t);
    EXPECT_EQ(Occupied(), std::vector<int>{5});
    // Forty-nine occupations at most: the fiftieth is refused.
    for (int i = 0; i < 49; ++i)
        m_pList->OccupyCover(10 + i, Ref(("G" + std::to_string(i)).c_str(), 50, 50), t);
    EXPECT_EQ(m_pList->m_iOccupiedCovers, 49);
    EXPECT_EQ(m_pList->GetCoverPoint(58)->m_rOwner, 0u) << "the fiftieth";
    EXPECT_EQ(m_pList->IsPointInOccupiedList(5), 0);
    EXPECT_FALSE(m_pList->AddOccupiedCover(59));
    // Releasing moves the last index into the hole.
    m_pList->ReleaseCover(5);
    EXPECT_EQ(m_pList->m_aOccupiedCoverIndx[0], 57);
    EXPECT_EQ(m_pList->GetCoverPoint(5)->m_rOwner, 0u);
    EXPECT_TRUE(m_pList->AddOccupiedCover(59));
    EXPECT_FALSE(m_pList->AddOccupiedCover(59));
    EXPECT_TRUE(m_pList->RemoveOccupiedCover(59));
    EXPECT_FALSE(m_pList->RemoveOccupiedCover(59));
    m_pList->ReleaseCoversOccupiedBy(ZGEOM::RefToPtr(m_pList->GetCoverPoint(57)->m_rOwner));
    EXPECT_EQ(m_pList->IsPointInOccupiedList(57), -1);
    EXPECT_EQ(m_pList->m_iOccupiedCovers, 47);
}

TEST_F(CoverListTest, BestCoverByDirection)
{
    // The actor at (400, 200) and the threat at (400, 550). X beside the actor passes no
    // direction test but scores best; C0 lies between, C1 behind the actor, C2 beside the threat.
    Build({PointCover(420, 202, 0, 1), PointCover(400, 380, 0, 1), PointCover(400, 20, 0, 1),
           PointCover(700, 550, -1, 0)});
    const unsigned long actor = Ref("Guard", 400, 200);
    ZGEOM* threatGeom = Placed("Hero", 400, 0, 550);
    float threat[3] = {400, 0, 550};
    struct SCase {
        int direction;
        float maxDist;
        int want;
    } cases[] = {{0, 700, 0}, {4, 700, 1}, {5, 700, 2}, {6, 700, 3}, {6, 500, -1}, {7, 700, 0}, {3, 700, 0}};
    for (const SCase& c : cases)
        EXPECT_EQ(m_pList->GetBestCoverIndx(actor, threat, c.maxDist, _eDirection(c.direction), nullptr), c.want)
            << c.direction << " " << c.maxDist;
    // Facing the threat's own way changes nothing here (it looks along +z at the actor's line).
    EXPECT_EQ(m_pList->GetBestCoverIndx(actor, threat, 700, eCoverFlanking, threatGeom), 3);
    EXPECT_TRUE(m_pList->m_iOccupiedCovers == 0) << "the position query occupies nothing";
    // Against a geom the found cover is occupied by the actor against it; taken covers are skipped.
    EXPECT_EQ(m_pList->GetBestCoverIndx(actor, threatGeom->GetRef(), 700, eCoverBetween), 1);
    EXPECT_EQ(m_pList->GetCoverPoint(1)->m_rOwner, actor);
    EXPECT_EQ(m_pList->GetCoverPoint(1)->m_rThreat, threatGeom->GetRef());
    const unsigned long other = Ref("Other", 420, 210);
    EXPECT_EQ(m_pList->GetBestCoverIndx(other, threatGeom->GetRef(), 700, eCoverBetween), -1);
    EXPECT_EQ(m_pList->GetBestCoverIndx(0, threatGeom->GetRef(), 700, eCoverBetween), -1);
    EXPECT_EQ(m_pList->GetBestCoverIndx(actor, 0, 700, eCoverBetween), -1);
    ZGEOM* gone = Placed("Gone", 400, 0, 500);
    const unsigned long stale = gone->GetRef();
    gone->Delete();
    EXPECT_EQ(m_pList->GetBestCoverIndx(actor, stale, 700, eCoverBetween), -1);
}

TEST_F(CoverListTest, ThePrivateCoverIsTheNearestCornerOrColumnTakenOrNot)
{
    Build({PointCover(410, 200, 0, 1), CornerCover(500, 200), ColumnCover(600, 200, 20), PointCover(380, 210, 0, 1)});
    const unsigned long actor = Ref("Guard", 400, 200), t = Ref("Hero", 400, 550);
    EXPECT_EQ(m_pList->GetPissCoverIndx(actor, 500), 1);
    m_pList->OccupyCover(1, Ref("Other", 300, 300), t);
    EXPECT_EQ(m_pList->GetPissCoverIndx(actor, 500), 1) << "occupied corners count";
    EXPECT_EQ(m_pList->GetPissCoverIndx(actor, 100), -1) << "at exactly 100: not nearer";
    EXPECT_EQ(m_pList->GetPissCoverIndx(actor, 99), -1);
    EXPECT_EQ(m_pList->GetPissCoverIndx(0, 500), -1);
    const unsigned long far = Ref("Far", 650, 200);
    EXPECT_EQ(m_pList->GetPissCoverIndx(far, 500), 2);
}

TEST_F(CoverListTest, CoversAroundAPositionKeepTheBestQualities)
{
    // Against the position itself: the wedges open towards (400, 300); quality falls as a point
    // turns away from it.
    Build({PointCover(400, 100, 0, 1), PointCover(200, 100, 1, 1), PointCover(600, 100, -0.3f, 1),
           PointCover(400, 500, 0, 1), PointCover(100, 300, 1, 0.2f)});
    float pos[3] = {400, 0, 300};
    int out[3] = {-1, -1, -1};
    EXPECT_EQ(m_pList->getCoversIndexesAroundPos(pos, 3, out, 800), 3);
    std::vector<int> got(out, out + 3);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<int>{0, 1, 4}));
    m_pList->OccupyCover(0, Ref("Guard", 300, 300), Ref("Hero", 0, 0));
    int more[8] = {};
    EXPECT_EQ(m_pList->getCoversIndexesAroundPos(pos, 8, more, 800), 3) << "free ones that cover";
    EXPECT_EQ(m_pList->getCoversIndexesAroundPos(pos, 0, more, 800), 0);
}

TEST_F(CoverListTest, TheBackgroundCheckVisitsThreeCoversATick)
{
    std::vector<STempCover> covers;
    for (int i = 0; i < 5; ++i)
        covers.push_back(PointCover(100.0f + 100.0f * float(i), 100, 0, 1));
    Build(covers);
    // The threat stands behind every wedge: each check says "coverbad".
    const unsigned long t = Ref("Hero", 400, 10);
    // Fewer than three occupied: each is checked once a tick.
    m_pList->OccupyCover(0, Ref("G0", 50, 300), t);
    Messages();
    m_pList->TimeUpdate();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"G0 coverbad"}));
    EXPECT_EQ(m_pList->m_iCheckCursor, 0);
    m_pList->OccupyCover(1, Ref("G1", 50, 300), t);
    m_pList->TimeUpdate();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"G0 coverbad", "G1 coverbad"}));
    // Five: three, then the two left at the end of the list, then from the start again.
    for (int i = 2; i < 5; ++i)
        m_pList->OccupyCover(i, Ref(("G" + std::to_string(i)).c_str(), 50, 300), t);
    Messages();
    m_pList->TimeUpdate();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"G0 coverbad", "G1 coverbad", "G2 coverbad"}));
    m_pList->TimeUpdate();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"G3 coverbad", "G4 coverbad"}));
    EXPECT_EQ(m_pList->m_iCheckCursor, 0);
    m_pList->TimeUpdate();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"G0 coverbad", "G1 coverbad", "G2 coverbad"}));
    for (int i = 0; i < 5; ++i)
        m_pList->ReleaseCover(i);
    m_pList->TimeUpdate();
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(TimeUpdating());
}

TEST_F(CoverListTest, NativesReachTheListByItsRef)
{
    Build({PointCover(400, 100, 0, 1), CornerCover(500, 200), PointCover(200, 100, 1, 1)});
    const REF list = m_pList->m_rEvent;
    const unsigned long actor = Ref("Guard", 400, 60), t = Ref("Hero", 400, 500);
    // Release: index -1 frees nothing; a taken cover is freed once and the record forgets it.
    m_pList->OccupyCover(0, actor, t);
    _sCover none = {};
    none.m_iIndex = -1;
    Coverlist__Releasecover(list, &none);
    EXPECT_EQ(m_pList->m_iOccupiedCovers, 1);
    _sCover taken = {};
    taken.m_iIndex = 0;
    Coverlist__Releasecover(0, &taken);
    EXPECT_EQ(taken.m_iIndex, 0) << "no list";
    Coverlist__Releasecover(list, &taken);
    EXPECT_EQ(taken.m_iIndex, -1);
    EXPECT_EQ(m_pList->m_iOccupiedCovers, 0);
    Coverlist__Releasecover(list, &taken);
    Coverlist__Releasecover(list, nullptr);
    // Positions by the record's index; an index of no cover leaves the record as it was.
    _sCover at = {};
    at.m_iIndex = 0;
    Coverlist__Getcoverposdir_Pos(list, &at, {400, 0, 500});
    EXPECT_EQ(at.m_vPos[0], 400.0f);
    EXPECT_EQ(at.m_vDir[2], 1.0f);
    EXPECT_EQ(at.m_iCode, 3);
    _sCover wrong = {};
    wrong.m_iIndex = 3;
    wrong.m_iCode = 77;
    Coverlist__Getcoverposdir(list, &wrong);
    Coverlist__Getshootposdir(list, &wrong, 1);
    EXPECT_EQ(wrong.m_iCode, 77);
    // The threat geom of an occupation comes before the position given.
    m_pList->OccupyCover(0, actor, Ref("Flank", 700, 100));
    Coverlist__Getcoverposdir_Pos(list, &at, {400, 0, 500});
    EXPECT_EQ(at.m_vDir[0], 1.0f);
    Coverlist__Getshootposdir_Pos(list, &at, {400, 0, 500}, 0x100);
    EXPECT_EQ(at.m_iCode, 2);
    // The corner's private place stands off between its faces.
    _sCover aside = {};
    aside.m_iIndex = 1;
    Coverlist__Getpissposdir(list, actor, &aside);
    EXPECT_NEAR(aside.m_vPos[0], 500.0f + 35.0f * 0.70710678f, 1e-3f);
    EXPECT_NEAR(aside.m_vPos[2], 200.0f + 35.0f * 0.70710678f, 1e-3f);
    int around[4] = {};
    EXPECT_EQ(Coverlist__Getcoverindexesaroundpos(list, {400, 0, 300}, 800, 4, around), 2) << "the free corner and point 2 suit";
    EXPECT_EQ(Coverlist__Getcoverindexesaroundpos(0, {400, 0, 300}, 800, 4, around), 0);
}

// The rows that answer a whole cover record or a position, called through their adapters as a
// script calls them: the thunk writes the 36 bytes of the record and nothing after them.
TEST_F(CoverListTest, RecordNativesAnswerWholeRecordsThroughTheScriptsPointer)
{
    Build({PointCover(400, 380, 0, 1), CornerCover(500, 200), PointCover(420, 202, 0, 1)});
    const uint32_t list = uint32_t(m_pList->m_rEvent);
    const uint32_t actor = uint32_t(Ref("Guard", 400, 200)), threat = uint32_t(Ref("Hero", 400, 550));
    const float at[3] = {400, 0, 550};
    struct SOut {
        _sCover record;
        uint32_t guard[4];
    };
    auto fresh = [] {
        SOut out;
        std::memset(&out, 0x5A, sizeof out);
        return out;
    };
    auto record = [](int index) {
        _sCover r = {};
        r.m_iIndex = index;
        return r;
    };
    auto same = [](const SOut& out, const _sCover& want) {
        return std::memcmp(&out.record, &want, sizeof want) == 0 &&
               std::all_of(out.guard, out.guard + 4, [](uint32_t g) { return g == 0x5A5A5A5Au; });
    };
    EXPECT_EQ(Silevelcontrol__Getcoverlist(), m_pList->m_rEvent);
    // From a position: the check occupies nothing, the search occupies what it finds (no
    // threat), and the check then no longer finds it.
    SOut out = fresh();
    ScriptAdapter_Coverlist__Checkcoverfrompos(&out.record, list, actor, at, 700, eCoverBetween);
    EXPECT_TRUE(same(out, record(0)));
    EXPECT_EQ(m_pList->m_iOccupiedCovers, 0);
    out = fresh();
    ScriptAdapter_Coverlist__Getbestcoverfrompos(&out.record, list, actor, at, 700, eCoverBetween);
    EXPECT_TRUE(same(out, record(0)));
    EXPECT_EQ(m_pList->GetCoverPoint(0)->m_rOwner, actor);
    EXPECT_EQ(m_pList->GetCoverPoint(0)->m_rThreat, 0u);
    out = fresh();
    ScriptAdapter_Coverlist__Checkcoverfrompos(&out.record, list, actor, at, 700, eCoverBetween);
    EXPECT_TRUE(same(out, record(-1)));
    // Against a threat geom: occupied against it.
    m_pList->ReleaseCover(0);
    out = fresh();
    ScriptAdapter_Coverlist__Getbestcover(&out.record, list, actor, threat, 700, eCoverBetween);
    EXPECT_TRUE(same(out, record(0)));
    EXPECT_EQ(m_pList->GetCoverPoint(0)->m_rThreat, threat);
    out = fresh();
    ScriptAdapter_Coverlist__Getpisscover(&out.record, list, actor, 500);
    EXPECT_TRUE(same(out, record(1)));
    // No list: index -1, the rest zero.
    for (uint32_t none : {0u, actor}) {
        SOut a = fresh(), b = fresh(), c = fresh(), d = fresh();
        ScriptAdapter_Coverlist__Checkcoverfrompos(&a.record, none, actor, at, 700, eCoverBetween);
        ScriptAdapter_Coverlist__Getbestcoverfrompos(&b.record, none, actor, at, 700, eCoverBetween);
        ScriptAdapter_Coverlist__Getbestcover(&c.record, none, actor, threat, 700, eCoverBetween);
        ScriptAdapter_Coverlist__Getpisscover(&d.record, none, actor, 500);
        EXPECT_TRUE(same(a, record(-1)) && same(b, record(-1)) && same(c, record(-1)) && same(d, record(-1))) << none;
    }

    // The hiding position of a cover by index against a position; the position itself when the
    // list or the cover is missing.
    float pos[3] = {};
    ScriptAdapter_Coverlist__Getcoverposition(pos, list, 0, 0, at);
    EXPECT_EQ(std::vector<float>(pos, pos + 3), (std::vector<float>{400, 0, 380}));
    for (auto [l, index] : {std::pair<uint32_t, int>{0, 0}, {list, 3}, {list, -1}}) {
        ScriptAdapter_Coverlist__Getcoverposition(pos, l, index, 0, at);
        EXPECT_EQ(std::vector<float>(pos, pos + 3), std::vector<float>(at, at + 3)) << l << " " << index;
    }
    // A step round the corner: on its circle of 70, about one step from the start; the end
    // point itself without a cover.
    _sCover corner = record(1);
    const float from[3] = {570, 0, 200}, to[3] = {500, 0, 270};
    ScriptAdapter_Coverlist__Getintermediateposition(pos, list, &corner, from, to, 30);
    EXPECT_NEAR(std::hypot(pos[0] - 500, pos[2] - 200), 70.0f, 1e-3f);
    EXPECT_LE(std::hypot(pos[0] - from[0], pos[2] - from[2]), 31.0f);
    EXPECT_EQ(corner.m_iIndex, 1) << "the record is only read";
    _sCover none = record(-1);
    for (auto [l, r] : {std::pair<uint32_t, _sCover*>{0, &corner}, {list, &none}}) {
        ScriptAdapter_Coverlist__Getintermediateposition(pos, l, r, from, to, 30);
        EXPECT_EQ(std::vector<float>(pos, pos + 3), std::vector<float>(to, to + 3));
    }
    ZTK3GameData other;
    g_pGameData = &other;
    EXPECT_EQ(Silevelcontrol__Getcoverlist(), 0u);
    g_pGameData = &m_Game;
}

// Writes the occupations it is given, as many as it is given, which a list could not hold.
struct SRecordCoverList : ZTK3CoverList {
    struct SEntry {
        int32_t index;
        unsigned long owner, threat;
    };
    void PostSave(ISerializerStream& stream) override
    {
        ZBaseConRout::PostSave(stream);
        int32_t count = int32_t(m_Entries.size());
        stream.Exchange("m_iOccupiedCovers", count);
        for (SEntry& e : m_Entries) {
            ZGEOMREF owner(e.owner), threat(e.threat);
            stream.Exchange("OccupiedCoverIndx", e.index);
            RTP::Exchanger<ZGEOMREF>::Save(stream, "rOwner", owner);
            RTP::Exchanger<ZGEOMREF>::Save(stream, "rThreat", threat);
        }
    }
    std::vector<SEntry> m_Entries;
};

// The list's save record: the property list and the named occupations, as the packed writer
// of a saved game holds them, followed by the next object's value.
constexpr int32_t kNextValue = 1234;

std::string SaveCoverList(ZTK3CoverList& list)
{
    kvntest::StringOutput out;
    {
        ZPackedOutput writer(out, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
        writer.Exchange("CoverList", list);
        int32_t next = kNextValue;
        writer.Exchange("Next", next);
        writer.End();
    }
    return out.data;
}

// Answers the value read after the list.
int32_t LoadCoverList(ZTK3CoverList& list, const std::string& bytes)
{
    ZMemoryInputStream in(bytes.data(), static_cast<unsigned>(bytes.size()));
    ZPackedInput reader(in, nullptr);
    reader.Exchange("CoverList", list);
    int32_t next = 0;
    reader.Exchange("Next", next);
    reader.End();
    return next;
}

TEST_F(CoverListTest, SavedOccupationsComeBackAndDamagedOnesAreDropped)
{
    std::vector<STempCover> covers;
    for (int i = 0; i < 50; ++i)
        covers.push_back(PointCover(20.0f + 15.0f * float(i), 100, 0, 1));
    Build(covers);
    const unsigned long t = Ref("Hero", 400, 550);
    ZGEOM* gone = Placed("Gone", 10, 0, 10);
    m_pList->OccupyCover(4, Ref("A", 10, 10), t);
    m_pList->OccupyCover(9, Ref("B", 10, 10), gone->GetRef());
    m_pList->OccupyCover(2, gone->GetRef(), t);
    m_pList->m_iCheckCursor = 2;
    const std::string saved = SaveCoverList(*m_pList);
    gone->Delete();

    // A scene with fewer covers, a stale owner and a stale threat.
    ZTK3CoverList* loaded = static_cast<ZTK3CoverList*>(Object(m_pRoot, "Other")->AddEvent("CoverList"));
    std::vector<STempCover> fewer(covers.begin(), covers.begin() + 6);
    loaded->BuildCovers(fewer.data(), int(fewer.size()));
    LogLines();
    LoadCoverList(*loaded, saved);
    EXPECT_EQ(std::vector<int>(loaded->m_aOccupiedCoverIndx, loaded->m_aOccupiedCoverIndx + loaded->m_iOccupiedCovers),
              std::vector<int>{4});
    EXPECT_EQ(loaded->GetCoverPoint(4)->m_rThreat, t);
    EXPECT_EQ(loaded->GetCoverPoint(2)->m_rOwner, 0u);
    EXPECT_EQ(loaded->m_iCheckCursor, 0) << "beyond the one occupation";
    EXPECT_EQ(LogLines().size(), 1u);
    EXPECT_TRUE((loaded->m_lEventFlags & ZEventBase::kTimeUpdate) != 0);

    // The same scene: everything live comes back, the stale threat as none.
    EXPECT_EQ(LoadCoverList(*m_pList, saved), kNextValue);
    EXPECT_EQ(Occupied(), (std::vector<int>{4, 9}));
    EXPECT_EQ(m_pList->GetCoverPoint(9)->m_rThreat, 0u);
    EXPECT_EQ(m_pList->m_iCheckCursor, 0);
    EXPECT_EQ(SaveCoverList(*m_pList), SaveCoverList(*m_pList));

    // A record of fifty occupations: none are restored, one line, and the next object still
    // reads its own value.
    SRecordCoverList* record = ZEventBuffer::m_Instance->NewEvent<SRecordCoverList>();
    ASSERT_NE(record, nullptr);
    for (int i = 0; i < 50; ++i)
        record->m_Entries.push_back({i, t, t});
    const std::string tooMany = SaveCoverList(*record);
    LogLines();
    EXPECT_EQ(LoadCoverList(*m_pList, tooMany), kNextValue);
    EXPECT_EQ(m_pList->m_iOccupiedCovers, 0);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(m_pList->GetCoverPoint(i)->m_rOwner, 0u) << i;
    EXPECT_EQ(LogLines().size(), 1u);

    // Scene data's direct refs name a slot whatever it holds: one to a free slot is no actor,
    // as owner or as threat; one to a live object is that object.
    unsigned freeSlot = 0;
    while (m_pBuffer->SlotUsed(freeSlot))
        ++freeSlot;
    const unsigned long direct = ZGeomBuffer::kDirectRefBit | (ZGeomBuffer::kDirectSlotBytes * freeSlot);
    ZGEOM* live = ZGEOM::RefToPtr(t);
    ASSERT_NE(live, nullptr);
    const unsigned long directLive =
        ZGeomBuffer::kDirectRefBit | (ZGeomBuffer::kDirectSlotBytes * m_pBuffer->SlotOf(live->m_pBaseGeom));
    record->m_Entries = {{1, direct, t}, {2, t, direct}, {3, directLive, t}, {4, t, 1ul << 33}};
    const std::string directRefs = SaveCoverList(*record);
    ZEventBase::Delete(record);
    LoadCoverList(*m_pList, directRefs);
    EXPECT_EQ(Occupied(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(m_pList->GetCoverPoint(2)->m_rThreat, 0u);
    EXPECT_EQ(m_pList->GetCoverPoint(3)->m_rOwner, t) << "kept as the object's own ref";
    EXPECT_EQ(m_pList->GetCoverPoint(4)->m_rThreat, 0u) << "no 32-bit ref";
    m_pList->TimeUpdate();
}

}  // namespace
