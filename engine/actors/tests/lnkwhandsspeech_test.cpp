// The body's speech over the sound module with the kit's packed sounds: one speech sound at a
// time, at the head, in the body's group and owned by the body; nothing without a module.
#include "engine/actors/lnkwhands.h"
#include "engine/actors/tests/ikbodytestsupport.h"
#include "engine/objects/soundobject.h"
#include "engine/scene/messageresolver.h"
#include "engine/sound/sdowner.h"
#include "engine/sound/tests/soundtestsupport.h"

#include <gtest/gtest.h>

namespace lnkwhandsspeech {

// Both tests start from a body made in SetUp with no sound module of this fixture's own. A test
// that needs sound calls InstallSound itself, and TearDown handles either case.
class HandsSpeech : public kvntest::IkBodyTest {
protected:
    void SetUp() override
    {
        IkBodyTest::SetUp();
        m_pBody = MakeSpeaker();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use m_pBody
        // without a null check.
        ASSERT_NE(m_pBody, nullptr);
    }
    void TearDown() override
    {
        // The scene goes first, while the module is still installed, so the body is destroyed
        // before the sound object it may have used.
        DeleteScene();
        if (m_pSound) {
            m_pSound->PopScene();
            // Cleared before the delete so that the system never points at a freed module.
            m_pSys->m_pSoundModule = nullptr;
            delete m_pSound;
        }
        ZLNKWHANDS::StaticReset();
        IkBodyTest::TearDown();
    }
    void InstallSound()
    {
        m_pSound = new kvntest::TestSynthSound;
        m_pSys->m_pSoundModule = m_pSound;
        m_pSound->Initialize();
        m_pSound->PushScene("test");
        // Static, so the block is built once per process and later calls reuse it; InstallSounds
        // gets a fresh copy each time.
        static kvntest::SKitBlock s_Kit = kvntest::MakeBlock(m_Dir, {"kit"});
        m_Kit = s_Kit;
        ASSERT_FALSE(m_Kit.data.empty());
        m_pSound->InstallSounds(kvntest::CopyBlock(m_Kit.data), static_cast<unsigned>(m_Kit.data.size()));
        ZMessageResolver::GetResolvers()->ResolveAll();
    }

    ZLNKWHANDS* m_pBody = nullptr;
    kvntest::TestSynthSound* m_pSound = nullptr;
    kvntest::TempDir m_Dir;
    kvntest::SKitBlock m_Kit;
};

TEST_F(HandsSpeech, WithoutASoundModuleNothingIsSaid)
{
    EXPECT_EQ(m_pBody->PlaySpeech(0, 0, false), 0u);
    // A nonzero sound, because 0 gives 0 even with a module installed.
    EXPECT_EQ(m_pBody->PlaySpeechResource(5, 0), 0u);
    EXPECT_FALSE(m_pBody->IsSpeechPlaying());
}

TEST_F(HandsSpeech, OneSpeechSoundAtATimeAtTheHead)
{
    InstallSound();
    // No speech set: no sound to play.
    EXPECT_EQ(m_pBody->PlaySpeech(0, 0, false), 0u);
    m_pBody->m_pSpeechSet = new ZSDOwner;
    m_pBody->m_pSpeechSet->m_lSet = m_Kit.at.at("set");
    const uint32_t first = m_pBody->PlaySpeech(0, 0, false);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(m_pBody->m_rSpeechSound, first);
    EXPECT_TRUE(m_pBody->IsSpeechPlaying());
    // The module's lookup shows whether a sound still exists: null below means it has ended.
    ZSoundObject* sound = m_pSound->SRefToPtr(first);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->m_iSoundIdx, int(m_pBody->m_pSpeechSet->GetSoundFromEnumIndex(0)));
    EXPECT_EQ(sound->m_rOwnerGeom, m_pBody->GetRef());
    EXPECT_EQ(sound->m_rParentGeom, m_pBody->ParentGroup()->GetRef());
    float matrix[9], head[3];
    // The head position is compared directly with m_vLocalPos, so both must be in the space of the
    // parent group.
    ASSERT_TRUE(m_pBody->GetIKBoneMatPos(m_pBody->HeadBoneIndex(), matrix, head));
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(sound->m_vLocalPos[k], head[k]) << k;
    // A new speech sound ends the one before.
    const uint32_t second = m_pBody->PlaySpeechResource(m_Kit.at.at("sound_b"), 0);
    ASSERT_NE(second, 0u);
    EXPECT_EQ(m_pSound->SRefToPtr(first), nullptr);
    EXPECT_EQ(m_pBody->m_rSpeechSound, second);
    // Sound 0 only stops the current one.
    EXPECT_EQ(m_pBody->PlaySpeechResource(0, 0), 0u);
    EXPECT_EQ(m_pSound->SRefToPtr(second), nullptr);
    EXPECT_FALSE(m_pBody->IsSpeechPlaying());
    const uint32_t third = m_pBody->PlaySpeechResource(m_Kit.at.at("sound_a"), 0);
    ASSERT_NE(third, 0u);
    // The sound must be gone and the stored reference zero as soon as this returns; no frame
    // update runs in between.
    m_pBody->StopSpeech(true);
    EXPECT_EQ(m_pSound->SRefToPtr(third), nullptr);
    EXPECT_EQ(m_pBody->m_rSpeechSound, 0u);
}

}  // namespace lnkwhandsspeech
