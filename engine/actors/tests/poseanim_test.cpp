// Pose animations: track weights against a plain Python model, the data's bounds, and stopping.
#include "engine/actors/poseanim.h"
#include "engine/actors/tests/lnkobjtestsupport.h"

#include "engine/animphys/tests/animtestsupport.h"
#include "tests/support/testsupport.h"

#include <sstream>

namespace {

// Packed pose data: header, then per track (pose id, keys).
std::vector<uint8_t> PoseData(const std::vector<std::pair<int, std::vector<std::pair<int, int>>>>& tracks,
                              int allocation = -1)
{
    // Sixteen header bytes, of which only byte 8, the track count, and byte 9 are filled in. Each
    // track then adds four bytes (id, a zero, the key count low byte first) and three per key
    // (time low byte first, then weight), so one track with one key makes 16 + 4 + 3 = 23 bytes.
    std::vector<uint8_t> data(16, 0);
    data[8] = uint8_t(tracks.size());
    data[9] = uint8_t(allocation < 0 ? 0 : allocation);
    for (const auto& track : tracks) {
        data.push_back(uint8_t(track.first));
        data.push_back(0);
        data.push_back(uint8_t(track.second.size()));
        data.push_back(uint8_t(track.second.size() >> 8));
        for (const auto& key : track.second) {
            data.push_back(uint8_t(key.first));
            data.push_back(uint8_t(key.first >> 8));
            data.push_back(uint8_t(key.second));
        }
    }
    return data;
}

// Tests of ZPoseAnim on its own, without a body. The bounds its data is checked against are
// static, so they outlast a single animation and have to be cleared between tests.
class PoseAnim : public ::testing::Test {
protected:
    // The bounds point into a vector local to the test body, which is gone by now; clearing them
    // keeps the next test from starting with stale pointers.
    void TearDown() override { ZPoseAnim::SetDataBlock(nullptr, nullptr); }
    // Registers the whole vector as the data block and creates an animation from its start; the
    // caller deletes the result. A cut moves only the end bound back and leaves the bytes alone,
    // so a cut of 1 puts the last key's weight byte just outside the block.
    ZPoseAnim* Make(std::vector<uint8_t>& data, size_t cut = 0)
    {
        ZPoseAnim::SetDataBlock(data.data(), data.data() + data.size() - cut);
        return ZPoseAnim::Create(data.data());
    }
};

// The same tracks go out twice, packed for the engine and as JSON for the script, and the two sets
// of weights must agree. The tracks range from a single key to uneven spacing, with a first key
// later than 0 and two keys sharing one time.
TEST_F(PoseAnim, WeightsFollowThePlainModel)
{
    const std::vector<std::vector<std::pair<int, int>>> tracks = {
        {{5, 100}},
        {{0, 0}, {10, 200}},
        {{0, 0}, {10, 200}, {20, 50}},
        {{0, 0}, {10, 200}, {20, 50}, {30, 255}, {40, 10}},
        {{3, 30}, {3, 90}, {12, 120}, {12, 5}, {25, 250}, {26, 0}, {50, 128}},
    };
    std::vector<std::pair<int, std::vector<std::pair<int, int>>>> data;
    std::ostringstream request;
    request << "{\"tracks\": [";
    for (size_t t = 0; t < tracks.size(); ++t) {
        // Ids count from 1 because a track with pose id 0 takes no keys and would have nothing to
        // compare.
        data.push_back({int(t) + 1, tracks[t]});
        request << (t ? ", [" : "[");
        for (size_t k = 0; k < tracks[t].size(); ++k)
            request << (k ? ", " : "") << "[" << tracks[t][k].first << ", " << tracks[t][k].second << "]";
        request << "]";
    }
    std::vector<float> times;
    for (int i = 0; i <= 90; ++i)
        times.push_back(float(i) * 0.0237f);
    // The stream prints six significant digits, which is enough here: each time is a multiple of
    // 0.0237 with at most four decimals, such as 43 * 0.0237 = 1.0191.
    request << "], \"times\": [";
    for (size_t i = 0; i < times.size(); ++i)
        request << (i ? ", " : "") << double(times[i]);
    request << "]}";
    kvntest::SProcessOptions options;
    options.input = request.str();
    kvntest::SProcessResult r = kvntest::RunPython({kvntest::FixturePath("lnkpose.py"), "weights"}, options);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<uint8_t> bytes = PoseData(data);
    ZPoseAnim* anim = Make(bytes);
    ASSERT_NE(anim, nullptr);
    // The script's weights are read in the order they were asked for: all 91 times of the first
    // track, then those of the next.
    std::istringstream lines(r.out);
    for (size_t t = 0; t < tracks.size(); ++t) {
        EXPECT_EQ(anim->GetPoseName(int(t)), t + 1);
        for (float time : times) {
            double expected = 0.0;
            ASSERT_TRUE(lines >> expected);
            EXPECT_NEAR(anim->m_pTracks[t].GetWeight(time), expected, 1e-5) << "track " << t << " time " << time;
        }
    }
    delete anim;
}

TEST_F(PoseAnim, DataStaysInsideItsBlock)
{
    // Pose ids 0 and 60 take no keys; the rest point into the block.
    std::vector<uint8_t> bytes = PoseData({{0, {{0, 9}}}, {60, {{0, 9}}}, {59, {{0, 9}, {5, 1}}}});
    // Reading has to step over the keys of the two refused tracks as well: at seven bytes each
    // they put the third track at offset 16 + 7 + 7 = 30, and its id 59 comes out right only from
    // there.
    ZPoseAnim* anim = Make(bytes);
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->GetPoseName(0), 0);
    EXPECT_EQ(anim->GetPoseName(1), 0);
    EXPECT_EQ(anim->GetPoseName(2), 59);
    EXPECT_EQ(anim->GetExpressionID(), 255);
    delete anim;
    // Keys running one byte past the block, a header past it, a track count past the data.
    EXPECT_EQ(Make(bytes, 1), nullptr);
    // Ten bytes reach past the track count at byte 8 but not to the end of the 16-byte header.
    std::vector<uint8_t> header(10, 0);
    EXPECT_EQ(Make(header), nullptr);
    // One track of real data, 23 bytes in all, under a count that claims three.
    std::vector<uint8_t> counted = PoseData({{5, {{0, 1}}}});
    counted[8] = 3;
    EXPECT_EQ(Make(counted), nullptr);
}

// The kit's StartAnimScene carries pose data in its animation file's meta-key block: read from
// the loaded block, its tracks weigh as the plain model says.
TEST_F(PoseAnim, TheKitScenesPoseDataReadsFromTheMetaKeyBlock)
{
    kvntest::TempDir dir;
    const std::string script = kvntest::FixturePath("scenekit/startanimscene.py");
    kvntest::SProcessResult made = kvntest::RunPython({script, "scene", dir.path()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::vector<float> times = {0.0f, 0.13f, 0.37f, 0.61f, 0.9f, 1.3f, 2.5f};
    std::vector<std::string> args = {script, "pose"};
    for (float t : times)
        args.push_back(std::to_string(double(t)));
    kvntest::SProcessResult model = kvntest::RunPython(args);
    ASSERT_EQ(model.exitCode, 0) << model.err;

    kvntest::SLoadedAnm anm;
    ASSERT_TRUE(anm.Load(dir / "SCENES/STARTANIMSCENE/StartAnimScene.anm"));
    ASSERT_NE(anm.m_Manager.m_pMetaKeys, nullptr);
    // No data block is set in this test; the loaded file's manager becomes the global one for the
    // time Create runs on a pointer into its meta keys.
    Animation::Manager* before = Animation::manager;
    Animation::manager = &anm.m_Manager;
    std::istringstream lines(model.out);
    std::string word;
    int offset = -1, expression = -1;
    // The output opens with two labelled numbers, the pose data's offset in the meta-key block and
    // the expression. Each track follows as a label, its pose id and seven weights, one per time.
    ASSERT_TRUE(lines >> word >> offset >> word >> expression) << model.out;
    ZPoseAnim* anim = ZPoseAnim::Create(anm.m_Manager.m_pMetaKeys + offset);
    Animation::manager = before;
    ASSERT_NE(anim, nullptr);
    // The script's number is 100 above the one GetExpressionID gives.
    EXPECT_EQ(anim->GetExpressionID(), expression - 100);
    int track = 0;
    for (; lines >> word; ++track) {
        int pose = -1;
        ASSERT_TRUE(lines >> pose);
        // Checked before the track is indexed, so a script that lists more tracks than were loaded
        // fails here; one that lists fewer fails at the count after the loop.
        ASSERT_LT(track, int(anim->m_cTrackCount));
        EXPECT_EQ(anim->GetPoseName(track), pose) << track;
        for (float t : times) {
            double expected = 0.0;
            ASSERT_TRUE(lines >> expected);
            EXPECT_NEAR(anim->m_pTracks[track].GetWeight(t), expected, 1e-5) << track << " at " << t;
        }
    }
    EXPECT_EQ(track, int(anim->m_cTrackCount));
    delete anim;
}

class LinkPose : public kvntest::LinkTest {};

TEST_F(LinkPose, StartingAndStopping)
{
    Chain(7, 2);
    kvntest::STestLink* body = Body(7);
    ASSERT_NE(body, nullptr);
    std::vector<uint8_t> bytes = PoseData({{3, {{0, 10}, {25, 200}}}});
    ZPoseAnim::SetDataBlock(bytes.data(), bytes.data() + bytes.size());
    // 2048 ticks of 1/1024 s put the start at 2.0 s; a length of 3 s stretched by a time scale of
    // 2 then ends at 2 + 3 * 2 = 8 s.
    m_pSys->SetTime(2048);
    ZPoseAnim* anim = body->ActivatePoseAnim(bytes.data(), 3.0f, 44, 2.0f);
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->m_fStartTime, 2.0f);
    EXPECT_EQ(anim->m_fEndTime, 8.0f);
    EXPECT_NEAR(anim->GetPoseWeight(0, 4.0f), 200.0f / 256.0f, 1e-6f);   // one second of track time
    EXPECT_EQ(anim->GetPoseWeight(0, 1.0f), 0.0f);                         // before the start
    EXPECT_TRUE(body->UpdatePoseAnimation());
    // A stop under another id is refused and leaves the pose running; once no pose is left, the
    // same id is answered with true.
    EXPECT_FALSE(body->StopPoseAnim(45, false));
    EXPECT_TRUE(body->StopPoseAnim(44, false));
    EXPECT_EQ(body->m_pPoseAnim, nullptr);
    EXPECT_TRUE(body->StopPoseAnim(45, false));
    EXPECT_EQ(body->ActivatePoseAnim(nullptr, 1.0f, 1, 1.0f), nullptr);
    // This fixture does not clear the static bounds itself, and the vector they point into ends
    // with the test.
    ZPoseAnim::SetDataBlock(nullptr, nullptr);
}

}  // namespace
