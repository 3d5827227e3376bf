// The PC sampler of the rooms' baked shadow: boxes sampled with strict edges, the bilinear bit
// grid, the flat and projection boxes, the eased byte of a draw entry (126 for a darkness of
// 128), projections held up to four, and slots that collide probing on.
#include "host/gpu/staticshadowsample.h"

#include "engine/render/drawentries.h"
#include "engine/render/staticshadow.h"
#include "engine/render/tests/drawscenesupport.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/zroom.h"
#include "host/settings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace g39hsample {

// Room data written from the documented layout: boxes first, their data appended.
struct SRoomData {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(8, 0);
    std::vector<std::vector<uint8_t>> pending;

    template <class T>
    void Put(size_t at, T v)
    {
        if (bytes.size() < at + sizeof v)
            bytes.resize(at + sizeof v, 0);
        std::memcpy(bytes.data() + at, &v, sizeof v);
    }
    // A box over (x0, z0)-(x1, z1), y from -100 to 100; its data appended later by Finish.
    int Box(float x0, float z0, float x1, float z1, uint8_t flags, uint8_t intensity, std::vector<uint8_t> data)
    {
        const int index = int(pending.size());
        const size_t at = 8 + 32 * size_t(index);
        const float box[6] = {x0, -100, z0, x1, 100, z1};
        for (int k = 0; k < 6; ++k)
            Put(at + 4 * size_t(k), box[k]);
        Put<uint8_t>(at + 30, flags);
        Put<uint8_t>(at + 31, intensity);
        pending.push_back(std::move(data));
        return index;
    }
    std::vector<uint8_t> Finish()
    {
        Put<uint32_t>(0, uint32_t(pending.size()));
        size_t end = 8 + 32 * pending.size();
        bytes.resize(end, 0);
        for (size_t i = 0; i < pending.size(); ++i) {
            Put<uint32_t>(8 + 32 * i + 24, uint32_t(bytes.size()));
            bytes.insert(bytes.end(), pending[i].begin(), pending[i].end());
        }
        return bytes;
    }
};

// A bit grid of w x h cells with the given cells set.
std::vector<uint8_t> Grid(uint16_t w, uint16_t h, std::initializer_list<std::pair<int, int>> set)
{
    std::vector<uint8_t> d(4 + (size_t(w) * h + 7) / 8 + 8, 0);
    std::memcpy(d.data(), &w, 2);
    std::memcpy(d.data() + 2, &h, 2);
    for (auto [x, z] : set) {
        const size_t k = size_t(x) + size_t(z) * w;
        d[4 + k / 8] |= uint8_t(1u << (k % 8));
    }
    return d;
}

// Data of a flat projection box (flag bit 2): the record at data + 4, texture id `texture`.
std::vector<uint8_t> Projection(uint16_t texture)
{
    std::vector<uint8_t> d(4 + 84, 0);
    const uint32_t word = texture;
    std::memcpy(d.data() + 4 + 64, &word, 4);
    return d;
}

const ZStaticShadowSample* BoxAt(const std::vector<uint8_t>& data, int i)
{
    return reinterpret_cast<const ZStaticShadowSample*>(data.data() + 8 + 32 * i);
}

}  // namespace g39hsample

namespace {

using namespace g39hsample;

TEST(StaticShadowSample, BoxesSampleByTheirFlagsWithStrictEdges)
{
    // Boxes over (0, 0)-(200, 200); the bit grid's cells start at 0 and are 50 units wide.
    struct SCase {
        const char* name;
        uint8_t flags;
        uint8_t intensity;
        std::vector<uint8_t> grid;
        float x, z;
        bool answers;
        float expected;
    };
    const float full = 128.0f / 255.0f;
    const SCase cases[] = {
        {"four cells set", 0, 128, Grid(4, 4, {{1, 1}, {2, 1}, {1, 2}, {2, 2}}), 75, 75, true, full},
        {"one cell's middle, neighbours clear", 0, 128, Grid(4, 4, {{1, 1}}), 75, 75, true, full * 0.25f},
        {"flags 1 + 2: the intensity twice", 0x06, 20, {}, 75, 75, true, 1.0f},
        {"flag 2: full", 0x04, 51, {}, 75, 75, true, 0.2f},
        {"flag 1: nothing", 0x02, 200, {}, 75, 75, false, 0.0f},
        {"on the minimum x edge", 0x04, 255, {}, 0, 75, false, 0.0f},
        {"on the maximum z edge", 0x04, 255, {}, 75, 200, false, 0.0f},
        {"just inside", 0x04, 255, {}, 0.001f, 199.99f, true, 1.0f},
    };
    for (const SCase& c : cases) {
        SRoomData room;
        room.Box(0, 0, 200, 200, c.flags, c.intensity, c.grid);
        const std::vector<uint8_t> data = room.Finish();
        const float p[3] = {c.x, 0, c.z};
        float intensity = 0.0f;
        const unsigned char* record = nullptr;
        EXPECT_EQ(SampleBlock(data.data(), unsigned(data.size()), BoxAt(data, 0), p, intensity, &record), c.answers)
            << c.name;
        EXPECT_FLOAT_EQ(intensity, c.expected) << c.name;
    }
}

TEST(StaticShadowSample, ReadsStayInsideTheLengthTheRoomGives)
{
    SRoomData room;
    room.Box(0, 0, 200, 200, 0, 255, Grid(4, 4, {{1, 1}, {2, 1}, {1, 2}, {2, 2}}));
    const std::vector<uint8_t> data = room.Finish();
    const float p[3] = {75, 0, 75};
    // Cut inside the bits, inside the grid size, and inside the box record.
    for (size_t cut : {data.size() - 12, size_t(8 + 32 + 2), size_t(8 + 20)}) {
        std::vector<uint8_t> part(data.begin(), data.begin() + long(cut));
        part.shrink_to_fit();
        float intensity = 0.0f;
        const unsigned char* record = nullptr;
        SampleBlock(part.data(), unsigned(part.size()), BoxAt(part, 0), p, intensity, &record);
        EXPECT_LT(intensity, 1.0f) << cut;
        EXPECT_EQ(StaticShadowProjectionRecord(part.data(), unsigned(part.size()), BoxAt(part, 0)), nullptr);
        EXPECT_FALSE(StaticShadowProjectionSamplesGrid(part.data(), unsigned(part.size()), BoxAt(part, 0)));
    }
}

TEST(StaticShadowSample, ProjectionRecordsLieAfterTheGridOrAtTheFlatBoxsData)
{
    SRoomData room;
    room.Box(0, 0, 200, 200, 0x08 | 0x10 | 0x04, 0, Projection(7));
    std::vector<uint8_t> grid = Grid(40, 40, {});   // 1,600 bits: the record at data + 8 + 200
    grid.resize(8 + 200 + 84, 0);
    const uint32_t word = 9;
    std::memcpy(grid.data() + 8 + 200 + 64, &word, 4);
    room.Box(0, 0, 200, 200, 0x08 | 0x10, 0, grid);
    room.Box(0, 0, 200, 200, 0x08 | 0x10 | 0x02, 0, Projection(5));
    const std::vector<uint8_t> data = room.Finish();
    auto texture = [&](int box) {
        const unsigned char* r = StaticShadowProjectionRecord(data.data(), unsigned(data.size()), BoxAt(data, box));
        uint32_t t = 0;
        if (r)
            std::memcpy(&t, r + 64, 4);
        return r ? int(t) : -1;
    };
    EXPECT_EQ(texture(0), 7);
    EXPECT_EQ(texture(1), 9);
    EXPECT_EQ(texture(2), -1) << "flag bit 1: none";
}

// The grid test reads its word 64 bytes past the box record's own address (+ 4 + 4 x the grid's
// words), not past the box's data: with an 8 x 4 grid that is the record's byte 72, the minimum z
// of the box two records on.
TEST(StaticShadowSample, TheGridWordLiesPastTheBoxRecordNotItsData)
{
    for (const bool inRecord : {true, false}) {
        SRoomData room;
        std::vector<uint8_t> grid = Grid(8, 4, {});
        grid.resize(200, 0);
        const uint32_t high = 0xc0000000u;
        if (!inRecord)
            std::memcpy(grid.data() + 72, &high, 4);   // the same place counted from the data
        room.Box(0, 0, 200, 200, 0x08 | 0x10, 0, grid);
        room.Box(0, 0, 200, 200, 0, 0, Grid(1, 1, {}));
        room.Box(0, inRecord ? -3.0f : 0.5f, 200, 200, 0, 0, Grid(1, 1, {}));   // -3.0f: 0xc0400000
        const std::vector<uint8_t> data = room.Finish();
        EXPECT_EQ(StaticShadowProjectionSamplesGrid(data.data(), unsigned(data.size()), BoxAt(data, 0)), inRecord)
            << inRecord;
    }
}

class StaticShadowEntries : public kvntest::DrawSceneTest {
protected:
    void SetUp() override
    {
        DrawSceneTest::SetUp();
        m_lSavedLighting = Settings()->m_lPcLighting;
        Settings()->m_lPcLighting = 1;
        StaticShadowSampleReset();
        m_pRoom = Room(m_pRoot, "R");
        m_pParent = Object(m_pRoom, "Carrier");
        m_pList = ZGeomBuffer::m_Instance->AllocRoomList();
        m_pList->m_apRooms[0] = m_pRoom;
        m_pList->m_nCount = 1;
        m_pParent->m_pBaseGeom->SetRoomList(m_pList);
    }
    void TearDown() override
    {
        Settings()->m_lPcLighting = m_lSavedLighting;
        StaticShadowSampleReset();
        for (ZBaseGeom* body : m_Bodies)
            body->RemoveDynamicParent();
        m_pList->m_nCount = 0;
        m_pParent->m_pBaseGeom->SetRoomList(nullptr);
        ZGeomBuffer::m_Instance->FreeRoomList(m_pList);
        delete[] m_pRoom->m_StaticShadowSamples.m_pData;
        m_pRoom->m_StaticShadowSamples.m_pData = nullptr;
        DrawSceneTest::TearDown();
    }
    void SetData(const std::vector<uint8_t>& data)
    {
        m_pRoom->m_StaticShadowSamples.m_pData = new unsigned char[data.size()];
        std::memcpy(m_pRoom->m_StaticShadowSamples.m_pData, data.data(), data.size());
        m_pRoom->m_StaticShadowSamples.m_lSize = uint32_t(data.size());
    }
    // A draw entry of a geom carried by the parent, at (x, 0, z).
    ZGeomDrawEntry* Entry(ZGeomDrawEntry* entry, float x, float z)
    {
        kvntest::STestGeom* g = Object(m_pRoot, "Body");
        g->m_pBaseGeom->SetDynamicParent(m_pParent->m_pBaseGeom);
        m_Bodies.push_back(g->m_pBaseGeom);
        entry->m_pGeom = g->m_pBaseGeom;
        entry->m_Pos[0] = x;
        entry->m_Pos[1] = 0;
        entry->m_Pos[2] = z;
        return entry;
    }
    static uint8_t Byte(ZGeomDrawEntry* e)
    {
        unsigned unused = 0;
        ComputeStaticShadowMultiplier(e, unused);
        return e->m_nStaticShadow;
    }

    int32_t m_lSavedLighting = 0;
    ZROOM* m_pRoom = nullptr;
    kvntest::STestGeom* m_pParent = nullptr;
    ZBaseGeomRoomList* m_pList = nullptr;
    std::vector<ZBaseGeom*> m_Bodies;
};

TEST_F(StaticShadowEntries, ADarknessOf128GivesTheByte126AndTheConsolePathAgrees)
{
    SRoomData room;
    room.Box(0, 0, 200, 200, 0, 128, Grid(4, 4, {{1, 1}, {2, 1}, {1, 2}, {2, 2}}));
    SetData(room.Finish());
    ZGeomDrawEntry e;
    Entry(&e, 75, 75);
    EXPECT_EQ(Byte(&e), 126) << "(1 - 128/255) x 255 in single precision, truncated";
    e.m_Pos[0] = 500;
    EXPECT_EQ(Byte(&e), 126) << "computed once a frame";
    NextFrame();
    const uint8_t eased = Byte(&e);
    EXPECT_GT(eased, 126);
    EXPECT_LT(eased, 255) << "eased towards no darkness";

    Settings()->m_lPcLighting = 2;
    e.m_Pos[0] = 75;
    EXPECT_EQ(Byte(&e), 126) << "the console sampler";
    ZGeomDrawEntry loose;
    loose.m_pGeom = Object(m_pRoom, "Loose")->m_pBaseGeom;
    loose.m_Pos[0] = loose.m_Pos[2] = 75;
    EXPECT_EQ(Byte(&loose), 255) << "without a dynamic parent nothing is sampled";
}

TEST_F(StaticShadowEntries, ProjectionsKeepTheEntryUndarkenedAndAFifthIsIgnored)
{
    SRoomData room;
    room.Box(0, 0, 200, 200, 0x04, 255, {});   // full darkness everywhere
    for (uint16_t t = 1; t <= 5; ++t)
        room.Box(0, 0, 200, 200, 0x08 | 0x10 | 0x04, 0, Projection(t));
    SetData(room.Finish());
    ZGeomDrawEntry e;
    Entry(&e, 75, 75);
    // The darkness comes first, so no record is taken while I is above 0.
    EXPECT_EQ(Byte(&e), 0);
    SStaticShadowProjectionSDL out[kStaticShadowProjectionsMax];
    EXPECT_EQ(StaticShadowProjections(&e, out), 0u);

    // Without the dark box: the records are held, four of them, and the byte stays 255.
    SRoomData lit;
    for (uint16_t t = 1; t <= 5; ++t)
        lit.Box(0, 0, 200, 200, 0x08 | 0x10 | 0x04, 0, Projection(t));
    delete[] m_pRoom->m_StaticShadowSamples.m_pData;
    SetData(lit.Finish());
    ZGeomDrawEntry f;
    Entry(&f, 75, 75);
    EXPECT_EQ(Byte(&f), 255) << "first seen in a projection: 255 at once";
    ASSERT_EQ(StaticShadowProjections(&f, out), 4u);
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(out[i].m_lTexture & 0xffff, i + 1);
        EXPECT_FLOAT_EQ(out[i].m_fFade, 1.0f) << "a new slot starts at full fade";
    }
    // Moved out: the records fade but the entry is still not darkened.
    f.m_Pos[0] = 500;
    NextFrame();
    EXPECT_EQ(Byte(&f), 255);
    EXPECT_EQ(StaticShadowProjections(&f, out), 4u);
}

TEST_F(StaticShadowEntries, SlotsThatCollideProbeSixteenOnThenTakeTheFirst)
{
    SRoomData room;
    room.Box(0, 0, 200, 200, 0x04, 128, {});
    SetData(room.Finish());
    // Seventeen entries 8,192 bytes apart share their first slot.
    constexpr size_t kStride = 8192;
    std::unique_ptr<unsigned char[]> block(new unsigned char[kStride * 18]);
    unsigned char* base = reinterpret_cast<unsigned char*>((reinterpret_cast<uintptr_t>(block.get()) + kStride - 1) &
                                                           ~uintptr_t(kStride - 1));
    std::vector<ZGeomDrawEntry*> entries;
    for (size_t i = 0; i < 17; ++i)
        entries.push_back(Entry(new (base + i * kStride) ZGeomDrawEntry(), 75, 75));
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ(Byte(entries[i]), 126);
    NextFrame();
    // Sixteen held slots: entry 1 eases out of the shadow; the seventeenth takes entry 0's slot,
    // so entry 0 starts again with the target itself.
    EXPECT_EQ(Byte(entries[16]), 126);
    entries[0]->m_Pos[0] = entries[1]->m_Pos[0] = 500;
    EXPECT_EQ(Byte(entries[0]), 255);
    const uint8_t eased = Byte(entries[1]);
    EXPECT_GT(eased, 126);
    EXPECT_LT(eased, 255);
    for (ZGeomDrawEntry* e : entries)
        e->~ZGeomDrawEntry();
}

}  // namespace
