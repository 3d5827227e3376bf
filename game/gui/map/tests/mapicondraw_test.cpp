// The map's icon drawer and the mods' gathering: the icon animation against numpy over a sweep of
// game times, the texture rectangles (the mirrored stairs), the drawer's limits, the labels'
// texts, its saved block, and what the gatherers hand out.
#include "engine/foundation/bytestream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/zstream.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/map/ingamemap.h"
#include "game/gui/map/mapgather.h"
#include "game/gui/map/mapicondraw.h"
#include "game/gui/map/mapobjects.h"
#include "game/gui/toolkit/charobj.h"
#include "game/player/tesker3.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

class SDrawOut : public IOutputStream {
public:
    void Write(const void* src, unsigned long n) override { m_Data.append(static_cast<const char*>(src), n); }
    std::string m_Data;
};

class SDrawIn : public IInputStream {
public:
    explicit SDrawIn(const std::string& data) : m_Data(data) {}
    long Read(void* dst, unsigned long n) override
    {
        const size_t take = std::min<size_t>(n, m_Data.size() - m_At);
        std::memcpy(dst, m_Data.data() + m_At, take);
        m_At += take;
        return long(take);
    }

private:
    // This is a reference, not a copy, so the string must outlive the reader. The users here pass
    // a parameter or a local that was declared before it.
    const std::string& m_Data;
    size_t m_At = 0;
};

class MapIconDrawTest : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        g_pGameData = &m_Game;
        m_pDrawer = static_cast<CMapIconDraw*>(m_pRoot->CreateGeom("Icons", CMapIconDraw::kClass, false));
        ASSERT_TRUE(m_pDrawer);
        m_pDrawer->ClassInit();
    }
    void TearDown() override
    {
        // Both pointers are cleared before the base class tears the scene down, so nothing run
        // from there can reach the map or the game data through them.
        m_Game.m_pIngameMap = nullptr;
        g_pGameData = nullptr;
        GeomTest::TearDown();
    }
    ZCHAROBJ* Text(const char* name)
    {
        return static_cast<ZCHAROBJ*>(m_pRoot->CreateGeom(name, ZCHAROBJ::kClass, false));
    }
    std::string Saved()
    {
        SDrawOut out;
        {
            // The stream sits in a block of its own, so it has ended and is destroyed before the
            // bytes are returned. LoadSave goes both ways: true saves, false loads.
            ZPackedOutput stream(out, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
            m_pDrawer->LoadSave(stream, true);
            stream.End();
        }
        return out.m_Data;
    }
    void Load(const std::string& bytes)
    {
        SDrawIn source(bytes);
        ZInputStream in(source);
        ZPackedInput stream(in, nullptr);
        m_pDrawer->LoadSave(stream, false);
    }
    ZTK3GameData m_Game;
    CMapIconDraw* m_pDrawer = nullptr;
};

TEST_F(MapIconDrawTest, TheAnimationMatchesNumpyOverASweepOfTimes)
{
    m_pDrawer->SetScale(2.0f);
    const uint32_t colour = 0x80402010u;  // bytes 0x10, 0x20, 0x40, alpha 0x80
    std::ostringstream ours;
    for (int i = 0; i < 97; ++i) {
        // Small steps cover the phases of the waves, and a jump of 3.3 at each tenth step brings
        // in times many periods long: i = 23 gives 0.8533 + 6.6 = 7.4533, and the last, i = 96,
        // about 33.26.
        const float t = float(i) * 0.0371f + float(i / 10) * 3.3f;
        // The bits are effects that can be combined: 1 pulses the size, 2 moves the offset, 4
        // replaces the alpha, 8 brightens the colour, 16 and 32 scale the size by 1.5 and 0.75.
        // The order must match the Python loop, where the last two are 33 and 18, since rows are
        // paired by position alone.
        for (uint32_t mode : {1u, 2u, 4u, 8u, 1u | 32u, 16u | 2u}) {
            float size = 40.0f, offset = 0.0f;
            uint32_t c = colour;
            m_pDrawer->CalcAnimValues(mode, size, offset, c, t);
            ours << size << " " << offset << " " << (c & 0xFF) << " " << ((c >> 8) & 0xFF) << " "
                 << ((c >> 16) & 0xFF) << " " << (c >> 24) << "\n";
        }
    }
    // In the model, wave() turns a time into a sine raised to the range 0 to 1 over the period p.
    // At its middle, 0.5, mode 4 gives int(25 + 115) >> 2 = 35 for the alpha, and mode 8 lifts the
    // byte 0x10 to 16 + floor(119.5) = 135. The 10 * 2.0 of mode 2 contains the scale set above.
    // Sizes and offsets may differ by 0.001 and colour bytes by 1, which leaves room for rounding.
    const std::string program = R"(
import numpy as np, sys
def wave(t, p):
    t = np.float32(t); p = np.float32(p)
    return (np.sin(np.float32(2 * np.pi) * np.fmod(t, p) / p) + 1) / 2
rows = [list(map(float, l.split())) for l in sys.stdin.read().split('\n') if l.strip()]
k = 0; bad = 0
for i in range(97):
    t = np.float32(i * 0.0371) + np.float32((i // 10) * 3.3)
    for mode in (1, 2, 4, 8, 33, 18):
        size = np.float32(40); off = np.float32(0); c = [0x10, 0x20, 0x40, 0x80]
        if mode & 1: size *= 0.75 + 0.5 * wave(t, 0.6)
        if mode & 16: size *= 1.5
        if mode & 32: size *= 0.75
        if mode & 2: off += 10 * 2.0 * wave(t, 0.7)
        if mode & 4: c[3] = (int(25 + 230 * wave(t, 1.0)) >> 2) & 63
        if mode & 8:
            s = wave(t, 2.1)
            c[:3] = [int(v + np.floor(s * (255 - v))) for v in c[:3]]
        r = rows[k]; k += 1
        if abs(r[0] - size) > 1e-3 or abs(r[1] - off) > 1e-3 or any(abs(r[2 + j] - c[j]) > 1 for j in range(4)):
            bad += 1
print(k, bad)
)";
    kvntest::SProcessOptions options;
    options.input = ours.str();
    const kvntest::SProcessResult r = kvntest::RunPython({"-c", program}, options);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // 97 times by 6 modes make 582 rows, none of them off. A missing row would end the script with
    // an index error and fail the exit code check above.
    EXPECT_EQ(r.out, "582 0\n");
    // Scale with small pulses between 0.5625 and 0.9375 of the base size.
    float lo = 1e9f, hi = 0.0f;
    // The pulse runs from 0.75 to 1.25 and bit 32 takes 0.75 of that, hence the two limits. 600
    // steps of a millisecond cover one whole period of 0.6 s, with the peak at 0.15 s and the
    // trough at 0.45 s.
    for (int i = 0; i < 600; ++i) {
        float size = 1.0f, offset = 0.0f;
        uint32_t c = colour;
        m_pDrawer->CalcAnimValues(1u | 32u, size, offset, c, float(i) * 0.001f);
        lo = std::min(lo, size);
        hi = std::max(hi, size);
    }
    EXPECT_NEAR(lo, 0.5625f, 1e-4f);
    EXPECT_NEAR(hi, 0.9375f, 1e-4f);
}

TEST_F(MapIconDrawTest, TheStairsUpRectangleIsMirrored)
{
    float up[4][2], down[4][2];
    // The two numbers after the icon act like the sine and cosine of a heading: 0 and 1 mean no
    // turn, 1 and 0 a quarter turn.
    CMapIconDraw::CreateUV(s_aIconDefs[MapIcon::StairsUp], 0.0f, 1.0f, up);
    CMapIconDraw::CreateUV(s_aIconDefs[MapIcon::StairsDown], 0.0f, 0.0f, down);  // no heading: not turned
    auto rows = [](const float (&uv)[4][2], int corner) { return uv[corner][1] * 256.0f; };
    // Corners in order (-a, b), (a, b), (a, -b), (-a, -b): the first two at v + h.
    EXPECT_FLOAT_EQ(rows(up, 0), 0x21);
    EXPECT_FLOAT_EQ(rows(up, 2), 0x40);
    // The down rectangle runs from row 0x20 by 0x1F to 0x3F. The up one starts at 0x40 with a
    // height of -0x1F, which puts its first corners at 0x21, so it is flipped top to bottom while
    // its columns stay in order.
    EXPECT_FLOAT_EQ(rows(down, 0), 0x3F);
    EXPECT_FLOAT_EQ(rows(down, 2), 0x20);
    EXPECT_FLOAT_EQ(up[0][0] * 256.0f, 0x40);
    EXPECT_FLOAT_EQ(up[1][0] * 256.0f, 0x40 + 0x3F);
    // A quarter turn swaps the rectangle's axes about its middle.
    float turned[4][2];
    CMapIconDraw::CreateUV(s_aIconDefs[MapIcon::Tesker], 1.0f, 0.0f, turned);
    // a is half the rectangle's side as a fraction of the texture, used for both axes, and u, v is
    // its corner. Unturned, corner 0 would be at (u, v + 2a); the turn carries it to (u + 2a, v +
    // 2a), about (0.809, 0.434).
    const float a = 0x3F / 512.0f, u = 0x90 / 256.0f, v = 0x30 / 256.0f;
    EXPECT_NEAR(turned[0][0], a + a + u, 1e-6f);
    EXPECT_NEAR(turned[0][1], a + a + v, 1e-6f);
}

TEST_F(MapIconDrawTest, LimitsLabelsAndTheirTexts)
{
    for (int i = 0; i < CMapIconDraw::kMaxIcons; ++i)
        ASSERT_NE(m_pDrawer->AddIcon(i % MapIcon::kTypes, uint64_t(i + 1)), nullptr);
    EXPECT_EQ(m_pDrawer->AddIcon(0, 999), nullptr) << "a 257th icon is dropped";
    EXPECT_EQ(m_pDrawer->AddIcon(30, 1000), nullptr);
    ZCHAROBJ* a = Text("LabelA");
    ZCHAROBJ* b = Text("LabelB");
    m_pDrawer->AddTextObject(a);
    m_pDrawer->AddTextObject(b);
    EXPECT_TRUE(a->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden);
    SMapText literal, keyed;
    // A leading % marks literal text and is not shown. Without it the string is a text id. Labels
    // go to the text objects in the order in which these were added, so the first one lands on a.
    std::strcpy(literal.m_szText, "%word");
    std::strcpy(keyed.m_szText, "AllLevels/Map/Exit");
    EXPECT_TRUE(m_pDrawer->AddText(&literal));
    EXPECT_TRUE(m_pDrawer->AddText(&keyed));
    EXPECT_STREQ(a->GetText(), "word");
    EXPECT_STREQ(b->GetText(), "AllLevels/Map/Exit") << "no scene texts: the id itself";
    // Starts at 2 for the two labels already in. There are only two text objects, so the limit
    // counts the stored labels and not the objects that can show them.
    for (int i = 2; i < CMapIconDraw::kMaxTexts; ++i)
        ASSERT_TRUE(m_pDrawer->AddText(&literal));
    EXPECT_FALSE(m_pDrawer->AddText(&literal)) << "a 33rd label is dropped";
    CMapText text;
    CMapText::SetSize(text, 150.0f);
    EXPECT_FLOAT_EQ(text.m_Text.m_fSize, 1.5f);
}

TEST_F(MapIconDrawTest, SaveLoadSaveIsByteIdenticalAndBadCountsLoadEmpty)
{
    ZCHAROBJ* a = Text("LabelA");
    m_pDrawer->AddTextObject(a);
    a->SetText("Cellar");
    CMapIconDraw::SMatPos* at = m_pDrawer->AddIcon(MapIcon::Enemy, 77);
    at->m_vPos[0] = 12.5f;
    SMapText label;
    std::strcpy(label.m_szText, "%Cellar");
    m_pDrawer->AddText(&label);
    const std::string first = Saved();
    m_pDrawer->Clear();
    a->SetText("");
    Load(first);
    ASSERT_EQ(m_pDrawer->m_Icons.m_lCount, 1u);
    EXPECT_FLOAT_EQ(m_pDrawer->m_Icons.m_aIcons[0].m_MatPos.m_vPos[0], 12.5f);
    EXPECT_EQ(m_pDrawer->m_Texts.m_lCount, 1u);
    EXPECT_STREQ(a->GetText(), "Cellar");
    EXPECT_EQ(Saved(), first);
    // An icon count of 257 in the block (the save itself never writes one): the drawer starts
    // empty.
    const uint32_t head[6] = {1, 0, MapIcon::Enemy, 0, 77, 0};
    std::string bad = first;
    // The icon part is found by its content, not by a fixed offset. The run starts with the count,
    // holds the type 8 bytes in and ends with the ref 77 as a 64-bit value, so overwriting its
    // first four bytes changes the count alone.
    const size_t where = bad.find(std::string(reinterpret_cast<const char*>(head), sizeof head));
    ASSERT_NE(where, std::string::npos);
    const uint32_t count = 257;
    std::memcpy(&bad[where], &count, 4);
    Load(bad);
    EXPECT_EQ(m_pDrawer->m_Icons.m_lCount, 0u);
    EXPECT_EQ(m_pDrawer->m_Texts.m_lCount, 0u);
}

// In a stream of the saved game's kind (no tags, no names) the objects saved after the drawer
// follow its part: a drawer part the drawer refuses must still be read to its end.
TEST_F(MapIconDrawTest, ARefusedSaveIsReadToItsEndSoWhatFollowsStillLoads)
{
    ZCHAROBJ* a = Text("LabelA");
    m_pDrawer->AddTextObject(a);
    a->SetText("Cellar");
    m_pDrawer->AddIcon(MapIcon::Enemy, 77);
    SMapText label;
    std::strcpy(label.m_szText, "%Cellar");
    m_pDrawer->AddText(&label);
    SDrawOut out;
    {
        ZPackedOutput stream(out, nullptr, ISerializerStream::TYPE_STRINGTABLE, ISerializerStream::CONTENT_SAVEGAME,
                             false);
        m_pDrawer->LoadSave(stream, true);
        int32_t after = 1234;
        stream.Exchange("After", after);
        stream.End();
    }
    const uint32_t head[6] = {1, 0, MapIcon::Enemy, 0, 77, 0};
    const size_t icons = out.m_Data.find(std::string(reinterpret_cast<const char*>(head), sizeof head));
    const size_t text = out.m_Data.find("%Cellar");
    ASSERT_NE(icons, std::string::npos);
    ASSERT_NE(text, std::string::npos);
    // Each case overwrites bytes with as many others, so the value after the drawer keeps its
    // offset. The first replaces nothing and is the control. 01 01 00 00 is 257 in little-endian
    // order, 0x1e is type 30, and the run of x fills the label's whole field so that no terminator
    // is left. The explicit lengths keep the zero bytes, at which a plain literal would stop.
    const struct {
        const char* name;
        size_t at;
        std::string bytes;
    } cases[] = {{"as saved", 0, ""},
                 {"257 icons", icons, std::string("\x01\x01\0\0", 4)},
                 {"icon type 30", icons + 8, std::string("\x1e\0\0\0", 4)},
                 {"unterminated label", text, std::string(size_t(SMapText::kText), 'x')}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = out.m_Data;
        bytes.replace(c.at, c.bytes.size(), c.bytes);
        SDrawIn source(bytes);
        ZInputStream in(source);
        ZPackedInput stream(in, nullptr);
        // The drawer is not cleared between cases, so the icon loaded by the first one must be
        // gone after the refused second.
        m_pDrawer->LoadSave(stream, false);
        int32_t after = 0;
        stream.Exchange("After", after);
        EXPECT_EQ(after, 1234) << "what the save holds after the drawer";
        EXPECT_FALSE(stream.IsFailed());
        EXPECT_EQ(m_pDrawer->m_Icons.m_lCount, c.bytes.empty() ? 1u : 0u);
    }
}

// Icons glide after their objects by 2 x the frame step; a long frame (over half a second) lands
// on the object instead of overshooting past it.
TEST_F(MapIconDrawTest, IconsGlideAndALongFrameDoesNotOvershoot)
{
    ZGEOM* thing = m_pRoot->CreateGeom("Thing", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
    const float at[3] = {100.0f, 0.0f, 0.0f};
    thing->SetPos(at);
    CMapIconDraw::SMatPos* slot = m_pDrawer->AddIcon(MapIcon::Enemy, thing->GetRef());
    ASSERT_TRUE(slot);
    std::memset(slot, 0, sizeof *slot);
    m_pDrawer->DrawIcons(nullptr, nullptr, 0.25f);
    EXPECT_FLOAT_EQ(m_pDrawer->m_Icons.m_aIcons[0].m_MatPos.m_vPos[0], 50.0f) << "half way";
    // A step of 2 x 2.0 = 4 would carry the icon from 50 to 50 + 4 * 50 = 250. Held at 1, it ends
    // on the object. The first call moved it by 2 x 0.25 = 0.5 of the way.
    m_pDrawer->DrawIcons(nullptr, nullptr, 2.0f);
    EXPECT_FLOAT_EQ(m_pDrawer->m_Icons.m_aIcons[0].m_MatPos.m_vPos[0], 100.0f) << "no overshoot";
}

class MapGatherTest : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        g_pGameData = &m_Game;
        m_pMap = static_cast<CIngameMap*>(m_pRoot->AddEvent("IngameMap"));
    }
    void TearDown() override
    {
        m_Game.m_pIngameMap = nullptr;
        g_pGameData = nullptr;
        GeomTest::TearDown();
    }
    ZGROUP* Group(ZGROUP* parent, const char* name)
    {
        return static_cast<ZGROUP*>(parent->CreateGeom(name, ZGROUP::m_OldClassInfo.m_lKey, false));
    }
    ZGEOM* Object(ZGROUP* parent, const char* name)
    {
        return parent->CreateGeom(name, ZSTDOBJ::m_OldClassInfo.m_lKey, false);
    }
    void Icon(ZGEOM* g, int type)
    {
        SIconInstance i;
        i.m_rGeom = g->GetRef();
        i.m_eType = type;
        m_pMap->AddIcon(&i, true);
    }
    ZTK3GameData m_Game;
    CIngameMap* m_pMap = nullptr;
};

TEST_F(MapGatherTest, KindsRolesAndWhatIsGathered)
{
    EXPECT_STREQ(MapIconKindName(16), "other");
    EXPECT_STREQ(MapIconKindName(-1), "other");
    EXPECT_STREQ(MapIconKindName(3), "point_of_interest");
    EXPECT_STREQ(MapIconRoleName(0), "");
    EXPECT_STREQ(MapIconRoleName(6), "optional_target");
    ZGROUP* world = Group(m_pRoot, "World");
    ZGROUP* legend = Group(m_pRoot, "Legend");
    ZGEOM* legendModel = Group(legend, "Icons_Diff1");
    m_pMap->SetLegendGroup(legend->GetRef());
    // Of these seven, the short gathering keeps Enemy, ExitPoint and DeadOptionalTarget, and the
    // full one adds Ladder and StairsUp. Tesker and ORESK come out in neither. The results keep
    // the order of adding, which the indices below rely on.
    const int types[] = {MapIcon::Enemy, MapIcon::Ladder, MapIcon::Tesker, MapIcon::ExitPoint, MapIcon::StairsUp,
                         MapIcon::DeadOptionalTarget, MapIcon::ORESK};
    for (int type : types)
        Icon(Object(world, MapIcon::TypeName(type)), type);
    Icon(Object(static_cast<ZGROUP*>(legendModel), "Key"), MapIcon::Enemy);
    SMapIconSDL out[16];
    EXPECT_EQ(MapIconsGather(out, 0, true), 0);
    const int some = MapIconsGather(out, 16, false);
    ASSERT_EQ(some, 3) << "people, exits and dead bodies only; never the legend's";
    EXPECT_EQ(out[0].m_iKind, 0);
    EXPECT_EQ(out[0].m_iRole, 1);
    EXPECT_EQ(out[1].m_iKind, 4);
    EXPECT_EQ(out[2].m_iKind, 1);
    EXPECT_EQ(out[2].m_iRole, 6);
    const int all = MapIconsGather(out, 16, true);
    ASSERT_EQ(all, 5);
    EXPECT_EQ(out[1].m_iKind, 8) << "the ladder";
    EXPECT_EQ(out[3].m_iKind, 6) << "stairs up";
    EXPECT_EQ(MapIconsGather(out, 2, true), 2);
}

TEST_F(MapGatherTest, LabelsKnowTheirGroupAndSkipTheLegend)
{
    ZGROUP* worldA = Group(m_pRoot, "WorldA");
    ZGROUP* worldB = Group(m_pRoot, "WorldB");
    ZGEOM* modelA = Object(m_pRoot, "MapA");
    ZGEOM* modelB = Object(m_pRoot, "MapB");
    m_pMap->AddMapGroup(modelA->GetRef(), "A", worldA->GetRef());
    m_pMap->AddMapGroup(modelB->GetRef(), "B", worldB->GetRef());
    ZGROUP* legend = Group(m_pRoot, "Legend");
    m_pMap->SetLegendGroup(legend->GetRef());
    auto label = [&](ZGEOM* g, const char* text) {
        SMapText t;
        t.m_rGeom = g->GetRef();
        std::strcpy(t.m_szText, text);
        m_pMap->AddText(&t);
    };
    label(Object(worldA, "Here"), "%Here");
    label(Object(worldB, "There"), "%There");
    label(Object(legend, "Key"), "%Key");
    label(Object(worldB, "Empty"), "%");
    SMapLabelSDL out[8];
    EXPECT_EQ(MapLabelsGather(out, 8), 0) << "no player";
    // The player is placed under WorldA, and this decides which labels count as being in the same
    // group.
    m_Game.m_pTesker = static_cast<ZTesker3*>(worldA->CreateGeom("Tesker", ZTesker3::kClass, false));
    ASSERT_TRUE(m_Game.m_pTesker);
    const int n = MapLabelsGather(out, 8);
    // Cleared before the checks, because a failing ASSERT returns from the test at once and would
    // leave the pointer set.
    m_Game.m_pTesker = nullptr;
    ASSERT_EQ(n, 2);
    EXPECT_STREQ(out[0].m_szText, "Here");
    EXPECT_TRUE(out[0].m_bSameGroup);
    EXPECT_STREQ(out[1].m_szText, "There");
    EXPECT_FALSE(out[1].m_bSameGroup);
}

}  // namespace
