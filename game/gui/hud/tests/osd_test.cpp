// The on-screen display's model: its class keys and property table, the tension counts and
// targets, subtitles on the game clock under the configuration's switch, crosshair quarters,
// draw lock, health, the suspicion bar's colours, the compass against a numpy oracle, the layout
// of the first level, and the saved block (byte-identical round trip, bad blocks rejected).
#include "engine/foundation/configuration.h"
#include "engine/foundation/packed.h"
#include "engine/render/drawbuffer.h"
#include "engine/scene/cameraspace.h"
#include "host/mods/modmanager.h"
#include "engine/foundation/zstream.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/scene/zroom.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/hud/hudclassids.h"
#include "game/gui/desktop/hudlayout.h"
#include "game/gui/gui.h"
#include "game/gui/hud/containermenu.h"
#include "game/gui/hud/guiworld.h"
#include "game/gui/hud/osd.h"
#include "game/player/items/tk3itemtool.h"
#include "host/gpu/gpudevice.h"
#include "game/gui/hud/osdproperties.h"
#include "game/gui/toolkit/guiclasses.h"
#include "game/gui/toolkit/lineobj.h"
#include "host/frametiming.h"
#include "host/settings.h"
#include "engine/objects/zcamera.h"
#include "tests/support/testrender.h"
#include "tests/support/testsupport.h"
#include "tests/support/testsysinterface.h"

#include <SDL3/SDL_log.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

class SStringSink : public IOutputStream {
public:
    void Write(const void* src, unsigned long n) override { m_Data.append(static_cast<const char*>(src), n); }
    std::string m_Data;
};

class SStringSource : public IInputStream {
public:
    explicit SStringSource(const std::string& data) : m_Data(data) {}
    long Read(void* dst, unsigned long n) override
    {
        const size_t take = SDL_min(size_t(n), m_Data.size() - m_lAt);
        std::memcpy(dst, m_Data.data() + m_lAt, take);
        m_lAt += take;
        return long(take);
    }

private:
    std::string m_Data;
    size_t m_lAt = 0;
};

// The log lines written while it exists.
struct SLogLines {
    SLogLines()
    {
        SDL_GetLogOutputFunction(&m_pOld, &m_pOldData);
        SDL_SetLogOutputFunction(
            [](void* self, int, SDL_LogPriority, const char* text) {
                static_cast<SLogLines*>(self)->m_Lines.push_back(text);
            },
            this);
    }
    ~SLogLines() { SDL_SetLogOutputFunction(m_pOld, m_pOldData); }
    int Count(const char* prefix) const
    {
        int n = 0;
        for (const std::string& line : m_Lines)
            n += line.rfind(prefix, 0) == 0;
        return n;
    }
    std::vector<std::string> m_Lines;
    SDL_LogOutputFunction m_pOld = nullptr;
    void* m_pOldData = nullptr;
};

class Osd : public ::testing::Test {
protected:
    void SetUp() override
    {
        SettingsDefaults(Settings());
        Settings()->m_bPcHudSize = false;
        Settings()->m_lPcLayout = 1;
        FrameTimingResetForTests();
        FrameRateSet(30);
        m_Sys.SetTime(1024);
        m_Sys.m_fDeltaFrameTime = 1.0f / 30.0f;
        CConfiguration::m_bSubtitles = false;
    }
    void TearDown() override
    {
        CConfiguration::m_bSubtitles = false;
        SettingsDefaults(Settings());
    }
    // One frame of dt seconds on both clocks.
    void Frame(ZOSD& osd, float dt)
    {
        const int32_t ticks = int32_t(std::lround(dt * 1024.0f));
        m_Sys.m_SystemTime.secs += ticks;
        m_Sys.m_FrameTime.secs += ticks;
        m_Sys.m_fDeltaFrameTime = dt;
        FrameRecord(uint64_t(double(kCyclesPerSecond) * dt));
        osd.ClassFrameUpdate();
    }
    kvntest::TestSysInterface m_Sys;
};

TEST(HudClassTable, UniqueRegisteredAndAsTheKitWritesThem)
{
    std::set<unsigned> ids;
    for (unsigned i = 0; i < g_lGuiClassIdCount; ++i)
        ids.insert(g_aGuiClassIds[i].m_lId);
    for (unsigned i = 0; i < g_lHudClassIdCount; ++i)
        EXPECT_TRUE(ids.insert(g_aHudClassIds[i].m_lId).second) << g_aHudClassIds[i].m_pName;
    EXPECT_EQ(ZOSD::m_OldClassInfo.m_lKey, HudClassIds::kOSD);
    // The key's kind bits say what the class is, as the scene's object records count them: a
    // standard object like the sprite creator, not a group (a group bit puts the display's record
    // in the wrong list of its level, and the scene does not load).
    EXPECT_EQ(HudClassIds::kOSD & 0x300000u, HudClassIds::kSpriteCreator & 0x300000u);
    const ZGEOMCLASSINFO* info = ZGEOM::GetFactory().FindById(HudClassIds::kOSD);
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->m_pName, "ZOSD");
    for (unsigned key : {HudClassIds::kSpriteCreator, HudClassIds::kGfxHandlerTesker3})
        EXPECT_NE(ZGEOM::GetFactory().FindById(key), nullptr) << key;
    const std::string program =
        "import sys\nsys.path.insert(0, sys.argv[1])\nimport scenekit\n"
        "for n in sys.argv[2:]:\n    print(n, scenekit.CLASSES.get(n, 0))\n"
        "ids = list(scenekit.CLASSES.values())\nprint('duplicates', len(ids) - len(set(ids)))\n";
    std::vector<std::string> args = {"-c", program, kvntest::FixturePath("scenekit")};
    for (unsigned i = 0; i < g_lHudClassIdCount; ++i)
        args.push_back(g_aHudClassIds[i].m_pName);
    const kvntest::SProcessResult r = kvntest::RunPython(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    std::string name;
    unsigned id = 0;
    unsigned seen = 0;
    while (lines >> name >> id) {
        if (name == "duplicates") {
            EXPECT_EQ(id, 0u) << "the kit gives two classes one key";
            continue;
        }
        const SHudClassId* row = nullptr;
        for (unsigned i = 0; i < g_lHudClassIdCount; ++i)
            if (name == g_aHudClassIds[i].m_pName)
                row = &g_aHudClassIds[i];
        ASSERT_NE(row, nullptr) << name;
        EXPECT_EQ(id, row->m_lId) << name;
        ++seen;
    }
    EXPECT_EQ(seen, g_lHudClassIdCount);

    // The 37 properties: the node chain and the kinds table agree in length.
    int nodes = 0;
    for (const RTP::ZPropertyBase* p = ZOSD::Info.m_pFirst; p; p = p->m_pNext)
        ++nodes;
    EXPECT_EQ(nodes, kOsdPropertyCount);
    const std::set<std::string> kinds = {"bool", "int", "float", "float3", "ref", "sounds", "u32x128"};
    int refs = 0;
    for (const SOsdProperty& p : g_aOsdProperties) {
        EXPECT_TRUE(kinds.count(p.m_pKind)) << p.m_pWhat;
        refs += std::string(p.m_pKind) == "ref";
    }
    EXPECT_EQ(refs, 21);

    // The kit writes the same 37 kinds, in the same order.
    const std::string kitKinds =
        "import sys\nsys.path.insert(0, sys.argv[1])\nimport scenekit\n"
        "print(' '.join(k for _, k, _ in scenekit.OSD_PROPERTIES))\n";
    const kvntest::SProcessResult kit = kvntest::RunPython({"-c", kitKinds, kvntest::FixturePath("scenekit")});
    ASSERT_EQ(kit.exitCode, 0) << kit.err;
    std::string table;
    for (const SOsdProperty& p : g_aOsdProperties)
        table += std::string(table.empty() ? "" : " ") + p.m_pKind;
    EXPECT_EQ(kit.out, table + "\n");
}

TEST_F(Osd, TensionCountsTargetsAndReleases)
{
    ZOSD osd;
    osd.SetTension(4);
    EXPECT_EQ(osd.m_fTension, 100.0f);
    EXPECT_FALSE(osd.m_bTensionDecay);
    osd.m_fTension = 80.0f;
    osd.SetTension(3);  // under a level-4 source: the target stays
    EXPECT_EQ(osd.m_fTension, 80.0f);
    EXPECT_EQ(osd.m_aiTension[3], 1);
    EXPECT_EQ(PortOsdTensionLevel(&osd), 4);
    osd.IncreaseTension(3, 50.0f);  // not the active level
    EXPECT_EQ(osd.m_fTension, 80.0f);
    osd.IncreaseTension(4, 50.0f);
    EXPECT_EQ(osd.m_fTension, 100.0f);
    osd.ReleaseTension(4);
    EXPECT_EQ(osd.m_fTension, 100.0f) << "a release never recomputes the target";
    EXPECT_EQ(osd.ActiveTensionLevel(), 3);
    osd.ReleaseTension(4);
    EXPECT_EQ(osd.m_aiTension[4], 0) << "never below 0";
    osd.SetTension(4);
    EXPECT_EQ(osd.ActiveTensionLevel(), 4) << "one raise after two releases counts again";
    osd.ReleaseTension(4);
    osd.ReleaseTension(3);
    EXPECT_EQ(osd.ActiveTensionLevel(), 0);
    osd.SetTension(1);
    EXPECT_TRUE(osd.m_bTensionDecay);
    EXPECT_EQ(osd.m_aiTension[1], 0) << "levels 0 and 1 carry no count";
    osd.SetTension(7);  // no such level
    osd.SetTension(-1);
    EXPECT_TRUE(osd.m_bTensionDecay);
    osd.m_fTension = 10.0f;
    osd.SetTensionf(150.0f);
    EXPECT_EQ(osd.m_fTension, 100.0f);
    osd.SetTensionf(20.0f);
    EXPECT_EQ(osd.m_fTension, 100.0f);
}

TEST_F(Osd, TensionDecaysAlikeAtThirtyAndSixtyFramesPerSecond)
{
    float shown[2] = {}, target[2] = {};
    for (int i = 0; i < 2; ++i) {
        const int fps = i ? 60 : 30;
        FrameTimingResetForTests();
        FrameRateSet(uint32_t(fps));
        ZOSD osd;
        osd.SetTension(5);
        osd.SetTension(1);
        osd.ReleaseTension(5);
        osd.SetTension(0);
        ASSERT_TRUE(osd.m_bTensionDecay);
        for (int f = 0; f < fps * 2; ++f)
            Frame(osd, 1.0f / float(fps));
        shown[i] = osd.m_fShownTension;
        target[i] = osd.m_fTension;
    }
    EXPECT_NEAR(target[0], 100.0f * std::pow(0.998f, 60.0f), 0.01f);
    EXPECT_NEAR(target[1], target[0], 0.01f * target[0]);
    EXPECT_NEAR(shown[1], shown[0], 0.01f * shown[0]);
    EXPECT_NEAR(shown[0], target[0], 2.0f) << "two per console frame up to the decaying target";
    EXPECT_GT(shown[0], 80.0f);

    // The game data receives the target and its lead over the shown tension every frame.
    ZTK3GameData data;
    ZGameData* old = g_pGameData;
    g_pGameData = &data;
    ZOSD osd;
    osd.SetTension(3);
    Frame(osd, 1.0f / 60.0f);
    EXPECT_EQ(data.m_fTension, 60.0f);
    EXPECT_EQ(data.m_fTensionJump, 60.0f - osd.m_fShownTension);
    EXPECT_GT(data.m_fTensionJump, 55.0f);
    g_pGameData = old;
}

// The display in a scene, with a subtitle line and its outline.
class OsdScene : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        SettingsDefaults(Settings());
        Settings()->m_bPcHudSize = false;
        FrameTimingResetForTests();
        FrameRateSet(30);
        m_pSys->SetTime(1024);
        m_pSys->m_fDeltaFrameTime = 1.0f / 30.0f;
        CConfiguration::m_bSubtitles = false;
    }
    void TearDown() override
    {
        CConfiguration::m_bSubtitles = false;
        SettingsDefaults(Settings());
        GeomTest::TearDown();
    }
    void GiveSubtitleLines(ZOSD& osd)
    {
        ZGEOM* line = m_pRoot->CreateGeom("Subtitle", ZLINEOBJ::kClass, false);
        ZGEOM* outline = m_pRoot->CreateGeom("SubtitleOutline", ZLINEOBJ::kClass, false);
        ASSERT_TRUE(line && outline);
        osd.m_rSubtitle = ZGEOMREF(line->GetRef());
        osd.m_rSubtitleOutline = ZGEOMREF(outline->GetRef());
    }
    void Frame(ZOSD& osd, float dt)
    {
        const int32_t ticks = int32_t(std::lround(dt * 1024.0f));
        m_pSys->m_SystemTime.secs += ticks;
        m_pSys->m_FrameTime.secs += ticks;
        m_pSys->m_fDeltaFrameTime = dt;
        FrameRecord(uint64_t(double(kCyclesPerSecond) * dt));
        osd.ClassFrameUpdate();
    }
};

TEST_F(OsdScene, SubtitlesFollowTheConfigurationAndTheGameClock)
{
    ZOSD osd;
    GiveSubtitleLines(osd);
    osd.SetSubtitle("hello", 5.0f);
    EXPECT_STREQ(osd.Subtitle(), "") << "off in the configuration: only cleared";
    EXPECT_FALSE(osd.m_bSubtitleShown);
    EXPECT_FLOAT_EQ(osd.m_fSubtitleAlpha, 0.99f);

    CConfiguration::m_bSubtitles = true;
    const std::string forty(40, 'x');
    osd.SetSubtitle(forty.c_str(), 0.0f);
    EXPECT_FLOAT_EQ(osd.m_fSubtitleSeconds, 4.0f);
    for (int f = 0; f < 117; ++f)  // 3.9 s
        Frame(osd, 1.0f / 30.0f);
    EXPECT_STREQ(osd.Subtitle(), forty.c_str());
    EXPECT_FLOAT_EQ(osd.m_fSubtitleAlpha, 1.0f);
    for (int f = 0; f < 6; ++f)    // past 4 s it times out and fades
        Frame(osd, 1.0f / 30.0f);
    EXPECT_STREQ(osd.Subtitle(), "");
    for (int f = 0; f < 3; ++f)
        Frame(osd, 1.0f / 30.0f);
    EXPECT_FALSE(osd.m_bSubtitleShown) << "faded out at 15 per second";

    osd.SetSubtitle("again", 5.0f);
    Frame(osd, 1.0f / 30.0f);
    osd.SetSubtitle("", 5.0f);
    EXPECT_STREQ(osd.Subtitle(), "");
    EXPECT_EQ(osd.m_fSubtitleSeconds, 0.0f);
    for (int f = 0; f < 3; ++f)
        Frame(osd, 1.0f / 30.0f);
    EXPECT_FALSE(osd.m_bSubtitleShown) << "hidden through the fade-out at once";

    const std::string longer(700, 'y');
    osd.SetSubtitle(longer.c_str(), 1.0f);
    EXPECT_EQ(std::strlen(osd.Subtitle()), size_t(ZOSD::kMaxSubtitle));
}

TEST_F(Osd, CrosshairLockHealthAndSuspicionColours)
{
    ZOSD osd;
    struct {
        int type;
        bool shown;
        float uv[4];
    } crosshairs[] = {{0, false, {}},
                      {1, true, {0, 0, 0.5f, 0.5f}},
                      {2, true, {0.5f, 0, 1, 0.5f}},
                      {3, true, {0, 0.5f, 0.5f, 1}},
                      {4, true, {0.5f, 0.5f, 1, 1}},
                      {5, false, {}}};
    for (const auto& c : crosshairs) {
        osd.SetCrosshair(c.type, 7);
        EXPECT_EQ(osd.m_bCrosshairShown, c.shown) << c.type;
        EXPECT_EQ(PortOsdCrosshairShown(&osd), c.shown) << c.type;
        if (c.shown)
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(osd.m_afCrosshairUV[i], c.uv[i]) << c.type;
    }
    osd.SetCrosshair(1);
    osd.m_bCrosshairSuppressed = true;
    EXPECT_FALSE(PortOsdCrosshairShown(&osd));

    struct {
        bool draw, lock, force;
        bool drawn, locked;
    } locks[] = {
        {false, true, false, false, true},
        {true, false, false, false, true},   // locked: not shown again
        {true, false, true, true, false},    // forced
        {true, true, false, true, true},
        {false, false, false, false, false}, // hiding always goes through
    };
    for (const auto& c : locks) {
        osd.DrawOSD(c.draw, c.lock, c.force);
        EXPECT_EQ(osd.m_bDrawOSD, c.drawn);
        EXPECT_EQ(osd.m_bOSDLock, c.locked);
    }

    osd.m_fScaleX = 2.0f;
    osd.m_fScaleY = 3.0f;
    osd.SetHitpoints(150);
    EXPECT_EQ(osd.m_fHealth, 1.0f);
    osd.SetHitpoints(40);
    EXPECT_FLOAT_EQ(osd.m_fHealth, 0.4f);
    osd.m_fScaleY = 1.0f;
    osd.SetHitpoints(-1);
    EXPECT_FLOAT_EQ(osd.m_fHealth, 0.4f) << "only refreshes the bar";
    EXPECT_FLOAT_EQ(osd.m_afHealthBarSize[1], 38.0f * 0.4f);
    EXPECT_FLOAT_EQ(osd.m_afHealthBarSize[0], 12.0f);
    EXPECT_FLOAT_EQ(PortOsdHealth(&osd), 0.4f);

    EXPECT_EQ(ZOSD::SuspicionColour(80), 0xffda0000u);
    EXPECT_EQ(ZOSD::SuspicionColour(60), 0xffe9c616u);
    EXPECT_EQ(ZOSD::SuspicionColour(50), 0xff00ae09u);
    // The bar steps half a point a console frame towards its decaying target and takes the
    // colour of the value it shows.
    struct {
        float shown, target;
        uint32_t colour;
    } bars[] = {{79.6f, 85.0f, 0xffda0000}, {59.6f, 65.0f, 0xffe9c616}, {49.0f, 55.0f, 0xff00ae09}};
    for (const auto& b : bars) {
        osd.m_fShownSuspicion = b.shown;
        osd.m_fSuspicion = b.target;
        Frame(osd, 1.0f / 30.0f);
        EXPECT_FLOAT_EQ(osd.m_fShownSuspicion, b.shown + 0.5f);
        EXPECT_EQ(osd.m_lSuspicionColour, b.colour) << b.shown;
    }
}

TEST_F(Osd, CompassAgainstNumpyAndStraightDownKeepsTheHeading)
{
    // The oracle: the compass strip start and the four letters' x and alpha for a camera of yaw
    // a (its matrix row 6-8 is (sin a, 0.3, cos a)) on a 512-wide HUD, a quarter degree past
    // each quarter (exactly on one the strip's start is a matter of rounding).
    const std::string program = R"(
import numpy as np
W = 512.0
c = W - 96
for yaw in (0.25, 90.25, 180.25, 270.25):
    a = np.radians(yaw)
    v = -np.array([np.sin(a), 0.0, np.cos(a)], dtype=np.float32)
    v = v / np.linalg.norm(v)
    t = np.arccos(np.clip(v[0], -1, 1)) / np.pi
    south = v[2] > 0
    if south:
        t = 1 - t
    u0 = np.floor(64 * t) / 64
    p = int(64 * t + (64 if south else 0))
    out = [yaw, u0]
    for j in range(4):
        x = 32 * j - p + c
        if x < c - 64: x += 128
        elif x > c + 64: x -= 128
        if x < c - 32: al = int(254 * (x - (c - 32)) / 32) & 255
        elif x > c + 32: al = int(254 * ((c - 32) - x) / 32) & 255
        else: al = 254
        out += [x, al]
    print(' '.join(str(float(o)) for o in out))
)";
    const kvntest::SProcessResult r = kvntest::RunPython({"-c", program});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ZOSD osd;
    std::istringstream lines(r.out);
    int seen = 0;
    float yaw = 0;
    while (lines >> yaw) {
        float u0 = 0;
        lines >> u0;
        const float a = yaw * float(M_PI) / 180.0f;
        const float row[3] = {std::sin(a), 0.3f, std::cos(a)};
        osd.CompassFromDirection(row);
        EXPECT_NEAR(osd.m_afCompassUV[0], u0, 1e-6f) << yaw;
        EXPECT_NEAR(osd.m_afCompassUV[1], u0 + 1.0f + 1.0f / 64.0f, 1e-6f) << yaw;
        for (int j = 0; j < 4; ++j) {
            float x = 0, alpha = 0;
            lines >> x >> alpha;
            EXPECT_NEAR(osd.m_afLetterPos[j][0], x, 1e-3f) << yaw << " letter " << j;
            EXPECT_EQ(float(osd.m_anLetterAlpha[j]), alpha) << yaw << " letter " << j;
        }
        ++seen;
    }
    EXPECT_EQ(seen, 4);
    // Straight down there is no heading: the last one stays (no NaN reaches the strip).
    const float west[3] = {1, 0, 0};
    osd.CompassFromDirection(west);
    const float u = osd.m_afCompassUV[0];
    const float x0 = osd.m_afLetterPos[0][0];
    const float down[3] = {0, 1, 0};
    osd.CompassFromDirection(down);
    EXPECT_EQ(osd.m_afCompassUV[0], u);
    EXPECT_EQ(osd.m_afLetterPos[0][0], x0);
}

TEST_F(Osd, LayoutOfTheFirstLevelWithoutThePcLayout)
{
    ZTK3GameData data;
    ZGameData* old = g_pGameData;
    g_pGameData = &data;
    ZOSD osd;
    data.m_iCurrentLevel = 3;
    osd.InitElementPositions();
    EXPECT_FALSE(osd.m_bCompassHidden);
    const float x = osd.m_afInfoPos[0], y = osd.m_afInfoPos[1];
    EXPECT_EQ(x, 512.0f / 2 - 17);
    EXPECT_EQ(y, 15.0f + 25.0f);
    data.m_iCurrentLevel = 0;
    osd.InitElementPositions();
    EXPECT_TRUE(osd.m_bCompassHidden);
    EXPECT_EQ(osd.m_afInfoPos[0], x + 38.0f);
    EXPECT_EQ(osd.m_afInfoPos[1], y - 16.0f);
    Settings()->m_lPcLayout = 2;
    osd.InitElementPositions();
    EXPECT_FALSE(osd.m_bCompassHidden) << "the PC layout keeps the compass";
    EXPECT_EQ(osd.m_afInfoPos[1], 25.0f);
    EXPECT_EQ(osd.m_afHealthBarPos[0], 61.0f);
    EXPECT_EQ(osd.m_vWeaponDisplayPos[0], 512.0f - 48 - 164);
    g_pGameData = old;
}

class OsdSave : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        m_pOsd = static_cast<ZOSD*>(m_pRoot->CreateGeom("OSD", ZOSD::kClass, false));
        m_pOther = m_pRoot->CreateGeom("Weapon", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
    }
    std::string Save()
    {
        SStringSink out;
        {
            ZPackedOutput stream(out, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
            m_pOsd->LoadSave(stream, true);
            stream.End();
        }
        return out.m_Data;
    }
    void Load(const std::string& data)
    {
        SStringSource source(data);
        ZInputStream in(source);
        ZPackedInput stream(in, nullptr);
        m_pOsd->LoadSave(stream, false);
    }
    ZOSD* m_pOsd = nullptr;
    ZGEOM* m_pOther = nullptr;
};

// A load switches the drop display to its saved state: disabled it leaves the frame updates,
// enabled it comes back to them; the saved flag is the display's own.
TEST_F(OsdSave, ALoadSwitchesTheMenusToTheirSavedState)
{
    ZGEOM* host = m_pRoot->CreateGeom("Drop", ZWINGROUP::kClass, false);
    auto* drop = static_cast<ZDropDisplay*>(host->AddEvent("DropDisplay"));
    ASSERT_NE(drop, nullptr);
    drop->m_rText = ZGEOMREF(m_pRoot->CreateGeom("t", ZLINEOBJ::kClass, false)->GetRef());
    drop->m_rShadow = ZGEOMREF(m_pRoot->CreateGeom("s", ZLINEOBJ::kClass, false)->GetRef());
    drop->m_rBar = ZGEOMREF(m_pRoot->CreateGeom("bar", ZWINOBJ::kClass, false)->GetRef());
    drop->Init();
    drop->Init2();
    m_pOsd->m_rDropDisplay = ZGEOMREF(host->GetRef());
    drop->Disable();
    const std::string off = Save();
    drop->Enable();
    m_pOsd->m_bDropDisplayDisabled = false;
    const std::string on = Save();
    ASSERT_NE(off, on);
    Load(off);
    EXPECT_TRUE(drop->IsDisabled());
    EXPECT_EQ(drop->m_lActiveFlags & ZEventBase::kFrameUpdate, 0u);
    EXPECT_TRUE(m_pOsd->m_bDropDisplayDisabled);
    Load(on);
    EXPECT_FALSE(drop->IsDisabled());
    EXPECT_NE(drop->m_lActiveFlags & ZEventBase::kFrameUpdate, 0u);
    EXPECT_FALSE(m_pOsd->m_bDropDisplayDisabled);
}

// The GUI manager keeps only its disabled flag; its menu state and the hideout's no-map flag
// start clear in the loaded one.
TEST(GuiSave, OnlyTheDisabledFlagIsKept)
{
    ZGuiWorld world;
    ZGui saved;
    saved.SetWorld(&world);
    auto save = [&] {
        SStringSink out;
        {
            ZPackedOutput stream(out, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
            saved.LoadSave(stream, true);
            stream.End();
        }
        return out.m_Data;
    };
    for (bool disabled : {true, false}) {
        saved.m_bDisabled = disabled;
        saved.m_sUIState = ZGui::kIngameMenu;
        saved.m_bNoMap = true;
        const std::string data = save();
        ZGui loaded;
        loaded.SetWorld(&world);
        loaded.m_bDisabled = !disabled;
        SStringSource source(data);
        ZInputStream in(source);
        ZPackedInput stream(in, nullptr);
        loaded.LoadSave(stream, false);
        EXPECT_EQ(loaded.m_bDisabled, disabled);
        EXPECT_EQ(loaded.m_sUIState, 0);
        EXPECT_FALSE(loaded.m_bNoMap);
    }
}

TEST_F(OsdSave, RoundTripIsByteIdenticalAndABadBlockKeepsTheState)
{
    ASSERT_NE(m_pOsd, nullptr);
    m_pOsd->m_rWeaponDisplay = ZGEOMREF(m_pOther->GetRef());
    for (int i = 0; i < ZOSD::kTensionLevels; ++i)
        m_pOsd->m_aiTension[i] = i * 3;
    m_pOsd->m_bActionMenuDisabled = true;
    m_pOsd->m_bForcedBriefingIsOver = true;
    const std::string first = Save();
    m_pOsd->m_aiTension[4] = 0;
    m_pOsd->m_bActionMenuDisabled = false;
    m_pOsd->m_rWeaponDisplay = ZGEOMREF();
    Load(first);
    EXPECT_EQ(m_pOsd->m_aiTension[4], 12);
    EXPECT_TRUE(m_pOsd->m_bActionMenuDisabled);
    EXPECT_EQ(m_pOsd->m_rWeaponDisplay.m_rRef, m_pOther->GetRef());
    EXPECT_EQ(Save(), first);

    // A count below 0 (as a release without its raise once made) rejects the block.
    m_pOsd->m_aiTension[2] = -1;
    const std::string bad = Save();
    m_pOsd->m_aiTension[2] = 5;
    m_pOsd->m_bForcedBriefingIsOver = false;
    SLogLines log;
    Load(bad);
    EXPECT_EQ(m_pOsd->m_aiTension[2], 5);
    EXPECT_FALSE(m_pOsd->m_bForcedBriefingIsOver);
    EXPECT_EQ(log.Count("osd: saved display rejected"), 1);
    // The game data's briefing control travels in the block: a good load replaces it, a rejected
    // one leaves it as it was.
    ZTK3GameData data;
    ZGameData* old = g_pGameData;
    g_pGameData = &data;
    ZTK3BriefingControl& briefing = data.m_BriefingControl;
    // The texts as the briefing control keeps them (objective n in slot n - 1).
    auto setText = [](char** buffers, int n, const char* text) {
        if (!buffers[n - 1])
            buffers[n - 1] = new char[ZTK3BriefingControl::kTextSize];
        std::snprintf(buffers[n - 1], ZTK3BriefingControl::kTextSize, "%s", text);
    };
    auto text = [](char** buffers, int n) { return std::string(buffers[n - 1] ? buffers[n - 1] : ""); };
    m_pOsd->m_aiTension[2] = 5;
    data.m_BriefingControl.m_lObjectiveCompletedFlags = 0x05;
    data.m_BriefingControl.m_lObjectiveHiddenFlags = 0x20;
    setText(briefing.m_apChangedTexts, 3, "Objectives/Changed3");
    setText(briefing.m_apChangedPaths, 6, "Route6");
    const std::string withBriefing = Save();
    EXPECT_GT(withBriefing.size(), first.size());
    data.m_BriefingControl.m_lObjectiveCompletedFlags = 0;
    data.m_BriefingControl.m_lObjectiveHiddenFlags = 0;
    setText(briefing.m_apChangedTexts, 3, "");
    setText(briefing.m_apChangedPaths, 6, "Other");
    Load(withBriefing);
    EXPECT_EQ(data.m_BriefingControl.m_lObjectiveCompletedFlags, 0x05);
    EXPECT_EQ(data.m_BriefingControl.m_lObjectiveHiddenFlags, 0x20);
    EXPECT_EQ(text(briefing.m_apChangedTexts, 3), "Objectives/Changed3");
    EXPECT_EQ(text(briefing.m_apChangedPaths, 6), "Route6");
    EXPECT_EQ(Save(), withBriefing);
    m_pOsd->m_aiTension[2] = -1;
    const std::string badWithBriefing = Save();
    m_pOsd->m_aiTension[2] = 5;
    data.m_BriefingControl.m_lObjectiveCompletedFlags = 0x02;
    setText(briefing.m_apChangedPaths, 6, "Kept");
    Load(badWithBriefing);
    EXPECT_EQ(briefing.m_lObjectiveCompletedFlags, 0x02);
    EXPECT_EQ(text(briefing.m_apChangedPaths, 6), "Kept");
    // A block cut inside the briefing texts is rejected whole.
    const size_t cut = withBriefing.find("Route6");
    ASSERT_NE(cut, std::string::npos);
    m_pOsd->m_bActionMenuDisabled = false;
    Load(withBriefing.substr(0, cut + 2));
    EXPECT_EQ(text(briefing.m_apChangedPaths, 6), "Kept");
    EXPECT_FALSE(m_pOsd->m_bActionMenuDisabled);
    g_pGameData = old;

    // Truncated streams read as far as they go and never leave a count out of range.
    for (size_t n = 0; n < first.size(); n += 7) {
        Load(first.substr(0, n));
        for (int i = 0; i < ZOSD::kTensionLevels; ++i)
            ASSERT_GE(m_pOsd->m_aiTension[i], 0);
    }
}

}  // namespace

namespace {

class SCountingBuffer : public ZDrawBuffer {
public:
    SCountingBuffer() : ZDrawBuffer(nullptr, nullptr) {}
    int GetSizeX() override { return 640; }
    int GetSizeY() override { return 480; }
    float PixelAspectXY() override { return 1.0f; }
};

std::vector<int> Drawn(const ZOSD& osd)
{
    return std::vector<int>(osd.m_aiDrawnKind, osd.m_aiDrawnKind + osd.m_nDrawn);
}

constexpr int Sprite(int kind, int priority)
{
    return kind * 256 + priority;
}

TEST_F(Osd, TheDrawTable)
{
    ZOSD osd;
    SCountingBuffer buffer;
    ZCameraSpace space;
    g_fPortSpriteShiftX = 0.25f;
    ASSERT_TRUE(osd.DrawBufferViewUpdate(&buffer, &space));
    EXPECT_EQ(Drawn(osd), (std::vector<int>{Sprite(5, 11), Sprite(8, 11)})) << "health bar and compass";
    EXPECT_EQ(g_fPortSpriteShiftX, 0.0f) << "the sprite shift is reset";
    EXPECT_GT(osd.m_fScaleX, 0.0f);

    osd.SetCrosshair(2);
    osd.m_fShownSuspicion = 10.0f;
    osd.SetSecOverlay(10, 20, 100, 120);
    const uint32_t seed = m_Sys.m_lRandSeed;
    osd.DrawBufferViewUpdate(&buffer, &space);
    EXPECT_EQ(Drawn(osd), (std::vector<int>{Sprite(5, 11), Sprite(6, 14), Sprite(8, 11), Sprite(11, 7), Sprite(14, 11)}));
    (void)seed;
    for (int type : {0, 5}) {
        osd.SetCrosshair(type);
        osd.DrawBufferViewUpdate(&buffer, &space);
        EXPECT_EQ(Drawn(osd).back(), Sprite(11, 7)) << "crosshair " << type << " hidden";
    }
    // The tutorial's highlight draws its element once more while the blink is on: the health
    // frame with both bars, the weapon display with the pistol's picture when none is set, the
    // whole compass.
    osd.SetCrosshair(0);
    osd.SetSecOverlay(-1, 0, 0, 0);
    const std::vector<int> plain = {Sprite(5, 11), Sprite(6, 14), Sprite(8, 11)};
    const struct {
        int m_iElement;
        std::vector<int> m_aExtra;
    } kHighlights[] = {{ZOSD::kElementHealth, {Sprite(5, 11), Sprite(6, 14)}},
                       {ZOSD::kElementWeapon, {Sprite(2, 13)}},
                       {ZOSD::kElementCompass, {Sprite(8, 11)}},
                       {ZOSD::kElementInfo, {}}};
    for (const auto& row : kHighlights) {
        osd.EnableOSDElement(row.m_iElement);
        osd.DrawBufferViewUpdate(&buffer, &space);
        std::vector<int> want = plain;
        want.insert(want.end(), row.m_aExtra.begin(), row.m_aExtra.end());
        EXPECT_EQ(Drawn(osd), want) << "highlight " << row.m_iElement;
    }
    osd.EnableOSDElement(ZOSD::kElementNone);
    osd.DrawOSD(false, true, false);
    osd.DrawBufferViewUpdate(&buffer, &space);
    EXPECT_EQ(Drawn(osd), (std::vector<int>{Sprite(5, 11)})) << "locked and hidden: the health bar alone";
    osd.DrawOSD(true, false, true);
    g_lShowOsd = 0;
    osd.DrawBufferViewUpdate(&buffer, &space);
    EXPECT_TRUE(Drawn(osd).empty()) << "the mods switched the display off";
    g_lShowOsd = 1;
}

// A render whose camera list is one camera.
class SOneCameraRender : public kvntest::TestRender {
public:
    ZCAMERA* GetCamera(int i) override { return i == 0 ? m_pCamera : nullptr; }
    ZCAMERA* m_pCamera = nullptr;
};

class OsdCamera : public kvntest::GeomTest {};

// The compass follows the game camera's matrix: a camera turned 90 degrees about y (its rows
// 0-2 and 6-8 differ) puts the strip and the letters where the numpy oracle fed elements 6-8 of
// the same matrix says.
TEST_F(OsdCamera, TheCompassReadsTheCamerasXRow)
{
    ZCAMERA* camera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Eye", ZCAMERA::kClass, false));
    ASSERT_NE(camera, nullptr);
    camera->m_lFlags |= ZCAMERA::kMainCamera;
    const float a = float(M_PI) / 2.0f + 0.01f;
    const float m[9] = {std::sin(a), 0, std::cos(a), 0, 1, 0, std::cos(a), 0, -std::sin(a)};
    const float at[3] = {0, 0, 0};
    camera->SetRootTM(m, at);
    float root[9], pos[3];
    camera->GetRootTM(root, pos);
    SOneCameraRender render;
    render.m_pCamera = camera;
    render.Attach();
    ZOSD* osd = static_cast<ZOSD*>(m_pRoot->CreateGeom("OSD", ZOSD::kClass, false));
    ASSERT_NE(osd, nullptr);
    osd->ClassFrameUpdate();
    std::string program = "import numpy as np, sys\nM = np.array([float(x) for x in sys.argv[1:10]], dtype=np.float32)\n"
                          "W = float(sys.argv[10])\nc = W - 96\n"
                          "v = -M[6:9].copy()\nv[1] = 0\nv = v / np.linalg.norm(v)\n"
                          "t = np.arccos(np.clip(v[0], -1, 1)) / np.pi\nsouth = v[2] > 0\n"
                          "if south: t = 1 - t\n"
                          "out = [np.floor(64 * t) / 64]\np = int(64 * t + (64 if south else 0))\n"
                          "for j in range(4):\n    x = 32 * j - p + c\n"
                          "    if x < c - 64: x += 128\n    elif x > c + 64: x -= 128\n"
                          "    if x < c - 32: al = int(254 * (x - (c - 32)) / 32) & 255\n"
                          "    elif x > c + 32: al = int(254 * ((c - 32) - x) / 32) & 255\n"
                          "    else: al = 254\n    out += [x, al]\n"
                          "print(' '.join(str(float(o)) for o in out))\n";
    std::vector<std::string> args = {"-c", program};
    for (float e : root)
        args.push_back(std::to_string(e));
    args.push_back(std::to_string(osd->m_fHudW));
    const kvntest::SProcessResult r = kvntest::RunPython(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream line(r.out);
    float u0 = -1;
    line >> u0;
    EXPECT_NEAR(osd->m_afCompassUV[0], u0, 1e-6f);
    for (int j = 0; j < 4; ++j) {
        float x = 0, alpha = 0;
        line >> x >> alpha;
        EXPECT_NEAR(osd->m_afLetterPos[j][0], x, 1e-3f) << j;
        EXPECT_EQ(float(osd->m_anLetterAlpha[j]), alpha) << j;
    }
    render.m_pCamera = nullptr;
    m_pSys->m_pRenderList = nullptr;
}

// A display made while another lives becomes the one the game reaches, in the game data and
// through Instance(), and stays it when the older one goes.
TEST_F(OsdCamera, TheNewestDisplayIsTheGamesAndSurvivesTheOldOnesEnd)
{
    ZGameData* old = g_pGameData;
    ZTK3GameData data;
    g_pGameData = &data;
    auto* a = new ZOSD();
    EXPECT_EQ(ZOSD::Instance(), a);
    EXPECT_EQ(data.m_pOSD, a);
    auto* b = new ZOSD();
    EXPECT_EQ(ZOSD::Instance(), b);
    delete a;
    EXPECT_EQ(ZOSD::Instance(), b);
    EXPECT_EQ(data.m_pOSD, b);
    delete b;
    EXPECT_EQ(ZOSD::Instance(), nullptr);
    EXPECT_EQ(data.m_pOSD, nullptr);
    g_pGameData = old;
}

// The item picture keeps its place above the bottom when the HUD area grows: it moves by the
// change of height once, and keeps its 30/32 offset.
TEST_F(Osd, TheItemPictureFollowsTheHudHeightOnce)
{
    Settings()->m_bPcHudSize = true;
    HudLayoutReset();
    const int kind = 2;
    const float offset = ZTK3ItemTool::SpriteSizeLarge(ETK3ItemType(kind)) ? 30.0f : 32.0f;
    SCountingBuffer buffer;
    ZCameraSpace space;
    Settings()->m_lWindowWidth = 1280;
    Settings()->m_lWindowHeight = 720;
    GpuViewCompute(1280, 720, 0, 0, 1);
    ZOSD osd;
    osd.DrawBufferViewUpdate(&buffer, &space);
    ASSERT_EQ(osd.m_fHudH, 720.0f);
    osd.ActionGetItem(kind);
    EXPECT_EQ(osd.m_vItemPicturePos[1], offset + 720.0f - 99.0f);
    Settings()->m_lWindowWidth = 1920;
    Settings()->m_lWindowHeight = 1080;
    GpuViewCompute(1920, 1080, 0, 0, 1);
    osd.DrawBufferViewUpdate(&buffer, &space);
    ASSERT_EQ(osd.m_fHudH, 1080.0f);
    EXPECT_EQ(osd.m_vItemPicturePos[1], offset + 1080.0f - 99.0f);
    osd.DrawBufferViewUpdate(&buffer, &space);
    EXPECT_EQ(osd.m_vItemPicturePos[1], offset + 1080.0f - 99.0f) << "an unchanged area leaves it";
    GpuViewCompute(0, 0, 0, 0, 1);
    HudLayoutReset();
}

// The scene's health, tension, suspicion and visibility are kept in their ranges at the start,
// and one that is not a number counts as 0.
TEST_F(Osd, SceneValuesAreBoundedAtTheStart)
{
    const float nan = std::nanf("");
    const struct {
        float m_fIn, m_fHealth, m_fPercent;
    } kCases[] = {{5.0f, 1.0f, 100.0f}, {-2.0f, 0.0f, 0.0f}, {nan, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f}};
    for (const auto& c : kCases) {
        ZOSD osd;
        osd.m_fHealth = c.m_fIn;
        float* percents[] = {&osd.m_fShownTension,   &osd.m_fTension,         &osd.m_fSuspicion,
                             &osd.m_fShownSuspicion, &osd.m_fVisibilityMeter, &osd.m_fShownVisibility};
        for (float* p : percents)
            *p = c.m_fIn > 1.0f ? c.m_fIn * 100.0f : c.m_fIn;
        osd.ClassInit2();
        EXPECT_EQ(osd.m_fHealth, c.m_fHealth) << c.m_fIn;
        for (float* p : percents)
            EXPECT_EQ(*p, c.m_fPercent) << c.m_fIn;
    }
    // A NaN target tension would never decay; bounded, the frames reach 0 and stay finite.
    ZOSD osd;
    osd.m_fTension = nan;
    osd.ClassInit2();
    for (int f = 0; f < 10; ++f)
        Frame(osd, 1.0f / 30.0f);
    EXPECT_TRUE(std::isfinite(osd.m_fShownTension));
    EXPECT_TRUE(std::isfinite(osd.m_fTension));
}

// What reaches the draw buffer: the sprite array of each kind with its priority, and the
// security overlay with its colour, size and texture span; the overlay's two random draws a
// frame move the seed, a frame without it does not.
class SRecordingBuffer : public SCountingBuffer {
public:
    struct SDrawn {
        int32_t m_iId;
        uint8_t m_nPriority;
        uint32_t m_lValue;
        float m_fScaleX, m_fScaleY, m_afUV[4][2];
        uint32_t m_lColour;
    };
    ZPrimInstViewEntry* DrawSpriteArray(int32_t id, uint32_t* spriteArray, const float*, const float*,
                                        uint8_t priority, bool, uint32_t value) override
    {
        const auto* array = reinterpret_cast<const SSpriteArray*>(spriteArray);
        const auto& e = *static_cast<const SSpriteArrayElementRaw*>(array->m_pElements);
        SDrawn d{id, priority, value, e.m_fScaleX, e.m_fScaleY, {}, e.m_alColour[0]};
        std::memcpy(d.m_afUV, e.m_aUV, sizeof d.m_afUV);
        m_Drawn.push_back(d);
        return nullptr;
    }
    std::vector<SDrawn> m_Drawn;
};

TEST_F(Osd, WhatReachesTheDrawBuffer)
{
    ZOSD osd;
    for (int k = 0; k < kHudSpriteKinds; ++k)
        osd.m_aSpriteKinds[k].m_lArray = uint32_t(100 + k);
    osd.m_aSpriteKinds[11].m_iWidth = 64;
    osd.m_aSpriteKinds[11].m_iHeight = 32;
    SRecordingBuffer buffer;
    ZCameraSpace space;
    osd.DrawBufferViewUpdate(&buffer, &space);
    std::vector<int> ids;
    for (const auto& d : buffer.m_Drawn)
        ids.push_back(d.m_iId * 256 + d.m_nPriority);
    EXPECT_EQ(ids, (std::vector<int>{105 * 256 + 11, 108 * 256 + 11})) << "health bar and compass";

    const uint32_t plain = m_Sys.m_lRandSeed;
    buffer.m_Drawn.clear();
    osd.DrawBufferViewUpdate(&buffer, &space);
    EXPECT_EQ(m_Sys.m_lRandSeed, plain) << "no overlay, no random draw";

    osd.SetSecOverlay(10, 20, 100, 120);
    const uint32_t seed = m_Sys.m_lRandSeed;
    m_Sys.FRand(__FILE__, __LINE__);
    m_Sys.FRand(__FILE__, __LINE__);
    const uint32_t twoDraws = m_Sys.m_lRandSeed;
    m_Sys.m_lRandSeed = seed;
    buffer.m_Drawn.clear();
    osd.DrawBufferViewUpdate(&buffer, &space);
    EXPECT_EQ(m_Sys.m_lRandSeed, twoDraws) << "two draws a frame with the overlay";
    const SRecordingBuffer::SDrawn* overlay = nullptr;
    for (const auto& d : buffer.m_Drawn)
        if (d.m_iId == 111)
            overlay = &d;
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->m_nPriority, 7);
    EXPECT_EQ(overlay->m_lValue, 0xff00ff00u);
    EXPECT_EQ(overlay->m_lColour, 0xff808080u);
    EXPECT_FLOAT_EQ(overlay->m_fScaleX, 90.0f * osd.m_fScaleX);
    EXPECT_FLOAT_EQ(overlay->m_fScaleY, 100.0f * osd.m_fScaleY);
    EXPECT_FLOAT_EQ(overlay->m_afUV[1][0] - overlay->m_afUV[0][0], 90.0f / 64.0f);
    EXPECT_FLOAT_EQ(overlay->m_afUV[2][1] - overlay->m_afUV[1][1], 100.0f / 32.0f);
    for (const auto& d : buffer.m_Drawn)
        if (d.m_iId != 111)
            EXPECT_EQ(d.m_lValue, 0u) << d.m_iId;
}

// A shown subtitle draws its line first, then the outline one pixel right and down.
TEST_F(OsdScene, TheSubtitleLineIsDrawnBeforeItsOutline)
{
    CConfiguration::m_bSubtitles = true;
    ZOSD osd;
    GiveSubtitleLines(osd);
    osd.SetSubtitle("Hello", 5.0f);
    SRecordingBuffer buffer;
    ZCameraSpace space;
    osd.DrawBufferViewUpdate(&buffer, &space);   // places the HUD
    ZWINOBJ* lines[2] = {static_cast<ZWINOBJ*>(ZGEOM::RefToPtr(osd.m_rSubtitle.m_rRef)),
                         static_cast<ZWINOBJ*>(ZGEOM::RefToPtr(osd.m_rSubtitleOutline.m_rRef))};
    ASSERT_TRUE(lines[0] && lines[1]);
    // One sprite array each, already placed where the display puts them, so each hands its id over.
    SSpriteArrayElementRaw element{};
    SSpriteArray arrays[2] = {};
    uint32_t ids[2] = {701, 702};
    for (int i = 0; i < 2; ++i) {
        arrays[i].m_pElements = &element;
        lines[i]->m_nSpriteArrays = 1;
        lines[i]->m_pSpriteArrays = &arrays[i];
        lines[i]->m_pPrimList = &ids[i];
        lines[i]->m_vLastDrawPos[0] = osd.m_afSubtitlePos[0] + float(i);
        lines[i]->m_vLastDrawPos[1] = osd.m_afSubtitlePos[1] + float(i);
        lines[i]->m_vLastDrawPos[2] = 0.0f;
        lines[i]->m_nFlags &= uint8_t(~ZWINOBJ::kFlagChanged);
    }
    buffer.m_Drawn.clear();
    osd.DrawBufferViewUpdate(&buffer, &space);
    std::vector<int> drawn;
    for (const auto& d : buffer.m_Drawn)
        if (d.m_iId == 701 || d.m_iId == 702)
            drawn.push_back(d.m_iId);
    for (ZWINOBJ* line : lines) {
        line->m_nSpriteArrays = 0;
        line->m_pSpriteArrays = nullptr;
        line->m_pPrimList = nullptr;
    }
    EXPECT_EQ(drawn, (std::vector<int>{701, 702})) << "the line, then its outline";
}

// With subtitles on and no subtitle line, a subtitle changes nothing but the shown flag.
TEST_F(Osd, ASubtitleWithoutItsLineChangesNothing)
{
    CConfiguration::m_bSubtitles = true;
    ZOSD osd;
    osd.m_bSubtitleShown = false;
    osd.SetSubtitle("x", 1.0f);
    EXPECT_TRUE(osd.m_bSubtitleShown);
    EXPECT_STREQ(osd.Subtitle(), "");
    EXPECT_FALSE(osd.m_bSubtitleFadingIn);
    EXPECT_FLOAT_EQ(osd.m_fSubtitleSeconds, 0.0f);
    CConfiguration::m_bSubtitles = false;
}

}  // namespace
