// IK bodies: the timed target's weight table, the facing and head targets, the feasibility walk's
// early answers, the controllable body's seer table, and the bodies' saved records.
#include "engine/actors/ctrliklnkobj.h"
#include "engine/actors/tests/ikbodytestsupport.h"

#include "engine/animphys/bonemodifier.h"
#include "engine/animphys/collisionbase.h"
#include "engine/objects/particlecontroller.h"
#include "engine/objects/particletemplate.h"
#include "engine/sound/tests/soundtestsupport.h"

#include <cmath>

namespace {

// A controllable body that reports death and counts target callbacks.
class SSeerBody : public ZCTRLIKLNKOBJ {
public:
    using ZCTRLIKLNKOBJ::ZCTRLIKLNKOBJ;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2007E8;
    bool IsDead() override { return m_bDead; }
    void Called() { ++m_iCalled; }
    bool m_bDead = false;
    int m_iCalled = 0;
};

}  // namespace

KVN_GEOM_CLASS_DEFINE(SSeerBody, SSeerBody::kClass, "ZCTRLIKLNKOBJ")

namespace {

const bool s_bRegistered = ZRegisterGeomClass<SSeerBody>();

class IkBodies : public kvntest::IkBodyTest {
protected:
    void SetUp() override
    {
        IkBodyTest::SetUp();
        // Root, pelvis, neck and head, all at the origin.
        kvntest::SBonedPrim& human = m_pPrims->m_Prims[3];
        const float o[3] = {0.0f, 0.0f, 0.0f};
        human.Add(0, 0, "root", o);
        human.Add(0, ZIKLNKOBJ::kPelvisId, "pelvis", o);
        human.Add(1, ZIKLNKOBJ::kNeckId, "neck", o);
        human.Add(2, ZIKLNKOBJ::kHeadId, "head", o);
        m_pBody = Make<SSeerBody>(3);
        ASSERT_NE(m_pBody, nullptr);
        m_Called = static_cast<ZIKCallBack>(&SSeerBody::Called);
    }
    SSeerBody* m_pBody = nullptr;
    ZIKCallBack m_Called = nullptr;
};

// The weight over time of a 2-second blend in, a re-timed complete blend, and a removal.
TEST_F(IkBodies, TheTargetWeightFollowsItsTable)
{
    ZTARGET target;
    SetNow(10.0f);
    target.SetTime(2.0f, false);
    target.SetCallBack(m_pBody, m_Called);
    target.Enable(true);
    const struct {
        float now;
        float weight;
    } blendIn[] = {{10.0f, 0.0f}, {10.5f, 0.25f}, {11.0f, 0.5f}, {12.0f, 1.0f}, {15.0f, 1.0f}};
    for (const auto& row : blendIn) {
        SetNow(row.now);
        EXPECT_FLOAT_EQ(target.GetTimePrc(), row.weight) << row.now;
    }
    target.Update(m_pBody);
    EXPECT_EQ(m_pBody->m_iCalled, 1);
    target.Update(m_pBody);
    EXPECT_EQ(m_pBody->m_iCalled, 1);   // once only
    // A completed blend re-timed starts over from 0.
    target.SetTime(4.0f, false);
    EXPECT_FLOAT_EQ(target.GetTimePrc(), 0.0f);
    SetNow(16.0f);
    EXPECT_FLOAT_EQ(target.GetTimePrc(), 0.25f);
    // A half-way blend re-timed keeps its weight.
    target.SetTime(1.0f, false);
    EXPECT_FLOAT_EQ(target.GetTimePrc(), 0.25f);
    // A timed removal falls from the current weight and keeps no callback.
    SetNow(20.0f);
    target.Remove(m_pBody, 2.0f, m_Called);
    EXPECT_TRUE(target.Removing());
    EXPECT_FLOAT_EQ(target.GetTimePrc(), 1.0f);
    SetNow(21.0f);
    EXPECT_FLOAT_EQ(target.GetTimePrc(), 0.5f);
    SetNow(23.0f);
    EXPECT_FLOAT_EQ(target.GetTimePrc(), 0.0f);
    target.Update(m_pBody);
    EXPECT_FALSE(target.IsEnabled());
    EXPECT_EQ(m_pBody->m_iCalled, 1);
    // Time 0: disabled at once and the callback called at once.
    target.Enable(true);
    target.SetTime(1.0f, false);
    target.Remove(m_pBody, 0.0f, m_Called);
    EXPECT_FALSE(target.IsEnabled());
    EXPECT_EQ(m_pBody->m_iCalled, 2);
    EXPECT_FLOAT_EQ(target.GetTimePrc(), 0.0f);
    // None markers.
    target.SetMatPos(nullptr, nullptr);
    EXPECT_EQ(target.Pos(), nullptr);
    float out[3];
    EXPECT_FALSE(target.GetPos(out));
}

TEST_F(IkBodies, ASavedTargetKeepsOnlyKnownCallbacks)
{
    ZTARGET target;
    target.SetCallBack(m_pBody, &ZIKLNKOBJ::CallBackLnkActionTarget);
    target.m_lBoneId = 25;
    const std::string saved = kvntest::SaveToString([&](ISerializerStream& s) { target.LoadSave(m_pBody, s, true); });
    ZTARGET loaded;
    ASSERT_TRUE(kvntest::LoadFromString(saved, [&](IInputSerializerStream& s) { loaded.LoadSave(m_pBody, s, false); }));
    EXPECT_TRUE(loaded.GetCallBack() == static_cast<ZIKCallBack>(&ZIKLNKOBJ::CallBackLnkActionTarget));
    EXPECT_EQ(loaded.m_lBoneId, 25u);
    // A callback without an id is saved as 0 and loads as none.
    target.SetCallBack(m_pBody, m_Called);
    const std::string none = kvntest::SaveToString([&](ISerializerStream& s) { target.LoadSave(m_pBody, s, true); });
    ASSERT_TRUE(kvntest::LoadFromString(none, [&](IInputSerializerStream& s) { loaded.LoadSave(m_pBody, s, false); }));
    EXPECT_EQ(loaded.GetCallBack(), nullptr);
    EXPECT_EQ(m_pBody->IKCallBackFromId(2), nullptr);
    EXPECT_EQ(m_pBody->IKCallBackFromId(0), nullptr);
}

TEST_F(IkBodies, FacingTargetsSetRemoveAndIgnoreRepeats)
{
    ZGEOM* other = Make<SSeerBody>(3, "other");
    ASSERT_NE(other, nullptr);
    SetNow(5.0f);
    m_pBody->SetFacingTarget(other->GetRef(), 1.0f, m_Called);
    EXPECT_TRUE(m_pBody->m_Active & ZIKLNKOBJ::kActiveFacing);
    SetNow(5.5f);
    const float weight = m_pBody->m_FacingTarget.GetTimePrc();
    // The same geom while it blends in changes nothing.
    m_pBody->SetFacingTarget(other->GetRef(), 8.0f, nullptr);
    EXPECT_FLOAT_EQ(m_pBody->m_FacingTarget.GetTimePrc(), weight);
    EXPECT_FLOAT_EQ(m_pBody->m_FacingTarget.m_fTime, 1.0f);
    // Removal is immediate whatever time it is given, and calls the pending callback.
    m_pBody->RemoveFacingTarget(3.0f, nullptr);
    EXPECT_EQ(m_pBody->m_iCalled, 1);
    EXPECT_FALSE(m_pBody->m_Active & ZIKLNKOBJ::kActiveFacing);
    EXPECT_FLOAT_EQ(m_pBody->m_FacingTarget.GetTimePrc(), 0.0f);
    m_pBody->DisableFacing();
    m_pBody->SetFacingTarget(other->GetRef(), 1.0f, nullptr);
    EXPECT_FALSE(m_pBody->m_Active & ZIKLNKOBJ::kActiveFacing);
    m_pBody->EnableFacing();
}

// Where the target lies decides the turn: in front none, beside the 90-degree turn, behind the
// 180-degree one; targets on the left (x <= 0) play it mirrored.
TEST_F(IkBodies, TheFacingTurnTable)
{
    kvntest::SAnimDatabase db;
    db.Build({kvntest::SAnimEntry{}, kvntest::SAnimEntry{}});
    kvntest::SAnimNames names;
    names.Install(m_pBody, {{"/Turn/Left_180_Quick", 0}, {"/Turn/Left_90_Quick", 1}});
    ZGROUP* target = Group(m_pRoot, "target");
    const struct {
        float x, z;
        int header;   // -1: no turn
        bool mirrored;
    } cases[] = {
        {0.0f, -100.0f, -1, false}, {30.0f, -100.0f, -1, false}, {100.0f, 0.0f, 1, false},
        {-100.0f, 0.0f, 1, true},   {0.0f, 100.0f, 0, true},     {10.0f, 100.0f, 0, false},
        {100.0f, 100.0f, 0, false}, {-100.0f, -50.0f, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        m_pBody->StopAllAnims(false);
        const float at[3] = {c.x, 0.0f, c.z};
        target->SetPos(at);
        m_pBody->RemoveFacingTarget(0.0f, nullptr);
        m_pBody->SetFacingTarget(target->GetRef(), 0.5f, nullptr);
        m_pBody->UpdateFacing();
        Animation::ActiveAnimation* layer = nullptr;
        for (auto& l : m_pBody->m_AnimModel.m_aLayers)
            if ((l.Mode & 5) != 0)
                layer = &l;
        if (c.header < 0) {
            EXPECT_EQ(layer, nullptr);
            continue;
        }
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->header, db.At(c.header));
        EXPECT_EQ((layer->Mode & ZLNKOBJ::kModeMirrored) != 0, c.mirrored);
    }
}

TEST_F(IkBodies, TheHeadWeightRisesWhileAskedAndDecays)
{
    m_pSys->m_fDeltaFrameTime = 0.05f;
    const float point[3] = {1.0f, 2.0f, 3.0f};
    m_pBody->SetHeadTarget(point, 1.0f);
    EXPECT_FLOAT_EQ(m_pBody->m_fHeadTargetPrc, 0.4f);
    EXPECT_FLOAT_EQ(m_pBody->m_AnimModel.m_fLookWeight, 0.1f);
    EXPECT_FLOAT_EQ(m_pBody->m_AnimModel.m_fLookSpeed, 5.0f);
    m_pBody->SetHeadTarget(point, 1.0f);
    m_pBody->SetHeadTarget(point, 1.0f);
    EXPECT_FLOAT_EQ(m_pBody->m_fHeadTargetPrc, 1.0f);
    m_pBody->UpdateHead();
    EXPECT_FLOAT_EQ(m_pBody->m_fHeadTargetPrc, 0.8f);
    EXPECT_FLOAT_EQ(m_pBody->m_pBoneModify->m_fHeadIKWeight, 1.0f);
    for (int i = 0; i < 10; ++i)
        m_pBody->UpdateHead();
    EXPECT_FLOAT_EQ(m_pBody->m_fHeadTargetPrc, 0.0f);
    m_pBody->ResetHeadTarget();
    EXPECT_FLOAT_EQ(m_pBody->m_AnimModel.m_fLookWeight, 0.0f);
}

TEST_F(IkBodies, TheSeerTable)
{
    const float at[3] = {100.0f, 0.0f, -50.0f};
    m_pBody->ParentGroup()->SetPos(at);
    float pos[3], dir[3];
    // Off screen: 170 above the origin, looking along -z.
    m_pBody->GetSeerPosDir(pos, dir);
    EXPECT_FLOAT_EQ(pos[0], 100.0f);
    EXPECT_FLOAT_EQ(pos[1], 170.0f);
    EXPECT_FLOAT_EQ(pos[2], -50.0f);
    EXPECT_FLOAT_EQ(dir[2], -1.0f);
    // Drawn with an IK head bone: 10 above the bone (the stand-in bones sit at the origin).
    m_pBody->m_pBaseGeom->SetControl(ZBaseGeom::kControlInView, 0);
    m_pBody->GetSeerPosDir(pos, dir);
    EXPECT_FLOAT_EQ(pos[1], 10.0f);
    // Drawn without bones: the focus, raised by 30.
    const int bones = m_pBody->m_pBoneModify->m_iBoneCount;
    m_pBody->m_pBoneModify->m_iBoneCount = 0;
    float focusM[9], focusP[3];
    m_pBody->GetFocusMatPos(focusM, focusP);
    m_pBody->GetSeerPosDir(pos, dir);
    EXPECT_FLOAT_EQ(pos[1], focusP[1] + 30.0f);
    // On screen the body looks along its matrix's x row (elements 6-8; the rows are stored z, y,
    // x): for the unturned body, +x, where off screen it looks along -z.
    EXPECT_FLOAT_EQ(dir[0], 1.0f);
    EXPECT_FLOAT_EQ(dir[1], 0.0f);
    EXPECT_FLOAT_EQ(dir[2], 0.0f);
    m_pBody->m_pBoneModify->m_iBoneCount = bones;
    // Dead with controller 1: the vision point is the pelvis, 10 higher.
    float vision[3];
    m_pBody->GetVisionPos(vision);
    EXPECT_FLOAT_EQ(vision[1], 0.0f);
    m_pBody->m_bDead = true;
    m_pBody->GetVisionPos(vision);
    EXPECT_FLOAT_EQ(vision[1], 10.0f);
    m_pBody->SetController(ZCTRLIKLNKOBJ::CONTROLLER(2));
    m_pBody->GetVisionPos(vision);
    EXPECT_FLOAT_EQ(vision[1], 0.0f);
}

TEST_F(IkBodies, TheWalkTestAnswersEarlyForALentBoxOrNoMovement)
{
    ZCollisionBase collision;
    ZCollisionBase* previous = ZCollisionBase::s_pCollisionBase;
    ZCollisionBase::s_pCollisionBase = &collision;
    kvntest::SAnimEntry still;
    kvntest::SAnimDatabase db;
    db.Build({still});
    EXPECT_TRUE(m_pBody->CanPlayAnimSegment(db.At(0), 0.0f, 9.0f, false));
    EXPECT_FALSE(collision.IsCollisionBoxLocked());
    char buffer[64];
    ZCollisionBox* box = collision.LockCollisionBox(buffer, sizeof buffer);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(m_pBody->CanPlayAnimSegment(db.At(0), 0.0f, 9.0f, false));
    collision.UnlockCollisionBox(box);
    ZCollisionBase::s_pCollisionBase = previous;
}

// Foot dust: one particle from the template's controller, two random draws, only when the body
// is drawn and has a template.
TEST_F(IkBodies, FootDustDrawsTwoValuesOnlyWhenItEmits)
{
    auto* controller =
        static_cast<ZParticleController*>(m_pRoot->CreateGeom("Particles", ZParticleController::kClass, false));
    ASSERT_NE(controller, nullptr);
    controller->ClassInit();
    auto* dust = static_cast<ZParticleTemplate*>(m_pRoot->CreateGeom("Dust", ZParticleTemplate::kClass, false));
    dust->m_fLifeTime = 1.0f;
    dust->m_fSize = 2.0f;
    dust->m_lPrim = 5;
    dust->m_fDrag = 1.0f;
    dust->ClassInit();
    dust->ClassInit2();
    const float at[3] = {10.0f, 0.0f, 20.0f};
    m_pBody->ParentGroup()->SetPos(at);
    uint64_t ref = 0;
    uint32_t index = 0;
    dust->GetController(&ref, &index);
    ASSERT_NE(index, 0u);
    auto count = [&] {
        SParticleGroup* group = controller->Group(controller->m_aTemplates[index - 1].m_lFirstGroup);
        return group ? group->m_lCount : 0u;
    };
    const struct {
        bool drawn, hasTemplate;
        int particles;
    } cases[] = {{false, true, 0}, {true, false, 0}, {true, true, 1}};
    for (const auto& c : cases) {
        m_pBody->m_pBaseGeom->SetControl(c.drawn ? ZBaseGeom::kControlInView : 0,
                                         c.drawn ? 0 : ZBaseGeom::kControlInView);
        m_pBody->m_pFootDustTemplate = c.hasTemplate ? dust : nullptr;
        const uint32_t before = count();
        m_pSys->m_lRandSeed = 99;
        m_pBody->EmitFootDustParticle(2.0f, m_pBody->LToeBoneIndex());
        const uint32_t after = m_pSys->m_lRandSeed;
        EXPECT_EQ(count() - before, uint32_t(c.particles));
        if (!c.particles) {
            EXPECT_EQ(after, 99u);   // nothing drawn
            continue;
        }
        // The first two draws are the velocity's x and z; the controller draws after them.
        m_pSys->m_lRandSeed = 99;
        const float r1 = m_pSys->FRand(nullptr, 0);
        const float r2 = m_pSys->FRand(nullptr, 0);
        SParticleGroup* group = controller->Group(controller->m_aTemplates[index - 1].m_lFirstGroup);
        const SParticleRecord& p = group->m_aParticles[group->m_lCount - 1];
        float v[3];
        for (int a = 0; a < 3; ++a)
            v[a] = dust->m_vTerminalVelocity[a] - p.m_vDamped[a] * dust->m_fDrag;
        EXPECT_NEAR(v[0], (r1 - 0.5f) * 200.0f, 1e-3f);
        EXPECT_NEAR(v[1], 5.0f, 1e-3f);
        EXPECT_NEAR(v[2], (r2 - 0.5f) * 200.0f, 1e-3f);
        EXPECT_FLOAT_EQ(p.m_fBirth, 2.0f);
        // The spawn point: the body's origin raised by the toe's height (no toe: 0).
        EXPECT_NEAR(p.m_vBase[0] + p.m_vDamped[0], 10.0f, 1e-3f);
        EXPECT_NEAR(p.m_vBase[2] + p.m_vDamped[2], 20.0f, 1e-3f);
    }
}

TEST_F(IkBodies, AnIkBodyReSavesByteForByte)
{
    m_pBody->m_Active = 0x20000;
    m_pBody->m_bRunning = true;
    m_pBody->m_lPushedActive = 5;
    m_pBody->m_pFootPrints = m_pBody;
    m_pBody->m_FacingTarget.SetCallBack(m_pBody, &ZIKLNKOBJ::CallBackLnkActionTarget);
    m_pBody->m_FacingTarget.m_fTime = 0.75f;
    m_pBody->m_vHeadTarget[1] = 3.5f;
    m_pBody->m_fHeadTargetPrc = 0.5f;
    m_pBody->m_eController = ZCTRLIKLNKOBJ::CONTROLLER(3);
    m_pBody->m_rContactGeom = 77;
    m_pBody->m_fLightReceived = 0.25f;
    const std::string saved = kvntest::SaveToString([&](ISerializerStream& s) { m_pBody->LoadSave(s, true); });
    SSeerBody* copy = Make<SSeerBody>(3, "copy");
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(kvntest::LoadFromString(saved, [&](IInputSerializerStream& s) { copy->LoadSave(s, false); }));
    EXPECT_EQ(kvntest::SaveToString([&](ISerializerStream& s) { copy->LoadSave(s, true); }), saved);
    EXPECT_EQ(copy->m_pFootPrints, m_pBody);
    EXPECT_EQ(copy->m_eController, 3);
    EXPECT_FLOAT_EQ(copy->m_fLightReceived, 0.25f);
}

}  // namespace
