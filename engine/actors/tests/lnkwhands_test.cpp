// Bodies with hands: attaching and emptying hands, the hand bones of a skeleton with item
// bones, the gesture fallbacks, the shared-animation flag, and the saved record with the
// class-wide damage multipliers.
#include "engine/actors/lnkwhands.h"
#include "engine/actors/tests/ikbodytestsupport.h"

#include "engine/foundation/reftab.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/messageresolver.h"
#include "engine/sound/tests/soundtestsupport.h"
#include "host/tests/hosttestsupport.h"

#include <vector>

namespace {

using kvntest::STestGeom;

// A body that notes its hand messages (message id, data word).
class SHandsBody : public ZLNKWHANDS {
public:
    using ZLNKWHANDS::ZLNKWHANDS;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2007E9;
    int ClassCommand(unsigned short id, void* data) override
    {
        if (id == m_LeftHand.m_nHandMessage || id == m_RightHand.m_nHandMessage)
            m_Sent.push_back({id, data ? *static_cast<uint64_t*>(data) : ~0ull});
        return ZLNKWHANDS::ClassCommand(id, data);
    }
    std::vector<std::pair<unsigned short, uint64_t>> m_Sent;
};

}  // namespace

KVN_GEOM_CLASS_DEFINE(SHandsBody, SHandsBody::kClass, "ZLNKWHANDS")

namespace {

const bool s_bRegistered = ZRegisterGeomClass<SHandsBody>();

class Hands : public kvntest::IkBodyTest {
protected:
    void SetUp() override
    {
        IkBodyTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        // Hands on bones 20 and 25; a second skeleton with the item bones 31 and 32.
        kvntest::SBonedPrim& human = m_pPrims->m_Prims[3];
        const float o[3] = {0.0f, 0.0f, 0.0f};
        human.Add(0, 0, "root", o);
        human.Add(0, 7, "head", o);
        human.Add(0, 20, "lhand", o);
        human.Add(0, 25, "rhand", o);
        Chain(4, 3, 31);
        ZLNKWHANDS::StaticReset();
    }
    void TearDown() override
    {
        DeleteScene();
        ZMessageResolver::GetResolvers()->ClearAll();
        IkBodyTest::TearDown();
        ZItem::NukeIt();
        ZLNKWHANDS::StaticReset();
    }
    ZItem* Item(const char* name, ITEMHANDS hands = IH_NONE)
    {
        auto* t = static_cast<ZItemTemplate*>(m_pRoot->CreateGeom(name, ZItemTemplate::m_OldClassInfo.m_lKey, false));
        t->m_pBaseGeom->MakeInactive();
        t->m_eItemHands = hands;
        t->CreateGeom("PosBox_Hand", STestGeom::kClass, false);
        return t->CreateItem(m_pRoot, 'ITEM', false, false);
    }
    // Where the item stands (its hand marker lies at the template's origin).
    static void MainAt(ZItem* item, float* out)
    {
        out[0] = out[1] = out[2] = 0.0f;
        item->GetRootPoint(out);
    }
};

TEST_F(Hands, AttachingTwiceSendsOnceAndEmptyingPlacesTheItemAtTheBone)
{
    SHandsBody* body = Make<SHandsBody>(3);
    ASSERT_NE(body, nullptr);
    const float at[3] = {100.0f, 0.0f, -20.0f};
    body->ParentGroup()->SetPos(at);
    ZItem* left = Item("Knife");
    ZItem* right = Item("Bottle");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(body->AttachLHandItem(left->GetRef()), 0u);
    EXPECT_EQ(body->AttachLHandItem(left->GetRef()), left->GetRef());
    body->AttachRHandItem(right->GetRef());
    ASSERT_EQ(body->m_Sent.size(), 2u);
    EXPECT_EQ(body->m_Sent[0].second, left->GetRef());
    EXPECT_NE(body->m_Sent[0].first, body->m_Sent[1].first);   // left and right messages differ
    EXPECT_EQ(body->GetLHandItem(), left);
    EXPECT_EQ(body->GetRHandItem(), right);
    EXPECT_EQ(left->GetItemOwner(), body);

    body->m_Sent.clear();
    body->EmptyHands();
    EXPECT_EQ(body->GetLHandItem(), nullptr);
    EXPECT_EQ(body->GetRHandItem(), nullptr);
    ASSERT_EQ(body->m_Sent.size(), 2u);
    EXPECT_EQ(body->m_Sent[0].second, 2u);
    EXPECT_EQ(body->m_Sent[1].second, 2u);
    // The bones sit at the body's origin: the left item 4 below it, the right one on it.
    float p[3];
    MainAt(left, p);
    EXPECT_FLOAT_EQ(p[0], 100.0f);
    EXPECT_FLOAT_EQ(p[1], -4.0f);
    EXPECT_FLOAT_EQ(p[2], -20.0f);
    MainAt(right, p);
    EXPECT_FLOAT_EQ(p[1], 0.0f);
    // Emptying an empty hand sends nothing.
    body->m_Sent.clear();
    body->SlipLHandItem();
    EXPECT_EQ(body->AttachLHandItem(0), 0u);
    EXPECT_TRUE(body->m_Sent.empty());
}

// A held item is carried by its hand's bone and drawn by the body; let go, it is neither.
TEST_F(Hands, AHeldItemIsCarriedByTheHandBoneAndDrawnByTheBody)
{
    SHandsBody* body = Make<SHandsBody>(3);
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->m_pBoneModify, nullptr);
    ZItem* item = Item("Bottle");
    ASSERT_NE(item, nullptr);
    ZBaseGeom* record = item->m_pBaseGeom;
    EXPECT_FALSE(record->GetControl() & ZBaseGeom::kControlOwnerDraw);
    body->AttachRHandItem(item->GetRef());
    EXPECT_EQ(body->GetAttachedBaseGeomBoneId(record), 25u);
    EXPECT_TRUE(record->GetControl() & ZBaseGeom::kControlOwnerDraw);
    body->SlipRHandItem();
    EXPECT_EQ(body->GetAttachedBaseGeomBoneId(record), 0u);
    EXPECT_FALSE(record->GetControl() & ZBaseGeom::kControlOwnerDraw);
}

TEST_F(Hands, ItemBonesTakeTheHandsWithoutTheLeftOffset)
{
    SHandsBody* plain = Make<SHandsBody>(3, "plain");
    SHandsBody* boned = Make<SHandsBody>(4, "boned");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(boned, nullptr);
    EXPECT_EQ(plain->GetLHand()->m_lBoneId, 20u);
    EXPECT_EQ(plain->GetRHand()->m_lBoneId, 25u);
    EXPECT_FLOAT_EQ(plain->GetLHand()->m_vItemOffset[1], -4.0f);
    EXPECT_EQ(boned->GetLHand()->m_lBoneId, 32u);
    EXPECT_EQ(boned->GetRHand()->m_lBoneId, 31u);
    EXPECT_FLOAT_EQ(boned->GetLHand()->m_vItemOffset[1], 0.0f);
    ZItem* item = Item("Knife");
    boned->AttachLHandItem(item->GetRef());
    boned->SlipLHandItem();
    float p[3];
    MainAt(item, p);
    // The item sits at the hand bone itself: no offset is added below it.
    float rotation[9], hand[3] = {0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(boned->GetIKBoneMatPos(boned->GetBoneNrFromId(32) & 0xFF, rotation, hand));
    boned->GetRootMatPos(rotation, hand);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(p[i], hand[i]);
}

// Items come into reach and leave it by message; an item whose base geom carries the
// not-near flag stays out.
TEST_F(Hands, NearItemsFollowTheRangeMessages)
{
    SHandsBody* body = Make<SHandsBody>(3);
    ZItem* knife = Item("Knife");
    ZItem* hidden = Item("Hidden");
    hidden->m_pBaseGeom->SetControl(ZLNKWHANDS::kControlNotNear, 0);
    EXPECT_EQ(body->GetNearItems(), nullptr);
    unsigned long ref = knife->GetRef();
    body->SendCommand(body, ZLNKWHANDS::m_msgEnterItemRange.Id(), &ref);
    ref = hidden->GetRef();
    body->SendCommand(body, ZLNKWHANDS::m_msgEnterItemRange.Id(), &ref);
    ASSERT_NE(body->GetNearItems(), nullptr);
    ASSERT_EQ(body->GetNearItems()->Count(), 1);
    EXPECT_EQ(body->GetNearItems()->GetRefNr(0), knife->GetRef());
    ref = knife->GetRef();
    body->SendCommand(body, ZLNKWHANDS::m_msgLeaveItemRange.Id(), &ref);
    EXPECT_EQ(body->GetNearItems()->Count(), 0);
}

// A one-handed item is put away (hidden) when another is forced in without hurry; immediately,
// the new one is attached in its place.
TEST_F(Hands, ForcingAnItemPutsTheHeldOneAway)
{
    SHandsBody* body = Make<SHandsBody>(3);
    ZItem* gun = Item("Gun", IH_ONEHANDED);
    ZItem* other = Item("Other", IH_ONEHANDED);
    body->ForceRHandItem(gun, false);
    EXPECT_EQ(body->GetRHandItem(), gun);
    EXPECT_EQ(body->GetRHandItemType(), IH_ONEHANDED);
    body->ForceRHandItem(other, false);
    EXPECT_EQ(body->GetRHandItem(), nullptr);
    body->ForceRHandItem(gun, true);
    body->ForceRHandItem(other, true);
    EXPECT_EQ(body->GetRHandItem(), other);
    body->ForceRHandItem(other, true);   // the same item: nothing happens
    EXPECT_EQ(body->GetRHandItem(), other);
}

// Missing gestures fall back to the others; the shared handles are resolved once until a body
// goes.
TEST_F(Hands, TheTalkAndListenFallbacks)
{
    kvntest::SAnimDatabase db;
    db.Build({kvntest::SAnimEntry{}, kvntest::SAnimEntry{}, kvntest::SAnimEntry{}, kvntest::SAnimEntry{}});
    const char* L1 = "/Talk_Listen/Listen_01";
    const char* L2 = "/Talk_Listen/Listen_02";
    const char* T1 = "/Talk_Listen/Talk_01";
    const char* T2 = "/Talk_Listen/Talk_02";
    const struct {
        std::vector<const char*> present;
        int talk[2], listen[2];   // animation index each gesture plays, -1 none
    } cases[] = {
        {{L1, L2, T1, T2}, {2, 3}, {0, 1}},
        {{L1, L2}, {0, 0}, {0, 1}},           // no Talk_01: Listen_01; Talk_02 takes the final Talk_01
        {{T1, T2}, {2, 3}, {2, 2}},           // both Listen gestures missing: both play Talk_01
        {{L1, T1}, {2, 2}, {0, 0}},
        {{}, {-1, -1}, {-1, -1}},
    };
    const char* all[4] = {L1, L2, T1, T2};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.present.size());
        SHandsBody* body = Make<SHandsBody>(3, "speaker");
        ASSERT_NE(body, nullptr);
        std::vector<std::pair<std::string, int>> entries;
        for (int i = 0; i < 4; ++i)
            for (const char* name : c.present)
                if (name == all[i])
                    entries.push_back({name, i});
        kvntest::SAnimNames names;
        names.Install(body, entries);
        body->CalcAnimRemapNames();
        EXPECT_TRUE(ZLNKWHANDS::bInitializedStaticAnimsZLNKWHANDS);
        for (int n = 0; n < 2; ++n) {
            const int expectTalk = c.talk[n], expectListen = c.listen[n];
            const Animation::Header* talk = body->GetAnimHeaderFromVariation(ZLNKWHANDS::m_pTalk[n]);
            const Animation::Header* listen = body->GetAnimHeaderFromVariation(ZLNKWHANDS::m_pListen[n]);
            EXPECT_EQ(talk, expectTalk < 0 ? nullptr : db.At(expectTalk)) << n;
            EXPECT_EQ(listen, expectListen < 0 ? nullptr : db.At(expectListen)) << n;
        }
        if (c.talk[0] >= 0) {
            body->StopAllAnims(false);
            body->DialogTalk(0);
            EXPECT_TRUE(body->HasRunningAnim());
        }
        // Destroying a body clears the flag for the next one.
        body->ParentGroup()->Delete();
        EXPECT_FALSE(ZLNKWHANDS::bInitializedStaticAnimsZLNKWHANDS);
    }
}

TEST_F(Hands, TheSavedRecordCarriesTheMultipliersInItsOwnOrder)
{
    SHandsBody* body = Make<SHandsBody>(3);
    ZItem* item = Item("Knife");
    body->AttachRHandItem(item->GetRef());
    body->m_fRecoil = 0.5f;
    body->m_Mask1 = 5;
    body->m_lFootStepEvent = 9;
    body->m_AimTarget.m_fTime = 0.25f;
    body->SetLHandIKTarget(nullptr, nullptr, 1.0f, &ZIKLNKOBJ::CallBackLnkActionTarget);
    // Part order: default, torso, head, face, left hand, left arm, left leg, right hand, right
    // arm, right leg.
    float* const parts[10] = {&ZLNKWHANDS::m_fDmgMultDefault,   &ZLNKWHANDS::m_fDmgMultTorso,
                              &ZLNKWHANDS::m_fDmgMultHead,      &ZLNKWHANDS::m_fDmgMultFace,
                              &ZLNKWHANDS::m_fDmgMultLeftHand,  &ZLNKWHANDS::m_fDmgMultLeftArm,
                              &ZLNKWHANDS::m_fDmgMultLeftLeg,   &ZLNKWHANDS::m_fDmgMultRightHand,
                              &ZLNKWHANDS::m_fDmgMultRightArm,  &ZLNKWHANDS::m_fDmgMultRightLeg};
    for (int i = 0; i < 10; ++i)
        *parts[i] = float(101 + i);
    const std::string saved = kvntest::SaveToString([&](ISerializerStream& s) { body->LoadSave(s, true); });
    // The record ends with them in the saved order.
    struct SFloats : ISerializerVisitor {
        void Data(ZToken, float& v) override { values.push_back(v); }
        std::vector<float> values;
    } floats;
    ASSERT_TRUE(kvntest::LoadFromString(saved, [&](IInputSerializerStream& s) {
        while (s.Visit(floats)) {
        }
    }));
    ASSERT_GE(floats.values.size(), 10u);
    const std::vector<float> tail(floats.values.end() - 10, floats.values.end());
    EXPECT_EQ(tail, (std::vector<float>{101, 106, 109, 107, 110, 102, 103, 104, 105, 108}));

    // An engine restart puts the values back; a loaded body brings the saved ones.
    ZLNKWHANDS::StaticReset();
    EXPECT_FLOAT_EQ(ZLNKWHANDS::m_fDmgMultHead, 10.0f);
    EXPECT_FLOAT_EQ(ZLNKWHANDS::m_fDmgMultLeftHand, 1.0f);
    SHandsBody* copy = Make<SHandsBody>(3, "copy");
    ASSERT_TRUE(kvntest::LoadFromString(saved, [&](IInputSerializerStream& s) { copy->LoadSave(s, false); }));
    EXPECT_FLOAT_EQ(ZLNKWHANDS::m_fDmgMultHead, 103.0f);
    EXPECT_FLOAT_EQ(ZLNKWHANDS::m_fDmgMultLeftHand, 105.0f);
    EXPECT_EQ(copy->GetRHandItem(), item);
    EXPECT_EQ(copy->m_Mask1, 5);
    EXPECT_TRUE(copy->GetLHand()->GetCallBack() == static_cast<ZIKCallBack>(&ZIKLNKOBJ::CallBackLnkActionTarget));
    EXPECT_EQ(kvntest::SaveToString([&](ISerializerStream& s) { copy->LoadSave(s, true); }), saved);
}

}  // namespace
