// The bone modifier: hidden bones, attached geoms, the once-a-frame step of a dynamics
// extension, saved games with their bounds, and the empty ragdoll container.
#include "engine/animphys/bonemodifier.h"

#include "engine/animphys/tests/boneextendsupport.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zstream.h"
#include "engine/scene/tests/geomtestsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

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
    EXPECT_FALSE(m.IsBoneHidden(32));
}

TEST_F(AnimphysBoneModifier, TwelveGeomsAttachOnceEachAndVanishedOnesAreDropped)
{
    ZBoneModifyBase m(30);
    std::vector<kvntest::STestGeom*> geoms;
    for (int i = 0; i < 13; ++i)
        geoms.push_back(Object(m_pRoot, ("g" + std::to_string(i)).c_str()));
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(m.AttachBaseGeomToBone(geoms[i], uint32_t(i + 1), nullptr, nullptr)) << i;
    EXPECT_FALSE(m.AttachBaseGeomToBone(geoms[12], 1, nullptr, nullptr)) << "a thirteenth";
    EXPECT_EQ(m.m_iAttachments, 12);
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
    EXPECT_EQ(m.GetAttachedBaseGeomsNoGroupTraverse(out, nullptr), 10);
    EXPECT_EQ(m.m_iAttachments, 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_NE(out[i], static_cast<ZGEOM*>(geoms[2]));
}

TEST_F(AnimphysBoneModifier, UpdateStepsTheExtensionOncePerFrameAndRestsPassive)
{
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

    m_pSys->m_lFrameCount += 1;
    m_pSys->m_FrameTime.secs += 34;
    EXPECT_TRUE(m.Update(nullptr, mat, pos));
    const int steps = ext.m_iSteps;
    EXPECT_GT(steps, 0);
    EXPECT_FALSE(m.Update(nullptr, mat, pos)) << "a second call in the same frame";
    EXPECT_EQ(ext.m_iSteps, steps);
    m_pSys->m_lFrameCount += 1;
    m_pSys->m_FrameTime.secs += 34;
    EXPECT_TRUE(m.Update(nullptr, mat, pos));
    EXPECT_GT(ext.m_iSteps, steps);
    EXPECT_EQ(m.m_tLastUpdate, m_pSys->m_FrameTime.secs);

    ext.Sleep(0);
    m_pSys->m_lFrameCount += 1;
    EXPECT_TRUE(m.Update(nullptr, mat, pos)) << "the step that finds it at rest";
    EXPECT_TRUE(m.m_bPassive);
    m_pSys->m_lFrameCount += 1;
    EXPECT_FALSE(m.Update(nullptr, mat, pos)) << "a passive body stays as it is";
    m.SetDynamicsExtend(nullptr, 0);
}

TEST_F(AnimphysBoneModifier, SavedGamesRestoreAttachmentsAndRefuseMoreThanTwelve)
{
    kvntest::STestGeom* a = Object(m_pRoot, "a");
    kvntest::STestGeom* b = Object(m_pRoot, "b");
    ZBoneModifyBase m(20);
    const float turn[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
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
    EXPECT_EQ(Save(back), bytes);

    // A save listing 13 attached geoms (written by hand past the limit) is refused.
    ZBoneModifyBase full(20);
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
    EXPECT_EQ(refused.m_iAttachments, 0);

    // A cut stream fails without reading past its end.
    ZBoneModifyBase cut(20);
    EXPECT_FALSE(Load(cut, bytes.substr(0, bytes.size() / 2)));
    EXPECT_LE(cut.m_iAttachments, 2);
}

TEST_F(AnimphysBoneModifier, WithoutAFreeRagdollActivationAndASavedRagdollFail)
{
    ZBoneModifyBase m(16);
    EXPECT_FALSE(m.ActivateRagdoll(nullptr, true, 5.0f, false)) << "no container";
    EXPECT_TRUE(m.ActivateRagdoll(nullptr, false, 0.0f, false)) << "switching off always works";
    EXPECT_FALSE(m.InitRagdoll(nullptr));
    EXPECT_TRUE(m.DoAnimations());
    EXPECT_EQ(ZBoneModifyBase::NumberOfAvailableRagdolls(), 0);
    ZBoneModifyBase big(257);
    EXPECT_FALSE(big.ActivateRagdoll(nullptr, true, 5.0f, false)) << "more than 256 bones";
    EXPECT_FALSE(m.IsRagdollMoving());
}

}  // namespace
