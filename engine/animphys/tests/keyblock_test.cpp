// Decoded key blocks of quaternion streams: a decode from a filled block gives the same bits as
// the decode through the stream's channel table, for random streams of every kind (from
// tests/fixtures/anm.py) at random frames, maps and id limits; and through the database's key
// cache the entry decode is unchanged whether a block is cached, shared, or the pool is full.
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/animphys/animmanager.h"
#include "engine/animphys/statecache.h"
#include "engine/animphys/streampacker.h"
#include "engine/animphys/tests/animtestsupport.h"

namespace keyblocktest {

constexpr float kSentinel = -777.0f;

class AnimKeyBlock : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_pDir = new kvntest::TempDir();
        kvntest::MakeAnmFixture({"random", "7719", s_pDir->path()});
        kvntest::MakeAnmFixture({"edge", s_pDir->path()});
    }
    static void TearDownTestSuite()
    {
        delete s_pDir;
        s_pDir = nullptr;
    }
    static kvntest::TempDir* s_pDir;
};

kvntest::TempDir* AnimKeyBlock::s_pDir = nullptr;

bool SameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Frames that matter: every integer frame, the last one, a block's last pair (j = 7), weights 0
// and just below 1, and random fractions.
std::vector<float> FramesOf(int frames, std::mt19937& rng)
{
    std::vector<float> out;
    for (int f = 0; f < frames; ++f)
        out.push_back(float(f));
    for (int f = 7; f + 1 < frames; f += 8) {
        out.push_back(float(f) + 0.5f);
        out.push_back(std::nextafter(float(f + 1), 0.0f));
    }
    std::uniform_real_distribution<float> any(0.0f, float(frames - 1));
    for (int k = 0; k < 40; ++k)
        out.push_back(any(rng));
    return out;
}

// Every entry's quaternion stream, every block filled once, decoded at many frames through maps
// with unwanted channels, slots past the output, and id limits.
TEST_F(AnimKeyBlock, BlocksDecodeToTheTablesBitsOnRandomStreams)
{
    kvntest::SLoadedAnm anm;
    ASSERT_TRUE(anm.Load(*s_pDir / "random.anm"));
    Animation::Manager& m = anm.m_Manager;
    ASSERT_GT(m.m_iCount, 0);
    ASSERT_NE(m.m_pQuatTables, nullptr);
    std::mt19937 rng(23);
    unsigned decodes = 0, kinds = 0;
    for (int e = 0; e < m.m_iCount; ++e) {
        const StreamPacker::Table& table = m.m_pQuatTables[e];
        if (!table.m_pStream)
            continue;
        for (unsigned c = 0; c < table.m_nChannels; ++c)
            kinds |= 1u << table.m_pChannels[c].m_bKind;
        std::vector<float> values(StreamPacker::KeyBlockFloats(table));
        StreamPacker::BlockCache entry{};
        entry.m_pValues = values.data();
        // Three maps: every channel wanted; every other one unwanted; random places, some of them
        // past the output's end (not written).
        const unsigned outFloats = 12 * table.m_nChannels;
        std::vector<std::vector<int16_t>> maps(3, std::vector<int16_t>(1024, -1));
        for (unsigned c = 0; c < table.m_nChannels; ++c) {
            const unsigned id = table.m_pChannels[c].m_sId;
            maps[0][id] = int16_t(12 * c);
            maps[1][id] = c % 2 ? int16_t(12 * c) : int16_t(-1);
            maps[2][id] = int16_t(rng() % (outFloats + 6));
        }
        const unsigned lastId = table.m_pChannels[table.m_nChannels - 1].m_sId;
        for (unsigned block = 0; block < table.m_nBlocks; ++block) {
            StreamPacker::DePackKeyBlock(table, int(block), &entry);
            for (float frame : FramesOf(table.m_iFrames, rng)) {
                if (StreamPacker::GetBlock(table.m_iFrames, frame) != int(block))
                    continue;
                for (unsigned k = 0; k < maps.size(); ++k) {
                    const unsigned limit = k == 1 ? lastId : StreamPacker::kNoLimit;
                    std::vector<float> want(outFloats, kSentinel), got(outFloats, kSentinel);
                    StreamPacker::DePackVector(table, frame, maps[k].data(), 1024, want.data(), outFloats, limit);
                    StreamPacker::DePackKeyBlockVector(table, &entry, frame, maps[k].data(), 1024, got.data(),
                                                       outFloats, limit);
                    ASSERT_TRUE(SameBits(want, got)) << "entry " << e << " block " << block << " frame " << frame
                                                     << " map " << k;
                    ++decodes;
                }
            }
        }
    }
    EXPECT_EQ(kinds & 0x1F8u, 0x1F8u) << "quaternion kinds 3-8 covered";
    EXPECT_GT(decodes, 1000u);
}

// The format's edge streams (one frame, constant components, width-0 deltas, angles through pi,
// the identity quaternion, id limits) through a key block: the table's bits.
TEST_F(AnimKeyBlock, EdgeStreamsDecodeToTheTablesBits)
{
    kvntest::SJson cases(*s_pDir / "edge.json");
    ASSERT_NE(cases.m_pRoot, nullptr);
    const SModJson* list = ModJsonGet(cases.m_pRoot, "cases");
    ASSERT_GE(kvntest::JsonCount(list), 10u);
    for (unsigned i = 0; i < kvntest::JsonCount(list); ++i) {
        const SModJson* c = kvntest::JsonItem(list, i);
        SCOPED_TRACE(ModJsonString(c, "name", "?"));
        std::vector<uint8_t> stream = kvntest::HexBytes(ModJsonString(c, "stream", ""));
        const int frames = int(ModJsonNumber(c, "frames", 1));
        ASSERT_TRUE(StreamPacker::Check(stream.data(), uint32_t(stream.size()), frames, nullptr));
        std::vector<StreamPacker::ChannelInfo> channels(256);
        std::vector<StreamPacker::ComponentInfo> components(6 * 256);
        StreamPacker::Table table;
        StreamPacker::BuildTable(stream.data(), frames, stream.data() + stream.size(), channels.data(),
                                 components.data(), table);
        std::vector<int16_t> map(64, -1);
        const SModJson* slots = ModJsonGet(c, "map");
        for (unsigned k = 0; k < kvntest::JsonCount(slots); ++k)
            map[unsigned(std::stoi(slots->m_pMembers[k].m_pszKey))] =
                int16_t(12 * slots->m_pMembers[k].m_pValue->m_dNumber);
        const float frame = float(ModJsonNumber(c, "frame", 0));
        const unsigned limit = unsigned(ModJsonNumber(c, "limit", 0xFFFF));
        std::vector<float> want(48, kSentinel), got(48, kSentinel);
        StreamPacker::DePackVector(table, frame, map.data(), unsigned(map.size()), want.data(), 48, limit);
        std::vector<float> values(StreamPacker::KeyBlockFloats(table) + 1);
        StreamPacker::BlockCache entry{};
        entry.m_pValues = values.data();
        StreamPacker::DePackKeyBlock(table, StreamPacker::GetBlock(frames, frame), &entry);
        StreamPacker::DePackKeyBlockVector(table, &entry, frame, map.data(), unsigned(map.size()), got.data(), 48,
                                           limit);
        EXPECT_TRUE(SameBits(want, got));
    }
}

// Entry decodes through the manager's key cache: bodies on one block share it, the bits match
// the uncached decode, a full pool decodes uncached, and unused blocks go back at the update.
TEST_F(AnimKeyBlock, TheKeyCacheIsSharedBoundedAndExact)
{
    kvntest::SLoadedAnm anm;
    ASSERT_TRUE(anm.Load(*s_pDir / "random.anm"));
    Animation::Manager& m = anm.m_Manager;
    ASSERT_NE(m.m_pKeyCache, nullptr) << "the load makes a key cache";
    std::vector<int16_t> map(1024, -1);
    for (int id = 0; id < 1024; ++id)
        map[size_t(id)] = int16_t(12 * (id % 40));
    const unsigned outFloats = 12 * 40;
    auto decode = [&](int e, float frame, bool cached) {
        std::vector<float> out(outFloats, kSentinel);
        Animation::StateCache* keep = m.m_pKeyCache;
        if (!cached)
            m.m_pKeyCache = nullptr;
        m.m_pEntries[e].DePackQuats(map.data(), 1024, out.data(), outFloats, frame, &m);
        m.m_pKeyCache = keep;
        return out;
    };
    auto sweep = [&](const char* what) {
        std::mt19937 rng(5);
        for (int e = 0; e < m.m_iCount; ++e) {
            std::uniform_real_distribution<float> any(0.0f, float(m.m_pEntries[e].m_sFrames - 1));
            for (int k = 0; k < 12; ++k) {
                const float frame = k == 0 ? float(m.m_pEntries[e].m_sFrames - 1) : any(rng);
                ASSERT_TRUE(SameBits(decode(e, frame, true), decode(e, frame, false)))
                    << what << ": entry " << e << " frame " << frame;
            }
        }
    };
    sweep("the load's cache");

    // Two bodies on one block: one fill, one hit.
    ASSERT_TRUE(m.CreateKeyCache(Animation::Manager::kKeyCacheBytes));
    Animation::StateCache& cache = *m.m_pKeyCache;
    int body = 0;
    while (body < m.m_iCount && (m.m_pEntries[body].m_sFrames < 4 || !m.m_pQuatTables[body].m_pStream))
        ++body;
    ASSERT_LT(body, m.m_iCount);
    decode(body, 1.25f, true);
    decode(body, 2.5f, true);
    EXPECT_EQ(cache.m_nMisses, 1u);
    EXPECT_EQ(cache.m_nHits, 1u);
    EXPECT_EQ(cache.m_nUsed, 1u);
    m.UpdateCaches();  // used this frame: kept
    EXPECT_EQ(cache.m_nUsed, 1u);
    m.UpdateCaches();  // not used since: back to the pool
    EXPECT_EQ(cache.m_nUsed, 0u);

    // A pool of one block: the others decode uncached, with the same bits.
    const unsigned floats = cache.m_nFloats;
    ASSERT_TRUE(m.CreateKeyCache(uint32_t(floats * sizeof(float))));
    EXPECT_EQ(m.m_pKeyCache->m_nCapacity, 1u);
    sweep("a pool of one block");
    EXPECT_EQ(m.m_pKeyCache->m_nUsed, 1u);

    // The budget bounds the pool: no entry when not even one block fits.
    EXPECT_FALSE(m.CreateKeyCache(uint32_t(floats * sizeof(float) - 1)));
    EXPECT_EQ(m.m_pKeyCache, nullptr);
    sweep("no cache");
}

}  // namespace keyblocktest
