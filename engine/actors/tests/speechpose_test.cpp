// A speaking body's sound: the speaker's volume offset shifts the speech record's volume, and
// the lip data the synthesizer leaves in a meta-data buffer drives the body's pose animation
// from the moment the sound module reports the meta stream until that sound stops. The lip
// blocks and their weights come from tests/fixtures/speechlip.py.
#include "engine/actors/lnkwhands.h"
#include "engine/actors/poseanim.h"
#include "engine/actors/tests/ikbodytestsupport.h"
#include "engine/objects/soundobject.h"
#include "engine/scene/messageresolver.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/sdowner.h"
#include "engine/sound/tests/soundtestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace speechpose {

// A synthesizer with a reply area: the first 4,096 bytes carry its replies, the eight buffers
// after them the meta data of the sounds it plays.
class LipSynth : public kvntest::TestSynthSound {
public:
    char* GetSynthCmdArray() override { return m_Replies.data(); }
    // Leaves `lip` in meta buffer `slot` and the reply that tells the module so.
    void ReplyMetaReady(uint32_t ref, uint32_t slot, const std::string& lip)
    {
        std::memcpy(GetMetaDataBuffer(slot), lip.data(), lip.size());
        const uint32_t reply[] = {0x1008, 16, ref, slot, kCmdEnd, 8};
        std::memcpy(m_Replies.data(), reply, sizeof reply);
        ProcessSynthCmdArray();
    }
    std::vector<char> m_Replies = std::vector<char>(kReplyBufferSize, 0);
};

struct SLip {
    std::string full, next, cut;
    std::vector<float> times;
    std::vector<std::vector<float>> weights;
};

std::vector<float> Numbers(const std::string& line)
{
    std::istringstream in(line);
    std::vector<float> out;
    for (double v; in >> v;)
        out.push_back(float(v));
    return out;
}

SLip WriteLip(const kvntest::TempDir& dir)
{
    const std::string out = dir / "speech";
    const kvntest::SProcessResult result = kvntest::RunPython({kvntest::FixturePath("speechlip.py"), out});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    SLip lip;
    lip.full = kvntest::Slurp(out + ".lip");
    lip.next = kvntest::Slurp(out + ".next.lip");
    lip.cut = kvntest::Slurp(out + ".cut.lip");
    std::istringstream weights(kvntest::Slurp(out + ".weights"));
    std::string line;
    if (std::getline(weights, line))
        lip.times = Numbers(line);
    while (std::getline(weights, line))
        lip.weights.push_back(Numbers(line));
    return lip;
}

// The sound module's side of speech steps: step 1 leaves the next lip block in the slot, any
// later step finds no more lip data.
struct SSteps {
    std::string next;
    std::vector<uint32_t> steps, tracks;
    uint32_t ref = 0;
    char* slot = nullptr;
};
SSteps* s_pSteps = nullptr;

bool AdvanceForTest(uint32_t ref, uint32_t step, uint32_t tracks, char* slot)
{
    s_pSteps->steps.push_back(step);
    s_pSteps->tracks.push_back(tracks);
    s_pSteps->ref = ref;
    s_pSteps->slot = slot;
    if (step != 1)
        return false;
    std::memcpy(slot, s_pSteps->next.data(), s_pSteps->next.size());
    return true;
}

class SpeechPose : public kvntest::IkBodyTest {
protected:
    void SetUp() override
    {
        IkBodyTest::SetUp();
        m_pBody = MakeSpeaker();
        ASSERT_NE(m_pBody, nullptr);
        m_pSound = new LipSynth;
        m_pSys->m_pSoundModule = m_pSound;
        m_pSound->Initialize();
        m_pSound->PushScene("test");
        static const kvntest::SKitBlock s_Kit = kvntest::MakeBlock(m_Dir, {"kit"});
        m_Kit = s_Kit;
        ASSERT_FALSE(m_Kit.data.empty());
        m_pSound->InstallSounds(kvntest::CopyBlock(m_Kit.data), static_cast<unsigned>(m_Kit.data.size()));
        ZMessageResolver::GetResolvers()->ResolveAll();
        m_pBody->m_pSpeechSet = new ZSDOwner;
        m_pBody->m_pSpeechSet->m_lSet = m_Kit.at.at("set");
        static const SLip s_Lip = WriteLip(m_Dir);
        m_Lip = s_Lip;
        ASSERT_EQ(m_Lip.full.size(), 4096u);
        ASSERT_EQ(m_Lip.weights.size(), 3u);
    }
    void TearDown() override
    {
        ZPoseAnim::s_pAdvanceSpeechPose = nullptr;
        s_pSteps = nullptr;
        DeleteScene();
        m_pSound->PopScene();
        m_pSys->m_pSoundModule = nullptr;
        delete m_pSound;
        ZLNKWHANDS::StaticReset();
        IkBodyTest::TearDown();
    }

    ZLNKWHANDS* m_pBody = nullptr;
    LipSynth* m_pSound = nullptr;
    kvntest::TempDir m_Dir;
    kvntest::SKitBlock m_Kit;
    SLip m_Lip;
};

TEST_F(SpeechPose, TheSpeakersOffsetShiftsTheSpeechVolume)
{
    struct {
        float offset;
        int32_t volume;
        float term;
    } const cases[] = {
        {-3.5f, -3, 97.0f},      // truncated toward zero, under the definition's 100
        {20.0f, 20, 100.0f},     // the mixer holds the sum at 100
        {0.0f, 0, 100.0f},       // as defined
        {-250.0f, -100, 0.0f},   // beyond the clamp: silent, and no overflow
        {NAN, 0, 100.0f},        // no number counts as none
    };
    for (const auto& c : cases) {
        m_pBody->m_fSpeechVolumeOffset = c.offset;
        const uint32_t ref = m_pBody->PlaySpeech(0, 0, false);
        ZSoundObject* sound = m_pSound->SRefToPtr(ref);
        ASSERT_NE(sound, nullptr) << c.offset;
        ASSERT_EQ(sound->m_cVolumePercent, 100);
        EXPECT_EQ(sound->m_iVolume, c.volume) << c.offset;
        EXPECT_EQ(sound->m_iVolumeDelta, c.volume) << c.offset;  // from a fresh record's 0
        const float group = sound->m_pAudioGroup ? sound->m_pAudioGroup->Volume() : 1.0f;
        EXPECT_FLOAT_EQ(ZDllSound::VolumeTerm(*sound), c.term * group * sound->m_fVolume * sound->m_fFadeVolume)
            << c.offset;
    }
    // A record set up again starts without an offset, its change undoing the last.
    ZSoundObject* spare = m_pSound->SRefToPtr(m_pSound->m_Pool.AllocateObject());
    ASSERT_NE(spare, nullptr);
    spare->m_iVolume = 7;
    spare->Initalize();
    EXPECT_EQ(spare->m_iVolume, 0);
    EXPECT_EQ(spare->m_iVolumeDelta, -7);
    ZSoundObject::Destroy(spare);
}

TEST_F(SpeechPose, TheMetaStreamStartsTheLipPoseAndTheSoundsStopEndsIt)
{
    const auto chainNodes = m_pSound->m_RefAlloc.Used();
    const uint32_t ref = m_pBody->PlaySpeech(0, 0, false);
    ZSoundObject* sound = m_pSound->SRefToPtr(ref);
    ASSERT_NE(sound, nullptr);
    // The speech runs 120 cents high: the pose follows at 1.1 times its pace.
    sound->m_iPitch = 120;
    const float groupCents = sound->m_pAudioGroup ? float(int(sound->m_pAudioGroup->PitchOffset())) : 0.0f;
    const float scale = 1.0f / ZDllSound::GetPitchChange(int(120 + groupCents));
    SetNow(3.0f);
    m_pSound->ReplyMetaReady(ref, 2, m_Lip.full);
    ZPoseAnim* pose = m_pBody->m_pPoseAnim;
    ASSERT_NE(pose, nullptr);
    EXPECT_EQ(pose->m_rSound, ref);
    EXPECT_FLOAT_EQ(pose->m_fTimeScale, scale);
    EXPECT_NEAR(pose->m_fEndTime - pose->m_fStartTime, m_pSound->GetWaveDuration(sound->m_iSoundIdx) * scale, 1e-5f);
    EXPECT_EQ(pose->GetExpressionID(), 5);
    EXPECT_EQ(pose->GetPoseName(0), 3);
    EXPECT_EQ(pose->GetPoseName(1), 0);  // pose id 60: no keys
    EXPECT_EQ(pose->GetPoseName(2), 12);
    for (size_t t = 0; t < m_Lip.times.size(); ++t) {
        const float at = pose->m_fStartTime + m_Lip.times[t] * scale;
        for (int track = 0; track < 3; ++track)
            EXPECT_NEAR(pose->GetPoseWeight(track, at), m_Lip.weights[size_t(track)][t], 1e-4f)
                << "track " << track << " at " << m_Lip.times[t];
    }
    // Another sound's end leaves the pose; this sound's end stops it.
    SSndMsg other = {ref + 1, 1, 0};
    m_pBody->SendCommand(ZLNKWHANDS::m_msgSoundStopped.Id(), &other, nullptr);
    EXPECT_EQ(m_pBody->m_pPoseAnim, pose);
    m_pBody->StopSpeech(false);
    EXPECT_EQ(m_pBody->m_pPoseAnim, nullptr);
    // Ending the speech gave back the nodes of its notify chains.
    EXPECT_EQ(m_pSound->m_RefAlloc.Used(), chainNodes);
}

TEST_F(SpeechPose, OnlyLipDataInsideItsBufferMakesAPose)
{
    const uint32_t ref = m_pBody->PlaySpeech(0, 0, false);
    ASSERT_NE(ref, 0u);
    // Meta data that is not lip data.
    std::string other = m_Lip.full;
    other[0] = 'M';
    m_pSound->ReplyMetaReady(ref, 1, other);
    EXPECT_EQ(m_pBody->m_pPoseAnim, nullptr);
    // Lip data whose keys would run past the buffer (the last one, with nothing readable after).
    const uint32_t second = m_pBody->PlaySpeech(0, 0, false);
    ASSERT_NE(second, 0u);
    m_pSound->ReplyMetaReady(second, ZDllSound::kMetaBuffers - 1, m_Lip.cut);
    EXPECT_EQ(m_pBody->m_pPoseAnim, nullptr);
    // The same lip data in the last buffer is read whole.
    const uint32_t third = m_pBody->PlaySpeech(0, 0, false);
    ASSERT_NE(third, 0u);
    m_pSound->ReplyMetaReady(third, ZDllSound::kMetaBuffers - 1, m_Lip.full);
    ASSERT_NE(m_pBody->m_pPoseAnim, nullptr);
    EXPECT_EQ(m_pBody->m_pPoseAnim->GetPoseName(2), 12);
}

TEST_F(SpeechPose, TheSpeechStepsItsLipDataWhileTheSoundHasMore)
{
    SSteps steps;
    steps.next = m_Lip.next;
    s_pSteps = &steps;
    ZPoseAnim::s_pAdvanceSpeechPose = AdvanceForTest;
    const uint32_t ref = m_pBody->PlaySpeech(0, 0, false);
    ZSoundObject* sound = m_pSound->SRefToPtr(ref);
    ASSERT_NE(sound, nullptr);
    const auto at = [this](float seconds) {
        m_pSys->m_SystemTime.secs = int32_t(seconds * 1024.0f);
        m_pSys->m_FrameTime.secs = m_pSys->m_SystemTime.secs;
    };
    at(3.0f);
    m_pSound->ReplyMetaReady(ref, 4, m_Lip.full);
    ZPoseAnim* pose = m_pBody->m_pPoseAnim;
    ASSERT_NE(pose, nullptr);
    const float scale = pose->m_fTimeScale;
    // Not yet due: no step.
    at(3.0f + 0.5f * scale - 0.01f);
    EXPECT_TRUE(m_pBody->UpdatePoseAnimation());
    EXPECT_TRUE(steps.steps.empty());
    // Due: the sound gives the next block, whose tracks replace the first ones.
    at(3.0f + 0.5f * scale + 0.01f);
    EXPECT_TRUE(m_pBody->UpdatePoseAnimation());
    ASSERT_EQ(steps.steps, std::vector<uint32_t>{1});
    EXPECT_EQ(steps.tracks, std::vector<uint32_t>{3});
    EXPECT_EQ(steps.ref, ref);
    EXPECT_EQ(steps.slot, m_pSound->GetMetaDataBuffer(4));
    EXPECT_EQ(pose->m_cStepCount, 1);
    EXPECT_EQ(pose->GetPoseName(0), 7);
    EXPECT_EQ(pose->GetPoseName(1), 8);
    EXPECT_EQ(pose->GetPoseName(2), 9);
    // No more lip data: the pose keeps its last tracks and takes no more steps.
    at(3.0f + 1.0f * scale + 0.02f);
    EXPECT_TRUE(m_pBody->UpdatePoseAnimation());
    EXPECT_EQ(steps.steps, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(pose->m_fStepInterval, 0.0f);
    EXPECT_EQ(pose->GetPoseName(0), 7);
    at(5.0f);
    EXPECT_TRUE(m_pBody->UpdatePoseAnimation());
    EXPECT_EQ(steps.steps.size(), 2u);
}

// A speech that starts again (heard again after it fell silent) has its lip data moved to
// another buffer by the synthesizer's next meta reply; its pose goes on stepping there.
TEST_F(SpeechPose, ASpeechStartedAgainStepsItsPoseInItsNewBuffer)
{
    SSteps steps;
    steps.next = m_Lip.next;
    s_pSteps = &steps;
    ZPoseAnim::s_pAdvanceSpeechPose = AdvanceForTest;
    const uint32_t ref = m_pBody->PlaySpeech(0, 0, false);
    ASSERT_NE(m_pSound->SRefToPtr(ref), nullptr);
    m_pSys->m_SystemTime.secs = 3 * 1024;
    m_pSound->ReplyMetaReady(ref, 2, m_Lip.full);
    ZPoseAnim* pose = m_pBody->m_pPoseAnim;
    ASSERT_NE(pose, nullptr);
    m_pSound->ReplyMetaReady(ref, 6, m_Lip.full);
    ASSERT_EQ(m_pSound->SRefToPtr(ref)->m_pSourceLink, m_pSound->GetMetaDataBuffer(6));
    EXPECT_EQ(m_pBody->m_pPoseAnim, pose);  // no second start
    m_pSys->m_SystemTime.secs = int32_t((3.0f + 0.5f * pose->m_fTimeScale + 0.01f) * 1024.0f);
    EXPECT_TRUE(m_pBody->UpdatePoseAnimation());
    ASSERT_EQ(m_pBody->m_pPoseAnim, pose);
    EXPECT_EQ(steps.slot, m_pSound->GetMetaDataBuffer(6));
    EXPECT_EQ(pose->m_cStepCount, 1);
    EXPECT_EQ(pose->GetPoseName(0), 7);
    EXPECT_EQ(pose->GetPoseName(2), 9);
}

}  // namespace speechpose
