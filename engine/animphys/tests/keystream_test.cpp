// Packed key streams against an encoder written from the stream format (tests/fixtures/anm.py):
// random channels of every kind at integer and fractional frames, cached against uncached, and
// the format's edge cases as one table.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/animphys/streampacker.h"
#include "engine/animphys/tests/animtestsupport.h"

namespace {

using kvntest::JsonCount;
using kvntest::JsonItem;

// Output buffers are filled with this value before each decode, so a float the decoder leaves
// alone can be told from one it wrote. Expected buffers start with it too, which turns a write
// into an unwanted slot into a mismatch.
constexpr float kSentinel = 12345.0f;

// The fixture files are made once for the suite and shared through the static directory. The tests
// only read them, so they can run in any order.
class AnimKeyStream : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_pDir = new kvntest::TempDir();
        kvntest::MakeAnmFixture({"random", "20231", s_pDir->path()});
        kvntest::MakeAnmFixture({"edge", s_pDir->path()});
    }
    static void TearDownTestSuite()
    {
        delete s_pDir;
        s_pDir = nullptr;
    }
    static kvntest::TempDir* s_pDir;
};

kvntest::TempDir* AnimKeyStream::s_pDir = nullptr;

// Quaternions match up to sign.
float QuatError(const float* got, const SModJson* want)
{
    // A quaternion and its negation are the same rotation, so the worst component error is taken
    // against both signs. For got (0, 0, 0, -1) and want (0, 0, 0, 1), plus is 2 and minus is 0,
    // giving 0. The minimum is taken after the loop, so the sign must be the same for all four
    // components.
    float plus = 0.0f, minus = 0.0f;
    for (unsigned k = 0; k < 4; ++k) {
        float w = float(JsonItem(want, k)->m_dNumber);
        plus = std::max(plus, std::fabs(got[k] - w));
        minus = std::max(minus, std::fabs(got[k] + w));
    }
    return std::min(plus, minus);
}

TEST_F(AnimKeyStream, RandomChannelsDecodeToTheEncodersModel)
{
    kvntest::SLoadedAnm anm;
    ASSERT_TRUE(anm.Load(*s_pDir / "random.anm"));
    kvntest::SJson model(*s_pDir / "random.json");
    ASSERT_NE(model.m_pRoot, nullptr);
    const SModJson* entries = ModJsonGet(model.m_pRoot, "entries");
    Animation::Manager& m = anm.m_Manager;
    // Entries are paired by index from here on, so the counts must agree before the loop reads
    // m_pEntries or m_pQuatTables.
    ASSERT_EQ(m.m_iCount, int(JsonCount(entries)));
    unsigned channels = 0, checks = 0;
    float worstFractionalQuat = 0.0f;
    for (unsigned e = 0; e < JsonCount(entries); ++e) {
        const SModJson* entry = JsonItem(entries, e);
        const Animation::Header& h = m.m_pEntries[e];
        // The whole mask is compared, not just tested for a nonzero result, before m_lQuatOffset
        // is read as the start of a packed stream.
        ASSERT_EQ(h.m_lFlags & Animation::Header::kQuatStream, Animation::Header::kQuatStream) << "entry " << e;
        const uint8_t* stream = m.DataAt(h.m_lQuatOffset);
        const SModJson* list = ModJsonGet(entry, "channels");
        // Maps a channel id to the offset of its first output float, with -1 for an id that is not
        // wanted. Channels get slots of 12 floats in list order, so the third one starts at float
        // 24 whatever its id. Ids in the model have to stay below 300.
        std::vector<int16_t> map(300, -1);
        for (unsigned c = 0; c < JsonCount(list); ++c)
            map[unsigned(ModJsonNumber(JsonItem(list, c), "id", 0))] = int16_t(12 * c);
        channels += JsonCount(list);
        const unsigned outFloats = 12 * JsonCount(list);
        // One block entry for the cached decoder.
        std::vector<float> blockValues(StreamPacker::BlockFloats(stream));
        StreamPacker::BlockCache block{};
        // The cache entry uses storage owned by blockValues, so the vector must outlive it and
        // keep its size. BlockFloats gives the size this stream needs.
        block.m_pValues = blockValues.data();
        const SModJson* samples = ModJsonGet(entry, "samples");
        for (unsigned s = 0; s < JsonCount(samples); ++s) {
            const SModJson* sample = JsonItem(samples, s);
            const float frame = float(ModJsonNumber(sample, "frame", 0));
            // Whole frames can be held to the stored components. Fractional ones go through
            // interpolation and get a looser bound for quaternions.
            const bool integral = frame == std::floor(frame);
            std::vector<float> out(outFloats, kSentinel), cached(outFloats, kSentinel);
            StreamPacker::DePackVector(stream, h.m_sFrames, frame, map.data(), unsigned(map.size()), out.data(),
                                       outFloats, StreamPacker::kNoLimit);
            // The channel table the load built gives the same bits; so does it with every other
            // channel unwanted (they are skipped) and an id limit.
            ASSERT_NE(m.m_pQuatTables, nullptr);
            const StreamPacker::Table& table = m.m_pQuatTables[e];
            std::vector<float> fromTable(outFloats, kSentinel), some(outFloats, kSentinel);
            StreamPacker::DePackVector(table, frame, map.data(), unsigned(map.size()), fromTable.data(), outFloats,
                                       StreamPacker::kNoLimit);
            // The comparison is bitwise over the whole buffer, so it also covers NaN values and
            // the sentinels in floats that were not written.
            EXPECT_EQ(std::memcmp(fromTable.data(), out.data(), outFloats * sizeof(float)), 0) << "frame " << frame;
            std::vector<int16_t> alternate = map;
            for (unsigned c = 0; c < JsonCount(list); c += 2)
                alternate[unsigned(ModJsonNumber(JsonItem(list, c), "id", 0))] = -1;
            // The limit is exclusive: the last listed channel's own id is already refused. With
            // four channels, 0 and 2 are unmapped and 3 is cut by the limit, leaving only 1. With
            // five, 1 and 3 remain.
            const unsigned limit = unsigned(ModJsonNumber(JsonItem(list, JsonCount(list) - 1), "id", 0));
            StreamPacker::DePackVector(table, frame, alternate.data(), unsigned(alternate.size()), some.data(),
                                       outFloats, limit);
            for (unsigned c = 0; c < JsonCount(list); ++c) {
                const bool wanted = c % 2 == 1 && c + 1 < JsonCount(list);
                for (unsigned k = 0; k < 12; ++k) {
                    // An unwanted channel must leave its slot untouched, while a wanted one must
                    // match the full decode. This catches a skip that advances by the wrong
                    // amount, since the channels after it would then decode differently.
                    const float want = wanted ? out[12 * c + k] : kSentinel;
                    // NaN does not compare equal to itself, so a pair of NaNs is accepted
                    // explicitly.
                    EXPECT_TRUE(some[12 * c + k] == want || (std::isnan(want) && std::isnan(some[12 * c + k])))
                        << "entry " << e << " channel " << c << " float " << k;
                }
            }
            // The block holding this frame has to be unpacked before DePackBlockVector can read
            // it. The same cache entry is refilled for every sample, so each one also overwrites
            // what an earlier block left there.
            StreamPacker::DePackBlock(stream, h.m_sFrames, StreamPacker::GetBlock(h.m_sFrames, frame), &block);
            StreamPacker::DePackBlockVector(&block, h.m_sFrames, frame, map.data(), unsigned(map.size()),
                                            cached.data(), outFloats, StreamPacker::kNoLimit);
            const SModJson* values = ModJsonGet(sample, "values");
            for (unsigned c = 0; c < JsonCount(list); ++c) {
                const SModJson* channel = JsonItem(list, c);
                const int id = int(ModJsonNumber(channel, "id", 0));
                const int kind = int(ModJsonNumber(channel, "kind", 0));
                const float range = float(ModJsonNumber(channel, "range", 1));
                const SModJson* want = ModJsonGet(values, std::to_string(id).c_str());
                ASSERT_NE(want, nullptr);
                const float* got = out.data() + 12 * c;
                const float* fromCache = cached.data() + 12 * c;
                SCOPED_TRACE("entry " + std::to_string(e) + " channel " + std::to_string(id) + " kind " +
                             std::to_string(kind) + " frame " + std::to_string(frame));
                unsigned next = 0;
                // Kinds from 3 up start with a quaternion in the first four floats, and the model
                // lists its components first. Setting next to 4 makes the loop below begin with
                // the values after it. Lower kinds have no quaternion and are read from got[0].
                if (kind >= 3) {
                    float err = QuatError(got, want);
                    if (integral)
                        EXPECT_LT(err, 2e-6f);  // stored components exact: steps are at least 4e-5
                    else
                        worstFractionalQuat = std::max(worstFractionalQuat, err);
                    // The cached quaternion must equal the direct one exactly, even at fractional
                    // frames, whereas the remaining values are compared within a tolerance.
                    for (int k = 0; k < 4; ++k)
                        EXPECT_EQ(got[k], fromCache[k]);
                    next = 4;
                }
                for (unsigned k = next; k < JsonCount(want); ++k) {
                    const float w = float(JsonItem(want, k)->m_dNumber);
                    // The first term scales with the channel's range and the second with the value
                    // itself, at about two float rounding steps. For range 100 and a wanted value
                    // of 50 this gives 1e-4 + 1.2e-5, or 1.12e-4.
                    const float tolerance = 1e-6f * std::fabs(range) + 2.4e-7f * std::fabs(w);
                    // For kinds from 4 up, k - next counts position components from zero: k = 5
                    // reads got[5], and its second copy is got[10].
                    const float value = kind >= 4 ? got[4 + (k - next)] : got[0];
                    const float cachedValue = kind >= 4 ? fromCache[4 + (k - next)] : fromCache[0];
                    // Angles are equal around the circle (pi and -pi are one angle).
                    const float turn = kind == 0 ? 6.2831853f : 0.0f;
                    // The smallest of the direct difference and the differences one turn either
                    // way is used. A value of 3.14159 against -3.14159 differs by 6.28318, which
                    // the turn cancels. For other kinds turn is 0 and the three terms are the
                    // same.
                    const float error = std::min({std::fabs(value - w), std::fabs(value - w - turn),
                                                  std::fabs(value - w + turn)});
                    EXPECT_LE(error, tolerance) << value << " against " << w;
                    // The angle at exactly +-pi may come out on either side.
                    if (!(kind == 0 && std::fabs(std::fabs(value) - 3.14159265f) < 1e-4f))
                        EXPECT_NEAR(cachedValue, value, tolerance);
                    if (kind >= 4)
                        EXPECT_EQ(got[9 + (k - next)], value);  // the second copy of the position
                    ++checks;
                }
            }
        }
    }
    // These lower bounds keep the test from passing on a fixture with hardly any channels or
    // samples, where the loops would check next to nothing.
    EXPECT_GE(channels, 200u);
    EXPECT_GT(checks, 2000u);
    // Fractional quaternions: the engine's interpolation uses series approximations.
    EXPECT_LT(worstFractionalQuat, 2e-3f);
}

// Each case carries its own stream as hex, with a frame, a channel map, an id limit and the
// expected floats. It is decoded directly, through a channel table and from an unpacked block, and
// the three results are held against each other or the expected values.
TEST_F(AnimKeyStream, EdgeCases)
{
    kvntest::SJson cases(*s_pDir / "edge.json");
    ASSERT_NE(cases.m_pRoot, nullptr);
    const SModJson* list = ModJsonGet(cases.m_pRoot, "cases");
    ASSERT_GE(JsonCount(list), 10u);
    for (unsigned i = 0; i < JsonCount(list); ++i) {
        const SModJson* c = JsonItem(list, i);
        const std::string name = ModJsonString(c, "name", "?");
        SCOPED_TRACE(name);
        std::vector<uint8_t> stream = kvntest::HexBytes(ModJsonString(c, "stream", ""));
        const int frames = int(ModJsonNumber(c, "frames", 1));
        uint32_t length = 0;
        ASSERT_TRUE(StreamPacker::Check(stream.data(), uint32_t(stream.size()), frames, &length));
        // Check reports how many bytes the stream occupies, so a case may not have bytes left over
        // after it.
        EXPECT_EQ(length, stream.size());
        std::vector<int16_t> map(64, -1);
        const SModJson* slots = ModJsonGet(c, "map");
        for (unsigned k = 0; k < JsonCount(slots); ++k)
            map[unsigned(std::stoi(slots->m_pMembers[k].m_pszKey))] = int16_t(12 * slots->m_pMembers[k].m_pValue->m_dNumber);
        // Room for four slots of 12 floats. The map above turns slot numbers into float offsets,
        // so slot 3 starts at 36 and ends at the last float.
        std::vector<float> out(48, kSentinel);
        StreamPacker::DePackVector(stream.data(), frames, float(ModJsonNumber(c, "frame", 0)), map.data(),
                                   unsigned(map.size()), out.data(), unsigned(out.size()),
                                   unsigned(ModJsonNumber(c, "limit", 0xFFFF)));
        // Through a channel table: the same bits.
        std::vector<StreamPacker::ChannelInfo> channelInfo(256);
        // The caller supplies the table's storage, here six component records for each of up to
        // 256 channels.
        std::vector<StreamPacker::ComponentInfo> componentInfo(6 * 256);
        StreamPacker::Table table;
        StreamPacker::BuildTable(stream.data(), frames, stream.data() + stream.size(), channelInfo.data(),
                                 componentInfo.data(), table);
        std::vector<float> fromTable(48, kSentinel);
        StreamPacker::DePackVector(table, float(ModJsonNumber(c, "frame", 0)), map.data(), unsigned(map.size()),
                                   fromTable.data(), unsigned(fromTable.size()),
                                   unsigned(ModJsonNumber(c, "limit", 0xFFFF)));
        EXPECT_EQ(std::memcmp(fromTable.data(), out.data(), out.size() * sizeof(float)), 0);
        // From a block of the state block cache: the same values.
        const float at = float(ModJsonNumber(c, "frame", 0));
        // The extra float keeps the vector non-empty, and so its data pointer usable, when a
        // stream needs no block values.
        std::vector<float> blockValues(StreamPacker::BlockFloats(stream.data()) + 1);
        StreamPacker::BlockCache block{};
        block.m_pValues = blockValues.data();
        StreamPacker::DePackBlock(stream.data(), frames, StreamPacker::GetBlock(frames, at), &block);
        std::vector<float> cached(48, kSentinel);
        StreamPacker::DePackBlockVector(&block, frames, at, map.data(), unsigned(map.size()), cached.data(),
                                        unsigned(cached.size()), unsigned(ModJsonNumber(c, "limit", 0xFFFF)));
        // Floats the case does not list keep the sentinel, so the comparison below also proves
        // that unmapped or limited channels wrote nothing.
        std::vector<float> want(48, kSentinel);
        const SModJson* expected = ModJsonGet(c, "expected");
        for (unsigned k = 0; k < JsonCount(expected); ++k) {
            const SModJson* values = expected->m_pMembers[k].m_pValue;
            // The member key is the slot number, not the channel id: slot 1, value 2 lands in
            // want[14].
            const unsigned slot = unsigned(std::stoi(expected->m_pMembers[k].m_pszKey));
            for (unsigned v = 0; v < JsonCount(values); ++v)
                want[12 * slot + v] = float(JsonItem(values, v)->m_dNumber);
        }
        for (unsigned k = 0; k < out.size(); ++k) {
            // At half a turn either sign is right, so this one float is compared by magnitude.
            if (name == "angle through pi" && k == 0) {
                EXPECT_NEAR(std::fabs(out[k]), 3.14159265f, 2e-6f);
                EXPECT_NEAR(std::fabs(cached[k]), 3.14159265f, 2e-6f);
            } else {
                // The tolerance is relative above 1 and absolute below it: 2e-4 for a wanted 100,
                // 2e-6 for 0.5.
                EXPECT_NEAR(out[k], want[k], 2e-6f * std::max(1.0f, std::fabs(want[k]))) << "float " << k;
                EXPECT_NEAR(cached[k], want[k], 2e-6f * std::max(1.0f, std::fabs(want[k]))) << "cached float " << k;
            }
        }
    }
}

// A stream cut short, a kind above 8 or offsets past the end is refused; every shorter prefix
// of a whole stream is refused too.
TEST_F(AnimKeyStream, CheckRefusesDamagedStreams)
{
    kvntest::SLoadedAnm anm;
    ASSERT_TRUE(anm.Load(*s_pDir / "random.anm"));
    Animation::Manager& m = anm.m_Manager;
    // Eight entries at most, because the loop below runs Check once for every byte of each stream.
    for (int e = 0; e < 8 && e < m.m_iCount; ++e) {
        const Animation::Header& h = m.m_pEntries[e];
        const uint8_t* stream = m.DataAt(h.m_lQuatOffset);
        uint32_t length = 0;
        // The intact stream must pass first. That gives the true length to cut from and shows that
        // the later refusals come from the damage.
        ASSERT_TRUE(StreamPacker::Check(stream, m.DataAvailable(h.m_lQuatOffset), h.m_sFrames, &length));
        for (uint32_t cut = 0; cut < length; ++cut) {
            // The prefix is copied out so that the rest of the stream does not follow it in
            // memory. The spare byte keeps the allocation non-empty at cut 0 and is not counted in
            // the size passed to Check.
            std::unique_ptr<uint8_t[]> copy(new uint8_t[cut + 1]);
            std::memcpy(copy.get(), stream, cut);
            EXPECT_FALSE(StreamPacker::Check(copy.get(), cut, h.m_sFrames, nullptr)) << "entry " << e << " cut " << cut;
        }
        std::vector<uint8_t> bad(stream, stream + length);
        // The first byte n is followed by 2 * n bytes, and the next byte holds a kind in its low
        // four bits. With n = 3 that is byte 7. The high bits are kept so that only the kind
        // becomes invalid.
        bad[1 + 2 * bad[0]] = uint8_t((bad[1 + 2 * bad[0]] & 0xF0) | 9);
        EXPECT_FALSE(StreamPacker::Check(bad.data(), length, h.m_sFrames, nullptr));
        // A frame count of zero is refused even when the stream itself is whole.
        EXPECT_FALSE(StreamPacker::Check(stream, length, 0, nullptr));
    }
}

}  // namespace
