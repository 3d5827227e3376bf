// The actor body: registration and defaults, the staggered off-screen time slices, the actor
// states, the script upper-body animation and the actor table.
#include "engine/actors/tests/actortestsupport.h"

#include "engine/events/checkvisible.h"
#include "engine/foundation/rtp.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/messageresolver.h"

#include <cmath>
#include <string>

KVN_GEOM_CLASS_DEFINE(kvntest::STestActor, kvntest::STestActor::kClass, "ZActor")

namespace {

const bool s_bTestActorRegistered = ZRegisterGeomClass<kvntest::STestActor>();

class Actors : public kvntest::ActorTest {};

TEST_F(Actors, RegistrationMessagesPropertiesAndDefaults)
{
    ZActor* actor = Actor();
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(ZActor::m_OldClassInfo.m_lKey, 0x2007D0u);
    EXPECT_TRUE(actor->IsA<ZLNKWHANDS>());
    const uint32_t bits[] = {0, 7, 15, 18, 19, 20, 23, 24};
    uint32_t mask = 0;
    for (uint32_t b : bits)
        mask |= 1u << b;
    EXPECT_EQ(actor->m_Mask1, mask);
    EXPECT_EQ(actor->m_ActorState, ZActor::ACTORSTATE_AWAKE);
    EXPECT_EQ(actor->m_lShootIntoGroundFlag, 32u);
    EXPECT_EQ(actor->m_fSliceInterval, -1.0f);
    EXPECT_EQ(actor->m_iPathfinderDoorKeyMask, 0xFFFFFFFFu);
    EXPECT_NE(actor->m_pBoid, nullptr) << "every actor steers through its boid";

    const ZMessageResolver* messages[] = {
        &ZActor::m_msgPathResponse, &ZActor::m_msgCanPenetrate,          &ZActor::m_msgPathRequest,
        &ZActor::m_msgPathFinished, &ZActor::m_msgPathCanceled,          &ZActor::m_msgPathCanceledLockedDoor,
        &ZActor::m_msgPathError,    &ZActor::m_msgPathOpenDoor,          &ZActor::m_msgEnterCamera,
        &ZActor::m_msgPathNotify,   &ZActor::m_msgEnterView,             &ZActor::m_msgLeaveView};
    const char* names[] = {"PathResponse", "CanPenetrate", "PATHREQUEST",  "PATHFINISHED",
                           "PATHCANCELED", "PATHCANCELEDLOCKEDDOOR",       "PATHERROR",
                           "PATHOPENDOOR", "CAM_ENTERCAMERA", "PATHNOTIFY", "EnterView", "LeaveView"};
    for (int i = 0; i < 12; ++i)
        EXPECT_STREQ(messages[i]->m_pszName, names[i]);

    // One property of its own, after the parents', in the scene stream only.
    const RTP::ZPropertyInfo& info = actor->GetProperties();
    EXPECT_EQ(info.m_pBase, &ZLNKWHANDS::Info);
    ASSERT_NE(info.m_pFirst, nullptr);
    EXPECT_EQ(info.m_pFirst->m_pNext, nullptr);
    EXPECT_EQ(info.m_pFirst->m_lMask, 1u);
}

// Ten actors made in a row take the offsets 0, 0.05 ... 0.45 and the eleventh 0 again; each
// interval also carries a jitter of +-0.025 drawn from the system generator, one draw an actor.
TEST_F(Actors, FirstFramesStaggerTheSlices)
{
    std::vector<ZActor*> actors;
    for (int i = 0; i < 11; ++i)
        actors.push_back(Actor(("a" + std::to_string(i)).c_str()));
    const float dt = m_pSys->m_fDeltaFrameTime;
    m_pSys->SRand(77, nullptr, 0);
    std::vector<float> draws;
    for (int i = 0; i < 11; ++i)
        draws.push_back(m_pSys->FRand(nullptr, 0));
    m_pSys->SRand(77, nullptr, 0);
    for (int i = 0; i < 11; ++i) {
        ZActor* a = actors[size_t(i)];
        a->ClassFrameUpdate();
        const float offset = 0.05f * float(i % 10);
        EXPECT_NEAR(a->m_fSliceInterval, dt + 0.5f - offset + 0.05f * draws[size_t(i)] - 0.025f, 1e-5f) << i;
        // Off screen, but a new actor updates in full on its first frame.
        EXPECT_TRUE(a->m_Mask1 & ZActor::kMaskFullUpdate) << i;
        EXPECT_FALSE(ZActor::g_PerformFullUpdate) << i;
    }
    EXPECT_NEAR(ZActor::timeSliceSpread, 0.05f, 1e-6f);
}

// One actor frame by frame: off screen the slice runs out and the overshoot shortens the next
// one; on screen every frame is full and the interval keeps counting down, wrapping by 0.5.
TEST_F(Actors, SlicesCarryTheOvershootAndKeepTheirPlaceOnScreen)
{
    ZActor* a = Actor();
    m_pSys->m_fDeltaFrameTime = 0.04f;
    a->ClassFrameUpdate();
    a->m_fSliceInterval = 0.1f;   // as if drawn so
    struct SFrame {
        bool onScreen;
        bool full;
        float interval;
        float gathered;
    };
    const SFrame frames[] = {
        {false, false, 0.06f, 0.04f},   // 0.1 less the first frame's time
        {false, true, 0.06f, 0.08f},    // 0.08 >= 0.06: full, with all the gathered time
        {false, false, 0.48f, 0.04f},   // 0.5 less the overshoot of 0.02
        {true, true, 0.48f, 0.08f},     // on screen: full at once
        {true, true, 0.40f, 0.04f},
        {true, true, 0.36f, 0.04f},
    };
    int i = 0;
    for (const SFrame& f : frames) {
        SetOnScreen(a, f.onScreen);
        a->ClassFrameUpdate();
        EXPECT_EQ((a->m_Mask1 & ZActor::kMaskFullUpdate) != 0, f.full) << i;
        EXPECT_EQ(ZActor::g_PerformFullUpdate, !f.full) << i;
        EXPECT_NEAR(a->m_fSliceInterval, f.interval, 1e-5f) << i;
        EXPECT_NEAR(a->m_fSliceTime, f.gathered, 1e-5f) << i;
        EXPECT_EQ((a->m_LocoFlags >> 11) & 1u, f.onScreen ? 0u : 1u) << i;
        ++i;
    }
    // On screen long enough, the interval wraps by 0.5 instead of going below 0.
    for (int k = 0; k < 10; ++k)
        a->ClassFrameUpdate();
    EXPECT_GT(a->m_fSliceInterval, 0.0f);
    EXPECT_NEAR(a->m_fSliceInterval, 0.36f - 0.04f * 10 + 0.5f, 1e-4f);
}

TEST_F(Actors, StateTable)
{
    ZActor* a = Actor();
    // A path in progress (its vertices are not looked at here).
    a->m_Path.m_iSize = 2;
    a->m_Action0 = 0;
    EXPECT_EQ(a->SetActorState(ZActor::ACTORSTATE_UNCONSCIOUS), ZActor::ACTORSTATE_AWAKE);
    EXPECT_TRUE(a->IsUnconscious());
    EXPECT_FALSE(a->IsSeeing());
    EXPECT_FALSE(a->HasPath());
    // The path ended canceled (2, reason 3): the result went out as its event and is cleared.
    EXPECT_EQ(a->m_lPathDoneFlag, 0u);
    EXPECT_EQ(a->m_ePathCancelReason, 0u);

    // Knockout on an unconscious actor changes nothing (seeing would be cleared again).
    a->SetSeeing(true);
    a->Knockout();
    EXPECT_TRUE(a->IsSeeing());
    EXPECT_TRUE(a->IsUnconscious());

    a->Revive();
    EXPECT_TRUE(a->IsAwake());
    EXPECT_TRUE(a->IsSeeing());

    a->m_Path.m_iSize = 1;
    a->m_lPathDoneFlag = 0;
    a->Die();
    EXPECT_TRUE(a->IsDead());
    EXPECT_FALSE(a->HasPath());
    EXPECT_EQ(a->m_lPathDoneFlag, 0u);
    // Revive on a dead actor changes nothing.
    a->SetSeeing(false);
    a->Revive();
    EXPECT_TRUE(a->IsDead());
    EXPECT_FALSE(a->IsSeeing());
    a->Resurrect();
    EXPECT_TRUE(a->IsAwake());
    EXPECT_EQ(a->SetActorState(ZActor::ACTORSTATE_SLEEPING), ZActor::ACTORSTATE_AWAKE);
    EXPECT_TRUE(a->IsSleeping());
    // A state outside the four is refused.
    EXPECT_EQ(a->SetActorState(9), ZActor::ACTORSTATE_SLEEPING);
    EXPECT_TRUE(a->IsSleeping());
}

// An unconscious actor is a seeable of kind 4 for the visibility service; waking takes it out,
// and so does leaving the scene.
TEST_F(Actors, UnconsciousActorsAreSeeable)
{
    auto* list = static_cast<ZLIST*>(m_pRoot->CreateGeom("Visibility", ZLIST::m_OldClassInfo.m_lKey, false));
    auto* service = static_cast<ZCheckVisible*>(list->AddEvent("ZLIST_CheckVisible"));
    ASSERT_NE(service, nullptr);
    const float lo[3] = {-8000.0f, -1000.0f, -8000.0f}, hi[3] = {8000.0f, 1000.0f, 8000.0f};
    service->m_Space.SetBox(lo, hi);
    ZActor* a = Actor();
    a->Knockout();
    const uint8_t id = a->m_nSeeableId;
    ASSERT_LT(id, ZCheckVisible::kMaxSeeables);
    EXPECT_EQ(service->m_aSeeables[id].type, ZActor::kSeeableUnconscious);
    EXPECT_EQ(service->FindSeeableID(a), id);
    a->Resurrect();
    EXPECT_EQ(a->m_nSeeableId, 255);
    EXPECT_EQ(service->FindSeeableID(a), 255);
    a->Knockout();
    ASSERT_NE(service->FindSeeableID(a), 255);
    a->ParentGroup()->Delete();
    for (unsigned i = 0; i < ZCheckVisible::kMaxSeeables; ++i)
        EXPECT_TRUE(service->m_aSeeables[i].IsFree() || service->m_aSeeables[i].type != ZActor::kSeeableUnconscious);
}

// A script upper-body animation: refused without the upper-body flag; played to its end it
// sends 2117 with its id exactly once; looping, it wraps and keeps playing.
TEST_F(Actors, ScriptUpperBodyAnimationEndsOnce)
{
    kvntest::SAnimEntry whole, upper;
    upper.m_bActorFlags = ZLNKOBJ::kHeaderUpperBody;
    upper.m_iFrames = 5;   // 0.2 s at 25 frames a second
    kvntest::SAnimDatabase db;
    db.Build({whole, upper});
    auto* a = Actor<kvntest::STestActor>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->SetScriptUBAnimToPlay(nullptr, 1.0f, false), 0u);
    EXPECT_EQ(a->SetScriptUBAnimToPlay(db.At(0), 1.0f, false), 0u);
    EXPECT_FALSE(a->HasScriptUBAnim());
    EXPECT_EQ(a->StopScriptUBAnimPlay(), 0u);

    m_pSys->m_fDeltaFrameTime = 0.04f;
    const uint32_t id = a->SetScriptUBAnimToPlay(db.At(1), 0.5f, true);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(a->m_Mask1 & ZActor::kMaskUBMirror);
    for (int f = 0; f < 12; ++f)
        a->ClassFrameUpdate();
    EXPECT_EQ(a->Count(ZActor::kMsgScriptUBAnimEnd), 1);
    bool sent = false;
    for (const auto& m : a->m_Messages)
        sent |= m[0] == ZActor::kMsgScriptUBAnimEnd && m[1] == id;
    EXPECT_TRUE(sent);
    EXPECT_FALSE(a->HasScriptUBAnim());
    EXPECT_EQ(a->m_fScriptUBAnimPitch, 1.0f);
    EXPECT_FALSE(a->m_Mask1 & ZActor::kMaskUBMirror);

    a->SetScriptUBAnimToPlay(db.At(1), 1.0f, false);
    a->m_Mask1 |= ZActor::kMaskUBLoop;
    for (int f = 0; f < 12; ++f)
        a->ClassFrameUpdate();
    EXPECT_TRUE(a->HasScriptUBAnim());
    EXPECT_GE(a->m_fScriptUBAnimToPlayPrct, 0.0f);
    EXPECT_LE(a->m_fScriptUBAnimToPlayPrct, 1.0f);
    EXPECT_EQ(a->Count(ZActor::kMsgScriptUBAnimEnd), 1);
}

// A full table leaves the next actor out; that actor works all the same and leaving the scene
// does not disturb the table.
TEST_F(Actors, FullTableLeavesTheNextActorOut)
{
    ZActor* first = Actor("first");
    ASSERT_EQ(ZActor::s_nActors, 1);
    EXPECT_EQ(ZActor::s_apActors[0], first);
    static ZActor* const kOther = reinterpret_cast<ZActor*>(uintptr_t(0x10));
    while (ZActor::s_nActors < ZActor::kMaxActors)
        ZActor::s_apActors[ZActor::s_nActors++] = kOther;
    ZActor* extra = Actor("extra");
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(ZActor::s_nActors, ZActor::kMaxActors);
    for (int i = 0; i < ZActor::kMaxActors; ++i)
        EXPECT_NE(ZActor::s_apActors[i], extra);
    extra->ClassFrameUpdate();
    EXPECT_TRUE(extra->m_Mask1 & ZActor::kMaskFullUpdate);
    extra->Delete();
    EXPECT_EQ(ZActor::s_nActors, ZActor::kMaxActors);
    first->Delete();
    EXPECT_EQ(ZActor::s_nActors, ZActor::kMaxActors - 1);
    EXPECT_EQ(ZActor::s_apActors[0], kOther);
    ZActor::StaticReset();
}

// The head target in the actor's own space: a plain object's origin, an IK body off screen 170
// above its origin; with look-at switched off nothing is set.
TEST_F(Actors, HeadTargetsTurnIntoTheActorsSpace)
{
    ZActor* a = Actor("looker");
    const float at[3] = {0.0f, 0.0f, 0.0f};
    const float east[3] = {1.0f, 0.0f, 0.0f};
    a->SetActorPosDir(at, east);   // facing +x: the actor's -z
    kvntest::STestGeom* post = Object(m_pRoot, "post");
    const float postAt[3] = {10.0f, 2.0f, 3.0f};
    post->m_pBaseGeom->SetPos(postAt);
    ZActor* other = Actor("other");
    const float otherAt[3] = {0.0f, 0.0f, 40.0f};
    other->SetActorPosDir(otherAt, east);
    struct SCase {
        unsigned long target;
        float own[3];
        float world[3];
    };
    const SCase cases[] = {
        {post->GetRef(), {3.0f, 2.0f, -10.0f}, {10.0f, 2.0f, 3.0f}},
        {other->GetRef(), {40.0f, 170.0f, 0.0f}, {0.0f, 170.0f, 40.0f}},
    };
    for (const SCase& c : cases) {
        a->LookAt(c.target);
        a->ClassFrameUpdate();
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(a->m_vHeadTarget[i], c.own[i], 1e-4f) << c.target << " " << i;
            EXPECT_NEAR(a->m_AnimModel.m_vLookAt[i], c.world[i], 1e-4f) << c.target << " " << i;
        }
    }
    a->m_Mask1 &= ~ZActor::kMaskLookAt;
    a->LookAt(post->GetRef());
    a->ClassFrameUpdate();
    EXPECT_NEAR(a->m_vHeadTarget[1], 170.0f, 1e-4f);
}

// View counting: the last view leaving hides the actor, the first entering shows it again; an
// actor hidden by someone else stays hidden.
TEST_F(Actors, ViewsShowAndHide)
{
    ZActor* a = Actor();
    const auto hidden = [&] { return (a->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden) != 0; };
    a->OnViewEnter();
    a->OnViewEnter();
    a->OnViewLeave();
    EXPECT_FALSE(hidden());
    a->OnViewLeave();
    EXPECT_TRUE(hidden());
    a->OnViewEnter();
    EXPECT_FALSE(hidden());
    a->OnViewLeave();
    a->m_bHiddenByViews = false;   // as if a script hid it meanwhile
    a->OnViewEnter();
    EXPECT_TRUE(hidden());
}

}  // namespace
