#include "engine/foundation/quat.h"
#include "engine/scene/chunkfile.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/rtanimkeys.h"
#include "engine/scene/rtanimmatpos.h"
#include "engine/scene/rtanimparam.h"

#include "engine/scene/tests/scenefixture.h"
#include "engine/foundation/tests/systestobject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The generator's lines of one kind, as words.
std::vector<std::vector<std::string>> Lines(const std::string& text, const std::string& kind)
{
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<std::string> w;
        std::string word;
        while (words >> word)
            w.push_back(word);
        if (!w.empty() && w[0] == kind)
            lines.push_back(w);
    }
    return lines;
}

// Bytes in a heap block of exactly their size, so that any overread is seen.
struct SBlock {
    explicit SBlock(const std::string& data) : m_lSize(data.size()), m_pData(new uint8_t[data.size() ? data.size() : 1])
    {
        std::memcpy(m_pData.get(), data.data(), data.size());
    }
    uint8_t* Get() { return m_pData.get(); }
    size_t m_lSize;
    std::unique_ptr<uint8_t[]> m_pData;
};

class SceneRtAnim : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_pFixture = new kvntest::SceneFixture("rtanim.py"); }
    static void TearDownTestSuite()
    {
        delete s_pFixture;
        s_pFixture = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_pFixture->Ok());
        m_pStatic = std::make_unique<SBlock>(s_pFixture->File("static.bin"));
        m_pDb = std::make_unique<ZEngineDataBase>("");
        m_pDb->m_pStaticBuffer = m_pStatic->Get();
        m_pDb->m_lStaticSize = static_cast<uint32_t>(m_pStatic->m_lSize);
    }
    void TearDown() override
    {
        if (m_pDb)
            m_pDb->m_pStaticBuffer = nullptr;
    }
    CHUNKFILE* Chunk(SBlock& block) { return CHUNKFILE::Bounded(block.Get(), block.m_lSize); }

    static kvntest::SceneFixture* s_pFixture;
    kvntest::TestSysInterface m_Sys;
    std::unique_ptr<SBlock> m_pStatic;
    std::unique_ptr<ZEngineDataBase> m_pDb;
};

kvntest::SceneFixture* SceneRtAnim::s_pFixture = nullptr;

TEST_F(SceneRtAnim, KeyStreamsUnpackBitForBit)
{
    SBlock streams(s_pFixture->File("streams.bin"));
    auto lines = Lines(s_pFixture->Out(), "stream");
    ASSERT_EQ(lines.size(), 21u);
    for (const auto& w : lines) {
        const unsigned char* stream = streams.Get() + std::stoul(w[1]);
        const unsigned count = static_cast<unsigned>(std::stoul(w[3]));
        EXPECT_EQ(stream[0], std::stoul(w[2]));
        EXPECT_EQ(ZKeysDepack::ReadOffset(stream, 0), 0u);
        for (unsigned n = 1; n <= count; ++n)
            ASSERT_EQ(ZKeysDepack::ReadOffset(stream, n), std::stoul(w[3 + n])) << "width " << w[2] << " entry " << n;
    }

    // Width 5: entry 1 is the top five bits of the first packed byte, entry 2 the next five
    // across the byte boundary.
    const unsigned char five[] = {5, 0b10110011, 0b01000000};
    EXPECT_EQ(ZKeysDepack::ReadOffset(five, 1), 0b10110u);
    EXPECT_EQ(ZKeysDepack::ReadOffset(five, 2), 0b01101u);

    // Quaternion keys: i16 / 32512.
    const int16_t key[4] = {32512, -16256, 0, -32768};
    float q[4];
    ZKeysDepack::DepackQuatKey(q, reinterpret_cast<const unsigned char*>(key));
    EXPECT_EQ(q[0], 1.0f);
    EXPECT_EQ(q[1], -0.5f);
    EXPECT_EQ(q[2], 0.0f);
    EXPECT_EQ(q[3], -32768.0f * (1.0f / 32512.0f));
}

TEST_F(SceneRtAnim, MatPosAnimationFollowsTheKeys)
{
    SBlock chunkBytes(s_pFixture->File("matpos.bin"));
    CHUNKFILE* chunk = Chunk(chunkBytes);
    ASSERT_NE(chunk, nullptr);
    auto lines = Lines(s_pFixture->Out(), "matpos");
    ASSERT_EQ(lines.size(), 11u);
    for (const auto& w : lines) {
        // matpos TICKS LOOP FPS START END -> RESULT FRAME px py pz qx qy qz qw
        SCOPED_TRACE(w[1] + " " + w[2] + " " + w[3] + " " + w[4] + " " + w[5]);
        ZRunMatPosAnim anim;
        anim.Create(chunk, TIMETYPE(0), w[2] == "1", std::stof(w[3]));
        ASSERT_EQ(anim.m_pChunkFile, chunk);
        anim.SetFrameStart(std::stof(w[4]));
        anim.SetFrameEnd(std::stof(w[5]));
        float m[9], p[3];
        EXPECT_EQ(anim.Run(TIMETYPE(std::stoi(w[1])), m, p), std::stof(w[7]));
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(p[i], std::stod(w[9 + i]), 1e-3) << i;
        float q[4], want[9];
        for (int i = 0; i < 4; ++i)
            q[i] = std::stof(w[12 + i]);
        quattomat(want, q);
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(m[i], want[i], 2e-3) << i;
    }
}

TEST_F(SceneRtAnim, MatPosFrameRangeAndExamples)
{
    SBlock chunkBytes(s_pFixture->File("matpos.bin"));
    CHUNKFILE* chunk = Chunk(chunkBytes);
    ZRunMatPosAnim anim;
    anim.Create(chunk, TIMETYPE(1000), true, 30.0f);
    EXPECT_EQ(anim.m_fFrameStart, 0.0f);
    EXPECT_EQ(anim.m_fFrameEnd, 30.0f);   // SetFrameEnd(-1): the whole range
    EXPECT_EQ(anim.GetAnimEndTime(), 30.0f);
    anim.SetFrameStart(-5.0f);
    EXPECT_EQ(anim.m_fFrameStart, 0.0f);
    anim.SetFrameStart(200.0f);
    EXPECT_EQ(anim.m_fFrameStart, 30.0f);
    anim.SetFrameStart(NAN);
    EXPECT_EQ(anim.m_fFrameStart, 0.0f);
    anim.SetFrameEnd(NAN);
    EXPECT_EQ(anim.m_fFrameEnd, 30.0f);

    // 1,536 ticks after its start a loop from 0 to 30 at 30 fps stands at frame 15 (sample
    // position 7.5 at two frames a sample); before its start it stands at frame 0.
    float m[9], p[3];
    EXPECT_EQ(anim.Run(TIMETYPE(1000 + 1536), m, p), 7.5f);
    EXPECT_EQ(anim.Run(TIMETYPE(0), m, p), 0.0f);
    // Hours of play at a high rate do not wrap the frame arithmetic.
    anim.m_fFPS = 240.0f;
    const float s = anim.Run(TIMETYPE(0x7FFFFF00), m, p);
    EXPECT_GE(s, 0.0f);
    EXPECT_LE(s, 15.0f);
    // A NaN rate from a saved game plays nothing but stays defined.
    anim.m_fFPS = NAN;
    EXPECT_EQ(anim.Run(TIMETYPE(5000), m, p), 0.0f);

    // Without a chunk: the identity pose.
    ZRunMatPosAnim none;
    none.Create(nullptr, TIMETYPE(0), false, 30.0f);
    p[0] = 5.0f;
    EXPECT_EQ(none.Run(TIMETYPE(100), m, p), 0.0f);
    EXPECT_EQ(m[2], 1.0f);
    EXPECT_EQ(m[4], 1.0f);
    EXPECT_EQ(m[6], 1.0f);
    EXPECT_EQ(p[0], 0.0f);
    EXPECT_EQ(none.GetAnimEndTime(), 0.0f);
}

// Headers whose streams do not fit the static buffer, or whose keys do not bracket every
// sample, are refused when the chunk is set.
TEST_F(SceneRtAnim, DamagedMatPosHeadersAreRefused)
{
    const std::string good = s_pFixture->File("matpos.bin");
    const size_t data = 16;  // the extended chunk's data offset
    struct SCase {
        const char* what;
        size_t word;
        uint32_t value;
    };
    const SCase cases[] = {
        {"no samples", 0, 0},
        {"more samples than keys", 0, 1000},
        {"frames per sample 0", 3, 0},
        {"frames per sample negative", 3, 0xFFFFFFFFu},
        {"stream past the buffer", 4, 0xFFFFFF00u},
        {"key table past the buffer", 6, 170},
        {"position keys at the buffer's end", 9, 174},
        {"streams swapped", 4, 0},
    };
    for (const SCase& c : cases) {
        std::string bad = good;
        std::memcpy(&bad[data + 4 * c.word], &c.value, 4);
        SBlock block(bad);
        ZRunMatPosAnim anim;
        anim.Create(Chunk(block), TIMETYPE(0), true, 30.0f);
        EXPECT_EQ(anim.m_pChunkFile, nullptr) << c.what;
    }
    // A header cut short.
    SBlock cut(good.substr(0, data) + std::string(20, '\0'));
    std::memcpy(cut.Get() + 4, "\x24\x00\x00\x40", 4);
    ZRunMatPosAnim anim;
    anim.SetChunkFile(Chunk(cut));
    EXPECT_EQ(anim.m_pChunkFile, nullptr);
    // No scene data at all.
    m_pDb->m_pStaticBuffer = nullptr;
    SBlock chunkBytes(good);
    anim.SetChunkFile(Chunk(chunkBytes));
    EXPECT_EQ(anim.m_pChunkFile, nullptr);
}

TEST_F(SceneRtAnim, ParamAnimationInterpolatesItsChannels)
{
    SBlock extra(s_pFixture->File("param.bin"));
    CHUNKFILE* chunk = Chunk(extra);
    ASSERT_NE(chunk, nullptr);
    CHUNKFILE* param = chunk->FindChild(0x80004);
    ASSERT_NE(param, nullptr);
    auto lines = Lines(s_pFixture->Out(), "param");
    ASSERT_EQ(lines.size(), 11u);
    for (const auto& w : lines) {
        // param TICKS LOOP FPS -> FRAME v1 v2   (or -> -1)
        SCOPED_TRACE(w[1] + " " + w[2] + " " + w[3]);
        ZRunParamAnim anim;
        ASSERT_TRUE(anim.Create(param, w[2] == "1", std::stof(w[3])));
        EXPECT_EQ(anim.m_lStartFrameNo, 0);
        EXPECT_EQ(anim.m_lEndFrameNo, 30);
        const float frame = anim.Run(TIMETYPE(std::stoi(w[1])));
        EXPECT_EQ(frame, std::stof(w[5]));
        if (w.size() > 6) {
            float v1 = 0, v2 = 0;
            EXPECT_TRUE(anim.Key(ZRunParamAnim::kChannel1, v1));
            EXPECT_TRUE(anim.Key(ZRunParamAnim::kChannel2, v2));
            EXPECT_NEAR(v1, std::stod(w[6]), 1e-4);
            EXPECT_NEAR(v2, std::stod(w[7]), 1e-4);
        }
    }
    float v;
    ZRunParamAnim anim;
    anim.Create(param, true, 30.0f);
    EXPECT_FALSE(anim.Key(0x100003, v));
    // End frames from 2,048 up do not wrap: frame 2,500 of 3,000.
    anim.m_lEndFrameNo = 3000;
    anim.m_fFps = 32.0f;
    EXPECT_EQ(anim.Run(TIMETYPE(80000)), 2500.0f);
    anim.m_lEndFrameNo = 0;
    EXPECT_EQ(anim.Run(TIMETYPE(100)), -1.0f);
}

TEST_F(SceneRtAnim, ParamChannelsWithoutKeysAreLeftOut)
{
    // Container 0x80004: frames 0..10; channel 1 claims 5 keys but holds 1; channel 2 has none.
    const uint32_t words[] = {
        0x80004, 0x80000000u | 64, 56, 2,
        0x100001, 0x40000000u | 24, 16, 5, 3, 0x3F800000,
        0x100002, 0x40000000u | 16, 16, 0,
        0, 10,
    };
    std::string bytes(reinterpret_cast<const char*>(words), sizeof words);
    SBlock block(bytes);
    ZRunParamAnim anim;
    EXPECT_TRUE(anim.Create(Chunk(block), true, 30.0f));
    EXPECT_EQ(anim.m_Channels.Count(), 0);
    EXPECT_EQ(anim.m_lEndFrameNo, 10);
    EXPECT_GE(anim.Run(TIMETYPE(500)), 0.0f);

    // A chunk too short for its frame range.
    const uint32_t tiny[] = {0x80004, 12, 7};
    SBlock small(std::string(reinterpret_cast<const char*>(tiny), sizeof tiny));
    EXPECT_FALSE(anim.Create(Chunk(small), true, 30.0f));
}

}  // namespace
