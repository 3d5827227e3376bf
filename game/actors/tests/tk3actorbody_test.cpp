// A game actor's body on the test skeleton: the drag and take-clothes actions it offers and
// withdraws (and the player's drag it ends), a particle fix that fails, the body bag over its
// accessories, the body laid on a table and dropped by each mode, and a saved drag particle.
#include "game/actors/tests/tk3actortestsupport.h"

#include "engine/actors/humanboid.h"
#include "engine/actors/tests/ikbodytestsupport.h"
#include "engine/animphys/activeanimation.h"
#include "engine/events/action.h"
#include "engine/events/actioncontroller.h"
#include "engine/events/actiontype.h"
#include "engine/events/zattachgeomtobone.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/messageresolver.h"
#include "game/actors/actorclassids.h"
#include "game/actors/tk3accessory.h"
#include "game/actors/tk3tkas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvntest {

// A body whose ragdoll switches as the test says and that notes the segments it starts, with the
// start's sound as the header holds it then.
class SBodyActor : public ZTK3Actor {
public:
    using ZTK3Actor::ZTK3Actor;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2003F6;

    bool ActivateRagdoll(bool on, int a, int b) override
    {
        return m_bRagdoll ? true : ZTK3Actor::ActivateRagdoll(on, a, b);
    }
    Animation::ActiveAnimation* ActivateAnimSegment(Animation::Header* header, unsigned flags, float start, float end,
                                                    float speed) override
    {
        m_Segments.push_back({header, flags, start, end, speed, header ? header->m_lSoundId : 0u});
        return ZTK3Actor::ActivateAnimSegment(header, flags, start, end, speed);
    }
    struct SSegment {
        Animation::Header* header;
        unsigned flags;
        float start, end, speed;
        uint32_t sound;
    };
    std::vector<SSegment> m_Segments;
    bool m_bRagdoll = false;
};

}  // namespace kvntest

KVN_GEOM_CLASS_DEFINE(kvntest::SBodyActor, kvntest::SBodyActor::kClass, "ZTK3Actor")

namespace {

using kvntest::SBodyActor;

const bool s_bBodyActorRegistered = ZRegisterGeomClass<SBodyActor>();

// The actions a geom carries once the controller removed those queued for removal.
std::vector<ZAction*> Actions(ZGEOM* geom)
{
    if (ZActionController* controller = ZActionController::GetCurrentController(true))
        controller->FrameUpdate();
    ZEventBase* events[32];
    const unsigned n = geom->CollectEvents(events, 32);
    std::vector<ZAction*> out;
    for (unsigned i = 0; i < n; ++i)
        if (auto* action = dynamic_cast<ZAction*>(events[i]))
            out.push_back(action);
    return out;
}

std::string Text(const ZRTString& s)
{
    return s.GetText() ? s.GetText() : "";
}

class TK3ActorBody : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        m_pBody = Actor<SBodyActor>("body");
        ASSERT_NE(m_pBody, nullptr);
    }
    // The body dead: both actions offered.
    void Kill()
    {
        m_pBody->SetActorState(ZTK3Actor::ACTORSTATE_DEAD);
        m_pBody->EnableDrag();
        m_pBody->EnablePickupClothes();
    }
    SBodyActor* m_pBody = nullptr;
};

TEST_F(TK3ActorBody, TheDragActionIsOfferedToAHumanBodyOnlyAndOnce)
{
    struct SCase {
        const char* what;
        uint32_t species;
        uint16_t more2;
        uint32_t flags;
        bool offered;
    } cases[] = {
        {"human", 0, 0, 0, true},
        {"animal", 2, 0, 0, false},
        {"never dragged", 0, ZTK3Actor::kMore2NeverDrag, 0, false},
        {"in a body bag", 0, 0, ZTK3Actor::kFlagBodyBagShown, false},
        {"already offered", 0, 0, ZTK3Actor::kFlagDragOffered, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (ZAction* action : Actions(m_pBody))
            action->SafeDelete();
        ASSERT_TRUE(Actions(m_pBody).empty());
        m_pBody->m_eActorSpecies = c.species;
        m_pBody->m_lLoadSaveMask2 = uint16_t(c.more2 | ZTK3Actor::kMore2CanDragNow);
        m_pBody->m_lMFlagsLoadSaveMask = c.flags;
        m_pBody->EnableDrag();
        const std::vector<ZAction*> actions = Actions(m_pBody);
        ASSERT_EQ(actions.size(), c.offered ? 1u : 0u);
        if (!c.offered)
            continue;
        EXPECT_TRUE(m_pBody->IsDragEnabled());
        EXPECT_FALSE(m_pBody->TestMore2(ZTK3Actor::kMore2CanDragNow)) << "not usable until the hold allows it";
        EXPECT_EQ(actions[0]->m_eType, AT_DRAG);
        EXPECT_EQ(Text(actions[0]->m_strText), "Drag");
        EXPECT_EQ(actions[0]->m_iValue, 150);
        m_pBody->DisableDrag(true);
        EXPECT_FALSE(m_pBody->IsDragEnabled());
        EXPECT_TRUE(Actions(m_pBody).empty());
    }
}

TEST_F(TK3ActorBody, TheTakeClothesActionNamesTheDisguiseAndGoesByThatName)
{
    auto* disguise = static_cast<ZTK3TkAs*>(m_pRoot->CreateGeom("Chef", ActorClassIds::kTK3TkAs, false));
    ASSERT_TRUE(disguise && disguise->IsA<ZTK3TkAs>());
    disguise->m_TextKey = "Porter";
    // Not wearing clothes: nothing to take.
    m_pBody->m_lMFlagsLoadSaveMask &= ~ZTK3Actor::kFlagWearingClothes;
    m_pBody->EnablePickupClothes();
    EXPECT_TRUE(Actions(m_pBody).empty());
    m_pBody->m_lMFlagsLoadSaveMask |= ZTK3Actor::kFlagWearingClothes;
    for (unsigned long teskerAs : {0ul, disguise->GetRef()}) {
        SCOPED_TRACE(teskerAs);
        m_pBody->m_rTeskerAs = teskerAs;
        m_pBody->SetMore2(ZTK3Actor::kMore2CanTakeClothesNow, true);
        m_pBody->EnablePickupClothes();
        m_pBody->EnablePickupClothes();
        const std::vector<ZAction*> actions = Actions(m_pBody);
        ASSERT_EQ(actions.size(), 1u);
        EXPECT_EQ(Text(actions[0]->m_strText), teskerAs ? "TakeClothes Porter" : "TakeClothes");
        EXPECT_EQ(Text(actions[0]->m_strName), "TakeClothes");
        EXPECT_EQ(actions[0]->m_eType, AT_CLOTHES);
        EXPECT_EQ(actions[0]->m_msgMessage, ZTK3Actor::m_msgChangeSuit.Id());
        EXPECT_EQ(actions[0]->m_rTarget, m_pBody->GetRef());
        EXPECT_FALSE(m_pBody->TestMore2(ZTK3Actor::kMore2CanTakeClothesNow));
        m_pBody->DisablePickupClothes();
        EXPECT_TRUE(Actions(m_pBody).empty());
        EXPECT_FALSE(m_pBody->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagPickupClothesOffered);
    }
}

TEST_F(TK3ActorBody, WithdrawingTheDragEndsThePlayersDragUnlessKept)
{
    kvntest::STestTesker* player = Player();
    ASSERT_NE(player, nullptr);
    Kill();
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        player->DragBody(m_pBody);
        ASSERT_EQ(m_pBody->GetDragger(), player);
        EXPECT_FALSE(m_pBody->IsDragEnabled()) << "held, it withdraws its action";
        m_pBody->EnableDrag();
        m_pBody->DisableDrag(keep);
        EXPECT_EQ(player->m_rDraggedBody, keep ? m_pBody->GetRef() : 0u);
        EXPECT_EQ(m_pBody->GetDragger(), keep ? player : nullptr);
        // The drag that ended offered the action again; it is withdrawn once more.
        EXPECT_FALSE(m_pBody->IsDragEnabled());
        player->DragBody(nullptr);
    }
    EXPECT_EQ(m_pBody->GetDragger(), nullptr);
}

// The particle fix fails (the ragdoll has no particles): the player's drag ends as well as the
// body's; asking who dragged after the body let go would miss the player.
TEST_F(TK3ActorBody, AFailedParticleFixEndsThePlayersDragToo)
{
    kvntest::STestTesker* player = Player();
    ASSERT_NE(player, nullptr);
    Kill();
    m_pBody->m_bRagdoll = true;
    player->DragBody(m_pBody);
    ASSERT_EQ(m_pBody->GetDragger(), player);
    Messages();
    m_pBody->UpdateDragCarry();
    EXPECT_EQ(m_pBody->GetDragger(), nullptr);
    EXPECT_EQ(m_pBody->m_iDragParticle, 0);
    EXPECT_EQ(player->m_rDraggedBody, 0u);
    EXPECT_EQ(player->m_lStatus & ZPlayer::kStatusDragging, 0u);
    EXPECT_TRUE(m_pBody->IsDragEnabled());
    const std::vector<std::string> heard = Messages();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard[0], "hero draginterrupted");
}

TEST_F(TK3ActorBody, TheBodyBagHidesTheAccessoriesOnTheirBonesAndTakesOffTheRest)
{
    auto* hat = static_cast<ZTK3AccessoryGeom*>(m_pRoot->CreateGeom("Hat", ZTK3AccessoryGeom::kClass, false));
    ZGEOM* badge = m_pRoot->CreateGeom("Badge", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
    ASSERT_TRUE(hat && hat->IsA<ZTK3AccessoryGeom>() && badge);
    // The hat's routine, given its geom before it starts.
    ZEventBase::m_DefaultStatus = 0;
    auto* attach = static_cast<ZAttachGeomToBone*>(m_pBody->AddEvent("AttachGeomToBone"));
    ZEventBase::m_DefaultStatus = 5;
    ASSERT_NE(attach, nullptr);
    attach->m_rGeom = hat->GetRef();
    ASSERT_NE(ZEventBase::DoInit(attach), nullptr);
    ASSERT_TRUE(m_pBody->AttachBaseGeomToBone(hat->m_pBaseGeom, ZIKLNKOBJ::kHeadId, nullptr, nullptr));
    ASSERT_TRUE(m_pBody->AttachBaseGeomToBone(badge->m_pBaseGeom, ZIKLNKOBJ::kRHandId, nullptr, nullptr));
    m_pBody->m_MeshVariant = 2;
    const uint32_t prim = m_pBody->m_pBaseGeom->GetPrim();
    m_pBody->SetBodyBag();
    EXPECT_TRUE(m_pBody->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagBodyBagShown);
    EXPECT_EQ(m_pBody->m_iBodyBagMesh, prim);
    EXPECT_EQ(m_pBody->m_iBodyBagVariant, 2u);
    EXPECT_EQ(m_pBody->m_MeshVariant, 0);
    EXPECT_TRUE((hat->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden));
    EXPECT_EQ(m_pBody->GetAttachedBaseGeomBoneId(hat->m_pBaseGeom), uint32_t(ZIKLNKOBJ::kHeadId));
    EXPECT_TRUE((badge->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden));
    EXPECT_EQ(m_pBody->GetAttachedBaseGeomBoneId(badge->m_pBaseGeom), 0u);
}

TEST_F(TK3ActorBody, ADroppedBodyIsPlacedAndThrownByItsMode)
{
    kvntest::SAnimDatabase db;
    db.Build({{40, 0, 4.0f, 77}, {30}, {20}});
    kvntest::SAnimNames names;
    names.Install(m_pBody, {{"/Throw_Body/Throw_Dumpster", 0}, {"/Throw_Body/Dump_Truck", 1}, {"/Throw_Body/Throw_75cm", 2}});
    ZTK3Actor::m_pBeingDisposed = m_pBody->GetAnimVariationHandle("/Throw_Body/Throw_Dumpster");
    ZTK3Actor::m_pBeingDisposedToTruck = m_pBody->GetAnimVariationHandle("/Throw_Body/Dump_Truck");
    struct SCase {
        ZTK3ActionControl::EDropBodyMode mode;
        int anim;   // -1 none
        float end;
        uint32_t sound;
    } cases[] = {
        {ZTK3ActionControl::eDropDumpster, 0, -1.0f, 77},
        {ZTK3ActionControl::eDropDumpsterSide, 0, -1.0f, 77},
        {ZTK3ActionControl::eDropDumpsterQuiet, 0, 34.0f, 0},
        {ZTK3ActionControl::eDropLayDown, -1, 0.0f, 0},
        {ZTK3ActionControl::eDropTruck, 1, -1.0f, 0},
    };
    float m[9] = {0, 0, 1, 0, 1, 0, -1, 0, 0};
    for (const SCase& c : cases) {
        SCOPED_TRACE(int(c.mode));
        m_pBody->m_Segments.clear();
        float at[3] = {float(c.mode) * 100.0f, 0.0f, 50.0f};
        m_pBody->StartDrop(nullptr, c.mode, m, at);
        float rm[9], rp[3];
        m_pBody->GetRootTM(rm, rp);
        EXPECT_NEAR(rp[0], at[0], 0.01f);
        EXPECT_NEAR(rp[2], at[2], 0.01f);
        if (m_pBody->m_pBoid)
            EXPECT_FLOAT_EQ(m_pBody->m_pBoid->m_Tracker[0], at[0]);
        if (c.anim < 0) {
            EXPECT_TRUE(m_pBody->m_Segments.empty()) << "only placed";
            continue;
        }
        ASSERT_EQ(m_pBody->m_Segments.size(), 1u);
        const SBodyActor::SSegment& s = m_pBody->m_Segments[0];
        EXPECT_EQ(s.header, db.At(c.anim));
        EXPECT_EQ(s.flags, 3u);
        EXPECT_EQ(s.start, 0.0f);
        EXPECT_EQ(s.end, c.end);
        EXPECT_EQ(s.speed, 1.0f);
        EXPECT_EQ(s.sound, c.sound);
        EXPECT_EQ(db.At(0)->m_lSoundId, 77u) << "the header keeps its sound";
    }

    // On a table: lying there, no longer seen when asked, its drag withdrawn, the table animation.
    Kill();
    ASSERT_TRUE(m_pBody->IsDragEnabled());
    m_pBody->m_iThrow75cmAnim = m_pBody->GetAnimVariationHandle("/Throw_Body/Throw_75cm").m_iHandle;
    float at[3] = {10.0f, 80.0f, 20.0f};
    m_pBody->PutBodyOnTable(m, at, true);
    EXPECT_EQ(m_pBody->m_eBodyPosition, 3u);
    EXPECT_FALSE(m_pBody->IsDragEnabled());
    Animation::ActiveAnimation* table = m_pBody->GetActiveAnimation(db.At(2));
    ASSERT_NE(table, nullptr);
    // Without its animation the body is only laid there.
    m_pBody->m_iThrow75cmAnim = -1;
    m_pBody->m_Segments.clear();
    m_pBody->PutBodyOnTable(m, at, false);
    EXPECT_EQ(m_pBody->m_eBodyPosition, 3u);
}

TEST_F(TK3ActorBody, ASavedDragParticleNoDraggerHoldsIsChosenAnew)
{
    struct SCase {
        int8_t saved;
        int8_t loaded;
    } cases[] = {{0, 0}, {1, 1}, {10, 10}, {15, 15}, {7, 0}, {-3, 0}, {16, 0}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(int(c.saved));
        m_pBody->m_iDragParticle = c.saved;
        const std::string saved = SaveScene();
        m_pBody->m_iDragParticle = 99;
        ASSERT_TRUE(LoadScene(saved));
        EXPECT_EQ(m_pBody->m_iDragParticle, c.loaded);
    }
}

}  // namespace
