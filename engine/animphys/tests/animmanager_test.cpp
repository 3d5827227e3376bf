// The animation database: entries, names, meta keys, the entry decoders and the load's checks.
#include <cmath>
#include <functional>

#include "engine/animphys/animmodel.h"
#include "engine/animphys/humanstate.h"
#include "engine/animphys/statecache.h"
#include "engine/animphys/tests/animtestsupport.h"

namespace {

using Animation::Header;

// The suite builds the fixture database once and keeps its file in s_Bytes. Each test then loads
// its own Manager from those bytes, so what one test changes in a loaded database does not reach
// the next.
class AnimDatabase : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_pDir = new kvntest::TempDir();
        kvntest::MakeAnmFixture({"database", s_pDir->path()});
        ASSERT_TRUE(kvntest::ReadFile(*s_pDir / "db.anm", &s_Bytes));
    }
    static void TearDownTestSuite()
    {
        delete s_pDir;
        s_pDir = nullptr;
    }
    // The file with the database's bytes changed by `patch` (given the database's offset).
    static std::string Patched(const std::function<void(std::string&, size_t)>& patch)
    {
        // Works on a copy: s_Bytes must stay undamaged, since every damaged case starts from it
        // again.
        std::string bytes = s_Bytes;
        const size_t db = 16 + 8;  // container header, then child 4's header
        patch(bytes, db);
        return bytes;
    }
    static kvntest::TempDir* s_pDir;
    static std::string s_Bytes;
};

kvntest::TempDir* AnimDatabase::s_pDir = nullptr;
std::string AnimDatabase::s_Bytes;

// Writes four bytes in host order. memcpy is used because `at` need not be aligned for an int32_t;
// the caller must keep at + 4 within the string, as nothing here checks it.
void PutWord(std::string& bytes, size_t at, int32_t value)
{
    std::memcpy(&bytes[at], &value, 4);
}

int32_t GetWord(const std::string& bytes, size_t at)
{
    int32_t v;
    std::memcpy(&v, &bytes[at], 4);
    return v;
}

TEST_F(AnimDatabase, EntriesNamesAndRefs)
{
    kvntest::SLoadedAnm anm;
    ASSERT_TRUE(anm.LoadBytes(s_Bytes));
    Animation::Manager& m = anm.m_Manager;
    EXPECT_EQ(Animation::manager, &m);
    ASSERT_EQ(m.m_iCount, 3);
    EXPECT_STREQ(m.m_pEntries[0].m_pName, "walk");
    EXPECT_STREQ(m.m_pEntries[1].m_pName, "Uncompressed");
    EXPECT_STREQ(m.m_pEntries[2].m_pName, "stand");
    // Names are found whatever their case, and the second argument is what an absent name returns:
    // "run" is not in the list, so its 7 comes back.
    EXPECT_EQ(m.m_AnimNames.GetId("UNCOMPRESSED", -1), 1);
    EXPECT_EQ(m.m_AnimNames.GetId("run", 7), 7);
    EXPECT_EQ(m.m_BoneNames.GetId("spine", 1023), 1);
    EXPECT_EQ(m.m_PoseNames.GetId("e_aiml_left", 127), 2);
    EXPECT_EQ(Animation::ZNameList().GetId("B_Blink", 127), 127);
    EXPECT_EQ(m.m_alKept[3], 88u);
    EXPECT_EQ(Animation::ToIndex(nullptr), -1);
    EXPECT_EQ(Header::RefToPtr(0), nullptr);
    EXPECT_EQ(Animation::FromIndex(-1), nullptr);
    EXPECT_EQ(Animation::FromIndex(3), nullptr);  // past the last entry: none
    // Index, pointer and ref must convert into one another without loss for every entry.
    for (int i = 0; i < 3; ++i) {
        Header* h = Animation::FromIndex(i);
        EXPECT_EQ(Animation::ToIndex(h), i);
        EXPECT_EQ(Header::RefToPtr(h->GetRef()), h);
    }
    Animation::Model::ResolveStaticResourceRefs(&m);
    EXPECT_EQ(Animation::Model::m_EyePoseId[0], 2);
    EXPECT_FALSE(Animation::Model::m_EyePoseIdOk);
}

TEST_F(AnimDatabase, MetaKeys)
{
    kvntest::SLoadedAnm anm;
    ASSERT_TRUE(anm.LoadBytes(s_Bytes));
    Animation::Manager& m = anm.m_Manager;
    const int list = m.m_pEntries[0].m_lMetaKeyOffset;
    ASSERT_EQ(list, 0);
    EXPECT_EQ(m.GetMetaKeyDataLength(list), 5u);
    // The cursor is the key index to search from, and a hit leaves it one past the key found.
    // Value 7 is first met at key 0 (frame 3, cursor 1), then at frame 6; the third search finds
    // none, returns 0xFFFFFFFF and sets the cursor to -1. A null cursor searches from the start of
    // the list.
    int cursor = 0;
    EXPECT_EQ(m.GetFrameFromMetaValue(list, 7, &cursor), 3u);
    EXPECT_EQ(cursor, 1);
    EXPECT_EQ(m.GetFrameFromMetaValue(list, 7, &cursor), 6u);
    EXPECT_EQ(m.GetFrameFromMetaValue(list, 7, &cursor), 0xFFFFFFFFu);
    EXPECT_EQ(cursor, -1);
    EXPECT_EQ(m.GetFrameFromMetaValue(list, 7, nullptr), 3u);
    EXPECT_EQ(m.GetFrameFromMetaString(list, "shell", 0), 8u);
    EXPECT_EQ(m.GetFrameFromMetaString(list, "step", 0), 5u);
    // Unlike entry names, meta strings compare with case, so "Step" does not find "step".
    EXPECT_EQ(m.GetFrameFromMetaString(list, "Step", 0), 0xFFFFFFFFu);
    EXPECT_EQ(m.GetMetaKeyData(list)[0].GetString(), nullptr);
    EXPECT_STREQ(m.GetMetaKeyData(list)[3].GetString(), "shell");
    // Offsets outside the meta key area, past its end or negative, must give an empty list rather
    // than a read out of bounds.
    EXPECT_EQ(m.GetMetaKeyDataLength(4000), 0u);
    EXPECT_EQ(m.GetMetaKeyData(-4), nullptr);

    // Without the chunk file (or its children) there are no meta keys.
    std::vector<uint32_t> copy(anm.m_Words);
    CHUNKFILE* file = CHUNKFILE::Bounded(copy.data(), anm.m_lSize);
    Animation::Manager bare;
    bare.LoadDataBlock(file->FindChild(4)->Data(), int(file->FindChild(4)->DataSize()), nullptr);
    EXPECT_EQ(bare.m_pMetaKeys, nullptr);
    EXPECT_EQ(bare.m_pMetaStrings, nullptr);
    EXPECT_EQ(bare.m_pEntries[0].m_lMetaKeyOffset, -1);  // its list cannot be found: dropped
    EXPECT_EQ(bare.GetFrameFromMetaString(0, "step", 0), 0xFFFFFFFFu);
}

TEST_F(AnimDatabase, EntryDecoders)
{
    kvntest::SLoadedAnm anm;
    ASSERT_TRUE(anm.LoadBytes(s_Bytes));
    Animation::Manager& m = anm.m_Manager;
    const Header& walk = m.m_pEntries[0];
    const Header& raw = m.m_pEntries[1];
    const Header& stand = m.m_pEntries[2];

    // Quaternion stream: channel 4 to slot 0, channel 58 to slot 1.
    int16_t map[64];
    // Filling with 0xFF bytes makes every int16_t -1, which marks a channel as not wanted.
    std::memset(map, 0xFF, sizeof map);
    map[4] = 0;
    // The map holds float positions, not slot numbers: a bone slot is 12 floats, so slot 1 starts
    // at 12.
    map[58] = 12;
    float bones[24] = {};
    walk.DePackQuats(map, 64, bones, 24, 4.0f, &m);
    // A quaternion component is its code times range / 4096 plus the base: 1040 gives 0.3605 -
    // 0.71 = -0.3495. The fourth component is not stored but follows from unit length: sqrt(1 -
    // 0.1221) = 0.9370.
    const float c = 1040.0f * 1.42f / 4096.0f - 0.71f;
    EXPECT_NEAR(bones[2], c, 1e-6f);
    EXPECT_NEAR(bones[3], std::sqrt(1.0f - c * c), 1e-6f);
    // Scalars divide by 2^w - 1 instead, so that the top code reaches the end of the range
    // exactly. With 8 bits over -10..10, code 40 gives -6.863, 128 gives 0.039 and 255 gives 10.
    EXPECT_NEAR(bones[12 + 4], -10.0f + 20.0f / 255 * 40, 1e-5f);
    EXPECT_NEAR(bones[12 + 5], -10.0f + 20.0f / 255 * 128, 1e-5f);
    EXPECT_NEAR(bones[12 + 11], 10.0f, 1e-5f);  // the second copy of the position
    float before = bones[0];
    // The stream decoder clamps its frame to 0..F-1, so the entry itself has to turn away frames
    // outside its range; otherwise these calls would write the pose of the last or first frame.
    walk.DePackQuats(map, 64, bones, 24, 10.0f, &m);  // past the last frame: nothing
    walk.DePackQuats(map, 64, bones, 24, -1.0f, &m);
    EXPECT_EQ(bones[0], before);

    float q[4], p[3];
    walk.GetGround(&m, 3.0f, q, p, false);
    // Ten-bit scalars over -100..100: code 300 gives -41.35 and 511 gives -0.10. Mirroring below
    // turns the sign of x and of the quaternion's w.
    EXPECT_NEAR(p[0], -100.0f + 200.0f / 1023 * 300, 1e-4f);
    EXPECT_NEAR(p[1], -100.0f + 200.0f / 1023 * 511, 1e-4f);
    EXPECT_NEAR(q[3], 1.0f, 1e-6f);
    walk.GetGround(&m, 3.0f, q, p, true);
    EXPECT_NEAR(p[0], 100.0f - 200.0f / 1023 * 300, 1e-4f);
    EXPECT_NEAR(q[3], -1.0f, 1e-6f);
    raw.GetGround(&m, 2.0f, q, p, false);
    EXPECT_FLOAT_EQ(p[0], 102.0f);
    EXPECT_FLOAT_EQ(p[1], 4.0f);
    stand.GetGround(&m, 2.0f, q, p, false);  // no ground stream: the identity
    EXPECT_EQ(q[3], 1.0f);
    stand.GetGround(&m, 2.0f, q, p, true);  // mirrored like any ground: its sign turned
    EXPECT_EQ(q[3], -1.0f);
    // signbit is needed because -0.0f == 0.0f: an equality check could not tell whether a zero had
    // its sign turned.
    EXPECT_TRUE(std::signbit(q[2]) && std::signbit(p[0]) && !std::signbit(p[1]));

    // Bone 56 stands for the ground track: walk and raw have one, stand does not. Being decodable
    // is not enough for a yes: walk's quaternion stream carries channel 4, as read above, yet
    // HasBone denies it.
    const struct {
        const Header* m_pEntry;
        int m_iBone;
        bool m_bHas;
    } has[] = {{&walk, 56, true}, {&walk, 58, true}, {&walk, 59, false}, {&walk, 4, false}, {&raw, 4, true},
               {&raw, 56, true},  {&raw, 5, false},  {&stand, 10, true}, {&stand, 56, false}};
    for (const auto& h : has)
        EXPECT_EQ(h.m_pEntry->HasBone(&m, h.m_iBone), h.m_bHas) << h.m_pEntry->m_pName << " bone " << h.m_iBone;

    uint8_t boneMap[64];
    std::memset(boneMap, 255, sizeof boneMap);
    // This map holds record numbers, not float positions as the int16_t map does: 1 means the
    // floats from 12 on. 255 leaves a bone out.
    boneMap[4] = 1;
    float records[24] = {};
    // Frame 1.5 lies between two stored frames, so the expected 1.5 and 3.0 are interpolated.
    raw.DePackUncompressed(boneMap, 64, records, 2, 1.5f, &m);
    EXPECT_FLOAT_EQ(records[12 + 4], 1.5f);
    EXPECT_FLOAT_EQ(records[12 + 5], 3.0f);
    EXPECT_EQ(records[4], 0.0f);  // bone 56 is the ground track, not a bone record

    // State stream, rate-scaled by 50: frame 3 is frame 6.
    ZHumanState state;
    stand.DePackState(&state, 3.0f, &m, ZHumanState::kLimitAll);
    EXPECT_NEAR(state.Scalar(1), -1.0f + 2.0f / 1023 * 60, 1e-6f);
    ZHumanState untouched;
    stand.DePackState(&untouched, 10.0f, &m, ZHumanState::kLimitAll);  // frame 20: past the last
    EXPECT_EQ(untouched.Scalar(1), 1.0f);
    stand.DePackState(&untouched, 3.0f, &m, 10);  // limit 10 stops before Pelvis y
    EXPECT_EQ(untouched.Scalar(1), 1.0f);

    // The state block cache gives the same state, counting hits and misses.
    ASSERT_TRUE(m.CreateStateCache(2));
    // At rate 50 these are stream frames 0.5, 6, 6.8 and 19. With 8 frames to a block, the first
    // three share block 0 and the last needs block 2, which gives both hits and misses and fills
    // the pool of two.
    for (float f : {0.25f, 3.0f, 3.4f, 9.5f}) {
        ZHumanState cached, plain;
        stand.DePackState(&cached, f, &m, ZHumanState::kLimitAll);
        Animation::StateCache* cache = m.m_pStateCache;
        // With the cache detached the same call decodes straight from the stream. It has to be put
        // back before the next pass, which is meant to go through it.
        m.m_pStateCache = nullptr;
        stand.DePackState(&plain, f, &m, ZHumanState::kLimitAll);
        m.m_pStateCache = cache;
        for (int k = 0; k < ZHumanState::kFloats; ++k)
            EXPECT_NEAR(cached.m_afData[k], plain.m_afData[k], 1e-6f) << "frame " << f << " float " << k;
    }
    Animation::StateCache& cache = *m.m_pStateCache;
    EXPECT_GE(cache.m_nHits, 1u);
    EXPECT_EQ(cache.m_nUsed, 2u);  // blocks 0 and 2; the pool is full
    // The first Update clears the counters but keeps both blocks, as they were used since the
    // cache was made. Nothing uses them before the second one, so that frees them.
    cache.Update();
    EXPECT_EQ(cache.m_nHits, 0u);
    EXPECT_EQ(cache.m_nUsed, 2u);
    cache.Update();  // unused for a frame: back to the pool
    EXPECT_EQ(cache.m_nUsed, 0u);
}

// What the load refuses: the whole block when its sizes or names do not fit, else the part of
// an entry that does not.
TEST_F(AnimDatabase, DamagedBlocks)
{
    const size_t db = 24;
    // The block is a 52-byte header, then 64-byte entry records, then the key area. Here entry 0
    // starts at byte 76, entry 1 at 140 and, after three records, the key area at 268; stream
    // offsets in an entry count from there.
    const size_t entry0 = db + 52, entry1 = db + 52 + 64;
    const int32_t dataSize = GetWord(s_Bytes, db + 4);
    // An expected count of 0 means the whole block was refused, and there is no entry to check.
    // With 3 all entries survive and m_Check looks at the part that was dropped. The key area size
    // 0x7FFFFFF0 is so near the int32_t limit that adding just the 52-byte header to it would
    // overflow.
    const struct {
        const char* m_pName;
        std::function<void(std::string&, size_t)> m_Patch;
        int m_iEntries;
        std::function<void(const Animation::Manager&)> m_Check;
    } cases[] = {
        {"count past the block", [](std::string& b, size_t at) { PutWord(b, at, 5000); }, 0, nullptr},
        {"negative count", [](std::string& b, size_t at) { PutWord(b, at, -1); }, 0, nullptr},
        {"key area past the block", [](std::string& b, size_t at) { PutWord(b, at + 4, 0x7FFFFFF0); }, 0, nullptr},
        {"names run short", [](std::string& b, size_t at) { PutWord(b, at + 12, 5); }, 0, nullptr},
        {"quaternion stream past the key area",
         [=](std::string& b, size_t) { PutWord(b, entry0 + 20, dataSize + 100); }, 3,
         [](const Animation::Manager& m) {
             EXPECT_EQ(m.m_pEntries[0].m_lFlags & Header::kQuatStream, 0u);
             // Only the damaged part goes: the entry keeps its ground stream.
             EXPECT_NE(m.m_pEntries[0].m_lGroundOffset, -1);
         }},
        {"kind above 8",
         [=](std::string& b, size_t at) {
             size_t stream = at + 52 + 3 * 64 + size_t(GetWord(b, entry0 + 20));
             // The stream starts with its channel count (1 byte) and two u16 ids, so the first
             // kind byte is byte 5. 0x39 is width 3 and kind 9, one above the highest kind.
             b[stream + 1 + 2 * 2] = char(0x39);
         },
         3, [](const Animation::Manager& m) { EXPECT_EQ(m.m_pEntries[0].m_lFlags & Header::kQuatStream, 0u); }},
        {"ground offset negative", [=](std::string& b, size_t) { PutWord(b, entry0 + 24, -8); }, 3,
         [](const Animation::Manager& m) { EXPECT_EQ(m.m_pEntries[0].m_lGroundOffset, -1); }},
        {"meta list past child 8", [=](std::string& b, size_t) { PutWord(b, entry0 + 28, 64); }, 3,
         [](const Animation::Manager& m) { EXPECT_EQ(m.m_pEntries[0].m_lMetaKeyOffset, -1); }},
        {"no frames",
         [=](std::string& b, size_t) {
             b[entry0 + 4] = 0;
             b[entry0 + 5] = 0;
         },
         3,
         [](const Animation::Manager& m) {
             // The frame count is raised to 1 so that a clamp to 0..F-1 still has a frame to land
             // on; the streams are dropped with it.
             EXPECT_EQ(m.m_pEntries[0].m_sFrames, 1);
             EXPECT_EQ(m.m_pEntries[0].m_lFlags & Header::kQuatStream, 0u);
             EXPECT_EQ(m.m_pEntries[0].m_lGroundOffset, -1);
         }},
        {"uncompressed bone count past the key area",
         [=](std::string& b, size_t at) {
             size_t list = at + 52 + 3 * 64 + size_t(GetWord(b, entry1 + 16));
             // The list opens with its bone count, and the bone ids follow from byte 4.
             PutWord(b, list, 1 << 20);
         },
         3, [](const Animation::Manager& m) { EXPECT_EQ(m.m_pEntries[1].m_lFlags & Header::kUncompressed, 0u); }},
        {"dropped uncompressed keys leave a checked ground stream",
         [=](std::string& b, size_t at) {
             size_t list = at + 52 + 3 * 64 + size_t(GetWord(b, entry1 + 16));
             PutWord(b, list, 1 << 20);
             // Damages the ground offset as well, to 50 bytes past the key area. Dropping the
             // uncompressed keys must not let that offset through unchecked.
             PutWord(b, entry1 + 24, dataSize + 50);
         },
         3,
         [](const Animation::Manager& m) {
             EXPECT_EQ(m.m_pEntries[1].m_lFlags & Header::kUncompressed, 0u);
             EXPECT_EQ(m.m_pEntries[1].m_lGroundOffset, -1);
         }},
        {"uncompressed bone id past 1022",
         [=](std::string& b, size_t at) {
             size_t list = at + 52 + 3 * 64 + size_t(GetWord(b, entry1 + 16));
             PutWord(b, list + 4, 5000);
         },
         3, [](const Animation::Manager& m) { EXPECT_EQ(m.m_pEntries[1].m_lFlags & Header::kUncompressed, 0u); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_pName);
        kvntest::SLoadedAnm anm;
        ASSERT_TRUE(anm.LoadBytes(Patched(c.m_Patch)));
        EXPECT_EQ(anm.m_Manager.m_iCount, c.m_iEntries);
        ASSERT_NE(anm.m_Manager.m_pEntries, nullptr);  // at least one record, always
        if (c.m_Check)
            c.m_Check(anm.m_Manager);
    }

    // An empty database: one record, no names.
    std::string empty(52, '\0');
    Animation::Manager m;
    // 52 zero bytes are a bare header: no entries, no key area and no names. The load must accept
    // this and still provide one blank record, so m_pEntries[0] can be read.
    m.LoadDataBlock(empty.data(), int(empty.size()), nullptr);
    EXPECT_EQ(m.m_iCount, 0);
    ASSERT_NE(m.m_pEntries, nullptr);
    EXPECT_EQ(m.m_pEntries[0].m_pName, nullptr);
    EXPECT_EQ(m.m_pData, nullptr);
    EXPECT_EQ(m.m_AnimNames.GetId("walk", -1), -1);
}

}  // namespace
