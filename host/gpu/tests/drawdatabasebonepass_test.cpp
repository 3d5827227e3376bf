// The desktop draw database's bone pass over bodies with skeleton records: the order of the
// groups' steps, the fast path against the full one, a machine's bone updates, the attach bones
// of held attachers, FinishBones, and bones that are a fresh evaluation of every frame (no frame
// stacks on the one before) through the one-stage and the two-stage steps alike.
#include "engine/actors/lnkobjrender.h"
#include "engine/actors/lnkwhands.h"
#include "engine/actors/player.h"
#include "engine/animphys/animmanager.h"
#include "engine/animphys/animmodel.h"
#include "engine/animphys/boneextend.h"
#include "engine/animphys/humanstate.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/animphys/tests/boneextendsupport.h"
#include "engine/animphys/tests/animtestsupport.h"
#include "engine/foundation/shadowkernel.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/zlinkbase.h"
#include "engine/render/drawentries.h"
#include "engine/render/primskeleton.h"
#include "engine/scene/classregistry.h"
#include "game/actors/tk3actor.h"
#include "game/player/tesker3.h"
#include "host/gpu/drawdatabaseframe.h"
#include "host/gpu/olddrawsdl.h"
#include "host/gpu/tests/desktopdrawtest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

namespace bonepasstest {

// The order in which the full pass reaches the bodies (their hand queries).
std::vector<std::string> g_Reached;

// Stands for an item in a hand: the bone pass only asks whether there is one.
ZItem* HeldItem()
{
    alignas(64) static unsigned char s_abItem[64];
    return reinterpret_cast<ZItem*>(s_abItem);
}

class SPassBody : public ZLNKWHANDS {
public:
    using ZLNKWHANDS::ZLNKWHANDS;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2008B0;  // a class number no other test uses
    ZItem* GetLHandItem() override { return m_bHeldLeft ? HeldItem() : nullptr; }
    ZItem* GetRHandItem() override { return m_bHeldRight ? HeldItem() : nullptr; }
    int8_t DontAnimateAttachers() override
    {
        g_Reached.push_back(m_pBaseGeom->DisplayName());
        return m_Attachers;
    }
    bool m_bHeldLeft = false;
    bool m_bHeldRight = false;
    int8_t m_Attachers = 0;
};

class SPassPlayer : public ZPlayer {
public:
    using ZPlayer::ZPlayer;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2008B1;  // a class number no other test uses
    ZItem* GetLHandItem() override { return nullptr; }
    ZItem* GetRHandItem() override { return nullptr; }
    int8_t DontAnimateAttachers() override
    {
        g_Reached.push_back(m_pBaseGeom->DisplayName());
        return 0;
    }
    bool IsFirstPersonCamera() override { return m_bFirstPerson; }
    bool m_bFirstPerson = false;
};

// A machine that notes its bone updates and the bones it was handed.
class SPassMachine : public ZLinkBase {
public:
    using ZLinkBase::ZLinkBase;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2008B2;  // a class number no other test uses
    void LocalBoneUpdate() override
    {
        ++m_iLocal;
        m_pLocalSeen = m_pLocalBones;
    }
    void GlobalBoneUpdate() override
    {
        ++m_iGlobal;
        m_pGlobalSeen = m_pGlobalBones;
    }
    int m_iLocal = 0;
    int m_iGlobal = 0;
    const void* m_pLocalSeen = nullptr;
    const void* m_pGlobalSeen = nullptr;
};

}  // namespace bonepasstest

KVN_GEOM_CLASS_DEFINE(bonepasstest::SPassBody, bonepasstest::SPassBody::kClass, "ZLNKWHANDS")
KVN_GEOM_CLASS_DEFINE(bonepasstest::SPassPlayer, bonepasstest::SPassPlayer::kClass, "ZPlayer")
KVN_GEOM_CLASS_DEFINE(bonepasstest::SPassMachine, bonepasstest::SPassMachine::kClass, "ZLinkBase")

namespace bonepasstest {

const bool s_bBodyRegistered = ZRegisterGeomClass<SPassBody>();
const bool s_bPlayerRegistered = ZRegisterGeomClass<SPassPlayer>();
const bool s_bMachineRegistered = ZRegisterGeomClass<SPassMachine>();

// One bone of a test skeleton: its id, its parent's index and its place relative to the parent.
struct SBoneRow {
    int m_iId;
    int m_iParent;
    float m_afPos[3];
};

// A human skeleton (bone 0 the body's frame, then the root, spine with its base, head, legs
// and arms with the engine's bone ids); its model gets a human state.
const SBoneRow kHuman[] = {
    {255, -1, {0, 0, 0}},  {0, 0, {0, 95, 0}},    {1, 1, {0, 12, 0}},    {2, 2, {0, 12, 0}},   {3, 3, {0, 12, 0}},
    {4, 4, {0, 10, 0}},    {5, 5, {0, 8, 0}},     {6, 1, {10, -5, 0}},   {7, 7, {0, -44, 1}},  {8, 8, {0, -42, -1}},
    {10, 1, {-10, -5, 0}}, {11, 10, {0, -44, 1}}, {12, 11, {0, -42, -1}}, {14, 4, {8, 6, 0}},  {15, 13, {10, 0, 0}},
    {16, 14, {28, 0, 0}},  {17, 15, {25, 0, 0}},  {21, 4, {-18, 6, 0}},  {22, 17, {-28, 0, 0}}, {23, 18, {-25, 0, 0}},
    {58, 1, {3, 0, 0}},    {59, 1, {-3, 0, 0}},
};
// Without a spine base: no human state.
const SBoneRow kPlain[] = {{255, -1, {0, 0, 0}}, {0, 0, {0, 50, 0}}, {1, 1, {0, 20, 0}}, {5, 2, {0, 10, 0}}};
// The hands' item bones (ids 20 and 25) beside a head.
const SBoneRow kHands[] = {{255, -1, {0, 0, 0}}, {0, 0, {0, 90, 0}}, {20, 1, {30, 10, 0}}, {25, 1, {-30, 10, 0}},
                           {5, 1, {0, 60, 0}}};
// The kit's human skeleton with the game's bone ids, what ragdolls and hands look bones up by
// (pelvis 2, spine 3 and 4, neck 6, head 7, arms 17-20 and 22-25, legs 9-11 and 13-15; no bone
// has id 0): bone 0 the body's frame, arms hanging, legs straight.
const SBoneRow kGameHuman[] = {
    {255, -1, {0, 0, 0}},   {2, 0, {0, 110, 0}},    {3, 1, {0, 30, 0}},     {4, 2, {0, 30, 0}},
    {6, 3, {0, 30, 0}},     {7, 4, {0, 25, 0}},     {17, 2, {10, 55, 0}},   {18, 6, {15, 0, 0}},
    {19, 7, {2, -35, 0}},   {20, 8, {1, -30, 0}},   {22, 2, {-10, 55, 0}},  {23, 10, {-15, 0, 0}},
    {24, 11, {-2, -35, 0}}, {25, 12, {-1, -30, 0}}, {9, 1, {15, -5, 0}},    {10, 14, {0, -50, 3}},
    {11, 15, {0, -47, -3}}, {13, 1, {-15, -5, 0}},  {14, 17, {0, -50, 3}},  {15, 18, {0, -47, -3}},
};

// A bone definition as the prim control gives it: box centre, parent index, box half sizes.
struct SDefinitionRow {
    float m_afCentre[3];
    int32_t m_iParent;
    float m_afHalf[3];
    uint8_t m_abRest[36];
};
static_assert(sizeof(SDefinitionRow) == 64);

// The state that stands kGameHuman (every bone unturned) in its bind pose: the pelvis 110 up (in
// leg lengths), the chest 60 above it, the feet at their places, the hands 100-unit steps from
// the chest (as x, z, y), no limb turned (the arms' turn counts from -pi/2).
void GameHumanStand(ZHumanState& state, float legLength)
{
    state = ZHumanState();
    for (int q = 0; q < ZHumanState::kQuats; ++q) {
        const float unturned[4] = {0, 0, 0, 1};
        std::memcpy(state.Quat(q), unturned, sizeof unturned);
    }
    state.Scalar(0) = state.Scalar(2) = 0.0f;
    state.Scalar(1) = 110.0f / legLength;
    state.Scalar(3) = state.Scalar(5) = 0.0f;
    state.Scalar(4) = 60.0f;
    const float feet[2][3] = {{15, 8, 0}, {-15, 8, 0}};
    for (int side = 0; side < 2; ++side)
        for (int k = 0; k < 3; ++k)
            state.Scalar((side ? 11 : 6) + k) = feet[side][k];
    for (int first : {16, 20}) {
        state.Scalar(first) = first == 16 ? 0.28f : -0.28f;
        state.Scalar(first + 1) = 0.0f;
        state.Scalar(first + 2) = -0.4f;
        state.Scalar(first + 3) = -1.5707963f;
    }
}

class BonePass : public kvntest::DesktopDrawTest {
protected:
    void SetUp() override
    {
        DesktopDrawTest::SetUp();
        g_Reached.clear();
        m_pSys->m_FrameTime.secs = 34;
        m_pSys->m_fDeltaFrameTime = 34.0f / 1024.0f;
        m_pManagerBefore = Animation::manager;
        g_pGameData = &m_GameData;
    }
    void TearDown() override
    {
        Animation::manager = m_pManagerBefore;
        m_GameData.m_apPlayers[0] = nullptr;
        ZBoneModifyBase::m_FirstPersonBonesSet = -1;
        DesktopDrawTest::TearDown();
    }

    // A prim with the skeleton records of `rows`.
    template <size_t N>
    uint32_t SkeletonPrim(const SBoneRow (&rows)[N])
    {
        const uint32_t prim = Prim(1, 144);
        SRecords& r = m_Records.emplace_back();
        r.m_Bind.assign(8 * N, 0.0f);
        r.m_Definitions.assign(N, SDefinitionRow{});
        r.m_Lookup.assign(Animation::kBoneIdCount, 255);
        for (size_t b = 0; b < N; ++b) {
            r.m_Bind[8 * b + 3] = 1.0f;
            std::memcpy(&r.m_Bind[8 * b + 4], rows[b].m_afPos, sizeof rows[b].m_afPos);
            r.m_Definitions[b].m_iParent = rows[b].m_iParent;
            for (float& half : r.m_Definitions[b].m_afHalf)
                half = 2.0f + float(b);
            if (b)
                r.m_Lookup[size_t(rows[b].m_iId)] = uint8_t(b);
        }
        m_pStore->m_Bones[prim] = int(N);
        m_pStore->m_Skeletons[prim] = {r.m_Bind.data(), r.m_Definitions.data(), r.m_Lookup.data()};
        return prim;
    }
    // A body of the class on the skeleton, with its bone modifier, in the draw database.
    // `player`: made the game's first player before the draw database sees it (players get a
    // second bone set).
    template <class T, size_t N>
    T* Body(const char* name, const SBoneRow (&rows)[N], ZGeomDrawEntry** entry, bool player = false)
    {
        const uint32_t prim = SkeletonPrim(rows);
        auto* body = static_cast<T*>(m_pRoot->CreateGeom(name, T::kClass, false));
        if constexpr (std::is_convertible_v<T*, ZPlayer*>) {
            if (player)
                m_GameData.m_apPlayers[0] = body;
        }
        body->m_pBaseGeom->m_lPrim = prim;
        m_Modifiers.emplace_back(new ZBoneModifyBase(int(N)));
        LnkObjRender(body)->m_pBoneModifier = m_Modifiers.back().get();
        m_Links.push_back(body);
        *entry = m_pSdl->OnGeomNotify(body->m_pBaseGeom);
        EXPECT_NE(*entry, nullptr) << name;
        return body;
    }
    static std::vector<float> Bones(const ZGeomDrawEntry* entry, const void* bones = nullptr)
    {
        const auto* f = static_cast<const float*>(bones ? bones : entry->Bones());
        return std::vector<float>(f, f + 12 * entry->m_nBones);
    }
    static void Fill(ZGeomDrawEntry* entry, float value)
    {
        auto* f = static_cast<float*>(entry->Bones());
        for (int k = 0; k < 12 * entry->m_nBones; ++k)
            f[k] = value + 0.01f * float(k);
    }
    static ZBoneModifyBase* Modifier(ZLNKOBJ* body) { return LnkObjBoneModifier(body); }

    struct SRecords {
        std::vector<float> m_Bind;
        std::vector<SDefinitionRow> m_Definitions;
        std::vector<uint8_t> m_Lookup;
    };
    std::deque<SRecords> m_Records;
    Animation::Manager* m_pManagerBefore = nullptr;
};

TEST_F(BonePass, PlayersThenThePlainGroupThenTheTwoStageGroupTakeTheirSteps)
{
    ZGeomDrawEntry* entries[4];
    SPassBody* twoStage = Body<SPassBody>("TwoStage", kHuman, &entries[0]);
    SPassBody* plain = Body<SPassBody>("Plain", kHuman, &entries[1]);
    Body<SPassPlayer>("Player", kHuman, &entries[2]);
    Body<SPassBody>("Stateless", kPlain, &entries[3]);
    ASSERT_NE(twoStage->m_AnimModel.m_pState, nullptr) << "a human skeleton gets a human state";
    twoStage->m_AnimModel.m_bTwoStage = 1;
    for (ZGeomDrawEntry* e : entries)
        Fill(e, 7.0f);
    const std::vector<float> stateless = Bones(entries[3]);

    m_pSdl->UpdateBoneModifiers();
    EXPECT_EQ((std::vector<uint32_t>{m_pSdl->m_alBoneGroupFigures[0], m_pSdl->m_alBoneGroupFigures[1],
                                     m_pSdl->m_alBoneGroupFigures[2]}),
              (std::vector<uint32_t>{1, 1, 2}));
    // The full pass reaches the player (IK), the plain body (IK), then the two-stage body (H2);
    // the stateless body takes the fast path.
    EXPECT_EQ(g_Reached, (std::vector<std::string>{"Player", "Plain", "TwoStage"}));
    EXPECT_EQ(Bones(entries[3]), stateless);
    for (int i = 0; i < 3; ++i) {
        const auto* root = static_cast<const ZBone*>(entries[i]->Bones());
        EXPECT_EQ(std::vector<float>(root->m_Mat, root->m_Mat + 9), (std::vector<float>{0, 0, 1, 0, 1, 0, 1, 0, 0}))
            << "bone 0 of " << i << " is the body's own frame";
        EXPECT_EQ(plain->m_AnimModel.m_pBones, entries[1]->Bones());
    }
    EXPECT_EQ(twoStage->m_AnimModel.m_pBones, entries[0]->Bones());
}

TEST_F(BonePass, TheFastPathKeepsTheBonesTheFullPathStartsFromTheBasePose)
{
    struct SCase {
        const char* name;
        bool human;
        float weight;
        uint8_t twoStage;
        bool passive;
        uint32_t enabled;
        bool rebuilt;
    };
    const SCase cases[] = {
        {"a body without a state", false, 1.0f, 0, false, 1, false},
        {"a weight below one", false, 0.5f, 0, false, 1, true},
        {"the two-stage bit", false, 1.0f, 1, false, 1, true},
        {"a human state", true, 1.0f, 0, false, 1, true},
        {"a body at rest", true, 1.0f, 0, true, 1, false},
        {"a disabled modifier", true, 1.0f, 0, false, 0, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        ZGeomDrawEntry* entry = nullptr;
        SPassBody* body = c.human ? Body<SPassBody>(c.name, kHuman, &entry) : Body<SPassBody>(c.name, kPlain, &entry);
        ASSERT_NE(entry, nullptr);
        ZBoneModifyBase* modifier = Modifier(body);
        modifier->m_fWeight = c.weight;
        modifier->m_bPassive = c.passive;
        modifier->m_lEnabled = c.enabled;
        // Scaled bones: a kept bone is not scaled a second time.
        modifier->m_fGlobalScale = 2.0f;
        body->m_AnimModel.m_bTwoStage = c.twoStage;
        Fill(entry, 7.0f);
        const std::vector<float> before = Bones(entry);
        m_pSdl->UpdateBoneModifiers();
        m_pSdl->UpdateBoneModifiers();
        EXPECT_EQ(body->m_AnimModel.m_pBones, entry->Bones());
        const std::vector<float> after = Bones(entry);
        if (!c.rebuilt) {
            EXPECT_EQ(after, before);
        } else if (!c.human) {
            // From the base pose: every bone unturned (scaled by 2) at the sum of the bind places.
            const auto* bones = static_cast<const ZBone*>(entry->Bones());
            float y = 0.0f;
            for (int b = 1; b < 4; ++b) {
                y += kPlain[b].m_afPos[1];
                EXPECT_EQ(std::vector<float>(bones[b].m_Mat, bones[b].m_Mat + 9),
                          (std::vector<float>{0, 0, 2, 0, 2, 0, 2, 0, 0}))
                    << b;
                EXPECT_EQ(std::vector<float>(bones[b].m_Pos, bones[b].m_Pos + 3), (std::vector<float>{0, y, 0})) << b;
            }
        } else {
            EXPECT_NE(after, before);
        }
        m_pSdl->Leave(entry);
    }
}

TEST_F(BonePass, ParentsThatComeAfterTheirBonesCountAsTheBodysFrame)
{
    // Scene data can give a spine bone a later parent, here in a loop (3 -> 4 -> 3): the state
    // fit and the chaining take such a parent as none instead of recursing or trapping.
    SBoneRow looped[std::size(kHuman)];
    std::copy(std::begin(kHuman), std::end(kHuman), looped);
    looped[3].m_iParent = 4;
    ZGeomDrawEntry* entry = nullptr;
    SPassBody* body = Body<SPassBody>("Looped", looped, &entry);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(body->m_AnimModel.m_pState, nullptr);
    m_pSdl->UpdateBoneModifiers();
    EXPECT_EQ(body->m_AnimModel.m_pBones, entry->Bones());
    for (float v : Bones(entry))
        EXPECT_TRUE(std::isfinite(v));
}

TEST_F(BonePass, AMachinesBoneUpdatesRunOnceAFrameOverThePassBones)
{
    ZGeomDrawEntry* entry = nullptr;
    SPassMachine* machine = Body<SPassMachine>("Machine", kPlain, &entry);
    ASSERT_NE(entry, nullptr);
    m_pSdl->UpdateBoneModifiers();
    EXPECT_EQ(machine->m_iLocal, 1);
    EXPECT_EQ(machine->m_iGlobal, 1);
    EXPECT_NE(machine->m_pLocalSeen, nullptr);
    EXPECT_NE(machine->m_pLocalSeen, entry->Bones()) << "the local update works in the scratch pad";
    EXPECT_EQ(machine->m_pGlobalSeen, machine->m_pLocalSeen) << "the same bones, chained";
    EXPECT_EQ(machine->m_pLocalBones, nullptr);
    EXPECT_EQ(machine->m_pGlobalBones, nullptr);
    EXPECT_TRUE(m_pSdl->BonePassRanMachine(entry));
    // The frame's moving pass leaves the machine to the bone pass.
    m_pSdl->UpdateMovingMatrices();
    EXPECT_EQ(machine->m_iLocal, 1);
    EXPECT_EQ(machine->m_iGlobal, 1);
    // With its modifier disabled the bone pass leaves it to the moving pass.
    Modifier(machine)->m_lEnabled = 0;
    m_pSdl->UpdateBoneModifiers();
    EXPECT_EQ(machine->m_iLocal, 1);
    EXPECT_FALSE(m_pSdl->BonePassRanMachine(entry));
}

TEST_F(BonePass, HeldAttachersKeepTheBasePoseAndAnimatedOnesHandTheirBonesToTheAttachRecords)
{
    // The attacher mask decides, not what the hands hold: mask 0 animates both attachers of a
    // body holding an item in each hand, mask 2 holds the second alone.
    struct SCase {
        bool itemLeft, itemRight;
        int8_t mask;
    };
    for (const SCase& c : {SCase{true, true, 0}, SCase{false, false, 1}, SCase{true, true, 2}, SCase{false, true, 3}}) {
        SCOPED_TRACE(std::to_string(c.itemLeft) + std::to_string(c.itemRight) + " mask " + std::to_string(c.mask));
        ZGeomDrawEntry* entry = nullptr;
        SPassBody* body = Body<SPassBody>("Hands", kHands, &entry);
        ASSERT_NE(entry, nullptr);
        body->m_bHeldLeft = c.itemLeft;
        body->m_bHeldRight = c.itemRight;
        body->m_Attachers = c.mask;
        Animation::Model& model = body->m_AnimModel;
        const int left = body->LHandBoneIndex(), right = body->RHandBoneIndex();
        ASSERT_EQ(left, 2);
        ASSERT_EQ(right, 3);
        // Animated bones and the attach records, each its own values.
        std::vector<ZBoneQuat> animated(5);
        for (int b = 0; b < 5; ++b) {
            for (int k = 0; k < 4; ++k)
                animated[size_t(b)].m_Quat[k] = float(10 * b + k);
            for (int k = 0; k < 3; ++k)
                animated[size_t(b)].m_Pos[k] = float(100 * b + k);
        }
        for (int k = 0; k < 8; ++k) {
            body->m_aLeftAttach[k] = 500.0f + float(k);
            body->m_aRightAttach[k] = 600.0f + float(k);
        }
        const std::vector<ZBoneQuat> given = animated;
        ZBoneQuat* own = model.m_pBones;
        model.m_pBones = animated.data();
        ZOldDrawSDL::RestoreAttacherBones(body, &model);
        model.m_pBones = own;
        for (int side = 0; side < 2; ++side) {
            const bool held = (c.mask & (1 << side)) != 0;
            const int bone = side ? right : left;
            const float* record = side ? body->m_aRightAttach : body->m_aLeftAttach;
            const ZBoneQuat& expected = held ? model.m_pBasePose[bone] : given[size_t(bone)];
            EXPECT_EQ(std::vector<float>(animated[size_t(bone)].m_Quat, animated[size_t(bone)].m_Pos + 3),
                      std::vector<float>(expected.m_Quat, expected.m_Pos + 3))
                << "side " << side;
            // A free hand's record takes its bone; a held hand's record stays.
            const float first = held ? (side ? 600.0f : 500.0f) : given[size_t(bone)].m_Quat[0];
            EXPECT_EQ(record[0], first) << "side " << side;
        }
        EXPECT_EQ(std::vector<float>(animated[4].m_Quat, animated[4].m_Pos + 3),
                  std::vector<float>(given[4].m_Quat, given[4].m_Pos + 3))
            << "other bones stay";
        m_pSdl->Leave(entry);
    }
}

TEST_F(BonePass, FinishBonesCopiesTheSecondSetAndMeasuresTheBoxOnTheBonesUpTo300)
{
    ZGeomDrawEntry* entry = nullptr;
    SPassPlayer* player = Body<SPassPlayer>("Player", kHuman, &entry, true);
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->BoneSets(), 2u * entry->m_nBones) << "the player has a second bone set";
    ZBoneModifyBase* modifier = Modifier(player);
    const auto* definitions = static_cast<const SBoneDefinition*>(player->GetBoneDefinitions());
    ASSERT_NE(definitions, nullptr);
    const float centre[3] = {1.0f, 2.0f, 3.0f}, size[3] = {4.0f, 5.0f, 6.0f};
    player->m_pBaseGeom->SetCen(centre);
    player->m_pBaseGeom->SetSize(size);

    struct SCase {
        float distance;
        bool firstPerson;
        bool fromBones;
        int firstPersonSet;
    };
    // In first-person view AnimDone bends the body away (set 0), else the state is -1.
    for (const SCase& c : {SCase{300.0f, false, true, -1}, SCase{300.1f, true, false, 0}}) {
        SCOPED_TRACE(c.distance);
        std::vector<ZBoneQuat> working(entry->m_nBones);
        for (size_t b = 0; b < working.size(); ++b) {
            auto& bone = reinterpret_cast<ZBone&>(working[b]);
            mreset(bone.m_Mat);
            bone.m_Pos[0] = float(b);
            bone.m_Pos[1] = 10.0f * float(b) + c.distance;
            bone.m_Pos[2] = -float(b);
        }
        Fill(entry, 9.0f);
        modifier->m_fCameraDistance = c.distance;
        player->m_bFirstPerson = c.firstPerson;
        ZBoneModifyBase::m_FirstPersonBonesSet = 7;
        player->m_AnimModel.m_pBones = working.data();
        const std::vector<float> unbent = Bones(entry, working.data());
        m_pSdl->FinishBones(entry, player, modifier, &player->m_AnimModel, definitions);
        EXPECT_EQ(player->m_AnimModel.m_pBones, entry->Bones());
        EXPECT_EQ(Bones(entry), Bones(entry, working.data()));
        EXPECT_EQ(Bones(entry, entry->Bones2()), unbent) << "the second set keeps the unbent body";
        EXPECT_EQ(ZBoneModifyBase::m_FirstPersonBonesSet, c.firstPersonSet) << "AnimDone ran";
        if (c.firstPerson) {
            // Bent away: spine bone 2 (index 3) stands on the state's spine point through the
            // root (index 1, unturned).
            const ZHumanState& state = *player->m_AnimModel.m_pState;
            const auto* bent = reinterpret_cast<const ZBone*>(working.data());
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(bent[3].m_Pos[k], state.Scalar(3 + k) + bent[1].m_Pos[k], 1e-4f) << k;
            EXPECT_NE(Bones(entry), unbent);
        }
        float box[6];
        if (c.fromBones) {
            ZBoneModifyBase_CalcCenSize(reinterpret_cast<const ZBone*>(working.data()), definitions, box,
                                        modifier->m_iBoneCount);
        } else {
            std::memcpy(box, size, sizeof size);
            std::memcpy(box + 3, centre, sizeof centre);
        }
        EXPECT_EQ(std::vector<float>(modifier->m_vBoneBoxHalf, modifier->m_vBoneBoxHalf + 3),
                  std::vector<float>(box, box + 3));
        EXPECT_EQ(std::vector<float>(modifier->m_vBoneBoxCentre, modifier->m_vBoneBoxCentre + 3),
                  std::vector<float>(box + 3, box + 6));
    }
}

// A geom carried in the left hand follows the drawn bones, except for the player in
// first-person view, whose drawn body is bent away: it follows the unbent second set.
TEST_F(BonePass, TheFirstPersonPlayerCarriesGeomsOnItsUnbentBones)
{
    ZGeomDrawEntry* entry = nullptr;
    SPassPlayer* player = Body<SPassPlayer>("Player", kHuman, &entry, true);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->Bones2(), nullptr) << "the player has a second bone set";
    const int hand = player->GetBoneNrFromId(17);
    ASSERT_EQ(hand, 16);
    Fill(entry, 7.0f);
    auto* unbent = static_cast<float*>(entry->Bones2());
    for (int k = 0; k < 12 * entry->m_nBones; ++k)
        unbent[k] = -3.0f + 0.02f * float(k);
    ZGEOM* gun = Object(m_pRoot, "Gun");
    ZBoneModifyBase* modifier = Modifier(player);
    const float offset[3] = {0.0f, 1.0f, 0.0f};
    ASSERT_TRUE(modifier->AttachBaseGeomToBone(gun, 17, nullptr, offset));
    for (const bool firstPerson : {false, true}) {
        SCOPED_TRACE(firstPerson);
        player->m_bFirstPerson = firstPerson;
        const auto& bone = static_cast<const ZBone*>(firstPerson ? entry->Bones2() : entry->Bones())[hand];
        float matrix[9], position[3];
        ASSERT_TRUE(modifier->FindAttachedGeomMatPos(matrix, position, gun, player));
        // The offset (0, 1, 0) adds the bone matrix's y row (elements 3-5).
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(position[k], bone.m_Pos[k] + bone.m_Mat[3 + k]) << k;
        for (int k = 0; k < 9; ++k)
            EXPECT_FLOAT_EQ(matrix[k], bone.m_Mat[k]) << k;
    }
    modifier->DetachBaseGeomFromBone(gun, 17);
    m_pSdl->Leave(entry);
}

// A resting player in first-person view takes the fast path over its finished bones, which are
// bent: frame after frame it is bent afresh from the unbent second set, so the upper body does
// not wander off by the bend's shift each frame and the second set stays the unbent pose.
TEST_F(BonePass, ARestingFirstPersonPlayerIsNotBentOverItsBentBones)
{
    ZGeomDrawEntry* entry = nullptr;
    SPassPlayer* player = Body<SPassPlayer>("Player", kHuman, &entry, true);
    ASSERT_NE(entry, nullptr);
    player->m_bFirstPerson = true;
    m_pSdl->UpdateBoneModifiers();
    ASSERT_EQ(ZBoneModifyBase::m_FirstPersonBonesSet, 0) << "bent away";
    // At rest in a pose a ragdoll left: the spine base and the bones above it 5 off the chest
    // point, in both sets.
    Modifier(player)->m_bPassive = true;
    for (void* set : {entry->Bones(), entry->Bones2()}) {
        for (int b = 4; b < entry->m_nBones; ++b)
            static_cast<ZBone*>(set)[b].m_Pos[0] += 5.0f;
    }
    const std::vector<float> pose = Bones(entry, entry->Bones2());
    m_pSdl->UpdateBoneModifiers();
    const std::vector<float> bent = Bones(entry);
    EXPECT_NE(bent, pose) << "the upper body is moved onto the chest point";
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        m_pSdl->UpdateBoneModifiers();
        EXPECT_EQ(Bones(entry, entry->Bones2()), pose);
        EXPECT_EQ(Bones(entry), bent);
    }
    m_pSdl->Leave(entry);
}

// A body swung by a dynamics extension: the pass steps the extension once a frame and writes its
// particles into the bones, so the drawn bones follow the swinging chain frame after frame.
TEST_F(BonePass, ADynamicsExtensionSwingsTheDrawnBonesFrameAfterFrame)
{
    ZGeomDrawEntry* entry = nullptr;
    SPassBody* body = Body<SPassBody>("Lamp", kPlain, &entry);
    ASSERT_NE(entry, nullptr);
    // Particle 0 held at the body's origin, particles 1 and 2 (bones 1 and 2) out along +x.
    kvntest::SChainDesc d = kvntest::Chain(2, true);
    ZBoneExtend extension;
    ASSERT_TRUE(extension.Create(d.pp, d.mapper.data(), uint16_t(d.mapper.size())));
    extension.Init(0, body);
    extension.WakeUp(0);
    extension.State(0)->m_bBoneUpdate = 1;
    ZBoneModifyBase* modifier = Modifier(body);
    modifier->SetDynamicsExtend(&extension, 0);
    ASSERT_FALSE(modifier->DoAnimations());

    std::vector<float> heights;
    for (uint32_t frame = 1; frame <= 6; ++frame) {
        SCOPED_TRACE(frame);
        m_pSys->m_lFrameCount = frame;
        m_pSys->m_FrameTime.secs = int32_t(34 + 34 * frame);  // 30 frames a second
        m_pSdl->UpdateBoneModifiers();
        // Twice in a frame steps once.
        const std::vector<float> once = Bones(entry);
        m_pSdl->UpdateBoneModifiers();
        EXPECT_EQ(Bones(entry), once);
        const auto* bones = static_cast<const ZBone*>(entry->Bones());
        for (int p = 1; p <= 2; ++p) {
            float particle[3];
            extension.Body(0)->GetParticlePos(particle, p);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(bones[p].m_Pos[k], particle[k], 1e-3f) << "bone " << p << " axis " << k;
        }
        heights.push_back(bones[2].m_Pos[1]);
    }
    // The chain starts level; its end drops and then swings, moving every frame.
    EXPECT_LT(heights[0], -1.0f);
    for (size_t i = 1; i < heights.size(); ++i)
        EXPECT_GT(std::abs(heights[i] - heights[i - 1]), 1e-3f) << "frame " << i;
    modifier->SetDynamicsExtend(nullptr, 0);
    m_pSdl->Leave(entry);
}

class BonePassAnimated : public BonePass {
protected:
    static void SetUpTestSuite()
    {
        s_pDir = new kvntest::TempDir();
        kvntest::MakeAnmFixture({"database", s_pDir->path()});
    }
    static void TearDownTestSuite()
    {
        delete s_pDir;
        s_pDir = nullptr;
    }
    void SetUp() override
    {
        BonePass::SetUp();
        ASSERT_TRUE(m_Anm.Load(*s_pDir / "db.anm"));
        Animation::manager = &m_Anm.m_Manager;
    }
    // The body plays the state entry "stand" on layer 0 and the quaternion entry "walk" on layer
    // 1 at these frames, set at once.
    void Play(ZLNKOBJ* body, float stand, float walk)
    {
        Animation::ActiveAnimation* layers = body->m_AnimModel.m_aLayers;
        layers[0].header = &m_Anm.m_Manager.m_pEntries[2];
        layers[1].header = &m_Anm.m_Manager.m_pEntries[0];
        for (int l = 0; l < 2; ++l) {
            layers[l].Mode = 1;
            layers[l].SequenceId = 40 + l;
            layers[l].Blend = 0.0f;
        }
        layers[0].Frame = stand;
        layers[1].Frame = walk;
    }
    static std::vector<float> Frame(float k) { return {0.9f * k, 0.55f * k}; }

    static kvntest::TempDir* s_pDir;
    kvntest::SLoadedAnm m_Anm;
};

kvntest::TempDir* BonePassAnimated::s_pDir = nullptr;

TEST_F(BonePassAnimated, TheBonesOfEveryFrameAreAFreshEvaluationOfIt)
{
    // One body plays eight frames, through the one-stage steps and through the two-stage ones.
    for (uint8_t twoStage : {0, 1}) {
        SCOPED_TRACE(int(twoStage));
        ZGeomDrawEntry* entry = nullptr;
        SPassBody* body = Body<SPassBody>("Dancer", kHuman, &entry);
        ASSERT_NE(entry, nullptr);
        body->m_AnimModel.m_bTwoStage = twoStage;
        std::vector<std::vector<float>> played;
        for (int k = 0; k < 8; ++k) {
            const std::vector<float> f = Frame(float(k));
            Play(body, f[0], f[1]);
            m_pSdl->UpdateBoneModifiers();
            played.push_back(Bones(entry));
        }
        EXPECT_EQ(m_pSdl->m_alBoneGroupFigures[twoStage ? 1 : 2], 1u);
        EXPECT_NE(played[0], played[5]) << "the animation moves the bones";
        // The same frame again gives the same bones.
        m_pSdl->UpdateBoneModifiers();
        EXPECT_EQ(Bones(entry), played[7]);
        m_pSdl->Leave(entry);

        // A fresh one-stage body at each of those frames, evaluated once.
        for (int k = 0; k < 8; ++k) {
            SCOPED_TRACE(k);
            ZGeomDrawEntry* fresh = nullptr;
            SPassBody* other = Body<SPassBody>("Fresh", kHuman, &fresh);
            ASSERT_NE(fresh, nullptr);
            const std::vector<float> f = Frame(float(k));
            Play(other, f[0], f[1]);
            m_pSdl->UpdateBoneModifiers();
            const std::vector<float> once = Bones(fresh);
            ASSERT_EQ(once.size(), played[size_t(k)].size());
            for (size_t i = 0; i < once.size(); ++i)
                ASSERT_NEAR(once[i], played[size_t(k)][i], 1e-5f) << "float " << i;
            m_pSdl->Leave(fresh);
        }
    }
}

TEST_F(BonePassAnimated, ABlendToANewEntryAdvancesByTheFramesTimeStepNotByTheGameClock)
{
    // Late in the game (100 s on the clock), 30 frames a second.
    m_pSys->m_FrameTime.secs = 100 * 1024;
    m_pSys->m_fDeltaFrameTime = 1.0f / 30.0f;
    ZGeomDrawEntry* fresh = nullptr;
    SPassBody* target = Body<SPassBody>("Target", kHuman, &fresh);
    ASSERT_NE(fresh, nullptr);
    const std::vector<float> to = Frame(5.0f);
    Play(target, to[0], to[1]);
    m_pSdl->UpdateBoneModifiers();
    const std::vector<float> goal = Bones(fresh);
    m_pSdl->Leave(fresh);

    ZGeomDrawEntry* entry = nullptr;
    SPassBody* body = Body<SPassBody>("Blender", kHuman, &entry);
    ASSERT_NE(entry, nullptr);
    Play(body, 0.0f, 0.0f);
    m_pSdl->UpdateBoneModifiers();
    // The quaternion layer moves on to another entry, blended in over ten 25ths of a second.
    Play(body, to[0], to[1]);
    body->m_AnimModel.m_aLayers[1].SequenceId = 77;
    body->m_AnimModel.m_aLayers[1].Blend = 10.0f;
    auto farthest = [&] {
        const std::vector<float> now = Bones(entry);
        float d = 0.0f;
        for (size_t i = 0; i < now.size(); ++i)
            d = std::max(d, std::abs(now[i] - goal[i]));
        return d;
    };
    m_pSdl->UpdateBoneModifiers();
    EXPECT_GT(farthest(), 1e-2f) << "one frame in, the blend has just begun";
    for (int frame = 0; frame < 12; ++frame)
        m_pSdl->UpdateBoneModifiers();
    EXPECT_LT(farthest(), 1e-4f) << "past its length the blend is done";
    m_pSdl->Leave(entry);
}

}  // namespace bonepasstest

namespace bonepasstest {

// A body whose skeleton numbers its bones the game's way gets a human state: the model's bone map
// finds the state's bones by their own ids (root the pelvis, the spine's last bone its base, the
// limbs in order), while quaternion streams still name bones by the prim's ids. Its bones then
// take the full pass, every group of its state fitted: in its stand (as a start pose gives it) it
// stands in its bind pose, in the reset state it does not.
TEST_F(BonePass, AGameNumberedBodyGetsAStateAndStandsInItsStand)
{
    ZGeomDrawEntry* entry = nullptr;
    SPassBody* body = Body<SPassBody>("GameNumbered", kGameHuman, &entry);
    ASSERT_NE(entry, nullptr);
    const Animation::Model& model = body->m_AnimModel;
    ASSERT_NE(model.m_pState, nullptr) << "a human skeleton numbered the game's way gets a human state";
    const struct {
        int m_iId, m_iBone;
    } found[] = {
        {Animation::kBoneRoot, 1},          {Animation::kBoneSpine1, -1},        {Animation::kBoneSpine2, 2},
        {Animation::kBoneSpineBase, 3},     {Animation::kBoneNeck, 4},           {Animation::kBoneHead, 5},
        {Animation::kBoneLeftHip, 14},      {Animation::kBoneLeftKnee, 15},      {Animation::kBoneLeftFoot, 16},
        {Animation::kBoneLeftToe, -1},      {Animation::kBoneRightHip, 17},      {Animation::kBoneRightFoot, 19},
        {Animation::kBoneLeftShoulder, 6},  {Animation::kBoneLeftUpperArm, 7},   {Animation::kBoneLeftHand, 9},
        {Animation::kBoneRightShoulder, 10}, {Animation::kBoneRightUpperArm, 11}, {Animation::kBoneRightForearm, 12},
        {Animation::kBoneRightHand, 13},    {Animation::kBoneRightTwist2, -1},   {Animation::kBoneMirrorA, -1},
    };
    for (const auto& f : found)
        EXPECT_EQ(model.BoneIndex(f.m_iId), f.m_iBone) << "state bone id " << f.m_iId;
    ASSERT_NE(model.m_pChannelMap, nullptr);
    EXPECT_EQ(model.m_pChannelMap[25], 12 * 13) << "quaternion channel 25 is the right hand's record";
    EXPECT_EQ(model.m_pChannelMap[2], 12 * 1);
    EXPECT_EQ(model.m_pChannelMap[0], -1);

    g_Reached.clear();
    m_pSdl->UpdateBoneModifiers();
    EXPECT_EQ(g_Reached, std::vector<std::string>{"GameNumbered"}) << "the full pass animates the body";
    const auto* bones = static_cast<const ZBone*>(entry->Bones());
    float off = 0.0f;
    for (int c = 0; c < 3; ++c)
        off = std::fmax(off, std::fabs(bones[9].m_Pos[c] - (c == 0 ? 28.0f : c == 1 ? 130.0f : 0.0f)));
    EXPECT_GT(off, 20.0f) << "the reset state does not leave the left hand where it is bound";
    GameHumanStand(*body->m_AnimModel.m_pState, body->m_AnimModel.m_fLegLength);
    m_pSdl->UpdateBoneModifiers();
    // Every bone at the sum of the bind places along its chain, unturned.
    for (size_t b = 1; b < std::size(kGameHuman); ++b) {
        float at[3] = {};
        for (int k = int(b); k > 0; k = kGameHuman[k].m_iParent)
            for (int c = 0; c < 3; ++c)
                at[c] += kGameHuman[k].m_afPos[c];
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(bones[b].m_Pos[c], at[c], 1e-3f) << "bone " << b << " axis " << c;
        const std::vector<float> unturned{0, 0, 1, 0, 1, 0, 1, 0, 0};  // rows z, y, x
        for (int k = 0; k < 9; ++k)
            EXPECT_NEAR(bones[b].m_Mat[k], unturned[size_t(k)], 1e-5f) << "bone " << b << " entry " << k;
    }
}

}  // namespace bonepasstest

namespace bonepasstest {

// The state's targets are in the body's own frame: a leg its state places puts its foot on the
// state's foot target wherever the body stands and however it is turned (the pass holds the
// object's root matrix in bone 0 while the state animates; the fit must not read it as a bone).
TEST_F(BonePass, AFittedFootLandsOnTheStatesTargetInTheBodysFrame)
{
    ZGeomDrawEntry* entry = nullptr;
    SPassBody* body = Body<SPassBody>("PlacedFoot", kGameHuman, &entry);
    ASSERT_NE(entry, nullptr);
    Animation::Model& model = body->m_AnimModel;
    ASSERT_NE(model.m_pState, nullptr);
    const int foot = model.BoneIndex(Animation::kBoneLeftFoot);
    ASSERT_EQ(foot, 16);
    const struct {
        float m_fTurn;
        float m_afAt[3];
        float m_afTarget[3];
    } cases[] = {
        {0.0f, {0, 0, 0}, {15, 8, 0}},
        {1.5707963f, {300, 20, -200}, {15, 8, 0}},
        {-0.7f, {-50, 0, 90}, {25, 20, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "turn " << c.m_fTurn << " at " << c.m_afAt[0] << " " << c.m_afAt[1] << " "
                                        << c.m_afAt[2]);
        float m[9], p[3];
        body->GetRootTM(m, p);
        mreset(m);
        for (int r = 0; r < 3; ++r) {
            const float x = m[3 * r], z = m[3 * r + 2];
            m[3 * r] = x * std::cos(c.m_fTurn) + z * std::sin(c.m_fTurn);
            m[3 * r + 2] = -x * std::sin(c.m_fTurn) + z * std::cos(c.m_fTurn);
        }
        body->SetRootTM(m, const_cast<float*>(c.m_afAt));
        // The stand, the left leg's group then as a start pose would set it: the foot target, no
        // twist, the foot unturned against its calf.
        ZHumanState& state = *model.m_pState;
        GameHumanStand(state, model.m_fLegLength);
        for (int k = 0; k < 3; ++k)
            state.Scalar(6 + k) = c.m_afTarget[k];
        state.Scalar(9) = 0.0f;
        const float unturned[4] = {0, 0, 0, 1};
        std::memcpy(state.Quat(4), unturned, sizeof unturned);
        m_pSdl->UpdateBoneModifiers();
        const auto* bones = static_cast<const ZBone*>(entry->Bones());
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(bones[foot].m_Pos[k], c.m_afTarget[k], 0.05f) << "axis " << k;
        // The other leg keeps its bind place.
        EXPECT_NEAR(bones[19].m_Pos[0], -15.0f, 1e-3f);
        EXPECT_NEAR(bones[19].m_Pos[1], 8.0f, 1e-3f);
    }
}

}  // namespace bonepasstest

namespace bonepasstest {

// kGameHuman with 32 finger bones on the left hand: more than 50 bones, so the pass runs the
// body's local-state inverse kinematics.
struct SFingeredHuman {
    SBoneRow m_aRows[std::size(kGameHuman) + 32];
};
const SFingeredHuman& FingeredHuman()
{
    static const SFingeredHuman s_Rows = [] {
        SFingeredHuman f{};
        std::copy(std::begin(kGameHuman), std::end(kGameHuman), f.m_aRows);
        for (size_t b = std::size(kGameHuman); b < std::size(f.m_aRows); ++b)
            f.m_aRows[b] = {int(100 + b), 9, {1, -2, 0}};
        return f;
    }();
    return s_Rows;
}

// A human shield's drawn pelvis follows the player: with the spine locked the pass pulls the
// actor's root bone 0.8 of the way to the shield's place in front of the player's drawn pelvis
// (which stands in his own frame, taken into the world by his root matrix), less 30 in height;
// the player's step sideways moves the shield's pelvis 0.8 of it; released, it stands where its
// state puts it.
TEST_F(BonePass, AHumanShieldsDrawnPelvisFollowsThePlayer)
{
    ZGeomDrawEntry* heroEntry = nullptr;
    ZGeomDrawEntry* entry = nullptr;
    auto* hero = Body<ZTesker3>("Hero", kGameHuman, &heroEntry, true);
    auto* hostage = Body<ZTK3Actor>("Hostage", FingeredHuman().m_aRows, &entry);
    ASSERT_TRUE(hero && hostage && heroEntry && entry);
    Animation::Model& model = hostage->m_AnimModel;
    ASSERT_NE(model.m_pState, nullptr);
    ASSERT_GT(model.m_nBones, 50);
    ASSERT_EQ(model.BoneIndex(Animation::kBoneRoot), 1);
    ASSERT_NE(hero->m_AnimModel.m_pState, nullptr);
    // The player's bone queries read his own modifier (the pass's, lent for the test).
    struct SLent {
        ~SLent() { m_pHero->m_pBoneModify = nullptr; }
        ZTesker3* m_pHero;
    } lent{hero};
    hero->m_pBoneModify = Modifier(hero);
    float unturned[9];
    mreset(unturned);
    auto place = [&](ZGEOM* geom, float x, float z) {
        const float at[3] = {x, 0.0f, z};
        geom->SetRootTM(unturned, at);
    };
    place(hostage, 500.0f, 330.0f);
    // The drawn pelvis in the world, after one frame of both bodies in their stand.
    auto pelvis = [&](float* world) {
        GameHumanStand(*hero->m_AnimModel.m_pState, hero->m_AnimModel.m_fLegLength);
        GameHumanStand(*model.m_pState, model.m_fLegLength);
        m_pSdl->UpdateBoneModifiers();
        const auto* bones = static_cast<const ZBone*>(entry->Bones());
        float m[9];
        mreset(m);
        for (int k = 0; k < 3; ++k)
            world[k] = bones[1].m_Pos[k];
        hostage->m_pBaseGeom->GetRootMatPos(m, world);
    };
    float free[3];
    place(hero, 500.0f, 300.0f);
    pelvis(free);
    EXPECT_NEAR(free[1], 110.0f, 1e-3f) << "no shield: the state's stand";

    hero->m_pHumanShieldVictim = hostage;
    hostage->m_lLoadSaveMask |= ZTK3Actor::kTrackHumanShield;
    hero->m_lFlags |= ZTK3WeaponsControl::kHumanShieldAimModeActive;
    float held[3], moved[3];
    pelvis(held);
    ASSERT_EQ(hostage->m_fPlayerIKBlend, 1.0f) << "a frame of 34/1024 s at 1500 a second";
    // Where the shield's place is: the target frame's offset from the player's drawn pelvis,
    // 110 above his feet at (500, 0, 300), unturned.
    const float place3[3] = {500.0f - 3.314f, 110.0f - 2.996f - 30.0f, 300.0f + 28.991f};
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(held[k], free[k] * 0.2f + place3[k] * 0.8f, 0.05f) << "axis " << k;
    place(hero, 600.0f, 300.0f);
    pelvis(moved);
    EXPECT_NEAR(moved[0] - held[0], 80.0f, 0.05f) << "the player's step of 100";
    EXPECT_NEAR(moved[2] - held[2], 0.0f, 0.05f);

    hero->m_pHumanShieldVictim = nullptr;
    hostage->m_lLoadSaveMask &= ~uint32_t(ZTK3Actor::kTrackHumanShield);
    float after[3];
    pelvis(after);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(after[k], free[k], 1e-3f) << "released, axis " << k;
    m_GameData.m_apPlayers[0] = nullptr;
}

}  // namespace bonepasstest
