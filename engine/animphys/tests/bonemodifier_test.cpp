// The bone modifier: hidden bones, attached geoms, the once-a-frame step of a dynamics
// extension, saved games with their bounds, and ragdoll calls without a container.
#include "engine/animphys/bonemodifier.h"

#include "engine/animphys/tests/boneextendsupport.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/serializer.h"
#include "engine/foundation/shadowkernel.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zstream.h"
#include "engine/render/renderbasedll.h"
#include "engine/scene/tests/geomtestsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The tests drive ZBoneModifyBase through its calls and public fields. Save and Load run the same
// LoadSave in opposite directions over an in-memory string, so the bytes of one modifier can fill
// another or be cut short first. The fixture supplies scene objects and the system clock, and the
// clock stands still unless a test moves it, which is how a second call within one frame is
// staged. The box test needs no scene: CalcCenSize fills the bone box that CheckPointInside then
// consults.
std::string Save(ZBoneModifyBase& m)
{
    kvntest::StringOutput control;
    {
        ZPackedOutput out(control, nullptr, ISerializerStream::EType(3), ISerializerStream::EContent(1), false);
        EXPECT_TRUE(m.LoadSave(out, true));
        out.End();
    }
    return control.data;
}

// Hands back LoadSave's own answer instead of expecting success, because some callers pass streams
// that must be refused. After a failure m may already be partly filled.
bool Load(ZBoneModifyBase& m, const std::string& bytes)
{
    kvntest::StringInput source(bytes);
    ZInputStream in(source);
    ZPackedInput reader(in, nullptr);
    return m.LoadSave(reader, false);
}

class AnimphysBoneModifier : public kvntest::GeomTest {};

TEST_F(AnimphysBoneModifier, HideBoneAnswersThePreviousStateAndRefusesIdsWithoutABit)
{
    ZBoneModifyBase m(8);
    // The steps run in order on one modifier, so each expected mask builds on the rows before it:
    // id 31 sets 0x80000000, id 0 then makes it 0x80000001, and ids from 32 up leave it there and
    // answer false.
    struct Step {
        uint32_t id;
        bool hide;
        bool answer;
        uint32_t bits;
    } steps[] = {
        {3, true, false, 0x8},           {3, true, true, 0x8},
        {3, false, true, 0x0},           {3, false, false, 0x0},
        {31, true, false, 0x80000000u},  {0, true, false, 0x80000001u},
        {32, true, false, 0x80000001u},  {40, true, false, 0x80000001u},
        {0xffffffffu, true, false, 0x80000001u},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(m.HideBone(nullptr, s.id, s.hide), s.answer) << s.id;
        EXPECT_EQ(m.m_lHiddenBoneIds, s.bits) << s.id;
    }
    EXPECT_TRUE(m.IsBoneHidden(31));
    // Bit 0 is set at this point, so an id of 32 that wrapped round to bit 0 would wrongly answer
    // true here.
    EXPECT_FALSE(m.IsBoneHidden(32));
}

TEST_F(AnimphysBoneModifier, TwelveGeomsAttachOnceEachAndVanishedOnesAreDropped)
{
    ZBoneModifyBase m(30);
    std::vector<kvntest::STestGeom*> geoms;
    for (int i = 0; i < 13; ++i)
        geoms.push_back(Object(m_pRoot, ("g" + std::to_string(i)).c_str()));
    // Geom i goes on bone i + 1, which keeps bone 0 unused: 0 is also the answer for a geom that
    // is not attached.
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(m.AttachBaseGeomToBone(geoms[i], uint32_t(i + 1), nullptr, nullptr)) << i;
    EXPECT_FALSE(m.AttachBaseGeomToBone(geoms[12], 1, nullptr, nullptr)) << "a thirteenth";
    EXPECT_EQ(m.m_iAttachments, 12);
    // A slot is freed first so that the next refusal comes from the repeated geom and not from a
    // full table.
    ASSERT_TRUE(m.DetachBaseGeomFromBone(geoms[11], 12));
    EXPECT_FALSE(m.AttachBaseGeomToBone(geoms[0], 5, nullptr, nullptr)) << "the same geom twice";
    EXPECT_FALSE(m.DetachBaseGeomFromBone(geoms[0], 5)) << "geom 0 is on bone 1";
    EXPECT_EQ(m.GetAttachedBaseGeomBoneId(geoms[4]), 5u);
    EXPECT_EQ(m.GetAttachedBaseGeomBoneId(geoms[12]), 0u);
    // Defaults: identity offset matrix and zero offset.
    float identity[9];
    mreset(identity);
    EXPECT_EQ(std::memcmp(m.m_aAttachments[0].m_Mat, identity, sizeof identity), 0);

    geoms[2]->Delete();
    ZGEOM* out[ZBoneModifyBase::kAttachmentsMax] = {};
    // Eleven were left after the detach, and the deleted geom 2 makes it ten. After this call the
    // stored count agrees with the number returned.
    EXPECT_EQ(m.GetAttachedBaseGeomsNoGroupTraverse(out, nullptr), 10);
    EXPECT_EQ(m.m_iAttachments, 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_NE(out[i], static_cast<ZGEOM*>(geoms[2]));
}

TEST_F(AnimphysBoneModifier, UpdateStepsTheExtensionOncePerFrameAndRestsPassive)
{
    // Three links give four particles and four mapper entries, matching the four bones of the
    // modifier below.
    kvntest::SChainDesc d = kvntest::Chain(3);
    kvntest::CountingExtend ext;
    ASSERT_TRUE(ext.Create(d.pp, d.mapper.data(), uint16_t(d.mapper.size())));
    ext.Init(0, nullptr);
    ext.WakeUp(0);
    ZBoneModifyBase m(4);
    float mat[9], pos[3];
    EXPECT_FALSE(m.Update(nullptr, mat, pos)) << "nothing drives the bones";
    m.SetDynamicsExtend(&ext, 0);
    EXPECT_FALSE(m.DoAnimations());

    // Frame count and frame time are moved by hand before each call that is expected to step; the
    // repeated call further down changes neither.
    m_pSys->m_lFrameCount += 1;
    m_pSys->m_FrameTime.secs += 34;
    EXPECT_TRUE(m.Update(nullptr, mat, pos));
    // How many fixed steps one frame takes is left open: the test asks for at least one, then for
    // no more until the frame changes.
    const int steps = ext.m_iSteps;
    EXPECT_GT(steps, 0);
    EXPECT_FALSE(m.Update(nullptr, mat, pos)) << "a second call in the same frame";
    EXPECT_EQ(ext.m_iSteps, steps);
    m_pSys->m_lFrameCount += 1;
    m_pSys->m_FrameTime.secs += 34;
    EXPECT_TRUE(m.Update(nullptr, mat, pos));
    EXPECT_GT(ext.m_iSteps, steps);
    EXPECT_EQ(m.m_tLastUpdate, m_pSys->m_FrameTime.secs);

    // Coming to rest takes two frames: the first Update after Sleep still answers true and sets
    // m_bPassive, and the next one answers false.
    ext.Sleep(0);
    m_pSys->m_lFrameCount += 1;
    EXPECT_TRUE(m.Update(nullptr, mat, pos)) << "the step that finds it at rest";
    EXPECT_TRUE(m.m_bPassive);
    m_pSys->m_lFrameCount += 1;
    EXPECT_FALSE(m.Update(nullptr, mat, pos)) << "a passive body stays as it is";
    // The modifier holds the extension by pointer, so the link to this local object is dropped
    // before the test ends.
    m.SetDynamicsExtend(nullptr, 0);
}

TEST_F(AnimphysBoneModifier, SavedGamesRestoreAttachmentsAndRefuseMoreThanTwelve)
{
    kvntest::STestGeom* a = Object(m_pRoot, "a");
    kvntest::STestGeom* b = Object(m_pRoot, "b");
    ZBoneModifyBase m(20);
    const float turn[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    // These values are exact in binary, so the restored floats can be compared byte for byte.
    const float offset[3] = {1.5f, -2.0f, 3.25f};
    ASSERT_TRUE(m.AttachBaseGeomToBone(a, 7, turn, offset));
    ASSERT_TRUE(m.AttachBaseGeomToBone(b, 19, nullptr, nullptr));
    m.HideBone(nullptr, 4, true);
    m.m_fGlobalScale = 1.25f;
    m.m_bPassive = true;
    m.m_fAimBlendSpeed = 0.5f;
    const std::string bytes = Save(m);

    ZBoneModifyBase back(20);
    ASSERT_TRUE(Load(back, bytes));
    ASSERT_EQ(back.m_iAttachments, 2);
    EXPECT_EQ(back.m_aAttachments[0].m_rGeom, a->GetRef());
    EXPECT_EQ(back.m_aAttachments[0].m_lBone, 7u);
    EXPECT_EQ(std::memcmp(back.m_aAttachments[0].m_Mat, turn, sizeof turn), 0);
    EXPECT_EQ(std::memcmp(back.m_aAttachments[0].m_Pos, offset, sizeof offset), 0);
    EXPECT_EQ(back.m_aAttachments[1].m_rGeom, b->GetRef());
    EXPECT_EQ(back.m_lHiddenBoneIds, 0x10u);
    EXPECT_FLOAT_EQ(back.m_fGlobalScale, 1.25f);
    EXPECT_TRUE(back.m_bPassive);
    EXPECT_FLOAT_EQ(back.m_fAimBlendSpeed, 0.5f);
    // Saving the restored modifier again must give the same bytes, which also covers saved fields
    // that have no check of their own above.
    EXPECT_EQ(Save(back), bytes);

    // A save listing 13 attached geoms (written by hand past the limit) is refused.
    ZBoneModifyBase full(20);
    // Twelve is the largest count that loads. All twelve entries are copies of the first
    // attachment, so loading accepts a repeated geom although AttachBaseGeomToBone refuses one.
    full.m_iAttachments = 12;
    for (int i = 0; i < 12; ++i)
        full.m_aAttachments[i] = m.m_aAttachments[0];
    std::string twelve = Save(full);
    ZBoneModifyBase over(20);
    ASSERT_TRUE(Load(over, twelve));
    EXPECT_EQ(over.m_iAttachments, 12);

    // A stream written field by field that lists 13 attached geoms is refused.
    kvntest::StringOutput control;
    {
        ZPackedOutput out(control, nullptr, ISerializerStream::EType(3), ISerializerStream::EContent(1), false);
        unsigned short bones = 20;
        unsigned int count = 13;
        bool no = false;
        unsigned int hidden = 0;
        float scale = 1.0f;
        out.Exchange("m_lNumActiveBones", bones);
        out.Exchange("lNrAttachedGeoms", count);
        out.Exchange("m_bPassive", no);
        out.Exchange("m_bIsPlayer", no);
        out.Exchange("m_lHiddenBoneIds", hidden);
        out.Exchange("m_fGlobalScale", scale);
        // All 13 entries are really written, so the stream does not run short and the refusal
        // comes from the count.
        for (unsigned i = 0; i < count; ++i) {
            ZBoneModifyBase::SAttachment a = m.m_aAttachments[0];
            out.Exchange("m_rBaseGeom", a.m_rGeom);
            out.Exchange("m_lBoneId", a.m_lBone);
            out.ExchangeArray("m_vOffset", a.m_Pos, 3);
            out.ExchangeArray("m_mOffset", a.m_Mat, 9);
        }
        out.Exchange("bUseRagdoll", no);
        out.Exchange("m_fAimBlendSpeed", scale);
        out.End();
    }
    ZBoneModifyBase refused(20);
    EXPECT_FALSE(Load(refused, control.data));
    // The refused count leaves no trace: not even the first twelve entries are kept.
    EXPECT_EQ(refused.m_iAttachments, 0);

    // A cut stream fails without reading past its end.
    ZBoneModifyBase cut(20);
    EXPECT_FALSE(Load(cut, bytes.substr(0, bytes.size() / 2)));
    // Entries read before the cut may stay, but never more than the two that were saved.
    EXPECT_LE(cut.m_iAttachments, 2);
}

TEST_F(AnimphysBoneModifier, WithoutAContainerActivationFailsAndTheRagdollCallsAnswerNothing)
{
    ZBoneModifyBase m(16);
    EXPECT_FALSE(m.ActivateRagdoll(nullptr, true, true, false)) << "no container";
    // The same modifier refuses to switch on without a container, yet switching off succeeds with
    // nothing active.
    EXPECT_TRUE(m.ActivateRagdoll(nullptr, false, false, false)) << "switching off always works";
    EXPECT_FALSE(m.InitRagdoll(nullptr));
    EXPECT_TRUE(m.DoAnimations());
    EXPECT_EQ(ZBoneModifyBase::NumberOfAvailableRagdolls(), 0);
    ZBoneModifyBase big(257);
    EXPECT_FALSE(big.ActivateRagdoll(nullptr, true, true, false)) << "more than 256 bones";
    EXPECT_FALSE(m.IsRagdollMoving());
    // The array starts out non-zero so that the sum below shows that a failed GetParticlePos
    // clears it.
    float out[3] = {1, 2, 3};
    EXPECT_FALSE(m.GetParticlePos(out, 0));
    EXPECT_EQ(out[0] + out[1] + out[2], 0.0f);
    EXPECT_FALSE(m.FixParticle(0, out));
    EXPECT_EQ(m.GetCollisionInfo(), nullptr);
}

TEST_F(AnimphysBoneModifier, PointsCountInsideWithinFiveUnitsOfABonesBox)
{
    ZBone bones[2];
    SBoneDefinition defs[2] = {};
    for (ZBone& b : bones)
        mreset(b.m_Mat);
    // Bone 1 is turned a quarter about y (its x row along -z) and placed at (0, 50, 0); its box
    // half sizes (10, 20, 30) about the centre (0, 5, 0) of its own frame.
    const float turned[9] = {1, 0, 0, 0, 1, 0, 0, 0, -1};
    std::memcpy(bones[1].m_Mat, turned, sizeof turned);
    bones[0].m_Pos[0] = bones[0].m_Pos[1] = bones[0].m_Pos[2] = 0.0f;
    bones[1].m_Pos[0] = 0.0f;
    bones[1].m_Pos[1] = 50.0f;
    bones[1].m_Pos[2] = 0.0f;
    const float half[3] = {10, 20, 30};
    const float centre[3] = {0, 5, 0};
    std::memcpy(defs[1].m_vHalfSize, half, sizeof half);
    std::memcpy(defs[1].m_vCentre, centre, sizeof centre);

    ZBoneModifyBase m(2);
    m.CalcCenSize(bones, defs);
    // The box around bone 0's point at the origin and bone 1's box (x from its z row, half 30;
    // z from its x row, half 10; y from 35 to 75).
    EXPECT_NEAR(m.m_vBoneBoxHalf[0], 30.0f, 1e-4f);
    // In y the box runs from bone 0's point at 0 to the top of bone 1's box at 50 + 5 + 20 = 75,
    // so half size and centre are both 37.5.
    EXPECT_NEAR(m.m_vBoneBoxHalf[1], 37.5f, 1e-4f);
    EXPECT_NEAR(m.m_vBoneBoxHalf[2], 10.0f, 1e-4f);
    EXPECT_NEAR(m.m_vBoneBoxCentre[1], 37.5f, 1e-4f);

    // Widen the bone box so that only the bones' own boxes decide.
    const float wide[3] = {100, 100, 100};
    std::memcpy(m.m_vBoneBoxHalf, wide, sizeof wide);
    // Bone 1's box is centred on (0, 55, 0), and the margin of 5 widens its halves to 35, 25 and
    // 15 along body x, y and z. Each axis is probed one unit either side of its limit, as with 34
    // and 36 along x. Bone 0's box is a point at the origin, too far away to affect any case.
    struct Case {
        float point[3];
        bool inside;
    } cases[] = {
        {{0, 55, 0}, true},
        {{0, 55 + 24, 0}, true},    // 4 beyond the half size 20 along y
        {{0, 55 + 26, 0}, false},   // 6 beyond
        {{34, 55, 0}, true},        // body x is the bone's z: half 30
        {{36, 55, 0}, false},
        {{0, 55, 14}, true},        // body z is the bone's -x: half 10
        {{0, 55, -16}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m.CheckPointInside(c.point, bones, defs), c.inside) << c.point[0] << " " << c.point[1] << " " << c.point[2];
    // Outside the bone box nothing is inside.
    const float narrow[3] = {1, 1, 1};
    // The point is the centre of bone 1's box, which counted as inside above. With the bone box
    // shrunk to half size 1 around y = 0 it lies 55 away, so that box alone rules it out.
    std::memcpy(m.m_vBoneBoxHalf, narrow, sizeof narrow);
    const float centrePoint[3] = {0, 55, 0};
    m.m_vBoneBoxCentre[1] = 0.0f;
    EXPECT_FALSE(m.CheckPointInside(centrePoint, bones, defs));
}

}  // namespace
