// Game actors' bodies on the kit's DragScene with real ragdolls: the usable bits of the drag and
// take-clothes actions wait for the ragdoll to settle and a second between changes, a body whose
// ragdoll cannot come ends the player's drag in the same frame, the player's hand takes the
// nearest of four particles while an actor dragger holds particle 1 and hears when it is
// stretched, the scene's body bag is taken and given back, and a body bleeds one pool once its
// ragdoll has come to rest.
#include "engine/actors/humanboid.h"
#include "engine/actors/tests/ragdollkittest.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/bloodmarks.h"
#include "engine/render/geometrydecal.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geomcontrol.h"
#include "game/natives/ztk3actorbody.h"
#include "engine/script/scriptmsgtrace.h"
#include "engine/script/tests/scriptlogcapture.h"
#include "game/actors/tk3actor.h"
#include "game/actors/tk3actordamage.h"
#include "game/actors/tests/tk3actorspeechtestsupport.h"
#include "game/campaign/tk3gamedata.h"
#include "game/player/tesker3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class TK3ActorBodyPlay : public kvntest::RagdollKitSceneTest {
protected:
    void SetUp() override
    {
        ZTK3Actor::StaticReset();
        ASSERT_TRUE(OpenRagdollScene("dragscene.py'", "DragScene", &m_Game));
        m_pHero = Find<ZTesker3>("Street\\HeroGroup\\Hero");
        m_pA = Find<ZTK3Actor>("Street\\BodyAGroup\\BodyA");
        m_pB = Find<ZTK3Actor>("Street\\BodyBGroup\\BodyB");
        m_pDragger = Find<ZTK3Actor>("Street\\DraggerGroup\\Dragger");
        ASSERT_TRUE(m_pHero && m_pA && m_pB && m_pDragger);
        if (m_Game.GetPlayer(0) != m_pHero)
            m_Game.SetPlayer(m_pHero, 0);
        ScriptTracingMessagesForTests(1);
        m_pCapture = new kvntest::ScriptLogCapture();
        Frame();
    }
    void TearDown() override
    {
        delete m_pCapture;
        m_pCapture = nullptr;
        ScriptTracingMessagesForTests(-1);
        RagdollKitSceneTest::TearDown();
        ZTK3Actor::StaticReset();
    }
    // One frame at 30 fps: the clocks, the boids, then the game actors' frames.
    void Frame()
    {
        StepClock();
        m_Game.PreFrameUpdate();
        for (ZTK3Actor* a : {m_pA, m_pB, m_pDragger})
            if (a != m_pDragger || m_bDraggerFrames)
                a->ClassFrameUpdate();
    }
    // A dies and its ragdoll is pushed over from the chest.
    void KillA()
    {
        m_pA->Die();
        float m[9], at[3];
        m_pA->GetRootTM(m, at);
        const float chest[3] = {at[0], at[1] + 150.0f, at[2]};
        const float push[3] = {1.0f, 0.0f, 0.0f};
        m_pA->HitRagdoll(chest, push, 1.0f);
    }
    // The player's left hand in the world.
    void Hand(float* out) const
    {
        out[0] = out[1] = out[2] = 0.0f;
        m_pHero->GetIKBonePos(m_pHero->GetBoneNrFromId(ZIKLNKOBJ::kLHandId), out);
        m_pHero->GetRootPoint(out);
    }
    std::vector<std::string> Messages() { return kvntest::TracedScriptMessages(*m_pCapture); }
    static int Count(const std::vector<std::string>& messages, const std::string& wanted)
    {
        return int(std::count(messages.begin(), messages.end(), wanted));
    }

    ZTK3GameData m_Game;
    kvntest::ScriptLogCapture* m_pCapture = nullptr;
    ZTesker3* m_pHero = nullptr;
    ZTK3Actor* m_pA = nullptr;
    ZTK3Actor* m_pB = nullptr;
    ZTK3Actor* m_pDragger = nullptr;
    bool m_bDraggerFrames = true;
};

constexpr uint16_t kUsable = ZTK3Actor::kMore2CanDragNow | ZTK3Actor::kMore2CanTakeClothesNow;

TEST_F(TK3ActorBodyPlay, TheActionsBecomeUsableOnceTheRagdollSettlesAndEachSwitchWaitsASecond)
{
    KillA();
    ASSERT_TRUE(m_pA->IsDragEnabled());
    ASSERT_TRUE(m_pA->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagPickupClothesOffered);
    ASSERT_NE(m_pA->m_pBoneModify, nullptr);
    int rest = -1, usable = -1;
    for (int frame = 0; frame < 1500 && usable < 0; ++frame) {
        const bool movedBefore = (m_pA->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagRagdollMoving) != 0;
        Frame();
        const bool moving = m_pA->m_pBoneModify->IsRagdollMoving();
        if (rest < 0 && !moving)
            rest = frame;
        const uint16_t bits = m_pA->m_lLoadSaveMask2 & kUsable;
        if (bits == kUsable)
            usable = frame;
        else
            EXPECT_EQ(bits, 0) << "both bits switch together here, frame " << frame;
        // A ragdoll seen moving at two checks in a row keeps both bits clear.
        if (movedBefore && (m_pA->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagRagdollMoving))
            EXPECT_EQ(bits, 0) << frame;
    }
    ASSERT_GE(rest, 10) << "the body falls for a while";
    ASSERT_GE(usable, rest - 1) << "usable only once the ragdoll stopped moving";
    EXPECT_LE(usable, rest + 1);
    const float switched = m_pA->m_fLastDragToggle;
    EXPECT_FLOAT_EQ(switched, float(m_System.m_FrameTime.secs) / 1024.0f);
    EXPECT_FLOAT_EQ(m_pA->m_fLastClothesToggle, switched);

    // At rest: a bit cleared by hand is set again no sooner than 1024 ticks after its last switch.
    struct SCase {
        int32_t ticksAfter;
        bool set;
    } cases[] = {{0, false}, {1023, false}, {1024, true}, {5000, true}};
    const int32_t last = m_System.m_FrameTime.secs;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.ticksAfter);
        m_pA->SetMore2(ZTK3Actor::kMore2CanDragNow, false);
        m_pA->m_fLastDragToggle = float(last) / 1024.0f;
        m_System.SetTime(last + c.ticksAfter);
        m_pA->HandleClothDragActions();
        EXPECT_EQ(m_pA->TestMore2(ZTK3Actor::kMore2CanDragNow), c.set);
        EXPECT_FLOAT_EQ(m_pA->m_fLastDragToggle, c.set ? float(last + c.ticksAfter) / 1024.0f : float(last) / 1024.0f);
        // The clothes bit, already right, never moves.
        EXPECT_TRUE(m_pA->TestMore2(ZTK3Actor::kMore2CanTakeClothesNow));
    }
}

TEST_F(TK3ActorBodyPlay, ABodyWithoutARagdollEndsThePlayersDragInTheSameFrameAndGivesAnActorNoHold)
{
    m_pB->SetMore2(ZTK3Actor::kMore2NoRagdoll, true);
    m_pB->Die();
    ASSERT_TRUE(m_pB->IsDragEnabled());
    m_pHero->DragBody(m_pB);
    EXPECT_EQ(m_pB->GetDragger(), m_pHero);
    EXPECT_FALSE(m_pB->IsDragEnabled()) << "a held body withdraws its drag action";
    EXPECT_EQ(Ztk3Actor__Isteskerdraggingactor(0, m_pB->GetRef()), 1);
    Frame();
    EXPECT_EQ(m_pHero->m_rDraggedBody, 0u);
    EXPECT_EQ(m_pHero->m_lStatus & ZPlayer::kStatusDragging, 0u);
    EXPECT_EQ(m_pB->GetDragger(), nullptr);
    EXPECT_TRUE(m_pB->IsDragEnabled()) << "let go, it offers the action again";
    EXPECT_EQ(Ztk3Actor__Isteskerdraggingactor(0, m_pB->GetRef()), 0);

    Ztk3Actor__Dragbody(m_pDragger->GetRef(), m_pB->GetRef());
    Messages();
    Frame();
    EXPECT_EQ(m_pB->GetDragger(), m_pDragger) << "an actor dragger just gets no hold";
    EXPECT_EQ(m_pDragger->m_rDraggedBody, m_pB->GetRef());
    EXPECT_EQ(Count(Messages(), "Dragger draginterrupted"), 0);
    Ztk3Actor__Dragbody(m_pDragger->GetRef(), 0);
    EXPECT_EQ(m_pB->GetDragger(), nullptr);
    EXPECT_EQ(m_pDragger->m_rDraggedBody, 0u);
}

TEST_F(TK3ActorBodyPlay, ThePlayerTakesTheNearestOfFourParticlesAndOnlyAnActorHearsItIsStretched)
{
    KillA();
    for (int i = 0; i < 40; ++i)
        Frame();
    ZBoneModifyBase* bones = m_pA->m_pBoneModify;
    ASSERT_TRUE(bones && bones->IsRagdollActive());
    m_pHero->DragBody(m_pA);
    ASSERT_EQ(m_pA->GetDragger(), m_pHero);
    float hand[3];
    Hand(hand);
    int nearest = 0;
    float best = 1000000.0f;
    for (int particle : {10, 11, 14, 15}) {
        float at[3];
        ASSERT_TRUE(bones->GetParticlePos(at, particle));
        if (vdist(at, hand) < best) {
            best = vdist(at, hand);
            nearest = particle;
        }
    }
    ASSERT_GT(best, ZTK3Actor::kDragStretch) << "the hand is far from the body";
    Messages();
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(m_pA->m_iDragParticle, nearest);
    EXPECT_EQ(m_pA->GetDragger(), m_pHero) << "the particle holds";
    std::vector<std::string> heard = Messages();
    EXPECT_EQ(Count(heard, "Hero dragstretched"), 0);
    EXPECT_EQ(Count(heard, "Hero draginterrupted"), 0);
    float held[3];
    ASSERT_TRUE(bones->GetParticlePos(held, m_pA->m_iDragParticle));
    EXPECT_LT(vdist(held, hand), best) << "pulled towards the hand";
    // While the map holds the drag, the body is held at the point the player stored.
    const float stored[3] = {hand[0], hand[1], hand[2] + 80.0f};
    m_pHero->m_bDragPosForced = true;
    std::copy(stored, stored + 3, m_pHero->m_vForcedDragPos);
    for (int i = 0; i < 10; ++i)
        Frame();
    ASSERT_TRUE(bones->GetParticlePos(held, m_pA->m_iDragParticle));
    EXPECT_LT(vdist(held, stored), vdist(held, hand));
    m_pHero->m_bDragPosForced = false;

    // The player lets go; an actor takes the body by particle 1 from afar.
    m_pHero->DragBody(nullptr);
    EXPECT_EQ(m_pA->GetDragger(), nullptr);
    EXPECT_EQ(m_pA->m_iDragParticle, 0);
    EXPECT_TRUE(m_pA->IsDragEnabled());
    Ztk3Actor__Dragbody(m_pDragger->GetRef(), m_pA->GetRef());
    Messages();
    // The dragger is carried off (its own frames would put it back on its path) faster than the
    // body follows: stretched every frame.
    m_bDraggerFrames = false;
    ZGEOM* group = m_pDragger->ParentGroup();
    ASSERT_NE(group, nullptr);
    for (int i = 0; i < 5; ++i) {
        float gm[9], gp[3];
        group->GetRootTM(gm, gp);
        gp[0] += 100.0f;
        group->SetRootTM(gm, gp);
        EngineGeomControl.UpdateMovedGeoms();
        Frame();
        EXPECT_EQ(m_pA->m_iDragParticle, ZTK3Actor::kActorDragParticle);
        EXPECT_EQ(Count(Messages(), "Dragger dragstretched"), 1) << "every frame it stays stretched, frame " << i;
    }
    // Standing still, the held particle comes to the hand and the complaints stop.
    for (int i = 0; i < 10; ++i)
        Frame();
    Messages();
    Frame();
    EXPECT_EQ(Count(Messages(), "Dragger dragstretched"), 0);
    EXPECT_EQ(m_pA->GetDragger(), m_pDragger);
}

TEST_F(TK3ActorBodyPlay, TheScenesBodyBagIsTakenAndTheUndressedBodyComesBackOutOfIt)
{
    m_Game.Init();
    ZGEOM* bag = Find<ZGEOM>("Street\\BodyBag");
    ASSERT_EQ(m_Game.m_pBodyBag, bag) << "the scene value names the body-bag group";
    KillA();
    const uint32_t own = m_pA->m_pBaseGeom->GetPrim();
    const uint32_t bagPrim = Find<ZGEOM>("Street\\BodyBag\\ground_bag")->m_pBaseGeom->GetPrim();
    ASSERT_NE(own, bagPrim);
    m_pA->m_nMeshVariants = 3;
    m_pA->m_MeshVariant = 1;
    Ztk3Actor__Changeintobodybag(0, m_pA->GetRef());
    EXPECT_TRUE(m_pA->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagBodyBagShown);
    EXPECT_EQ(m_pA->m_pBaseGeom->GetPrim(), bagPrim);
    EXPECT_EQ(m_pA->m_MeshVariant, 0);
    EXPECT_EQ(m_pA->m_iBodyBagMesh, own);
    EXPECT_EQ(m_pA->m_iBodyBagVariant, 1u);
    // A bagged body cannot be offered the drag action; dressing it changes no variant.
    m_pA->DisableDrag(false);
    m_pA->EnableDrag();
    EXPECT_FALSE(m_pA->IsDragEnabled());
    m_pA->OnChangeNormalCloth();
    EXPECT_EQ(m_pA->m_MeshVariant, 0);
    for (int i = 0; i < 5; ++i)
        Frame();
    // Taking the clothes gives the body back, on the saved variant raised by one.
    m_pA->OnChangeNude();
    EXPECT_FALSE(m_pA->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagBodyBagShown);
    EXPECT_FALSE(m_pA->IsWearingClothes());
    EXPECT_EQ(m_pA->m_pBaseGeom->GetPrim(), own);
    EXPECT_EQ(m_pA->m_MeshVariant, 2);
    EXPECT_TRUE(m_pA->IsDragEnabled());
    for (int i = 0; i < 5; ++i)
        Frame();
}

TEST_F(TK3ActorBodyPlay, AKilledActorsRagdollComesToRestWithOneBloodPool)
{
    auto* pools = Find<ZBloodStains>("Street\\Pools");
    ZGEOM* drop = Find<ZGEOM>("Street\\PoolDrop");
    ASSERT_TRUE(pools && drop);
    ASSERT_EQ(ZTK3Actor::m_MaterialProperty_BloodStain, 1) << "the scene's material descriptions name it";
    drop->m_pBaseGeom->m_lPrim = 77;
    ZGeometryDecal decals;
    pools->m_pDecals = &decals;
    const auto poolCount = [pools] {
        int n = 0;
        for (const auto& d : pools->m_aData)
            n += d.m_fSize > 0.0f;
        return n;
    };
    // A hit that leaves a blood trail, then the script's death. COLI's constructor leaves the
    // vectors to the caller, and the death pushes the ragdoll along the whole segment.
    COLI hit{};
    float m[9];
    m_pA->GetRootTM(m, hit.m_vHit);
    hit.m_vHit[1] += 150.0f;
    hit.m_vSegment[0] = 1.0f;
    hit.m_vSegment[1] = 0.0f;
    hit.m_vSegment[2] = 0.0f;
    ZTK3Damage damage{};
    damage.m_pHit = &hit;
    damage.m_eKind = kDamageBloodTrail;
    damage.m_fAmount = 1.0f;
    m_pA->OnZTK3Damage(&damage);
    m_pA->Die();
    ASSERT_TRUE(m_pA->RagdollActive());
    int retried = 0, rested = -1;
    for (int frame = 0; frame < 1500 && rested < 0; ++frame) {
        Frame();
        if (m_pA->RagdollActive()) {
            EXPECT_EQ(poolCount(), 0) << frame;
            EXPECT_FALSE(m_pA->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagNoBloodPool) << "tried again, frame " << frame;
            ++retried;
        } else {
            rested = frame;
        }
    }
    ASSERT_GE(rested, 0) << "the ragdoll comes to rest";
    EXPECT_GE(retried, 10);
    EXPECT_FALSE(m_pA->m_pBoneModify->IsRagdollMoving());
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_EQ(poolCount(), 1);
    EXPECT_TRUE(m_pA->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagNoBloodPool) << "one pool a body";
    EXPECT_EQ(decals.MarksInUse(), 1u);
    const auto& pool = pools->m_aData[0];
    EXPECT_EQ(pool.m_lSourcePrim, 77u);
    EXPECT_EQ(pool.m_fSize, 80.0f);
    float root[3] = {};
    m_pA->GetRootPoint(root);
    EXPECT_NEAR(pool.m_vPos[0], root[0], 0.5f);
    EXPECT_NEAR(pool.m_vPos[1], root[1] + 100.0f, 0.5f) << "cast from 100 above the root point";
    pools->m_pDecals = nullptr;
}

// A killed body's ragdoll takes over its face: the first draw of the system's generator after it
// goes limp picks one of the four dead faces (16 + draw & 3; a draw of 5 gives face 17, the
// closed eyes and open jaw), which is written over the morphs the face has and kept through
// later draws and moods.
TEST_F(TK3ActorBodyPlay, ALimpBodyDrawsADeadFaceAndKeepsIt)
{
    ZTK3Actor::m_MoodBlinkid = 1;
    ZTK3Actor::m_MoodJawOpenId = 2;
    ZTK3Actor::m_MoodMouthOpenId = 3;
    const int16_t slots[4] = {127, 0, 1, 127};  // this face has no open mouth
    Animation::ZPoseCollection poses;
    poses.m_pIdToPos = slots;
    poses.m_nIdToPos = 4;
    poses.m_nPoses = 3;
    ASSERT_LT(m_pA->m_eMood, 16);
    KillA();
    ASSERT_TRUE(m_pA->RagdollActive());
    g_pSysInterface->m_lRandSeed = kvntest::SeedBefore(5);
    float weights[3] = {-1.0f, -1.0f, -1.0f};
    m_pA->GetPoseEffects(weights, poses);
    EXPECT_EQ(m_pA->m_eMood, 17);
    EXPECT_NEAR(weights[0], 0.4f, 1e-6f) << "the eyes closed";
    EXPECT_NEAR(weights[1], 0.25f, 1e-6f) << "the jaw open";
    EXPECT_EQ(weights[2], -1.0f);
    for (int frame = 0; frame < 5; ++frame) {
        Frame();
        g_pSysInterface->m_lRandSeed = kvntest::SeedBefore(uint32_t(frame));
        float again[3] = {-1.0f, -1.0f, -1.0f};
        m_pA->GetPoseEffects(again, poses);
        m_pA->SetMood(3, 0.1f);
        EXPECT_EQ(m_pA->m_eMood, 17) << frame;
        EXPECT_NEAR(again[0], 0.4f, 1e-6f) << frame;
        EXPECT_NEAR(again[1], 0.25f, 1e-6f) << frame;
    }
}

}  // namespace
