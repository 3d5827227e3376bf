// The animated post-filter event: track playback, key weights, the end of the animation and
// its sends to a camera post-filter event.
#include "engine/events/tests/eventstestsupport.h"
#include "engine/objects/zcamera.h"
#include "engine/render/zpostfilters.h"

#include <cstring>
#include <vector>

using namespace kvntest;

namespace {

// Keys of `size` bytes at the frames given, then the end mark.
std::vector<uint8_t> PFAnimKeys(uint32_t size, const std::vector<uint32_t>& frames)
{
    // There is one more key than there are frames, to hold the end mark. A key's first four bytes
    // are its frame and the rest stays 0; with no frames the track is the end mark alone.
    std::vector<uint8_t> keys((frames.size() + 1) * size, 0);
    for (size_t i = 0; i < frames.size(); ++i)
        std::memcpy(&keys[i * size], &frames[i], 4);
    const uint32_t end = 0xFFFFFFFFu;
    std::memcpy(&keys[frames.size() * size], &end, 4);
    return keys;
}

class RenderPostFilterAnim : public EventsTest {
protected:
    // Key size in bytes for each track slot. A test that fills a slot must use the same size, such
    // as 52 for slot 3, or the keys would be read at the wrong places.
    static constexpr uint32_t kSizes[8] = {24, 24, 12, 52, 36, 28, 28, 12};

    void SetUp() override
    {
        EventsTest::SetUp();
        m_pCamera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Cam", ZCAMERA::kClass, false));
        m_pCameraEvent = Add<ZPostFilterEvent>(m_pCamera, "PostFilter");
        // Tracks start out empty, so a test fills just the slots it is about, and has to do so
        // before Make.
        for (int slot = 0; slot < 8; ++slot)
            m_Tracks[slot] = PFAnimKeys(kSizes[slot], {});
    }
    // An animation over m_Tracks at `fps`, started at the current time.
    ZPostFilterAnimEvent* Make(float fps, bool loop = false, bool removeWhenDone = false)
    {
        auto* anim = Add<ZPostFilterAnimEvent>(Object(m_pRoot, "Anim"), "PostFilterAnim", [&](ZPostFilterAnimEvent& e) {
            e.m_rCamera = m_pCamera->GetRef();
            e.m_fFramesPerSecond = fps;
            e.m_bLoop = loop ? 1 : 0;
            e.m_bRemoveWhenDone = removeWhenDone ? 1 : 0;
            e.m_ePriorityInUse = CAMERA;
            // Tracks go over as a pointer and a byte size, and the size is what lets the event
            // notice a block that is cut short.
            for (int slot = 0; slot < 8; ++slot)
                e.SetTrack(slot, m_Tracks[slot].data(), uint32_t(m_Tracks[slot].size()));
            // Each contribution points at a record inside the same event, so the pointers are good
            // for as long as the event is.
            e.m_ContributionA.m_pData = &e.m_RecordA;
            e.m_ContributionB.m_pData = &e.m_RecordB;
        });
        // Seeking to 0 makes the current time the start. Add may give no event, so callers check
        // the result.
        if (anim)
            anim->Seek(0.0f);
        return anim;
    }

    ZCAMERA* m_pCamera = nullptr;
    ZPostFilterEvent* m_pCameraEvent = nullptr;
    std::vector<uint8_t> m_Tracks[8];
};

TEST_F(RenderPostFilterAnim, HalfASecondAtThirtyFramesIsFrameFifteenBetweenKeys)
{
    m_Tracks[3] = PFAnimKeys(52, {0, 30});   // the last channel (2)
    ZPostFilterAnimEvent* anim = Make(30.0f);
    ASSERT_NE(anim, nullptr);
    // A second has 1024 ticks, so 512 ticks at 30 frames a second is frame 15.
    At(512);
    anim->FrameUpdate();
    const auto& f = anim->m_aFrames[2];
    EXPECT_EQ(f.m_fFrame, 15.0f);
    EXPECT_EQ(f.m_nKey, 1);
    EXPECT_EQ(f.m_nPrevKey, 0);
    // The two weights of a channel add up to 2. Frame 15 is midway between keys 0 and 30, so each
    // side gets 1.
    EXPECT_EQ(anim->m_ContributionA.m_afWeights[2], 1.0f);
    EXPECT_EQ(anim->m_ContributionB.m_afWeights[2], 1.0f);
    EXPECT_EQ(anim->m_ContributionA.m_afWeights[0], 0.0f) << "an empty track keeps its weights";
    EXPECT_TRUE(anim->m_aFrames[0].m_bFinished) << "an empty track is finished at once";
    // Frame 15 gives 0.3 here and frame 20 gives 0.4 in the next test, which is 0.02 a frame.
    EXPECT_FLOAT_EQ(anim->m_ContributionA.m_fBlend, 0.3f) << "the share follows channel 0's frame";
    EXPECT_EQ(anim->m_ContributionB.m_fBlend, 0.0f) << "channel 0 has no previous key";
    EXPECT_EQ(anim->m_ContributionA.m_ePriority, uint32_t(CAMERA));
}

TEST_F(RenderPostFilterAnim, FrameOnTheCurrentKeyWeighsItTwice)
{
    m_Tracks[0] = PFAnimKeys(24, {10, 20, 40});
    ZPostFilterAnimEvent* anim = Make(20.0f, true);
    ASSERT_NE(anim, nullptr);
    // One second at 20 frames a second lands on frame 20, exactly on the second key.
    At(1024);
    anim->FrameUpdate();
    EXPECT_EQ(anim->m_aFrames[0].m_fFrame, 20.0f);
    EXPECT_EQ(anim->m_aFrames[0].m_nKey, 1) << "the walk moves on only past the key";
    EXPECT_EQ(anim->m_ContributionA.m_afWeights[0], 2.0f);
    EXPECT_EQ(anim->m_ContributionB.m_afWeights[0], 0.0f);
    EXPECT_FLOAT_EQ(anim->m_ContributionA.m_fBlend, 0.4f);
    EXPECT_FLOAT_EQ(anim->m_ContributionB.m_fBlend, 0.4f);
    // Channel 0 has a previous key now, so B has a blend too and both contributions are sent.
    EXPECT_EQ(m_pCameraEvent->m_lContributions, 2u);
}

TEST_F(RenderPostFilterAnim, OneSixtyFrameTrackStopsAfterItsEndAndRemovesTheEvent)
{
    m_Tracks[3] = PFAnimKeys(52, {0, 60});
    ZPostFilterAnimEvent* anim = Make(30.0f, false, true);
    ASSERT_NE(anim, nullptr);
    At(2048);   // frame 60: not past the last key
    anim->FrameUpdate();
    EXPECT_FALSE(anim->m_aFrames[2].m_bFinished);
    EXPECT_EQ(m_pCameraEvent->m_lContributions, 1u) << "A; B has blend 0";
    // 2151 ticks are about frame 63, which is past the last key at 60.
    At(2048 + 103);
    anim->FrameUpdate();
    EXPECT_EQ(m_pCameraEvent->m_lContributions, 0u) << "both sent with blend 0";
    EXPECT_GE(anim->m_eStatus, ZEventBase::eStatusEnding) << "removed itself";
}

TEST_F(RenderPostFilterAnim, WrapLeavesTheLastKeyShowingWithAWrappedDistance)
{
    m_Tracks[3] = PFAnimKeys(52, {0, 60});
    ZPostFilterAnimEvent* anim = Make(30.0f, true);
    ASSERT_NE(anim, nullptr);
    // 2200 ticks are about frame 64, past the end, so the looping track goes back to key 0 with
    // key 1 as the previous one.
    At(2200);
    anim->FrameUpdate();
    const auto& f = anim->m_aFrames[2];
    EXPECT_EQ(f.m_nKey, 0);
    EXPECT_EQ(f.m_nPrevKey, 1);
    EXPECT_EQ(f.m_fFrame, 0.0f);
    EXPECT_TRUE(f.m_bFinished);
    const float wA = anim->m_ContributionA.m_afWeights[2];
    // From key 1 to key 0 the distance is 0 - 60 in unsigned 32 bits, which wraps to 4294967236.
    // The weight of A is therefore almost 0 and B gets almost the full 2, so the last key is the
    // one that shows.
    EXPECT_FLOAT_EQ(wA, 2.0f * -60.0f / 4294967236.0f);
    EXPECT_FLOAT_EQ(anim->m_ContributionB.m_afWeights[2], 2.0f - wA);
}

TEST_F(RenderPostFilterAnim, SeekLengthAndStop)
{
    m_Tracks[3] = PFAnimKeys(52, {0, 40});
    m_Tracks[6] = PFAnimKeys(28, {5, 90});
    ZPostFilterAnimEvent* anim = Make(30.0f);
    ASSERT_NE(anim, nullptr);
    // The length is that of the longest track: 90 from slot 6 and not 40 from slot 3.
    EXPECT_EQ(anim->FindLength(), 90.0f);
    At(5000);
    anim->Seek(1.0f);
    for (const auto& f : anim->m_aFrames) {
        // Seeking one second in moves the start 1024 ticks back from now, for channels with empty
        // tracks too.
        EXPECT_EQ(f.m_tStart.secs, 5000 - 1024);
        // 0xFFFF means that there is no previous key.
        EXPECT_EQ(f.m_nPrevKey, 0xFFFF);
    }
    anim->ActivatePostFilterAnim();
    EXPECT_EQ(anim->m_aFrames[0].m_tStart.secs, 5000) << "starting restarts the clocks";
    EXPECT_EQ(m_pCameraEvent->m_lContributions, 0u) << "frame 0: no share yet";
    At(5000 + 512);
    anim->FrameUpdate();
    EXPECT_EQ(m_pCameraEvent->m_lContributions, 1u) << "B has blend 0 while channel 0 has no previous key";
    anim->StopPostFilterAnim();
    EXPECT_EQ(m_pCameraEvent->m_lContributions, 0u);
    EXPECT_EQ(anim->m_lActiveFlags & ZEventBase::kFrameUpdate, 0u);
}

TEST_F(RenderPostFilterAnim, TracksCutShortEndAtTheirBlock)
{
    // Three keys of 12 bytes make 36. Cut to 20, the block holds the first key whole and 8 bytes
    // of the second.
    m_Tracks[7] = PFAnimKeys(12, {3, 7});
    m_Tracks[7].resize(20);   // the second key is cut and the end mark is gone
    ZPostFilterAnimEvent* anim = Make(30.0f);
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->KeyFrame(7, 0), 3u);
    // The second key's frame number, 7, still lies inside the block, but a key that does not fit
    // whole reads as the end mark. The length therefore comes from the first key, 3.
    EXPECT_EQ(anim->KeyFrame(7, 1), 0xFFFFFFFFu);
    EXPECT_EQ(anim->FindLength(), 3.0f);
}

}  // namespace
