// Single levels' extras: the cigarette pool, the video recorder's tape, the wanted poster's
// viewing spot, the wheelchair lock and the M02 jacuzzi crash.
#include "game/objects/cigs.h"
#include "game/objects/jacuzzishooter.h"
#include "game/objects/vcr.h"
#include "game/objects/wantedposter.h"
#include "game/objects/wheelchairlock.h"

#include "engine/actors/entitytracker.h"
#include "engine/actors/pf4data.h"
#include "engine/events/action.h"
#include "engine/events/actiontype.h"
#include "engine/objects/particleemitter.h"
#include "engine/objects/zboxprim.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/messageresolver.h"
#include "game/natives/cigs.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/player/items/tk3item.h"

#include "script/scriptgameadaptersgen.h"
#include "tests/support/levelcontroltest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace levelextrastest {

class LevelExtras : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        m_Game.m_pLevelControl = &m_Level;
        ZM02_JacuzziShooter::StaticReset();
    }
    void TearDown() override
    {
        DeleteScene();
        m_Game.m_pLevelControl = nullptr;
        ZM02_JacuzziShooter::StaticReset();
        TK3ActorTest::TearDown();
    }
    // A pool of `size` cigarette sets: each member holds its cigarette first, then its smoke.
    ZCigs* CigarettePool(int size)
    {
        ZGROUP* templ = Group(m_pRoot, "CigTemplate");
        for (int i = size - 1; i >= 0; --i) {
            const std::string name = "Cig" + std::to_string(i);
            auto* set = static_cast<ZCigs*>(templ->CreateGeom(name.c_str(), ZCigs::kClass, false));
            set->m_bMember = true;
            // New children go first: the smoke is made before the cigarette.
            set->CreateGeom((name + "_smoke").c_str(), ZParticleEmitter::m_OldClassInfo.m_lKey, false);
            set->CreateGeom((name + "_item").c_str(), ZTK3Item::m_OldClassInfo.m_lKey, false);
            set->ClassInit2();
        }
        auto* pool = static_cast<ZCigs*>(m_pRoot->CreateGeom("Cigs", ZCigs::kClass, false));
        pool->m_nPoolSize = int16_t(size);
        pool->m_Template = templ->GetRef();
        pool->ClassInit2();
        pool->PostClassInit();
        return pool;
    }

    kvntest::STestLevelControl<ZTK3LevelControl> m_LevelHolder;
    ZTK3LevelControl& m_Level = *m_LevelHolder;
};

TEST_F(LevelExtras, APoolOfOneHandsOutItsSetOnceUntilItIsFreed)
{
    ZCigs* pool = CigarettePool(1);
    ASSERT_NE(pool, nullptr);
    ZCigs* member = static_cast<ZCigs*>(pool->m_ppPool[0]);
    ZBaseGeom* set = member->m_pBaseGeom;
    const unsigned long item = member->m_pFirstChild->m_pGeom->GetRef();
    const unsigned long smoke = member->m_pFirstChild->Next()->m_pGeom->GetRef();

    unsigned long emitter = 0;
    EXPECT_EQ(pool->GetCig(emitter), item);
    EXPECT_EQ(emitter, smoke);
    EXPECT_FALSE(set->m_lControl & ZBaseGeom::kControlInactive) << "handed out active";

    emitter = 77;
    EXPECT_EQ(pool->GetCig(emitter), 0u) << "exhausted";
    EXPECT_EQ(emitter, 77u) << "left unchanged";

    // Refs that name no handed-out cigarette give nothing back.
    pool->FreeCig(smoke);
    pool->FreeCig(0);
    EXPECT_EQ(pool->GetCig(emitter), 0u);

    pool->FreeCig(item);
    pool->FreeCig(item);  // a second give-back of the same set is not a second free set
    EXPECT_EQ(pool->m_nFreeCount, 1);
    EXPECT_EQ(pool->GetCig(emitter), item);
    EXPECT_EQ(pool->GetCig(emitter), 0u);
}

TEST_F(LevelExtras, TheCigaretteNativesWorkOnlyOnAPool)
{
    ZCigs* pool = CigarettePool(2);
    ZGEOM* other = Object(m_pRoot, "NotAPool");
    REF emitter = 5;
    EXPECT_EQ(Cigs__Getcig(other->GetRef(), emitter), 0u);
    EXPECT_EQ(emitter, 5u);
    const REF first = Cigs__Getcig(pool->GetRef(), emitter);
    const REF smoke = emitter;
    const REF second = Cigs__Getcig(pool->GetRef(), emitter);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_NE(smoke, 0u);
    EXPECT_NE(emitter, smoke) << "each set its own smoke";
    // Through the script's slot: the item, and the emitter written into the script's word; both
    // 0 once the pool is used up.
    Cigs__Freecig(pool->GetRef(), second);
    uint32_t word = 9;
    EXPECT_EQ(ScriptAdapter_Cigs__Getcig(uint32_t(pool->GetRef()), &word), uint32_t(second));
    EXPECT_NE(word, 9u);
    EXPECT_NE(word, uint32_t(smoke));
    EXPECT_EQ(ScriptAdapter_Cigs__Getcig(uint32_t(pool->GetRef()), &word), 0u);
    EXPECT_EQ(word, 0u);
    EXPECT_EQ(Cigs__Getcig(pool->GetRef(), emitter), 0u);
    EXPECT_EQ(emitter, 0u);
    Cigs__Freecig(other->GetRef(), first);
    EXPECT_EQ(Cigs__Getcig(pool->GetRef(), emitter), 0u);
    Cigs__Freecig(pool->GetRef(), first);
    EXPECT_EQ(Cigs__Getcig(pool->GetRef(), emitter), first);
}

TEST_F(LevelExtras, StealingTheTapeForgetsThePlayerOnTapeAndHidesTheAction)
{
    ZGEOM* recorder = Object(m_pRoot, "Recorder");
    auto* vcr = dynamic_cast<ZVCR*>(recorder->AddEvent("VCR"));
    ASSERT_NE(vcr, nullptr);
    ZEventBase::DoInit(vcr);
    vcr->PostInit2();
    ASSERT_NE(vcr->m_pAction, nullptr);
    EXPECT_EQ(vcr->m_pAction->m_eType, AT_STEALTAPE);
    EXPECT_FALSE(vcr->m_pAction->IsHidden());
    ZAction* action = vcr->m_pAction;
    vcr->PostInit2();
    EXPECT_EQ(vcr->m_pAction, action) << "one action";

    ZTK3LevelControl::m_stats.caught_on_tape = 2;
    m_Level.m_bTapeStolen = false;
    vcr->Command(ZVCR::m_msgActionHide.Id(), nullptr);
    EXPECT_FALSE(m_Level.m_bTapeStolen) << "only StealTape steals";
    EXPECT_EQ(vcr->Command(ZVCR::m_msgStealTape.Id(), nullptr), 0);
    EXPECT_TRUE(m_Level.m_bTapeStolen);
    EXPECT_EQ(ZTK3LevelControl::m_stats.caught_on_tape, 0u);
    EXPECT_TRUE(vcr->m_pAction->IsHidden());
}

// A restored game reads the recorder's action back with its flags and then runs the level's
// init stages, PostInit2 among them: a stolen tape's action stays hidden for good.
TEST_F(LevelExtras, AStolenTapesActionStaysHiddenWhenTheLoadedLevelStartsAgain)
{
    ZGEOM* recorder = Object(m_pRoot, "Recorder");
    auto* vcr = dynamic_cast<ZVCR*>(recorder->AddEvent("VCR"));
    ASSERT_NE(vcr, nullptr);
    ZEventBase::DoInit(vcr);
    vcr->PostInit2();
    ASSERT_NE(vcr->m_pAction, nullptr);
    vcr->Command(ZVCR::m_msgStealTape.Id(), nullptr);
    ASSERT_TRUE(vcr->m_pAction->IsHidden());
    vcr->PostInit2();
    EXPECT_TRUE(vcr->m_pAction->IsHidden());
}

// Navigation that maps only points whose x lies in [m_fMin, m_fMax].
class SStripNavigation : public PF4RunTime::ZData {
public:
    bool MapLocation(const float* pos, PF4::ZLocation& location) override
    {
        ++m_iCalls;
        if (pos[0] < m_fMin || pos[0] > m_fMax)
            return false;
        location.m_iComponent = 0;
        location.m_iGraph = 0;
        for (int k = 0; k < 3; ++k)
            location.m_vPos[k] = pos[k];
        return true;
    }
    float m_fMin = 0.0f, m_fMax = 0.0f;
    int m_iCalls = 0;
};

// A poster at the origin facing +x (forward = +x, up = +y): its spot lies 50 up and 100 or
// 150 back along -x.
TEST_F(LevelExtras, APosterRegistersTheFirstViewingSpotThatMaps)
{
    struct SRow {
        float m_fMin, m_fMax;
        bool m_bRegistered;
        float m_fSpotX;
        int m_iCalls;
    };
    const SRow rows[] = {
        {-120.0f, -80.0f, true, -100.0f, 1},   // the near spot
        {-160.0f, -140.0f, true, -150.0f, 2},  // only the far one
        {-300.0f, -200.0f, false, 0.0f, 2},    // neither
        {80.0f, 160.0f, false, 0.0f, 2},       // in front of it does not count
    };
    SStripNavigation navigation;
    ZEntityTracker tracker(&navigation);
    m_pDb->m_pEntityTracker = &tracker;
    int n = 0;
    for (const SRow& row : rows) {
        navigation.m_fMin = row.m_fMin;
        navigation.m_fMax = row.m_fMax;
        navigation.m_iCalls = 0;
        const std::string name = "Poster" + std::to_string(n++);
        auto* poster = static_cast<ZWantedPoster*>(m_pRoot->CreateGeom(name.c_str(), ZWantedPoster::kClass, false));
        ASSERT_NE(poster, nullptr);
        const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, origin[3] = {0, 0, 0};
        poster->SetRootTM(identity, origin);
        poster->ClassInit2();
        const bool listed = m_Game.m_Posters.Find(poster->GetRef()) != nullptr;
        EXPECT_EQ(listed, row.m_bRegistered) << name;
        EXPECT_EQ(navigation.m_iCalls, row.m_iCalls) << name;
        if (row.m_bRegistered) {
            EXPECT_FLOAT_EQ(poster->m_Location.m_vPos[0], row.m_fSpotX) << name;
            EXPECT_FLOAT_EQ(poster->m_Location.m_vPos[1], 50.0f) << name;
        }
        poster->Delete();
    }
    m_pDb->m_pEntityTracker = nullptr;
}

TEST_F(LevelExtras, TheWheelchairFollowsItsActorTiltsWithTheGroundAndCanBeSwitchedOff)
{
    ZTK3Actor* rider = Actor<ZTK3Actor>("rider");
    ASSERT_NE(rider, nullptr);
    ZGEOM* chair = Object(m_pRoot, "Chair");
    auto* lock = dynamic_cast<ZWheelChairLock*>(chair->AddEvent("WheelChairLock"));
    ASSERT_NE(lock, nullptr);
    lock->m_rActor = rider->GetRef();
    lock->Init();
    EXPECT_EQ(lock->m_pActor, rider);
    EXPECT_TRUE(rider->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagWheelChair);

    // No "rocking" bone in the animation data: the chair is left alone.
    Place(rider, 300.0f, 0.0f, 0.0f);
    lock->FrameUpdate();
    float at[3] = {0, 0, 0};
    chair->GetRootPoint(at);
    EXPECT_EQ(at[0], 0.0f);

    // The ground under the rider leans: its normal becomes his body's up axis.
    const float n = 1.0f / std::sqrt(2.0f);
    m_Level.m_aGroundProbe[3][0] = n;
    m_Level.m_aGroundProbe[3][1] = n;
    m_Level.m_aGroundProbe[3][2] = 0.0f;
    lock->SetWheelChairOrientation();
    float m[9], p[3];
    rider->m_pBaseGeom->m_pParent->GetRootTM(m, p);
    EXPECT_NEAR(m[3], n, 1e-5f);
    EXPECT_NEAR(m[4], n, 1e-5f);
    EXPECT_NEAR(m[0] * m[3] + m[1] * m[4] + m[2] * m[5], 0.0f, 1e-5f) << "forward square to up";
    EXPECT_NEAR(m[6] * m[3] + m[7] * m[4] + m[8] * m[5], 0.0f, 1e-5f) << "side square to up";
    EXPECT_NEAR(m[0] * m[0] + m[1] * m[1] + m[2] * m[2], 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(p[0], 300.0f) << "the body keeps its place";

    // With a bone to follow the chair takes that bone's pose in the world.
    lock->m_nRockingBone = 0;
    lock->FrameUpdate();
    float bm[9], bp[3];
    ASSERT_TRUE(rider->GetBoneMatPos(bm, bp, 0));
    chair->GetRootPoint(at);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(at[k], bp[k], 1e-3f) << k;

    EXPECT_TRUE(lock->m_lEventFlags & ZEventBase::kFrameUpdate);
    lock->Command(ZWheelChairLock::kMsgDisable, nullptr);
    EXPECT_FALSE(lock->m_lEventFlags & ZEventBase::kFrameUpdate);
}

// The jacuzzi's victims: a trace actor that notes its name when it dies and when it becomes a
// rigid body.
class SJacuzziGuest : public kvntest::STraceActor {
public:
    using STraceActor::STraceActor;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x201093;  // a class number no other test uses
    void Die() override
    {
        if (m_pOrder)
            m_pOrder->push_back(std::string("die ") + GetName());
        STraceActor::Die();
    }
    std::vector<std::string>* m_pOrder = nullptr;
};

}  // namespace levelextrastest

KVN_GEOM_CLASS_DEFINE(levelextrastest::SJacuzziGuest, levelextrastest::SJacuzziGuest::kClass, "ZTK3Actor")

namespace levelextrastest {

const bool s_bJacuzziGuestRegistered = ZRegisterGeomClass<SJacuzziGuest>();

TEST_F(LevelExtras, TheJacuzziCrashKillsTheGovernorsSonFirstAndDropsTheRestAsBodies)
{
    if (!ZLIST::m_TrackLinkObjectsInstance)
        m_pRoot->CreateGeom("TrackLinkObjects", ZLIST::m_OldClassInfo.m_lKey, false);
    ASSERT_NE(ZLIST::m_TrackLinkObjectsInstance, nullptr);
    std::vector<std::string> order;
    auto guest = [&](const char* name, float x) {
        auto* a = Make<SJacuzziGuest>(3, name);
        if (a) {
            a->m_pOrder = &order;
            Place(a, x, 0.0f, 0.0f);
            ZLIST::m_TrackLinkObjectsInstance->AddGeom(a->GetRef());
        }
        return a;
    };
    SJacuzziGuest* first = guest("Bather", 10.0f);
    SJacuzziGuest* outside = guest("Waiter", 500.0f);
    SJacuzziGuest* son = guest("GovenorSon_01", -10.0f);
    ASSERT_TRUE(first && outside && son);
    son->m_bRagdollWorks = true;  // he falls as a ragdoll; the bather cannot

    auto* box = static_cast<ZBoxPrimitive*>(m_pRoot->CreateGeom("KillBox", ZBoxPrimitive::m_OldClassInfo.m_lKey, false));
    box->m_vHalf[0] = box->m_vHalf[1] = box->m_vHalf[2] = 100.0f;
    Place(box, 0.0f, 0.0f, 0.0f);
    ZGEOM* tub = Object(m_pRoot, "Jacuzzi");
    auto* shooter = dynamic_cast<ZM02_JacuzziShooter*>(tub->AddEvent("M02_JacuzziShooter"));
    ASSERT_NE(shooter, nullptr);
    shooter->m_rKillBox = box->GetRef();
    ZEventBase::DoInit(shooter);
    EXPECT_EQ(shooter->GetEventPriority(), 3);

    shooter->FrameUpdate();
    EXPECT_TRUE(order.empty()) << "nothing happens before the shot";
    shooter->Command(ZM02_JacuzziShooter::s_msgProjectileHit.Id(), nullptr);
    EXPECT_TRUE(tub->m_pBaseGeom->m_lControl & ZBaseGeom::kControlHidden);
    EXPECT_FLOAT_EQ(shooter->m_fTimer, 0.5f);
    const uint32_t kills = ZTK3LevelControl::m_stats.accident_kills;

    // Half a second of 1/8 s frames: the crash comes on the fourth.
    m_pSys->m_fDeltaFrameTime = 0.125f;
    for (int i = 0; i < 3; ++i)
        shooter->FrameUpdate();
    EXPECT_TRUE(order.empty());
    shooter->FrameUpdate();
    EXPECT_EQ(order, (std::vector<std::string>{"die GovenorSon_01", "die Bather"}));
    EXPECT_EQ(ZTK3LevelControl::m_stats.accident_kills, kills + 2);
    EXPECT_FALSE(first->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagBloodTrail);
    EXPECT_TRUE(ZM02_JacuzziShooter::m_bUpdateActors);
    EXPECT_EQ(shooter->m_KilledActors.Count(), 1) << "only the bather waits to fall";
    EXPECT_FLOAT_EQ(shooter->m_fTimer, 0.1f);
    EXPECT_FALSE(outside->IsDead());

    // 0.1 s later (the scaled step) the bather becomes a rigid body and the routine goes.
    m_pSys->m_fActualTimeDelta = 0.0625f;
    shooter->FrameUpdate();
    EXPECT_EQ(shooter->m_KilledActors.Count(), 1);
    shooter->FrameUpdate();
    EXPECT_EQ(shooter->m_KilledActors.Count(), 0);
    shooter->FrameUpdate();
    EXPECT_GE(shooter->m_eStatus, ZEventBase::eStatusEnding) << "removed itself";
}

}  // namespace levelextrastest
