// Link object saved games: a body with layers, callbacks, delta bones, a pose animation and
// animation sounds re-saves byte for byte; a saved pose of another skeleton is read past.
#include "engine/actors/poseanim.h"
#include "engine/actors/tests/lnkobjtestsupport.h"

#include "engine/animphys/animcallbackids.h"
#include "engine/objects/soundobject.h"
#include "engine/sound/tests/soundtestsupport.h"
#include "host/tests/hosttestsupport.h"

namespace {

class LinkSave : public kvntest::LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        m_pSound = new kvntest::TestSynthSound;
        m_pSys->m_pSoundModule = m_pSound;
        m_pSound->Initialize();
        m_pSound->PushScene("test");
        static kvntest::SKitBlock s_Kit = kvntest::MakeBlock(m_Dir, {"kit"});
        m_pSound->InstallSounds(kvntest::CopyBlock(s_Kit.data), static_cast<unsigned>(s_Kit.data.size()));
        m_SoundA = s_Kit.at.at("sound_a");
        kvntest::SAnimEntry a, b;
        b.m_bActorFlags = ZLNKOBJ::kHeaderUpperBody;
        m_Db.Build({a, b});
        Chain(7, 4);
        Chain(8, 5);
    }
    void TearDown() override
    {
        ZPoseAnim::SetDataBlock(nullptr, nullptr);
        DeleteScene();
        m_pSound->PopScene();
        m_pSys->m_pSoundModule = nullptr;
        delete m_pSound;
        LinkTest::TearDown();
    }
    static std::string Save(ZLNKOBJ* body)
    {
        return kvntest::SaveToString([&](ISerializerStream& s) { body->LoadSave(s, true); });
    }

    kvntest::TempDir m_Dir;
    kvntest::TestSynthSound* m_pSound = nullptr;
    kvntest::SAnimDatabase m_Db;
    uint32_t m_SoundA = 0;
};

TEST_F(LinkSave, AFullBodyReSavesByteForByte)
{
    kvntest::STestLink* body = Body(7, "first");
    ASSERT_NE(body, nullptr);
    Animation::ActiveAnimation* layer = body->ActivateAnim(m_Db.At(0), ZLNKOBJ::kStartLoop);
    ASSERT_NE(layer, nullptr);
    layer->AddCallBack(5.0f, AnimCallBack(&ZLNKOBJ::AnimSoundCallback), 77, 0, 0);
    layer->AddCallBack(6.0f, AnimCallBack(&ZLNKOBJ::MetaKeyCallBack), 32, 0, 0);
    ASSERT_NE(body->ActivateAnim(m_Db.At(1), 0), nullptr);
    body->UpdateAnimationsAndGroundLink(0.06f);
    body->m_DestOffset.m_OffsetPos[1] = 2.5f;
    body->m_GroundReference.m_OffsetQuat[0] = 0.6f;
    body->m_GroundReference.m_OffsetQuat[3] = 0.8f;
    body->m_GroundAnimDestEndFrame = 7.0f;
    body->m_iAnimVariationFlags = 0x28;
    body->m_aAnimSounds[0] = {123, 4};
    body->m_aAnimSounds[1] = {456, 9};
    const int8_t turn[4] = {10, -20, 30, 90};
    std::memcpy(body->m_pPackedBones + 8, turn, 4);
    // A pose animation runs while its speaking sound follows the clock.
    ZSoundObject* speech = m_pSound->SRefToPtr(m_pSound->AddSound2d(int(m_SoundA)));
    ASSERT_NE(speech, nullptr);
    speech->m_lFlags |= ZSoundObject::kClockPosition;
    std::vector<uint8_t> pose = {0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 101, 0,
                                 4, 0, 2, 0, 0, 0, 50, 25, 0, 200, 70, 0, 1, 0, 0, 0, 0};
    ZPoseAnim::SetDataBlock(pose.data(), pose.data() + pose.size());
    ASSERT_NE(body->ActivatePoseAnim(pose.data(), 2.0f, speech->m_rSelf, 1.0f), nullptr);

    const std::string saved = Save(body);
    kvntest::STestLink* copy = Body(7, "second");
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(kvntest::LoadFromString(saved, [&](IInputSerializerStream& s) { copy->LoadSave(s, false); }));
    EXPECT_EQ(Save(copy), saved);
    ASSERT_NE(copy->m_pPoseAnim, nullptr);
    EXPECT_EQ(copy->m_pPoseAnim->m_pTracks[0].m_bOwnsKeys, 1);   // restored keys are a private copy
    EXPECT_EQ(copy->m_pPoseAnim->GetExpressionID(), 1);
    EXPECT_EQ(copy->m_AnimModel.m_aLayers[0].CallBackCount(), 2);
    EXPECT_EQ(copy->m_aAnimSounds[1].m_rSound, 456u);
    EXPECT_EQ(std::memcmp(copy->m_pPackedBones + 8, turn, 4), 0);

    // The pose animation is saved only while its sound follows the clock.
    speech->m_lFlags &= ~ZSoundObject::kClockPosition;
    kvntest::STestLink* third = Body(7, "third");
    ASSERT_TRUE(kvntest::LoadFromString(Save(body), [&](IInputSerializerStream& s) { third->LoadSave(s, false); }));
    EXPECT_EQ(third->m_pPoseAnim, nullptr);
}

// A pose saved for four bones, loaded into a five-bone body: its bytes are read past, the body
// keeps its mesh's pose, and what follows still loads.
TEST_F(LinkSave, ASavedPoseOfAnotherSkeletonIsReadPast)
{
    kvntest::STestLink* body = Body(7, "four");
    ASSERT_NE(body, nullptr);
    body->m_iAnimVariationFlags = 0x30;
    body->m_fPelvisBoneOffset = 1.25f;
    body->m_aAnimSounds[1] = {99, 3};
    std::memset(body->m_pPackedBones + 4, 50, 12);
    const std::string saved = Save(body);
    kvntest::STestLink* other = Body(8, "five");
    ASSERT_NE(other, nullptr);
    std::vector<uint8_t> before(other->m_pPackedBones, other->m_pPackedBones + 20);
    hosttest::LogCapture log;
    ASSERT_TRUE(kvntest::LoadFromString(saved, [&](IInputSerializerStream& s) { other->LoadSave(s, false); }));
    ASSERT_EQ(log.lines().size(), 1u) << log.All();
    for (const char* text : {"Number of bones were different when this object was saved", " Number of bones was 4",
                             " Now it's 5", " The name of the object is "})
        EXPECT_NE(log.lines()[0].find(text), std::string::npos) << log.All();
    EXPECT_EQ(std::vector<uint8_t>(other->m_pPackedBones, other->m_pPackedBones + 20), before);
    EXPECT_EQ(other->m_iAnimVariationFlags, 0x30);
    EXPECT_EQ(other->m_fPelvisBoneOffset, 1.25f);
    EXPECT_EQ(other->m_aAnimSounds[1].m_rSound, 99u);
}

// A body saved without a packed pose, loaded into another skeleton: the count still differs, so
// the one line is written, and nothing of the stream is skipped.
TEST_F(LinkSave, ACountOfAnotherSkeletonWithoutAPoseIsReported)
{
    kvntest::STestLink* body = Body(7, "four");
    ASSERT_NE(body, nullptr);
    delete[] body->m_pPackedBones;
    body->m_pPackedBones = nullptr;
    body->m_fPelvisBoneOffset = 2.5f;
    const std::string saved = Save(body);
    kvntest::STestLink* other = Body(8, "five");
    ASSERT_NE(other, nullptr);
    hosttest::LogCapture log;
    ASSERT_TRUE(kvntest::LoadFromString(saved, [&](IInputSerializerStream& s) { other->LoadSave(s, false); }));
    ASSERT_EQ(log.Count("Number of bones were different when this object was saved"), 1) << log.All();
    EXPECT_EQ(log.Count(" Now it's 5"), 1);
    EXPECT_EQ(other->m_fPelvisBoneOffset, 2.5f);
}

// A saved bone modifier loaded into a body that has none gets the body's skeleton: the body keeps
// all its bones and the rest of the record follows.
TEST_F(LinkSave, ABoneModifierLoadedIntoABodyWithoutOneTakesItsSkeleton)
{
    kvntest::STestLink* body = Body(7, "four");
    ASSERT_NE(body, nullptr);
    delete[] body->m_pPackedBones;
    body->m_pPackedBones = nullptr;
    body->m_fPelvisBoneOffset = 1.5f;
    const std::string saved = Save(body);
    kvntest::STestLink* other = Body(7, "again");
    ASSERT_NE(other, nullptr);
    other->CloseObjMatBone();
    ASSERT_TRUE(kvntest::LoadFromString(saved, [&](IInputSerializerStream& s) { other->LoadSave(s, false); }));
    ASSERT_NE(other->m_pBoneModify, nullptr);
    EXPECT_EQ(other->NumActiveBones(), 4);
    EXPECT_EQ(other->m_fPelvisBoneOffset, 1.5f);
}

}  // namespace
