// Link object skeleton: class initialisation, the packed default pose against numpy's local
// quaternions, unpacking, bone queries and switching meshes.
#include "engine/actors/tests/lnkobjtestsupport.h"

#include "engine/animphys/animcallbackids.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/scene/chunkfile.h"
#include "engine/objects/itemtemplate.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geomproperty.h"
#include "game/player/items/tk3itemweapon.h"
#include "tests/support/testsupport.h"

#include <cmath>
#include <cstdlib>

namespace {

// A weapon hiding its parts in view 2 only, and a camera that keeps the last message it heard.
class SViewWeapon : public ZTK3ItemWeapon {
public:
    using ZTK3ItemWeapon::ZTK3ItemWeapon;
    KVN_GEOM_CLASS_IDENTITY()
    bool WantViewPrimHide(int view, bool) override { return view == 2; }
    static constexpr unsigned kClass = 0x2007C9;   // a class number no other test uses
};

class SHeardCamera : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;
    KVN_GEOM_CLASS_IDENTITY()
    int ClassCommand(unsigned short id, void* data) override
    {
        ++m_iHeard;
        m_nId = id;
        m_rData = data ? *static_cast<unsigned long*>(data) : 0;
        return 0;
    }
    int m_iHeard = 0;
    unsigned short m_nId = 0;
    unsigned long m_rData = 0;
    static constexpr unsigned kClass = 0x2007CF;   // a class number no other test uses
};

// Stands for the weapon templates' scope event: only its name is looked at.
class SScopeEvent : public kvntest::STestRoutine {};

}  // namespace

KVN_GEOM_CLASS_DEFINE(kvntest::STestLink, kvntest::STestLink::kClass, "ZLNKOBJ")
KVN_GEOM_CLASS_DEFINE(SViewWeapon, SViewWeapon::kClass, "ZTK3ItemWeapon")
KVN_GEOM_CLASS_DEFINE(SHeardCamera, SHeardCamera::kClass, "ZSTDOBJ")

namespace {

const bool s_bLinkRegistered = ZRegisterGeomClass<kvntest::STestLink>();
const bool s_bWeaponRegistered = ZRegisterGeomClass<SViewWeapon>();
const bool s_bCameraRegistered = ZRegisterGeomClass<SHeardCamera>();
ZRoutineRegistration<SScopeEvent> s_ScopeRegistration("ZGEOM_ZTK3WeaponScope", "ZTK3WeaponScope", "ZGEOM", 0);

class LinkSkeleton : public kvntest::LinkTest {};

TEST_F(LinkSkeleton, WithoutAPrimTheObjectDeletesItself)
{
    EXPECT_EQ(Body(0), nullptr);
    EXPECT_EQ(Body(99), nullptr);   // a handle naming no prim
    Chain(7, 3);
    kvntest::STestLink* body = Body(7);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->NumActiveBones(), 3);
    EXPECT_EQ(body->m_lNumDefaultBones, 3);
}

// 1,000 random poses of a nine-bone tree: every packed byte is numpy's int(112 q) of the bone's
// local quaternion (up to the quaternion's sign); components within 1e-3 of a whole number may
// land one apart.
TEST_F(LinkSkeleton, PackedPoseIsTheTruncatedLocalQuaternion)
{
    kvntest::TempDir dir;
    const std::string out = dir / "poses.bin";
    kvntest::SProcessResult r = kvntest::RunPython({kvntest::FixturePath("lnkpose.py"), "poses", "7", "1000", out});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string bytes;
    ASSERT_TRUE(kvntest::ReadFile(out, &bytes));
    uint32_t n = 0, bones = 0;
    std::memcpy(&n, bytes.data(), 4);
    std::memcpy(&bones, bytes.data() + 4, 4);
    ASSERT_EQ(n, 1000u);
    std::vector<int32_t> parents(bones);
    std::memcpy(parents.data(), bytes.data() + 8, 4 * bones);
    kvntest::SBonedPrim& prim = m_pPrims->m_Prims[7];
    const float origin[3] = {};
    for (uint32_t b = 0; b < bones; ++b)
        prim.Add(parents[b], uint8_t(b), ("b" + std::to_string(b)).c_str(), origin);
    kvntest::STestLink* body = Body(7);
    ASSERT_NE(body, nullptr);
    size_t at = 8 + 4 * bones;
    const size_t poseBytes = bones * (48 + 8);
    ASSERT_EQ(bytes.size(), at + n * poseBytes);
    int mismatches = 0;
    for (uint32_t pose = 0; pose < n; ++pose, at += poseBytes) {
        std::vector<ZBone> global(bones);
        std::memcpy(global.data(), bytes.data() + at, 48 * bones);
        const auto* expected = reinterpret_cast<const int8_t*>(bytes.data() + at + 48 * bones);
        const auto* loose = reinterpret_cast<const uint8_t*>(bytes.data() + at + 52 * bones);
        body->SetDefaultBones(global.data(), body->GetBoneDefinitions());
        const auto* packed = reinterpret_cast<const int8_t*>(body->m_pPackedBones);
        for (uint32_t b = 1; b < bones; ++b) {
            bool same = true, negated = true;
            for (int i = 0; i < 4; ++i) {
                const int e = expected[4 * b + i], got = packed[4 * b + i];
                const int slack = loose[4 * b + i] ? 1 : 0;
                same = same && std::abs(got - e) <= slack;
                negated = negated && std::abs(got + e) <= slack;
            }
            if (!same && !negated && ++mismatches < 5)
                ADD_FAILURE() << "pose " << pose << " bone " << b;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// Unpacking: all-zero bytes give the identity; a packed turn comes back turned, positions follow
// the parents; bones past the packed count come from the prim.
TEST_F(LinkSkeleton, UnpackingBuildsModelSpaceBones)
{
    kvntest::SBonedPrim& prim = Chain(7, 4);
    prim.m_Local[8 * 3 + 6] = 0.5f;   // bone 3's local position gets z 0.5 (no packed pose for it)
    kvntest::STestLink* body = Body(7);
    ASSERT_NE(body, nullptr);
    std::memset(body->m_pPackedBones, 0, 16);
    // Bone 1: a quarter turn about y (sin 45°, cos 45° times 112 = 79).
    const int8_t turn[4] = {0, 79, 0, 79};
    std::memcpy(body->m_pPackedBones + 4, turn, 4);
    body->m_lNumDefaultBones = 3;
    std::vector<ZBone> out(4);
    body->GetDefaultBones(out.data(), 0);
    float identity[9];
    mreset(identity);
    for (int i = 0; i < 9; ++i) {
        EXPECT_FLOAT_EQ(out[0].m_Mat[i], identity[i]);
    }
    // Bone 1 turned a quarter about y: its x axis (elements 6-8) points along -z.
    EXPECT_NEAR(out[1].m_Mat[6], 0.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(out[1].m_Mat[8]), 1.0f, 1e-5f);
    // Bone 2 (all-zero bytes): identity locally, so its model matrix is bone 1's.
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(out[2].m_Mat[i], out[1].m_Mat[i], 1e-5f);
    EXPECT_NEAR(out[2].m_Pos[1], 2.0f, 1e-5f);
    // Bone 3 comes from the prim: its local z offset is turned by bone 1's quarter turn into x.
    EXPECT_NEAR(std::fabs(out[3].m_Pos[0]), 0.5f, 1e-5f);
    EXPECT_NEAR(out[3].m_Pos[1], 3.0f, 1e-5f);
}

TEST_F(LinkSkeleton, BoneQueries)
{
    Chain(7, 4, 10);
    kvntest::STestLink* body = Body(7);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetBoneNrFromId(0), -1);
    EXPECT_EQ(body->GetBoneNrFromId(11), 2);
    EXPECT_EQ(body->GetBoneNrFromId(40), -1);
    EXPECT_EQ(body->GetBoneNrFromName("BONE3"), 3);
    EXPECT_EQ(body->GetBoneNrFromName("missing"), 0);
    EXPECT_EQ(body->GetBoneName(-1), nullptr);
    EXPECT_STREQ(body->GetBoneName(2), "bone2");
    EXPECT_TRUE(body->IsA<ZLNKOBJ>());
    EXPECT_EQ(body->AnimCallBackToId(AnimCallBack(&ZLNKOBJ::AnimSoundCallback)), 3);
    EXPECT_EQ(body->AnimCallBackToId(AnimCallBack(&ZLNKOBJ::MetaKeyCallBack)), 4);
    EXPECT_EQ(body->AnimCallBackFromId(4), AnimCallBack(&ZLNKOBJ::MetaKeyCallBack));
}

// Switching to a mesh keeps the packed pose of exactly the bones whose ids both skeletons have;
// the others take the new mesh's bind pose (identity here).
TEST_F(LinkSkeleton, CopyGeometryFromKeepsSharedBoneIds)
{
    Chain(7, 4, 1);    // ids 1, 2, 3
    kvntest::SBonedPrim& next = m_pPrims->m_Prims[8];
    const float origin[3] = {};
    next.Add(0, 0, "root", origin);
    next.Add(0, 3, "c", origin);   // id 3 (old bone 3)
    next.Add(1, 9, "new", origin); // id 9: not in the old skeleton
    next.Add(1, 1, "a", origin);   // id 1 (old bone 1)
    kvntest::STestLink* body = Body(7);
    ASSERT_NE(body, nullptr);
    for (int b = 1; b < 4; ++b) {
        const int8_t q[4] = {int8_t(10 * b), 0, 0, 100};
        std::memcpy(body->m_pPackedBones + 4 * b, q, 4);
    }
    ZGROUP* holder = Group(m_pRoot, "holder");
    ZGEOM* ground = holder->CreateGeom("GroundMesh", kvntest::STestGeom::kClass, false);
    ground->m_pBaseGeom->SetPrim(8);
    ASSERT_TRUE(body->ChangeMesh(holder));
    EXPECT_EQ(body->m_pBaseGeom->GetPrim(), 8u);
    EXPECT_EQ(body->NumActiveBones(), 4);
    const auto* packed = reinterpret_cast<const int8_t*>(body->m_pPackedBones);
    EXPECT_EQ(packed[4 * 1 + 0], 30);    // id 3
    EXPECT_EQ(packed[4 * 3 + 0], 10);    // id 1
    EXPECT_EQ(packed[4 * 2 + 0], 0);     // id 9: bind pose
    EXPECT_EQ(packed[4 * 2 + 3], 112);

    // No child named "ground...": true and nothing changes.
    ZGROUP* other = Group(m_pRoot, "other");
    other->CreateGeom("mesh", kvntest::STestGeom::kClass, false)->m_pBaseGeom->SetPrim(7);
    EXPECT_TRUE(body->ChangeMesh(other));
    EXPECT_EQ(body->m_pBaseGeom->GetPrim(), 8u);
    EXPECT_FALSE(body->ChangeMesh(nullptr));
    EXPECT_FALSE(body->ChangeMesh(ground));
}

}  // namespace

namespace {

// The property list: nine entries after the standard object's, in the streams the format names.
TEST(LinkProperties, NineEntriesWithTheirStreams)
{
    const unsigned save = RTP::kSaveStream, scene = RTP::kSceneStream;
    const unsigned masks[9] = {save, scene | save, scene, save, save, save, save, save, scene};
    EXPECT_EQ(ZLNKOBJ::Info.m_pBase, &ZSTDOBJ::Info);
    int n = 0;
    for (const RTP::ZPropertyBase* p = ZLNKOBJ::Info.m_pFirst; p; p = p->m_pNext, ++n) {
        ASSERT_LT(n, 9);
        EXPECT_EQ(p->m_lMask, masks[n]) << n;
    }
    EXPECT_EQ(n, 9);
}

// Kind-6 children of the animation chunk file: the chunk whose name ends the expanded collection
// name wins (without regard to case, back-slashes as slashes); a name that does not end inside
// its chunk, or data that would start past it, is passed over.
TEST(LinkVariations, ChunksWhoseNameAndDataLieInside)
{
    auto plain = [](uint32_t id, const std::string& data) {
        std::string chunk(8, '\0');
        const uint32_t words[2] = {id, uint32_t(8 + data.size())};
        std::memcpy(chunk.data(), words, 8);
        return chunk + data;
    };
    const std::string good = plain(6, std::string("Body\0\0\0\0", 8) + "DATA");
    const std::string unended = plain(6, "anims/BodyXXX");                 // no NUL inside
    const std::string empty = plain(6, std::string("Body\0\0\0\0", 8));     // data would start at its end
    struct { std::string children; const char* name; int expectFound; } cases[] = {
        {good, "scenes\\Anims\\BODY", 1},
        {good, "Legs", 0},
        {unended + good, "x/body", 1},
        {empty, "body", 0},
        {plain(7, std::string("Body\0\0\0\0", 8) + "DATA"), "body", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file(16, '\0');
        int count = 0;
        for (size_t at = 0; at < c.children.size();) {
            uint32_t length;
            std::memcpy(&length, c.children.data() + at + 4, 4);
            at += length;
            ++count;
        }
        const uint32_t head[4] = {1, uint32_t(0x80000000u | (16 + c.children.size())), 16, uint32_t(count)};
        std::memcpy(file.data(), head, 16);
        file += c.children;
        std::vector<uint32_t> words(file.size() / 4 + 1, 0);
        std::memcpy(words.data(), file.data(), file.size());
        const CHUNKFILE* root = CHUNKFILE::Bounded(words.data(), file.size());
        ASSERT_NE(root, nullptr);
        uint32_t size = 99;
        const unsigned char* data = ZLNKOBJ::FindAnimVariations(root, c.name, &size);
        if (c.expectFound) {
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(size, 4u);
            EXPECT_EQ(std::memcmp(data, "DATA", 4), 0);
        } else {
            EXPECT_EQ(data, nullptr);
            EXPECT_EQ(size, 0u);
        }
    }
}

// Hidden bones live in the bone modifier, by bone id.
TEST_F(LinkSkeleton, HidingABoneGoesToTheBoneModifier)
{
    Chain(7, 3);
    kvntest::STestLink* body = Body(7);
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->m_pBoneModify, nullptr);
    EXPECT_FALSE(body->HideBone(2, true));
    EXPECT_TRUE(body->m_pBoneModify->IsBoneHidden(2));
    EXPECT_TRUE(body->HideBone(2, false));
    EXPECT_FALSE(body->m_pBoneModify->IsBoneHidden(2));
    body->CloseObjMatBone();
    EXPECT_FALSE(body->HideBone(2, true));
}

// A link object inside a weapon asks for per-view hiding only when the weapon's template has a
// scope, and then hides where the weapon says; elsewhere it never asks and never hides.
TEST_F(LinkSkeleton, OnlyAScopedWeaponsPartsAskForViewHiding)
{
    auto* rifle = static_cast<ZItemTemplate*>(m_pRoot->CreateGeom("Rifle", ZItemTemplate::m_OldClassInfo.m_lKey, false));
    rifle->m_pBaseGeom->MakeInactive();
    auto* gun = static_cast<SViewWeapon*>(m_pRoot->CreateGeom("Gun", SViewWeapon::kClass, false));
    gun->SetItemTemplate(rifle->GetRef());
    auto* part = static_cast<kvntest::STestLink*>(gun->CreateGeom("Sight", kvntest::STestLink::kClass, false));
    auto* loose = static_cast<kvntest::STestLink*>(Group(m_pRoot, "Rack")->CreateGeom("Spare", kvntest::STestLink::kClass, false));

    EXPECT_FALSE(part->WantViewPrimHideUnhideRequest()) << "no scope on the template";
    EXPECT_TRUE(part->WantViewPrimHide(2, false));
    EXPECT_FALSE(part->WantViewPrimHide(1, false));
    ASSERT_NE(rifle->AddEvent("ZTK3WeaponScope"), nullptr);
    EXPECT_TRUE(part->WantViewPrimHideUnhideRequest());
    EXPECT_FALSE(loose->WantViewPrimHideUnhideRequest());
    EXPECT_FALSE(loose->WantViewPrimHide(2, false));
    EXPECT_FALSE(part->WantViewPrimHideMirrors(2));
}

// Leaving a cut sequence sends "MSG_LNKOBJOUTOFCUTSEQ" with the object's ref to the scene's main
// camera; entering one, or leaving without a main camera, tells nobody.
TEST_F(LinkSkeleton, LeavingACutSequenceTellsTheMainCamera)
{
    Chain(7, 2);
    kvntest::STestLink* body = Body(7);
    ASSERT_NE(body, nullptr);
    auto* camera = static_cast<SHeardCamera*>(m_pRoot->CreateGeom("Cam", SHeardCamera::kClass, false));
    body->PushState();
    EXPECT_TRUE(body->m_bCutSequence);
    body->PopState();
    EXPECT_FALSE(body->m_bCutSequence);
    EXPECT_EQ(camera->m_iHeard, 0);

    g_pEngineData->GetSceneCom()->SetVal("MainCamera", int(camera->GetRef()), eCOMTypeRef);
    body->PushState();
    EXPECT_EQ(camera->m_iHeard, 0);
    body->PopState();
    EXPECT_EQ(camera->m_iHeard, 1);
    EXPECT_EQ(camera->m_nId, g_pEngineData->RegisterZMsg("MSG_LNKOBJOUTOFCUTSEQ", 0, nullptr, 0));
    EXPECT_EQ(camera->m_rData, body->GetRef());
}

}  // namespace
