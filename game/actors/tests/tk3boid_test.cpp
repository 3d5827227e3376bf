// Boids: a behaviour switched on twice counts once; separation of radius 30 with 40 starts below
// 100; a look-ahead inside the box gives no force; end mode 2 walks the path back; a shot bird
// reports "actordamage" 10; a flock of eight flies 600 frames along a golden trace.
#include "game/actors/tk3boid.h"

#include "engine/foundation/collide.h"
#include "engine/foundation/fasttrig.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/reftab.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/foundation/zstream.h"
#include "engine/events/zprojectile.h"
#include "engine/objects/zboxprim.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/messageresolver.h"
#include "game/natives/ztk3boid.h"
#include "engine/sound/eventcontroller.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/actors/tk3actordamage.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "tests/support/testsupport.h"
#include "script/scriptgameadaptersgen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace boidsteeringtest {

ZMessageResolver s_msgBtHit("ProjectileHit");
ZMessageResolver s_msgBtSound("Msg_SoundEvent");
ZMessageResolver s_msgBtSwitching("SwitchingWaypoint");
ZMessageResolver s_msgBtApproaching("ApproachingPathEnd");
ZMessageResolver s_msgBtRestarting("RestartingPath");
ZMessageResolver s_msgBtReversing("ReversingPath");

struct SBtHeard {
    unsigned short m_Id;
    int m_iDamage;
    uint64_t m_rAttacker;
};
std::vector<SBtHeard>& Heard()
{
    static std::vector<SBtHeard> s;
    return s;
}

// Notes the messages a boid sends itself (and the damage of "actordamage").
struct SBtWatch : ZBaseConRout {
    int Command(unsigned short id, void* data) override
    {
        int damage = 0;
        uint64_t attacker = 0;
        if (id == 2337 && data) {
            damage = static_cast<SActorDamage*>(data)->m_iDamage;
            attacker = static_cast<SActorDamage*>(data)->m_rAttacker;
        }
        if (id != 0)
            Heard().push_back({id, damage, attacker});
        return 0;
    }
};
const ZRoutineRegistration<SBtWatch> s_BtWatch("ZGEOM_KvnBoidWatch", "KvnBoidWatch", "ZGEOM", 32);

class TK3BoidSteering : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        ZTK3Boid::StaticReset();
        ZMessageResolver::GetResolvers()->ResolveAll();
        Heard().clear();
    }
    void TearDown() override
    {
        TK3ActorTest::TearDown();
        ZTK3Boid::StaticReset();
    }
    ZTK3Boid* Bird(const char* name, float x, float y, float z, ZLIST* flock = nullptr)
    {
        auto* bird = Make<ZTK3Boid>(3, name);
        if (!bird)
            return nullptr;
        Place(bird, x, y, z);
        bird->m_fSpeed = 100.0f;
        bird->m_fMaxSpeed = 200.0f;
        bird->m_fMaxForce = 400.0f;
        bird->m_fMass = 1.0f;
        if (flock) {
            bird->m_rFlockList = flock->GetRef();
            flock->AddGeom(bird);
        }
        bird->ClassInit2();
        SetOnScreen(bird, true);
        return bird;
    }
    void Watch(ZGEOM* geom)
    {
        geom->AddEvent("KvnBoidWatch");
    }
    ZLIST* List(const char* name)
    {
        ZGEOM* geom = m_pRoot->CreateGeom(name, ZLIST::m_OldClassInfo.m_lKey, false);
        return geom && geom->IsA<ZLIST>() ? static_cast<ZLIST*>(geom) : nullptr;
    }
    std::vector<unsigned short> Ids() const
    {
        std::vector<unsigned short> ids;
        for (const auto& h : Heard())
            ids.push_back(h.m_Id);
        return ids;
    }
};

TEST_F(TK3BoidSteering, ABehaviourSwitchedTwiceCountsOnce)
{
    ZTK3Boid* bird = Bird("bird", 0, 0, 0);
    ASSERT_TRUE(bird);
    EXPECT_EQ(bird->EnabledCount(), 0);
    bird->EnableSeparation(40.0f, true);
    bird->EnableSeparation(50.0f, true);
    EXPECT_EQ(bird->EnabledCount(), 1);
    EXPECT_FLOAT_EQ(bird->m_fSeparationDistance, 50.0f);
    bird->EnableCohesion(true);
    bird->EnableAllignment(false);
    EXPECT_EQ(bird->EnabledCount(), 2);
    bird->EnableSeparation(0.0f, false);
    bird->EnableSeparation(0.0f, false);
    EXPECT_EQ(bird->EnabledCount(), 1);
    EXPECT_FLOAT_EQ(bird->m_fSeparationDistance, 50.0f);  // parameters only when switching on
    // A zero box ref does nothing.
    bird->EnableStayInBox(0, true);
    EXPECT_EQ(bird->m_lMask & ZTK3Boid::kStayInBox, 0u);
    bird->m_lMask |= ZTK3Boid::kConstantForce;
    bird->DisableAllBehaviors();
    EXPECT_EQ(bird->EnabledCount(), 0);
    EXPECT_EQ(bird->m_lMask & (ZTK3Boid::kBehaviours | ZTK3Boid::kConstantForce), 0u);
    EXPECT_NE(bird->m_lMask & ZTK3Boid::kUpdateLocalSpace, 0u);
}

TEST_F(TK3BoidSteering, SeparationOfRadius30With40StartsBelow100)
{
    ZLIST* flock = List("flock");
    ASSERT_TRUE(flock);
    ZTK3Boid* a = Bird("a", 0, 0, 0, flock);
    ZTK3Boid* b = Bird("b", 0, 0, 0, flock);
    ASSERT_TRUE(a && b);
    a->EnableSeparation(40.0f, true);
    const struct {
        float m_fDistance;
        bool m_bPush;
    } rows[] = {{99.0f, true}, {99.9f, true}, {100.0f, false}, {101.0f, false}, {50.0f, true}};
    for (const auto& row : rows) {
        std::memset(a->m_vSteering, 0, sizeof a->m_vSteering);
        b->m_vPosition[0] = row.m_fDistance;
        a->Separation();
        SCOPED_TRACE(row.m_fDistance);
        if (row.m_bPush) {
            // Away from b along -x by (h / d - 1) * 100.
            EXPECT_NEAR(a->m_vSteering[0], -(100.0f / row.m_fDistance - 1.0f) * 100.0f, 1e-3f);
            EXPECT_LT(a->m_vSteering[0], 0.0f);
        } else {
            EXPECT_FLOAT_EQ(a->m_vSteering[0], 0.0f);
        }
    }
    // A dead flock-mate is no neighbour.
    b->m_vPosition[0] = 50.0f;
    b->m_eBoidState = 0;
    std::memset(a->m_vSteering, 0, sizeof a->m_vSteering);
    a->Separation();
    EXPECT_FLOAT_EQ(a->m_vSteering[0], 0.0f);
}

TEST_F(TK3BoidSteering, ALookAheadInsideTheBoxGivesNoForce)
{
    ZTK3Boid* bird = Bird("bird", 0, 0, 0);
    ZGEOM* geom = m_pRoot->CreateGeom("cage", ZBoxPrimitive::m_OldClassInfo.m_lKey, false);
    ASSERT_TRUE(bird && geom && geom->IsA<ZBoxPrimitive>());
    auto* box = static_cast<ZBoxPrimitive*>(geom);
    box->Setscale(1000.0f, 1000.0f, 1000.0f);
    bird->EnableStayInBox(box->GetRef(), true);
    EXPECT_EQ(bird->EnabledCount(), 1);
    bird->m_nImpulseCounter = 30;
    bird->StayInBox();
    EXPECT_FLOAT_EQ(std::fabs(bird->m_vSteering[0]) + std::fabs(bird->m_vSteering[1]) + std::fabs(bird->m_vSteering[2]),
                    0.0f);
    EXPECT_EQ(bird->m_nImpulseCounter, 30);
    // A smaller box: the look-ahead 400 along -z leaves it, the impulse turns the bird back.
    bird->EnableStayInBox(box->GetRef(), false);
    box->Setscale(200.0f, 200.0f, 200.0f);
    bird->EnableStayInBox(box->GetRef(), true);
    bird->StayInBox();
    EXPECT_EQ(bird->m_nImpulseCounter, 0);
    EXPECT_GT(bird->m_vImpulse[2], 0.0f);
    EXPECT_FLOAT_EQ(bird->m_vSteering[2], bird->m_vImpulse[2]);
}

TEST_F(TK3BoidSteering, EndMode2WalksThePathBackwards)
{
    ZLIST* path = List("path");
    ASSERT_TRUE(path);
    const char* names[] = {"wp0", "wp1", "wp2"};
    for (int i = 0; i < 3; ++i) {
        ZGROUP* point = Group(m_pRoot, names[i]);
        const float at[3] = {100.0f * float(i), 0.0f, 0.0f};
        float m[9];
        mreset(m);
        point->SetRootTM(m, at);
        path->AddGeom(point);
    }
    ZTK3Boid* bird = Bird("bird", 0, 0, 0);
    ASSERT_TRUE(bird);
    Watch(bird);
    bird->EnableFollowWaypoints(path->GetRef(), 10.0f, ZTK3Boid::kPathReverse, true);
    ASSERT_EQ(bird->m_nWaypointCount, 3);
    std::vector<int> visited;
    for (int step = 0; step < 6; ++step) {
        // Standing on the current waypoint: the bird takes the next.
        std::memcpy(bird->m_vPosition, bird->m_vWaypointPos, sizeof bird->m_vPosition);
        bird->FollowWaypoints();
        visited.push_back(bird->m_nWaypointIndex);
    }
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 2, 1, 0, 0}));
    const unsigned short sw = s_msgBtSwitching.Id(), rv = s_msgBtReversing.Id();
    EXPECT_EQ(Ids(), (std::vector<unsigned short>{sw, sw, rv, sw, sw, rv}));
    EXPECT_FLOAT_EQ(bird->m_vWaypointPos[0], 0.0f);
    // Away from the waypoint, the bird seeks it.
    Heard().clear();
    std::memset(bird->m_vSteering, 0, sizeof bird->m_vSteering);
    bird->m_vPosition[0] = 300.0f;
    bird->FollowWaypoints();
    EXPECT_TRUE(Heard().empty());
    EXPECT_LT(bird->m_vSteering[0], 0.0f);
}

TEST_F(TK3BoidSteering, AShotBirdReportsActorDamage10AndScarySoundsScareIt)
{
    ZTK3Boid* bird = Bird("bird", 0, 0, 0);
    ASSERT_TRUE(bird);
    Watch(bird);
    COLI hit;
    const float at[3] = {0.0f, 10.0f, 0.0f};
    std::memcpy(hit.m_vStart, at, sizeof at);
    std::memcpy(hit.m_vHit, at, sizeof at);
    hit.m_vSegment[0] = 1.0f;
    hit.m_vSegment[1] = 0.0f;
    hit.m_vSegment[2] = 0.0f;
    // The projectile's record, exactly as long as it is: the shooter is the attacker.
    SProjectileHit record{};
    record.m_pColi = &hit;
    record.m_rWeapon = 55;
    record.m_rShooter = 77;
    bird->ClassCommand(s_msgBtHit.Id(), &record);
    ASSERT_EQ(Heard().size(), 1u);
    EXPECT_EQ(Heard()[0].m_Id, 2337);
    EXPECT_EQ(Heard()[0].m_iDamage, 10);
    EXPECT_EQ(Heard()[0].m_rAttacker, 77u);
    // Of three heard events, kinds 1 and 17 frighten it, kind 2 does not.
    Heard().clear();
    REFTAB heard(32, 7);
    for (uint32_t kind : {1u, 2u, 17u}) {
        REF* entry = heard.Add(0);
        ASSERT_TRUE(entry);
        SHeardEvent event{};
        event.m_lKind = kind;
        std::memcpy(entry - 1, &event, sizeof event);
    }
    bird->ClassCommand(s_msgBtSound.Id(), &heard);
    EXPECT_EQ(Ids(), (std::vector<unsigned short>{2063, 2063}));
}

// A floor at height 0 for the scene's line tests: a segment that crosses it hits it there.
class SBtFloor : public ZCollisionBase {
public:
    int CalcLineColi(SExtendedImpactInfo& hit, int, const float* start, const float* vector, bool, unsigned, bool,
                     bool) override
    {
        ++m_iLines;
        const float end = start[1] + vector[1];
        if (!(start[1] >= 0.0f && end < 0.0f))
            return 0;
        const float t = start[1] / (start[1] - end);
        for (int k = 0; k < 3; ++k)
            hit.m_vHit[k] = start[k] + vector[k] * t;
        hit.m_vHit[1] = 0.0f;
        hit.m_fFraction = t;
        return 1;
    }
    int m_iLines = 0;
};

// Shot, the bird reports its damage; its script lets it fall, and it lands on the floor with
// "groundhit", upright, at rest and with every behaviour off.
TEST_F(TK3BoidSteering, AShotBirdFallsAndLandsWithGroundHit)
{
    SBtFloor floor;
    ZCollisionBase* before = ZCollisionBase::s_pCollisionBase;
    ZCollisionBase::s_pCollisionBase = &floor;
    ZTK3Boid* bird = Bird("bird", 0, 100, 0);
    ASSERT_TRUE(bird);
    Watch(bird);
    bird->EnableSeparation(30.0f, true);
    COLI hit;
    const float at[3] = {0.0f, 110.0f, 0.0f};
    std::memcpy(hit.m_vStart, at, sizeof at);
    std::memcpy(hit.m_vHit, at, sizeof at);
    hit.m_vSegment[0] = 1.0f;
    ZTK3Damage record{};
    record.m_pHit = &hit;
    bird->ClassCommand(s_msgBtHit.Id(), &record);
    bird->EnableFall(0.0f, -400.0f, 0.0f, true);
    int frames = 0;
    for (; frames < 300 && Ids().size() < 2; ++frames) {
        ++m_pSys->m_lFrameCount;
        m_pSys->m_fDeltaFrameTime = 1.0f / 30.0f;
        bird->ClassFrameUpdate();
    }
    ZCollisionBase::s_pCollisionBase = before;
    EXPECT_EQ(Ids(), (std::vector<unsigned short>{2337, 2050})) << "after " << frames << " frames";
    EXPECT_GT(floor.m_iLines, 1) << "it fell a while before landing";
    EXPECT_NEAR(bird->m_vPosition[1], 0.0f, 1e-3f);
    EXPECT_EQ(bird->m_fSpeed, 0.0f);
    EXPECT_EQ(bird->m_lMask & ZTK3Boid::kBehaviours, 0u);
    const size_t heard = Heard().size();
    for (int i = 0; i < 5; ++i) {
        ++m_pSys->m_lFrameCount;
        bird->ClassFrameUpdate();
    }
    EXPECT_EQ(Heard().size(), heard) << "it lands once";
}

TEST_F(TK3BoidSteering, NoMassAndFleeingFromItsOwnPlaceStayFinite)
{
    ZTK3Boid* bird = Bird("bird", 0, 0, 0);
    ZGROUP* cat = Group(m_pRoot, "cat");
    ASSERT_TRUE(bird && cat);
    // A mass of 0 or below moves the bird as a mass of 1.
    for (float mass : {1.0f, 0.0f, -3.0f}) {
        bird->m_fMass = mass;
        float position[3] = {};
        float velocity[3] = {0.0f, 0.0f, -100.0f};
        const float steering[3] = {300.0f, 0.0f, 0.0f};
        std::memset(bird->m_vSmoothedSteering, 0, sizeof bird->m_vSmoothedSteering);
        bird->UpdatePosVel(position, velocity, steering, 0.1f);
        SCOPED_TRACE(mass);
        EXPECT_FLOAT_EQ(velocity[0], 30.0f);
        EXPECT_FLOAT_EQ(position[2], -10.0f);
    }
    // The flee source standing where the bird stands gives no direction: nothing is added.
    bird->EnableFlee(cat->GetRef(), 500.0f, true);
    std::memset(bird->m_vSteering, 0, sizeof bird->m_vSteering);
    bird->Flee();
    for (float v : bird->m_vSteering)
        EXPECT_FLOAT_EQ(v, 0.0f);
    // At 100 of 500 it flees at 500 * 200 / 100 away from the source, less its velocity.
    bird->m_vPosition[0] = 100.0f;
    bird->Flee();
    EXPECT_NEAR(bird->m_vSteering[0], 1000.0f - bird->m_vVelocity[0], 1e-2f);
}

TEST_F(TK3BoidSteering, ScriptsSwitchBehavioursOnlyOfBirds)
{
    ZTK3Boid* bird = Bird("bird", 0, 0, 0);
    ZGROUP* stone = Group(m_pRoot, "stone");
    ASSERT_TRUE(bird && stone);
    const REF ref = bird->GetRef();
    Ztk3Boid__Enableseparation(ref, 40.0f, 1);
    Ztk3Boid__Enablecohesion(ref, 0x100);  // on/off is the whole word
    Ztk3Boid__Enablecohesion(stone->GetRef(), 1);
    EXPECT_EQ(bird->EnabledCount(), 2);
    Ztk3Boid__Enablecohesion(ref, 0);
    EXPECT_EQ(bird->EnabledCount(), 1);
    Ztk3Boid__Setvisionrangeandangle(ref, 300.0f, 180.0f);
    EXPECT_NEAR(bird->m_fVisionCos, 0.0f, 1e-6f);
    Ztk3Boid__Setforceconstraint(ref, 1.0f, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(bird->m_vVelocity[1], 0.0f);
    Ztk3Boid__Applyconstantforce(ref, 0.0f, -9.0f, 0.0f, 1);
    EXPECT_NE(bird->m_lMask & ZTK3Boid::kConstantForce, 0u);
    Ztk3Boid__Die(ref);
    EXPECT_EQ(bird->m_eBoidState, 0);
    EXPECT_FLOAT_EQ(Ztk3Boid__Getdistancefrombonetoobject(stone->GetRef(), 0, ref), -1.0f);
    // The bone scale reaches the bird body's bone modifier; a stone or a scale that is no
    // number changes nothing.
    ASSERT_NE(bird->m_pBoneModify, nullptr);
    Ztk3Boid__Setglobalbonescale(ref, 0.5f);
    EXPECT_FLOAT_EQ(bird->m_pBoneModify->m_fGlobalScale, 0.5f);
    Ztk3Boid__Setglobalbonescale(ref, std::nanf(""));
    Ztk3Boid__Setglobalbonescale(stone->GetRef(), 3.0f);
    EXPECT_FLOAT_EQ(bird->m_pBoneModify->m_fGlobalScale, 0.5f);
    Ztk3Boid__Disableboid(ref);
    EXPECT_EQ(bird->EnabledCount(), 0);
}

TEST_F(TK3BoidSteering, AFlockOf8Flies600FramesAlongTheGoldenTrace)
{
    ZLIST* flock = List("flock");
    ASSERT_TRUE(flock);
    std::vector<ZTK3Boid*> birds;
    for (int i = 0; i < 8; ++i) {
        const std::string name = "bird" + std::to_string(i);
        ZTK3Boid* bird = Bird(name.c_str(), 60.0f * float(i % 4), 200.0f + 20.0f * float(i / 4), 40.0f * float(i / 4),
                              flock);
        ASSERT_TRUE(bird);
        birds.push_back(bird);
    }
    const float centre[3] = {0.0f, 250.0f, 0.0f};
    for (ZTK3Boid* bird : birds) {
        bird->EnableSeparation(40.0f, true);
        bird->EnableCohesion(true);
        bird->EnableAllignment(true);
        bird->EnableStayInSphere(centre, 600.0f, true);
        bird->m_lMask |= ZTK3Boid::kBanking;
    }
    // One bird leaves the view: it steps one frame in eight.
    SetOnScreen(birds[7], false);
    std::ostringstream trace;
    char line[160];
    for (int frame = 1; frame <= 600; ++frame) {
        m_pSys->m_lFrameCount = uint32_t(frame);
        Step(34);  // 1/30 s
        for (ZTK3Boid* bird : birds)
            bird->ClassFrameUpdate();
        if (frame % 60 == 0)
            for (size_t i = 0; i < birds.size(); ++i) {
                std::snprintf(line, sizeof line, "%d %zu %.2f %.2f %.2f %.2f\n", frame, i, birds[i]->m_vPosition[0],
                              birds[i]->m_vPosition[1], birds[i]->m_vPosition[2], birds[i]->m_fSpeed);
                trace << line;
            }
    }
    for (ZTK3Boid* bird : birds) {
        float r[3];
        for (int k = 0; k < 3; ++k)
            r[k] = bird->m_vPosition[k] - centre[k];
        EXPECT_LT(std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]), 900.0f);
        EXPECT_LE(bird->m_fSpeed, bird->m_fMaxSpeed + 1e-3f);
    }
    const std::string path = kvntest::FixturePath("boidflock.trace");
    if (std::getenv("KELVANE_UPDATE_TRACE")) {
        std::ofstream(path) << trace.str();
        GTEST_SKIP() << "wrote " << path;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(trace.str(), golden.str());
}


// The boid rows as scripts call them, through their interface rows: a target REF of 0 blocks
// flee, stay-in-box and waypoints both ways; a seek or sphere switched on needs its target; a
// behaviour switched on twice counts once; the half-angle cosine; the two fall rows; the drag
// release bits; the same distance for every bone.
TEST_F(TK3BoidSteering, TheBoidRowsSwitchBehavioursAsTheScriptsWriteThem)
{
    ZTK3Boid* bird = Bird("bird", 0, 0, 0);
    ZTK3Boid* twin = Bird("twin", 0, 0, 0);
    ZGEOM* cage = m_pRoot->CreateGeom("cage", ZBoxPrimitive::m_OldClassInfo.m_lKey, false);
    ZLIST* path = List("path");
    ZGROUP* cat = Group(m_pRoot, "cat");
    ASSERT_TRUE(bird && twin && cage && path && cat);
    path->AddGeom(cat);
    ZTK3Boid* far = Bird("far", 300.0f, 0.0f, 400.0f);
    ASSERT_TRUE(far);
    const uint32_t b = uint32_t(bird->GetRef());
    auto mask = [&] { return bird->m_lMask; };

    // Each behaviour with its own target: on, then off; with target 0 neither changes anything.
    struct SBlocked {
        const char* what;
        uint32_t bit;
        void (*row)(uint32_t boid, uint32_t target, int on);
    };
    const SBlocked blocked[] = {
        {"flee", ZTK3Boid::kFlee,
         [](uint32_t boid, uint32_t t, int on) { ScriptAdapter_Ztk3Boid__Enableflee(boid, t, 300.0f, on); }},
        {"stay in box", ZTK3Boid::kStayInBox,
         [](uint32_t boid, uint32_t t, int on) { ScriptAdapter_Ztk3Boid__Enablestayinbox(boid, t, on); }},
        {"waypoints", ZTK3Boid::kFollowWaypoints,
         [](uint32_t boid, uint32_t t, int on) { ScriptAdapter_Ztk3Boid__Enablefollowwaypoints(boid, t, 50.0f, 1, on); }},
    };
    const uint32_t targets[] = {uint32_t(cat->GetRef()), uint32_t(cage->GetRef()), uint32_t(path->GetRef())};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(blocked[i].what);
        blocked[i].row(b, 0, 1);
        EXPECT_EQ(mask() & blocked[i].bit, 0u) << "switched on with target 0";
        blocked[i].row(b, targets[i], 1);
        ASSERT_NE(mask() & blocked[i].bit, 0u);
        EXPECT_EQ(bird->EnabledCount(), 1);
        blocked[i].row(b, targets[i], 0x100);  // on/off is the whole word: on again
        EXPECT_EQ(bird->EnabledCount(), 1) << "on twice counts once";
        blocked[i].row(b, 0, 0);
        EXPECT_NE(mask() & blocked[i].bit, 0u) << "switching off needs a target too";
        blocked[i].row(b, targets[i], 0);
        EXPECT_EQ(mask() & blocked[i].bit, 0u);
        EXPECT_EQ(bird->EnabledCount(), 0);
    }
    // Seek by REF and a sphere round a geom switch on only with a target that is there.
    ScriptAdapter_Ztk3Boid__Enableseekref(b, 0, 1);
    ScriptAdapter_Ztk3Boid__Enablestayinsphere(b, 0x7777, 200.0f, 1);
    EXPECT_EQ(mask() & (ZTK3Boid::kSeek | ZTK3Boid::kStayInSphere), 0u);
    ScriptAdapter_Ztk3Boid__Enableseekref(b, uint32_t(cat->GetRef()), 1);
    ScriptAdapter_Ztk3Boid__Enablestayinsphere(b, uint32_t(cat->GetRef()), 200.0f, 1);
    EXPECT_EQ(bird->EnabledCount(), 2);
    ScriptAdapter_Ztk3Boid__Enableseekref(b, 0, 0);
    ScriptAdapter_Ztk3Boid__Enablestayinsphere(b, 0x7777, 200.0f, 0);
    EXPECT_EQ(bird->EnabledCount(), 0);

    // Vision: the cosine of half the angle.
    for (auto [angle, cosine] : {std::pair{180.0f, 0.0f}, {120.0f, 0.5f}, {0.0f, 1.0f}, {360.0f, -1.0f}}) {
        ScriptAdapter_Ztk3Boid__Setvisionrangeandangle(b, 250.0f, angle);
        EXPECT_NEAR(bird->m_fVisionCos, cosine, 2e-3f) << angle;
        // Exactly the engine's fast cosine: std::cos differs from it in the last bits.
        EXPECT_EQ(bird->m_fVisionCos, fast_cos(angle * 0.008726645f)) << angle;
        EXPECT_FLOAT_EQ(bird->m_fVisionAngle, angle);
        EXPECT_FLOAT_EQ(bird->m_fVisionRange, 250.0f);
    }

    // The two fall rows leave two birds alike.
    ScriptAdapter_Ztk3Boid__Enablefall(b, 1.0f, 2.0f, 3.0f, 1);
    ScriptAdapter_Ztk3Boid__Enablefallbehavior(uint32_t(twin->GetRef()), 1.0f, 2.0f, 3.0f, 1);
    EXPECT_EQ(bird->m_lMask, twin->m_lMask);
    EXPECT_EQ(std::memcmp(bird->m_vFallAcceleration, twin->m_vFallAcceleration, sizeof bird->m_vFallAcceleration), 0);

    // Drag release: bit 23 set, bit 24 the flag, both cleared first.
    ScriptAdapter_Ztk3Boid__Releasedragtarget(b, 1);
    EXPECT_EQ(mask() & (ZTK3Boid::kReleaseDrag | ZTK3Boid::kReleaseAsRagdoll),
              ZTK3Boid::kReleaseDrag | ZTK3Boid::kReleaseAsRagdoll);
    ScriptAdapter_Ztk3Boid__Releasedragtarget(b, 0);
    EXPECT_NE(mask() & ZTK3Boid::kReleaseDrag, 0u);
    EXPECT_EQ(mask() & ZTK3Boid::kReleaseAsRagdoll, 0u);

    // The distance to a geom is the same for every bone index; -1 for a geom that is not there.
    const float d = ScriptAdapter_Ztk3Boid__Getdistancefrombonetoobject(b, 0, uint32_t(far->GetRef()));
    EXPECT_NEAR(d, 500.0f, 1e-2f);
    for (int bone : {1, 7, -1, 255})
        EXPECT_FLOAT_EQ(ScriptAdapter_Ztk3Boid__Getdistancefrombonetoobject(b, bone, uint32_t(far->GetRef())), d) << bone;
    EXPECT_FLOAT_EQ(ScriptAdapter_Ztk3Boid__Getdistancefrombonetoobject(b, 0, 0x7777), -1.0f);
}

// Switching a behaviour off forgets its target: the pointer is cleared, and a saved game holds no
// target for it either (loading the save over a boid that still points somewhere clears it).
TEST_F(TK3BoidSteering, SwitchingABehaviourOffForgetsItsTargetAlsoInTheSave)
{
    ZTK3Boid* bird = Bird("bird", 0, 0, 0);
    ZGEOM* cage = m_pRoot->CreateGeom("cage", ZBoxPrimitive::m_OldClassInfo.m_lKey, false);
    ZLIST* path = List("path");
    ZGROUP* cat = Group(m_pRoot, "cat");
    ASSERT_TRUE(bird && cage && path && cat);
    path->AddGeom(cat);
    const uint32_t b = uint32_t(bird->GetRef());
    const uint32_t c = uint32_t(cat->GetRef());
    struct SForget {
        const char* what;
        void (*row)(uint32_t boid, uint32_t target, int on);
        uint32_t target;
        ZGEOM* ZTK3Boid::*slot;
    };
    const SForget cases[] = {
        {"flee", [](uint32_t boid, uint32_t t, int on) { ScriptAdapter_Ztk3Boid__Enableflee(boid, t, 300.0f, on); }, c,
         &ZTK3Boid::m_pFleeSource},
        {"stay in box", [](uint32_t boid, uint32_t t, int on) { ScriptAdapter_Ztk3Boid__Enablestayinbox(boid, t, on); },
         uint32_t(cage->GetRef()), &ZTK3Boid::m_pBox},
        {"waypoints", [](uint32_t boid, uint32_t t, int on) { ScriptAdapter_Ztk3Boid__Enablefollowwaypoints(boid, t, 50.0f, 1, on); },
         uint32_t(path->GetRef()), &ZTK3Boid::m_pWaypoint},
        {"seek", [](uint32_t boid, uint32_t t, int on) { ScriptAdapter_Ztk3Boid__Enableseekref(boid, t, on); }, c,
         &ZTK3Boid::m_pSeekTarget},
        {"sphere", [](uint32_t boid, uint32_t t, int on) { ScriptAdapter_Ztk3Boid__Enablestayinsphere(boid, t, 200.0f, on); }, c,
         &ZTK3Boid::m_pSphereCentreGeom},
    };
    auto save = [&] {
        kvntest::StringOutput control;
        {
            ZPackedOutput out(control, nullptr, ISerializerStream::EType(3), ISerializerStream::CONTENT_SAVEGAME, false);
            bird->SaveObject(out);
            out.End();
        }
        return control.data;
    };
    auto load = [&](const std::string& bytes) {
        kvntest::StringInput source(bytes);
        ZInputStream in(source);
        ZPackedInput reader(in, nullptr);
        bird->LoadObject(reader);
    };
    for (const SForget& f : cases) {
        SCOPED_TRACE(f.what);
        f.row(b, f.target, 1);
        ASSERT_NE(bird->*f.slot, nullptr);
        if (f.slot == &ZTK3Boid::m_pWaypoint)
            ASSERT_EQ(bird->m_pWaypointList, path);
        f.row(b, f.target, 0);
        EXPECT_EQ(bird->*f.slot, nullptr) << "switched off but still holds its target";
        EXPECT_EQ(bird->m_pWaypointList, nullptr);
        EXPECT_EQ(bird->EnabledCount(), 0);
        const std::string saved = save();
        bird->*f.slot = cat;
        bird->m_pWaypointList = path;
        load(saved);
        EXPECT_EQ(bird->*f.slot, nullptr) << "the save brought a target back";
        EXPECT_EQ(bird->m_pWaypointList, nullptr);
    }
}

}  // namespace boidsteeringtest
