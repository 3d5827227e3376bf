// The loading screen's table readers on small members built here, sound and damaged.
#include "host/gpu/loaderkeys.h"
#include "host/gpu/loadertables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace loadertables_test {

struct SBytes {
    std::vector<uint8_t> b;
    uint32_t Size() const { return uint32_t(b.size()); }
    void U32(uint32_t v) { b.insert(b.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4); }
    void F32(float v) { uint32_t u; std::memcpy(&u, &v, 4); U32(u); }
    void Name(const char* s)
    {
        b.insert(b.end(), s, s + std::strlen(s) + 1);
        while (b.size() % 4)
            b.push_back(0);
    }
    void Put(uint32_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }
};

// An object table: a filler object, then the set-up object whose word 3 is `script`.
SBytes Gms(uint32_t script)
{
    SBytes g;
    g.U32(4);            // table at 4
    g.U32(2);            // two objects
    g.U32(0); g.U32(6);  // record at word 6 (byte 24)
    g.U32(0); g.U32(12); // record at word 12 (byte 48)
    // byte 24: a filler record of six words, class 0x1234
    for (uint32_t v : {0u, 0u, 0u, 0u, 0u, 0x1234u})
        g.U32(v);
    // byte 48: the set-up object
    for (uint32_t v : {0u, 0u, 0u, script, 0u, kLoaderSetupClass})
        g.U32(v);
    return g;
}

// A PRM: a prim of kind 2 (texture 7) at 4, a prim of kind 3 at 12, the script at 20, then the
// picture table with one entry "Back" of three tiles, then the tile records.
struct SPrm {
    SBytes p;
    uint32_t table = 0, records = 0, countAt = 0, boundAt = 0;
};
SPrm Prm()
{
    SPrm m;
    SBytes& p = m.p;
    p.U32(0);
    p.U32(0x00020000); p.U32(7);   // prim at 4: kind 2 at byte 2, texture 7 at byte 4
    p.U32(0x00030000); p.U32(8);   // prim at 12: kind 3
    const char* script = "<Loader_Sequence_Script/>";
    p.Name(script);
    m.table = p.Size();
    p.U32(1);
    p.Name("Back");
    m.records = p.Size() + 8 + 12 + 4;   // after offset, count and three prim offsets, then 4 bytes
    p.U32(m.records);
    m.countAt = p.Size();
    p.U32(3);
    p.U32(4); p.U32(12); p.U32(0);
    p.U32(0xdeadbeef);
    p.U32(3);   // K records
    // tile 0: centre (100, -50), size 64 x 32; floats 3..6 differ
    for (float f : {100.0f, -50.0f, 0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 64.0f, 32.0f, 0.0f})
        p.F32(f);
    for (int t = 1; t < 3; ++t)
        for (float f : {0.0f, 0.0f, 0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 8.0f, 8.0f, 0.0f})
            p.F32(f);
    m.boundAt = p.Size();
    p.U32(3);
    return m;
}

TEST(LoaderTables, SetupObjectAndItsFaults)
{
    SBytes g = Gms(20);
    uint32_t offset = 0;
    const char* error = "x";
    ASSERT_TRUE(LoaderSetupScriptOffset(g.b.data(), g.b.size(), &offset, &error));
    EXPECT_EQ(offset, 20u);
    EXPECT_EQ(error, nullptr);

    struct SCase { const char* what; uint32_t at; uint32_t value; bool damaged; } cases[] = {
        {"table offset past the end", 0, 4000, true},
        {"count runs past the end", 4, 1000, true},
        {"record word outside", 20, 0x00ffff00, true},
        {"low 24 bits only: high byte ignored", 20, 0xff00000c, false},
        {"no set-up object", 68, 0x1234, false},
    };
    for (const SCase& c : cases) {
        SBytes d = g;
        d.Put(c.at, c.value);
        error = nullptr;
        const bool ok = LoaderSetupScriptOffset(d.b.data(), d.b.size(), &offset, &error);
        EXPECT_EQ(error != nullptr, c.damaged) << c.what;
        if (std::string(c.what).rfind("low", 0) == 0)
            EXPECT_TRUE(ok && offset == 20) << c.what;
        if (std::string(c.what) == "no set-up object")
            EXPECT_FALSE(ok);
    }
    // Cut short inside the set-up object's record.
    EXPECT_FALSE(LoaderSetupScriptOffset(g.b.data(), 60, &offset, &error));
    EXPECT_NE(error, nullptr);
}

TEST(LoaderTables, ScriptPictureTableAndTiles)
{
    SPrm m = Prm();
    SLoaderScript script;
    const char* error = nullptr;
    ASSERT_TRUE(LoaderScriptText(m.p.b.data(), m.p.b.size(), 20, &script, &error));
    EXPECT_EQ(script.m_lLength, std::strlen("<Loader_Sequence_Script/>"));
    EXPECT_EQ(script.m_lTable, m.table);
    uint32_t entries = 0;
    uint64_t tiles = 0;
    ASSERT_TRUE(LoaderPictureTableCheck(m.p.b.data(), m.p.b.size(), m.table, &entries, &tiles, &error));
    EXPECT_EQ(entries, 1u);
    EXPECT_EQ(tiles, 3u);
    SLoaderPictureEntry entry;
    ASSERT_TRUE(LoaderFindPicture(m.p.b.data(), m.p.b.size(), m.table, "BACK", &entry));
    EXPECT_FALSE(LoaderFindPicture(m.p.b.data(), m.p.b.size(), m.table, "Front", &entry));
    SLoaderTileSource out[4];
    uint32_t count = 0;
    ASSERT_TRUE(LoaderPictureTiles(m.p.b.data(), m.p.b.size(), entry, out, 4, &count, &error));
    // Tile 1 is a kind-3 prim and tile 2 has no prim: only tile 0 is taken.
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(out[0].m_nTextureId, 7u);
    EXPECT_FLOAT_EQ(out[0].m_fX, 100.0f - 32.0f);
    EXPECT_FLOAT_EQ(out[0].m_fY, 50.0f - 16.0f);
    EXPECT_FLOAT_EQ(out[0].m_fWidth, 64.0f);
    EXPECT_FLOAT_EQ(out[0].m_fHeight, 32.0f);

    // A record whose floats 3 and 4 are equal is skipped; the second count bounds the tiles.
    SPrm same = Prm();
    same.p.Put(same.records + 4 + 16, 0x3f800000);
    ASSERT_TRUE(LoaderFindPicture(same.p.b.data(), same.p.b.size(), same.table, "Back", &entry));
    ASSERT_TRUE(LoaderPictureTiles(same.p.b.data(), same.p.b.size(), entry, out, 4, &count, &error));
    EXPECT_EQ(count, 0u);
    SPrm bound = Prm();
    bound.p.Put(bound.boundAt, 0);
    ASSERT_TRUE(LoaderFindPicture(bound.p.b.data(), bound.p.b.size(), bound.table, "Back", &entry));
    ASSERT_TRUE(LoaderPictureTiles(bound.p.b.data(), bound.p.b.size(), entry, out, 4, &count, &error));
    EXPECT_EQ(count, 0u);
}

TEST(LoaderTables, DamagedPrimTablesAreRefused)
{
    struct SCase { const char* what; int field; uint32_t value; } cases[] = {
        {"tile count past the member", 0, 100000},
        {"record count past the member", 1, 0x10000000},
        {"records offset past the member", 2, 0x7ffffff0},
        {"prim offset past the member", 3, 0x7ffffff0},
    };
    for (const SCase& c : cases) {
        SPrm m = Prm();
        const char* error = nullptr;
        uint32_t entries = 0;
        uint64_t tiles = 0;
        SLoaderPictureEntry entry;
        SLoaderTileSource out[4];
        uint32_t count = 0;
        switch (c.field) {
        case 0: m.p.Put(m.countAt, c.value); break;
        case 1: m.p.Put(m.records, c.value); break;
        case 2: m.p.Put(m.countAt - 4, c.value); break;
        case 3: m.p.Put(m.countAt + 4, c.value); break;
        }
        const bool checked = LoaderPictureTableCheck(m.p.b.data(), m.p.b.size(), m.table, &entries, &tiles, &error);
        bool ok = checked && LoaderFindPicture(m.p.b.data(), m.p.b.size(), m.table, "Back", &entry) &&
                  LoaderPictureTiles(m.p.b.data(), m.p.b.size(), entry, out, 4, &count, &error);
        EXPECT_FALSE(ok) << c.what;
        EXPECT_NE(error, nullptr) << c.what;
    }
    // A name without its terminator inside the member, and an unterminated script.
    SPrm m = Prm();
    const char* error = nullptr;
    uint32_t entries;
    uint64_t tiles;
    EXPECT_FALSE(LoaderPictureTableCheck(m.p.b.data(), m.table + 7, m.table, &entries, &tiles, &error));
    SLoaderScript script;
    EXPECT_FALSE(LoaderScriptText(m.p.b.data(), 30, 20, &script, &error));
    EXPECT_NE(error, nullptr);
}

TEST(LoaderTables, TextureHandlesBecomeOffsets)
{
    // Header, list part (handle 1) at 16, a record (handle 2) at 32, handle table at 128.
    SBytes t;
    t.U32(1); t.U32(128); t.U32(0); t.U32(4);
    t.U32(2); t.U32(2); t.U32(2); t.U32(0);   // list: two entries, the same record twice
    t.b.resize(128, 0);
    t.Put(32 + 44, 3);      // image handle 3
    t.Put(32 + 48, 3);      // frame list: cleared
    t.Put(32 + 72, 0);      // no palette
    t.Put(32 + 76, 99);     // pixel handle outside the table: 0
    t.b[32 + 64] = 9;       // texture id 9
    for (uint32_t o : {0u, 16u, 32u, 112u}) {
        t.U32(o); t.U32(16); t.U32(1); t.U32(0);
    }
    const char* error = nullptr;
    ASSERT_TRUE(LoaderTextureOffsets(t.b.data(), t.b.size(), &error));
    uint32_t v;
    std::memcpy(&v, &t.b[0], 4);
    EXPECT_EQ(v, 16u);
    std::memcpy(&v, &t.b[20], 4);
    EXPECT_EQ(v, 32u);
    std::memcpy(&v, &t.b[32 + 44], 4);
    EXPECT_EQ(v, 112u);   // converted once although listed twice
    std::memcpy(&v, &t.b[32 + 48], 4);
    EXPECT_EQ(v, 0u);
    std::memcpy(&v, &t.b[32 + 76], 4);
    EXPECT_EQ(v, 0u);
    STextureRecordPS2 record;
    EXPECT_TRUE(LoaderTextureRecord(t.b.data(), t.b.size(), 9, &record));
    EXPECT_FALSE(LoaderTextureRecord(t.b.data(), t.b.size(), 8, &record));
    t.Put(4, 4096);
    EXPECT_FALSE(LoaderTextureOffsets(t.b.data(), t.b.size(), &error));
}

TEST(LoaderKeys, LookAlongTheKeys)
{
    // Time-interpolated keys 0 and 2 around a fixed key at 4 and an end key at 6.
    const SLoaderKeySDL keys[4] = {
        {0.0f, true, false, 0.0f, 0.0f, 1.0f, 0.0f},
        {2.0f, true, false, 100.0f, 50.0f, 0.5f, 2.0f},
        {4.0f, false, false, 200.0f, 0.0f, 1.0f, 2.0f},
        {6.0f, false, true, 300.0f, 10.0f, 1.0f, 2.0f},
    };
    struct SCase { float time; bool visible; uint8_t colour, alpha; float x, y; } cases[] = {
        {0.0f, false, 0, 0, 0, 0},             // the first key alone: opacity 0 draws nothing
        {1.0f, true, 96, 64, 50.0f, 25.0f},    // halfway: opacity 1, multiply 0.75
        {3.0f, true, 96, 128, 150.0f, 25.0f},
        {5.0f, true, 128, 128, 300.0f, 10.0f}, // past every key but the last: the last alone
    };
    for (const SCase& c : cases) {
        const SLoaderLookSDL look = LoaderPictureLook(keys, 4, c.time, 1.0f);
        EXPECT_EQ(look.m_bVisible, c.visible) << c.time;
        if (!c.visible)
            continue;
        EXPECT_EQ(look.m_bColour, c.colour) << c.time;
        EXPECT_EQ(look.m_bAlpha, c.alpha) << c.time;
        EXPECT_FLOAT_EQ(look.m_fX, c.x) << c.time;
        EXPECT_FLOAT_EQ(look.m_fY, c.y) << c.time;
    }
    // Progress-interpolated: first key's position plus progress times the way to the last.
    SLoaderKeySDL p[2] = {{0.0f, false, true, 10.0f, 0.0f, 1.0f, 2.0f}, {1.0f, false, true, 110.0f, 40.0f, 1.0f, 2.0f}};
    const SLoaderLookSDL half = LoaderPictureLook(p, 2, 5.0f, 0.25f);
    EXPECT_FLOAT_EQ(half.m_fX, 35.0f);
    EXPECT_FLOAT_EQ(half.m_fY, 10.0f);
    // Alpha bytes are capped at 255 and colours clamped.
    SLoaderKeySDL big = {0.0f, false, false, 0, 0, 5.0f, 9.0f};
    const SLoaderLookSDL b = LoaderPictureLook(&big, 1, 0.0f, 0.0f);
    EXPECT_EQ(b.m_bAlpha, 255);
    EXPECT_EQ(b.m_bColour, 255);
    EXPECT_FLOAT_EQ(b.m_fX, 0.0f);   // fixed: no offset
}

TEST(LoaderKeys, TimeHoldsUntilFullProgress)
{
    float t = 0.0f;
    for (int i = 0; i < 100; ++i)
        t = LoaderAdvance(t, 0.05f, 0.5f, 1.5f);
    EXPECT_FLOAT_EQ(t, 1.5f);
    EXPECT_FLOAT_EQ(LoaderAdvance(1.5f, 0.05f, 1.0f, 1.5f), 1.55f);
    EXPECT_FLOAT_EQ(LoaderAdvance(0.0f, 3.0f, 1.0f, 1.5f), 0.1f);   // at most 0.1 s a step
}

}  // namespace loadertables_test
