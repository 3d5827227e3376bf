// The in-game map on a small scene: two parts of a level (world groups with their objects) and
// their map models, the legend, icons and labels; the view's limits, the mouse, the group
// switches, the interest point, the saves and the routines that register objects.
#include "engine/foundation/bytestream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/proptemplate.h"
#include "engine/foundation/zstream.h"
#include "engine/objects/zboxprim.h"
#include "engine/objects/zitem.h"
#include "engine/objects/zcamera.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/map/ingamemap.h"
#include "game/gui/map/ingamemapmouse.h"
#include "game/gui/gui.h"
#include "game/gui/map/mapobjects.h"
#include "game/gui/menumouse.h"
#include "game/gui/toolkit/charobj.h"
#include "game/gui/toolkit/control.h"
#include "game/gui/toolkit/guiscene.h"
#include "game/gui/toolkit/guiwindows.h"
#include "game/gui/toolkit/window.h"
#include "game/gui/xmlmenu/menuaudio.h"
#include "game/player/tesker3.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/sdowner.h"
#include "host/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

class SBytesOut : public IOutputStream {
public:
    void Write(const void* src, unsigned long n) override { m_Data.append(static_cast<const char*>(src), n); }
    std::string m_Data;
};

class SBytesIn : public IInputStream {
public:
    explicit SBytesIn(const std::string& data) : m_Data(data) {}
    long Read(void* dst, unsigned long n) override
    {
        const size_t take = std::min<size_t>(n, m_Data.size() - m_At);
        std::memcpy(dst, m_Data.data() + m_At, take);
        m_At += take;
        return long(take);
    }

private:
    const std::string& m_Data;
    size_t m_At = 0;
};

ZMessageResolver s_StubQuality("Camera_RequestQuality");

// A stand-in for the scope's camera control: answers the quality question with the figure it is
// given and records the other messages it hears.
class SScopeStub : public ZBaseConRout {
public:
    void CopyData(ZEventBase*) override {}
    int Command(unsigned short id, void* data) override
    {
        if (id == s_StubQuality.Id()) {
            if (data)
                *static_cast<float*>(data) = s_fQuality;
        } else if (id) {
            m_Heard.push_back(id);
        }
        return 0;
    }
    static float s_fQuality;
    std::vector<unsigned short> m_Heard;
};
float SScopeStub::s_fQuality = 0.0f;
const ZRoutineRegistration<SScopeStub> s_ScopeStub("ZGEOM_MapTestScope", "MapTestScope", "ZGEOM",
                                                   ZEventBase::kCommand);

class IngameMapTest : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        g_pGameData = &m_Game;
        m_pWorldA = Group(m_pRoot, "FloorA");
        m_pWorldB = Group(m_pRoot, "FloorB");
        m_pModelA = Model("MapA", -10000.0f, 0.0f, 6000.0f, 3000.0f);
        m_pModelB = Model("MapB", 30000.0f, 0.0f, 4000.0f, 4000.0f);
        m_pMap = static_cast<CIngameMap*>(m_pRoot->AddEvent("IngameMap"));
        ASSERT_TRUE(m_pMap);
        ASSERT_EQ(m_Game.m_pIngameMap, m_pMap);
        m_pMap->AddMapGroup(m_pModelA->GetRef(), "Map/FloorA", m_pWorldA->GetRef());
        m_pMap->AddMapGroup(m_pModelB->GetRef(), "Map/FloorB", m_pWorldB->GetRef());
        m_pMap->InitZoomPanLimits();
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
    ZGEOM* Object(ZGROUP* parent, const char* name, float x, float z)
    {
        ZGEOM* g = parent->CreateGeom(name, ZSTDOBJ::m_OldClassInfo.m_lKey, false);
        const float p[3] = {x, 0.0f, z};
        g->SetPos(p);
        return g;
    }
    // A map model centred at (x, 0, z) with half extents hx, hz.
    ZGEOM* Model(const char* name, float x, float z, float hx, float hz)
    {
        ZGEOM* g = Object(m_pRoot, name, x, z);
        const float cen[3] = {}, size[3] = {hx, 10.0f, hz};
        g->SetCen(cen);
        g->SetSize(size);
        return g;
    }
    std::string Saved()
    {
        SBytesOut out;
        {
            ZPackedOutput stream(out, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
            m_pMap->LoadSaveSelfOnly(stream, true);
            stream.End();
        }
        return out.m_Data;
    }
    void Load(const std::string& bytes)
    {
        SBytesIn source(bytes);
        ZInputStream in(source);
        ZPackedInput stream(in, nullptr);
        m_pMap->LoadSaveSelfOnly(stream, false);
    }
    void Ticks(int32_t t) { m_pSys->m_SystemTime.secs = t; }
    static SIconInstance Icon(const ZGEOM* g, int type)
    {
        SIconInstance i;
        i.m_rGeom = g->GetRef();
        i.m_eType = type;
        return i;
    }

    ZTK3GameData m_Game;
    ZGROUP* m_pWorldA = nullptr;
    ZGROUP* m_pWorldB = nullptr;
    ZGEOM* m_pModelA = nullptr;
    ZGEOM* m_pModelB = nullptr;
    CIngameMap* m_pMap = nullptr;
};

TEST_F(IngameMapTest, LimitsClampTheViewExceptUnderTheLegend)
{
    // Both models merged: x -16000 .. 34000, z -4000 .. 4000; the larger extent 50000.
    EXPECT_FLOAT_EQ(m_pMap->LimitMin()[0], -16000.0f);
    EXPECT_FLOAT_EQ(m_pMap->LimitMax()[0], 34000.0f);
    EXPECT_FLOAT_EQ(m_pMap->LimitMin()[2], -4000.0f);
    EXPECT_FLOAT_EQ(m_pMap->LimitMax()[2], 4000.0f);
    EXPECT_FLOAT_EQ(m_pMap->LimitMin()[1], 4000.0f);
    EXPECT_FLOAT_EQ(m_pMap->LimitMax()[1], 50000.0f);
    const struct {
        float x, z, h;
        float ex, ez, eh;
    } cases[] = {{1e6f, -1e6f, 100.0f, 34000.0f, -4000.0f, 4000.0f},
                 {-1e6f, 1e6f, 1e9f, -16000.0f, 4000.0f, 50000.0f},
                 {5.0f, 6.0f, 9000.0f, 5.0f, 6.0f, 9000.0f}};
    for (const auto& c : cases) {
        m_pMap->UpdateMapPosition(c.x, c.z, c.h, false);
        EXPECT_FLOAT_EQ(m_pMap->m_vMapPos[0], c.ex);
        EXPECT_FLOAT_EQ(m_pMap->m_vMapPos[1], c.ez);
        EXPECT_FLOAT_EQ(m_pMap->m_fHeight, c.eh);
    }
    // A small level still lets the view rise to 8000; no groups at all leave the empty box.
    m_pModelB->Delete();
    m_pModelA->Delete();
    m_pMap->InitZoomPanLimits();
    EXPECT_TRUE(m_pMap->Groups().empty()) << "groups whose model is gone are dropped";
    EXPECT_FLOAT_EQ(m_pMap->LimitMax()[1], 8000.0f);
    EXPECT_EQ(m_pMap->m_iMapGroupCount, 2) << "kept: the count is not lowered when groups go";
}

TEST_F(IngameMapTest, TheLegendLiftsTheClampAndTogglesBackToTheGroup)
{
    ZGROUP* legend = Group(m_pRoot, "Legend");
    ZGEOM* diff = Object(legend, "Icons_Diff1", 0.0f, 0.0f);
    m_pMap->SetLegendGroup(legend->GetRef());
    ASSERT_TRUE(m_pMap->Legend());
    EXPECT_EQ(m_pMap->Legend()->m_rMapGroup, diff->GetRef()) << "difficulty 0 takes Icons_Diff1";
    EXPECT_EQ(m_pMap->Legend()->m_iIndex, -1);
    m_pMap->SetCurrentMap(1, false);
    m_pMap->OnCommand(2);
    EXPECT_TRUE(m_pMap->LegendShown());
    m_pMap->UpdateMapPosition(1e7f, 0.0f, 1e7f, false);
    EXPECT_FLOAT_EQ(m_pMap->m_vMapPos[0], 1e7f) << "no clamp under the legend";
    m_pMap->OnCommand(2);
    EXPECT_FALSE(m_pMap->LegendShown());
    EXPECT_EQ(m_pMap->CurrentIndex(), 1) << "the group shown before";
    // A group selection under the legend turns it off.
    m_pMap->OnCommand(2);
    ASSERT_TRUE(m_pMap->LegendShown());
    m_pMap->OnCommand(101);
    EXPECT_FALSE(m_pMap->LegendShown());
    EXPECT_EQ(m_pMap->Current()->m_iIndex, 0);
}

TEST_F(IngameMapTest, GroupsCommandsAndWrappingSteps)
{
    EXPECT_EQ(m_pMap->AddMapGroup(m_pModelA->GetRef(), "REFERENCE", 0), nullptr);
    EXPECT_EQ(m_pMap->Groups().size(), 2u) << "the reference group is only recorded";
    // A second world group on the same model shares its index.
    ZGROUP* annex = Group(m_pRoot, "Annex");
    m_pMap->AddMapGroup(m_pModelA->GetRef(), "Map/Annex", annex->GetRef());
    EXPECT_EQ(m_pMap->Groups()[2].m_iIndex, 0);
    EXPECT_EQ(m_pMap->m_iMapGroupCount, 2);
    m_pMap->SetCurrentMap(0, false);
    EXPECT_TRUE(m_pMap->OnCommand(102));
    EXPECT_EQ(m_pMap->Current()->m_iIndex, 1);
    EXPECT_FALSE(m_pMap->OnCommand(115)) << "beyond 114 nothing";
    EXPECT_TRUE(m_pMap->OnCommand(114));
    EXPECT_EQ(m_pMap->Current()->m_iIndex, 1) << "no group 13";
    const struct {
        int delta, expected;
    } steps[] = {{1, 0}, {1, 1}, {-1, 0}, {-1, 1}};
    for (const auto& s : steps) {
        m_pMap->StepGroup(s.delta);
        EXPECT_EQ(m_pMap->Current()->m_iIndex, s.expected) << s.delta;
    }
}

TEST_F(IngameMapTest, ASingleGroupStepsOntoItself)
{
    CIngameMap* single = static_cast<CIngameMap*>(m_pRoot->AddEvent("IngameMap"));
    single->AddMapGroup(m_pModelA->GetRef(), "Map/FloorA", m_pWorldA->GetRef());
    single->SetCurrentMap(0, false);
    for (int delta : {-1, 1}) {
        single->StepGroup(delta);
        EXPECT_EQ(single->CurrentIndex(), 0);
    }
}

TEST_F(IngameMapTest, ButtonsZoomAboutTheCursorAndDragAfterOneUnit)
{
    m_pMap->SetCurrentMap(0, false);
    m_pMap->UpdateMapPosition(0.0f, 0.0f, 16000.0f, false);
    const float w = 800.0f, h = 600.0f;
    // A click inside without movement zooms in about the cursor: height / 2.
    m_pMap->MouseFrame(400.0f + 52.0f, 300.0f, w, h);
    ASSERT_TRUE(m_pMap->MouseInside());
    m_pMap->OnKeyDown(136);
    m_pMap->MouseFrame(400.0f + 52.0f + 0.5f, 300.0f, w, h);
    EXPECT_FALSE(m_pMap->Dragging()) << "0.4 units is no drag";
    const float mx = m_pMap->m_vMousePos[0];
    m_pMap->OnKeyUp(136);
    EXPECT_FLOAT_EQ(m_pMap->m_fHeight, 8000.0f);
    EXPECT_NEAR(m_pMap->m_vMapPos[0], 16000.0f * mx / 520.0f, 1.0f);
    // Right button: twice the height, up to the limit.
    m_pMap->OnKeyDown(137);
    EXPECT_FLOAT_EQ(m_pMap->m_fHeight, 16000.0f);
    m_pMap->UpdateMapPosition(0.0f, 0.0f, 50000.0f, false);
    m_pMap->OnKeyDown(137);
    EXPECT_FLOAT_EQ(m_pMap->m_fHeight, 50000.0f) << "at the upper limit";
    m_pMap->UpdateMapPosition(0.0f, 0.0f, 4000.0f, false);
    m_pMap->OnKeyDown(136);
    m_pMap->OnKeyUp(136);
    EXPECT_FLOAT_EQ(m_pMap->m_fHeight, 4000.0f) << "at the lower limit";
    // A drag: more than one unit, then the view follows; the release does not zoom.
    m_pMap->UpdateMapPosition(0.0f, 0.0f, 8400.0f, false);
    m_pMap->MouseFrame(400.0f, 300.0f, w, h);
    m_pMap->OnKeyDown(136);
    m_pMap->MouseFrame(410.0f, 300.0f, w, h);  // 8 units right
    EXPECT_TRUE(m_pMap->Dragging());
    EXPECT_NEAR(m_pMap->m_vMapPos[0], -8.0f * 8400.0f / 420.0f, 0.01f);
    m_pMap->OnKeyUp(136);
    EXPECT_FLOAT_EQ(m_pMap->m_fHeight, 8400.0f);
}

// Inside the map area the map's 3-D cursor stands in for the GUI pointer, whose camera is
// switched off; outside it the pointer shows and the cursor goes.
TEST_F(IngameMapTest, InsideTheMapTheCursorTakesThePointersPlace)
{
    auto* pointer = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Mousecam", ZCAMERA::kClass, false));
    ASSERT_TRUE(pointer);
    SetGuiSceneGeom("Mousecam", pointer);
    ZGEOM* cursor = Object(m_pRoot, "Cursor", 0.0f, 0.0f);
    m_pMap->m_rMouseCursor = ZGEOMREF(cursor->GetRef());
    m_pMap->SetCurrentMap(0, false);
    auto hidden = [](const ZGEOM* g) { return (g->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden) != 0; };
    const struct {
        float x, y;
        bool inside;
    } cases[] = {{400.0f, 300.0f, true}, {20.0f, 300.0f, false}, {452.0f, 200.0f, true}, {400.0f, 560.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y));
        m_pMap->ShowMouse(true);  // as each mouse frame starts
        m_pMap->MouseFrame(c.x, c.y, 800.0f, 600.0f);
        EXPECT_EQ(m_pMap->MouseInside(), c.inside);
        EXPECT_EQ(pointer->IsActive(), !c.inside) << "the GUI pointer";
        EXPECT_EQ(hidden(cursor), !c.inside) << "the map's cursor";
    }
    RemoveGuiSceneGeom("Mousecam");
}

// The scope's camera, asked for its quality as the map opens, goes off when it answers the
// scope's figure and comes back when the map closes; any other answer leaves it alone.
TEST_F(IngameMapTest, TheScopeCameraGoesOffWhileTheMapIsOpenOnlyAtTheScopesQuality)
{
    ZGEOM* scope = Object(m_pRoot, "Scope", 0.0f, 0.0f);
    auto* stub = static_cast<SScopeStub*>(scope->AddEvent("MapTestScope"));
    ASSERT_TRUE(stub);
    SetGuiSceneGeom("ScopeCamera", scope);
    ZMessageResolver off("MainCameraControl_DeactivateCamera"), on("MainCameraControl_ActivateCamera");
    ZMessageResolver::GetResolvers()->ResolveAll();
    ASSERT_NE(off.Id(), 0);
    for (float quality : {6666.666f, 0.0f, 6666.0f}) {
        SCOPED_TRACE(quality);
        SScopeStub::s_fQuality = quality;
        stub->m_Heard.clear();
        m_pMap->OnWindowOpen(0, true);
        const bool scoped = quality == 6666.666f;
        const std::vector<unsigned short> none, opened{off.Id()}, closed{off.Id(), on.Id()};
        EXPECT_EQ(stub->m_Heard, scoped ? opened : none);
        m_pMap->OnWindowClose(0, true);
        EXPECT_EQ(stub->m_Heard, scoped ? closed : none);
    }
    RemoveGuiSceneGeom("ScopeCamera");
}

// While the map is open the sounds are heard at the player, not at the camera that went off.
TEST_F(IngameMapTest, OpeningTheMapHearsAtThePlayer)
{
    ZDllSound sound;
    ZDllSound* savedSound = m_pSys->m_pSoundModule;
    m_pSys->m_pSoundModule = &sound;
    auto* player = static_cast<ZTesker3*>(m_pWorldA->CreateGeom("Tesker", ZTesker3::kClass, false));
    ASSERT_TRUE(player);
    m_Game.m_pTesker = player;
    ZGEOM* ears = Object(m_pRoot, "Ears", 0.0f, 0.0f);
    sound.SetPlayerListener(*ears);
    m_pMap->OnWindowOpen(0, true);
    EXPECT_EQ(sound.GetPlayerListener(), player);
    m_pMap->OnWindowClose(0, true);
    m_Game.m_pTesker = nullptr;
    m_pSys->m_pSoundModule = savedSound;
}

// A group opens at twice its model's extent in the world: a scaled model's own size times its scale.
TEST_F(IngameMapTest, AGroupOpensAtItsModelsWorldExtent)
{
    const float extent = std::sqrt(6000.0f * 6000.0f + 10.0f * 10.0f + 3000.0f * 3000.0f);
    float unscaled[9];
    m_pModelA->GetMat(unscaled);
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        float m[9];
        for (int k = 0; k < 9; ++k)
            m[k] = unscaled[k] * scale;
        m_pModelA->SetMatSimple(m);
        m_pMap->InitZoomPanLimits();
        ASSERT_FLOAT_EQ(m_pMap->LimitMin()[0], -10000.0f - 6000.0f * scale) << "the model is scaled";
        m_pMap->SetCurrentMap(0, false);
        EXPECT_NEAR(m_pMap->m_fHeight, 2.0f * scale * extent, 1.0f);
    }
}

TEST_F(IngameMapTest, TheMapAreaIsStrictlyInside)
{
    const struct {
        float x, y, w, h;
        bool inside;
    } cases[] = {{70.0f, 300.0f, 800, 600, false},  {70.5f, 300.0f, 800, 600, true},
                 {730.0f, 300.0f, 800, 600, false}, {400.0f, 88.0f, 800, 600, false},
                 {400.0f, 508.0f, 800, 600, false}, {400.0f, 507.9f, 800, 600, true},
                 {44.8f, 200.0f, 512, 448, false},  {45.0f, 200.0f, 512, 448, true}};
    for (const auto& c : cases)
        EXPECT_EQ(CIngameMap::InsideMapArea(c.x, c.y, c.w, c.h), c.inside) << c.x << " " << c.y;
    float at[2];
    CIngameMap::MouseToMap(0.0f, 0.0f, 800.0f, 600.0f, at);
    EXPECT_FLOAT_EQ(at[0], -320.0f);
    EXPECT_FLOAT_EQ(at[1], 240.0f);
}

TEST_F(IngameMapTest, OneWheelStepPerMenuMouseFrameAndTheStaticsExpire)
{
    SSettingsSDL* settings = Settings();
    const bool pc = settings->m_bPcMouse, menu = settings->m_bMenuMouse;
    settings->m_bPcMouse = settings->m_bMenuMouse = true;
    m_pSys->m_bGamepadActive = 0;
    CIngameMap::PortMapMouseReset();
    m_pMap->OnWindowOpen(0, true);
    ASSERT_TRUE(m_pMap->IsOpen());
    const int start = m_pMap->Current()->m_iIndex;
    MenuMouseMapFrame(false, true);
    EXPECT_EQ(MenuMouseWheelStep(), -1) << "wheel down";
    m_pMap->FrameUpdate();
    EXPECT_EQ(m_pMap->Current()->m_iIndex, (start + 1) % 2);
    m_pMap->FrameUpdate();
    EXPECT_EQ(m_pMap->Current()->m_iIndex, (start + 1) % 2) << "the same frame's step is used once";
    MenuMouseMapFrame(true, false);
    EXPECT_EQ(MenuMouseWheelStep(), 1) << "wheel up";
    m_pMap->FrameUpdate();
    EXPECT_EQ(m_pMap->Current()->m_iIndex, start);
    // The map's mouse statics: set while it runs, gone after three idle menu-mouse frames.
    EXPECT_EQ(CIngameMap::PortMapMouseWindows(), MapMouseStatics().m_pWindows);
    MapMouseStatics().m_pWindows = reinterpret_cast<ZWINDOWS*>(m_pRoot);
    for (int i = 0; i < 2; ++i)
        MenuMouseMapFrame(false, false);
    EXPECT_NE(CIngameMap::PortMapMouseWindows(), nullptr);
    MenuMouseMapFrame(false, false);
    EXPECT_EQ(CIngameMap::PortMapMouseWindows(), nullptr);
    EXPECT_FALSE(CIngameMap::PortMapMouseInside());
    settings->m_bPcMouse = pc;
    settings->m_bMenuMouse = menu;
    m_pMap->OnWindowClose(0, true);
    EXPECT_FALSE(m_pMap->IsOpen());
}

std::vector<int>& PlayedMenuSounds()
{
    static std::vector<int> s_Played;
    return s_Played;
}

// The menu sounds of moving the view: 10 when a pan starts, 6 when a zoom starts, 4 when the view
// comes to rest; the looping sounds 20 (pan) and 21 (zoom) only while the GUI manager has the map
// open, faded when the view rests. The sound set is one sound at a time again afterwards.
TEST_F(IngameMapTest, MovingTheViewPlaysItsSoundsAndLoopsOnlyWhileTheMapIsOpen)
{
    ZSDOwner sounds;
    m_Game.m_pAudioOSD = &sounds;
    auto* gui = static_cast<ZGui*>(m_pRoot->CreateGeom("Gui", ZGui::kClass, false));
    ASSERT_EQ(ZGui::Instance(), gui);
    MenuSetAudioObserver([](int index) { PlayedMenuSounds().push_back(index); }, nullptr);
    m_pMap->UpdateMapPosition(0.0f, 0.0f, 9000.0f, false);
    m_pMap->UpdateMapPosition(0.0f, 0.0f, 9000.0f, false);
    const struct {
        uint16_t state;
        float x, h;
        std::vector<int> sounds;
        int loop;
    } steps[] = {{0, 500.0f, 9000.0f, {10}, -1},      // map state clear: no loop
                 {0, 500.0f, 9000.0f, {4}, -1},
                 {0x8, 900.0f, 9000.0f, {10, 20}, 20},
                 {0x8, 1200.0f, 9000.0f, {}, 20},     // still moving: one loop
                 {0x8, 1200.0f, 9000.0f, {4}, -1},    // at rest: faded
                 {0x8, 1200.0f, 12000.0f, {6, 21}, 21},
                 {0x8, 1200.0f, 12000.0f, {4}, -1}};
    for (const auto& step : steps) {
        gui->m_sUIState = step.state;
        PlayedMenuSounds().clear();
        m_pMap->UpdateMapPosition(step.x, 0.0f, step.h, false);
        EXPECT_EQ(PlayedMenuSounds(), step.sounds) << step.x << " " << step.h;
        EXPECT_EQ(m_pMap->m_iLoopSound, step.loop) << step.x << " " << step.h;
        EXPECT_EQ(sounds.m_bMode, 1);
    }
    MenuSetAudioObserver(nullptr, nullptr);
    m_Game.m_pAudioOSD = nullptr;
}

// The icon group is active while the map is shown; those of its children that ask for camera
// messages are told they are drawn (2054) when it opens and not drawn (2053) when it closes.
TEST_F(IngameMapTest, TheIconGroupsChildrenHearWhenTheMapShows)
{
    ZGROUP* icons = Group(m_pRoot, "IconGroup");
    auto* listener = static_cast<kvntest::STestGeom*>(icons->CreateGeom("Listener", kvntest::STestGeom::kClass, false));
    auto* deaf = static_cast<kvntest::STestGeom*>(icons->CreateGeom("Deaf", kvntest::STestGeom::kClass, false));
    listener->CreateExData();
    listener->m_pExData->m_nFlags |= ZGeomExData::kCameraMessages;
    ASSERT_FALSE(deaf->WantCameraMsg());
    m_pMap->m_rIconGroup = icons->GetRef();
    kvntest::STestGeom::Log().clear();
    m_pMap->OnWindowOpen(0, true);
    EXPECT_FALSE(icons->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive);
    m_pMap->OnWindowClose(0, true);
    EXPECT_TRUE(icons->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive);
    std::vector<std::string> heard;
    for (const std::string& line : kvntest::STestGeom::Log())
        if (line.find("ClassCommand") != std::string::npos)
            heard.push_back(line);
    EXPECT_EQ(heard, (std::vector<std::string>{"Listener:ClassCommand(2054)", "Listener:ClassCommand(2053)"}));
}

TEST_F(IngameMapTest, IconsFollowDifficultyAndAFreshInterestPointCentresTheMap)
{
    ZGEOM* guard = Object(m_pWorldA, "Guard", 100.0f, 0.0f);
    ZGEOM* legendIcon = Object(m_pWorldA, "map_legend_01", 0.0f, 0.0f);
    m_Game.m_iDifficulty = 2;
    SIconInstance enemy = Icon(guard, MapIcon::Enemy);  // left out from difficulty 2
    m_pMap->AddIcon(&enemy, false);
    EXPECT_EQ(m_pMap->GetIcon(guard->GetRef()), nullptr);
    SIconInstance legend = Icon(legendIcon, MapIcon::Enemy);
    m_pMap->AddIcon(&legend, false);
    EXPECT_NE(m_pMap->GetIcon(legendIcon->GetRef()), nullptr) << "the legend's icon is kept";
    m_pMap->AddIcon(&enemy, true);
    EXPECT_NE(m_pMap->GetIcon(guard->GetRef()), nullptr) << "forced";
    m_Game.m_iDifficulty = 0;

    ZGEOM* early = Object(m_pWorldA, "Early", 500.0f, 0.0f);
    ZGEOM* point = Object(m_pWorldB, "Point", 31000.0f, 500.0f);
    Ticks(1024);
    SIconInstance first = Icon(early, MapIcon::InterestPoint);
    m_pMap->AddIcon(&first, false);
    EXPECT_EQ(m_pMap->PendingCentre(), 0u) << "in the first second";
    Ticks(2000);
    SIconInstance later = Icon(point, MapIcon::InterestPoint);
    m_pMap->AddIcon(&later, false);
    EXPECT_EQ(m_pMap->PendingCentre(), point->GetRef());
    Ticks(2000 + 6143);
    m_pMap->OnWindowOpen(0, true);
    EXPECT_EQ(m_pMap->Current()->m_rMapGroup, m_pModelB->GetRef()) << "the point's group";
    EXPECT_FLOAT_EQ(m_pMap->m_vMapPos[0], 31000.0f);
    EXPECT_FLOAT_EQ(m_pMap->m_vMapPos[1], 500.0f);
    EXPECT_EQ(m_pMap->PendingCentre(), 0u) << "used once";
    m_pMap->OnWindowClose(0, true);
    m_pMap->NotifyUpdate(point->GetRef());
    Ticks(2000 + 6143 + 6144);
    m_pMap->OnWindowOpen(0, true);
    EXPECT_EQ(m_pMap->Current()->m_rMapGroup, m_pModelA->GetRef()) << "expired: the first group";
    m_pMap->OnWindowClose(0, true);
}

// Past the parent walk the boxes decide: every box under a world group whose name holds
// "MapBoxGroup" in any case, or a world group that is a box itself; the first box holding the
// object's world position gives its group, before the fallback of the walk, but a map model on
// the walk answers at once.
TEST_F(IngameMapTest, BoxesPlaceObjectsOutsideTheWorldGroups)
{
    auto box = [&](ZGROUP* parent, const char* name, float x) {
        auto* b = static_cast<ZBoxPrimitive*>(parent->CreateGeom(name, ZBoxPrimitive::m_OldClassInfo.m_lKey, false));
        b->ClassInit();
        b->Setscale(1000.0f, 1000.0f, 1000.0f);
        const float at[3] = {x, 0.0f, 0.0f};
        b->SetPos(at);
        return b;
    };
    ZGROUP* boxes = Group(m_pRoot, "Yard_mapBOXgroup");
    box(Group(boxes, "Inner"), "Gate", 50000.0f);
    ZGEOM* courtyard = box(m_pRoot, "Courtyard", -50000.0f);
    ZGEOM* modelC = Model("MapC", 50000.0f, 0.0f, 1000.0f, 1000.0f);
    ZGEOM* modelD = Model("MapD", -50000.0f, 0.0f, 1000.0f, 1000.0f);
    m_pMap->AddMapGroup(modelC->GetRef(), "Map/Yard", boxes->GetRef());
    m_pMap->AddMapGroup(modelD->GetRef(), "Map/Courtyard", courtyard->GetRef());
    // A map model that is a group with a part of its own (a model, not a world group).
    ZGROUP* modelE = Group(m_pRoot, "MapE");
    m_pMap->AddMapGroup(modelE->GetRef(), "Map/E", 0);
    ZGROUP* onModel = Group(modelE, "OnTheModel");
    const struct {
        ZGROUP* parent;
        float x;
        ZGEOM* model;  // null: no group
    } cases[] = {{m_pRoot, 50500.0f, modelC},        // in the box group's box
                 {m_pRoot, -50900.0f, modelD},       // in the world group that is a box
                 {m_pWorldA, 50200.0f, modelC},      // a box before the walk's fallback
                 {m_pWorldA, 0.0f, m_pModelA},       // the walk's fallback
                 {onModel, 50200.0f, modelE},        // a map model on the walk
                 {m_pRoot, 52000.0f, nullptr}};      // outside every box
    for (const auto& c : cases) {
        ZGEOM* g = Object(c.parent, "Thing", c.x, 0.0f);
        const CIngameMap::SMapGroup* found = m_pMap->FindMapGroup(g);
        EXPECT_EQ(found ? found->m_rMapGroup : 0u, c.model ? c.model->GetRef() : 0u) << c.x;
    }
}

TEST_F(IngameMapTest, AnItemInAHoldersHandsStandsAtTheHolder)
{
    ZGEOM* holder = Object(m_pWorldB, "Holder", 31000.0f, 200.0f);
    auto* item = static_cast<ZItem*>(m_pWorldA->CreateGeom("Pistol", ZItem::kClass, false));
    ASSERT_TRUE(item);
    item->m_rOwner = ZGEOMREF(holder->GetRef());
    SIconInstance icon = Icon(item, MapIcon::Pickup);
    m_pMap->AddIcon(&icon, true);
    EXPECT_EQ(CIngameMap::IconGeom(item), holder);
    EXPECT_FALSE(m_pMap->IsIconVisible(*m_pMap->GetIcon(item->GetRef()), m_pMap->Group(0)));
    EXPECT_TRUE(m_pMap->IsIconVisible(*m_pMap->GetIcon(item->GetRef()), m_pMap->Group(1)))
        << "the holder's group";
    holder->m_pBaseGeom->MakeInactive();
    EXPECT_FALSE(m_pMap->IsIconVisible(*m_pMap->GetIcon(item->GetRef()), m_pMap->Group(1)));
}

TEST_F(IngameMapTest, SaveLoadSaveIsByteIdenticalAndBadBlocksLoadEmpty)
{
    ZGEOM* a = Object(m_pWorldA, "A", 0.0f, 0.0f);
    ZGEOM* b = Object(m_pWorldB, "B", 31000.0f, 0.0f);
    SIconInstance ia = Icon(a, MapIcon::Target), ib = Icon(b, MapIcon::StairsUp);
    ib.m_bVisible = 0;
    m_pMap->AddIcon(&ia, true);
    m_pMap->AddIcon(&ib, true);
    SMapText label;
    label.m_rGeom = b->GetRef();
    std::strcpy(label.m_szText, "%Stairs");
    label.m_fSize = 1.5f;
    m_pMap->AddText(&label);
    m_pMap->SetCurrentMap(1, false);
    const std::string first = Saved();
    m_pMap->m_Icons.clear();
    m_pMap->m_Texts.clear();
    m_pMap->SetCurrentMap(0, false);
    Load(first);
    ASSERT_EQ(m_pMap->m_Icons.size(), 2u);
    EXPECT_EQ(m_pMap->m_Icons[1].m_bVisible, 0);
    ASSERT_EQ(m_pMap->m_Texts.size(), 1u);
    EXPECT_STREQ(m_pMap->m_Texts[0].m_szText, "%Stairs");
    EXPECT_EQ(m_pMap->Current()->m_rMapGroup, m_pModelB->GetRef()) << "the saved group";
    EXPECT_EQ(Saved(), first);

    // Blocks made by hand: a 24-byte entry, 257 icons, an icon type 30, an unterminated label.
    // Refused icons leave the labels loading; "257" holds only two blocks, so the stream runs
    // out inside the icons and nothing after them loads.
    auto Table = [](int32_t iconSize, int32_t iconCount, int32_t type, bool terminated) {
        SBytesOut out;
        {
        ZPackedOutput s(out, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
        s.Exchange("Size", iconSize);
        s.Exchange("Count", iconCount);
        std::string block(size_t(iconSize), '\0');
        std::memcpy(&block[16], &type, 4);
        for (int32_t i = 0; i < std::min(iconCount, 2); ++i)
            s.ExchangeRaw(s.GetToken("Data"), block.data(), unsigned(block.size()));
        int32_t textSize = 160, textCount = 1;
        s.Exchange("Size", textSize);
        s.Exchange("Count", textCount);
        std::string text(160, terminated ? '\0' : 'x');
        s.ExchangeRaw(s.GetToken("Data"), text.data(), 160);
        s.End();
        }
        return out.m_Data;
    };
    const struct {
        int32_t size, count, type;
        bool terminated;
        size_t icons, texts;
    } cases[] = {{20, 2, 5, true, 2, 1}, {24, 2, 5, true, 0, 1}, {20, 257, 5, true, 0, 0},
                 {20, 2, 30, true, 0, 1}, {20, 2, -1, true, 0, 1}, {20, 2, 5, false, 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " " + std::to_string(c.count) + " " + std::to_string(c.type));
        m_pMap->AddText(&label);
        Load(Table(c.size, c.count, c.type, c.terminated));
        EXPECT_EQ(m_pMap->m_Icons.size(), c.icons);
        EXPECT_EQ(m_pMap->m_Texts.size(), c.texts);
    }
}

// An icon of a type the map does not know (a scene's or a caller's number outside 0-29) is not
// taken, even forced: a save holding it would be refused on load with every other icon.
TEST_F(IngameMapTest, AnUnknownIconTypeIsNotTakenSoTheSaveKeepsTheOthers)
{
    ZGEOM* a = Object(m_pWorldA, "A", 0.0f, 0.0f);
    ZGEOM* b = Object(m_pWorldA, "B", 100.0f, 0.0f);
    for (int type : {30, -1, 1000}) {
        SCOPED_TRACE(type);
        m_pMap->m_Icons.clear();
        SIconInstance bad = Icon(a, type), good = Icon(b, MapIcon::ExitPoint);
        m_pMap->AddIcon(&bad, true);
        m_pMap->AddIcon(&good, true);
        EXPECT_EQ(m_pMap->GetIcon(a->GetRef()), nullptr);
        Load(Saved());
        ASSERT_EQ(m_pMap->m_Icons.size(), 1u) << "the known icon survives the save";
        EXPECT_EQ(m_pMap->m_Icons[0].m_rGeom, b->GetRef());
    }
}

// The save holds at most 256 icons and 32 labels: entries past those are refused when they are
// added (an entry already held is still replaced in place), so a save -> load keeps every one taken.
TEST_F(IngameMapTest, EntriesPastTheSavesBoundsAreRefusedSoASaveKeepsAllTaken)
{
    std::vector<ZGEOM*> objects;
    for (int i = 0; i <= CIngameMap::kMaxIcons; ++i)
        objects.push_back(Object(m_pWorldA, ("O" + std::to_string(i)).c_str(), float(i), 0.0f));
    for (ZGEOM* g : objects) {
        SIconInstance icon = Icon(g, MapIcon::Target);
        m_pMap->AddIcon(&icon, true);
        SMapText label;
        label.m_rGeom = g->GetRef();
        std::strcpy(label.m_szText, "%Label");
        m_pMap->AddText(&label);
    }
    ASSERT_EQ(m_pMap->m_Icons.size(), size_t(CIngameMap::kMaxIcons));
    ASSERT_EQ(m_pMap->m_Texts.size(), size_t(CIngameMap::kMaxTexts));
    EXPECT_EQ(m_pMap->GetIcon(objects.back()->GetRef()), nullptr) << "the 257th icon is refused";

    // Full registries still take a new entry for a geom they hold.
    SIconInstance again = Icon(objects[3], MapIcon::ExitPoint);
    m_pMap->AddIcon(&again, true);
    ASSERT_NE(m_pMap->GetIcon(objects[3]->GetRef()), nullptr);
    EXPECT_EQ(m_pMap->GetIcon(objects[3]->GetRef())->m_eType, MapIcon::ExitPoint);
    SMapText relabel;
    relabel.m_rGeom = objects[5]->GetRef();
    std::strcpy(relabel.m_szText, "%Other");
    m_pMap->AddText(&relabel);
    EXPECT_EQ(m_pMap->m_Texts.size(), size_t(CIngameMap::kMaxTexts));
    EXPECT_STREQ(m_pMap->m_Texts.back().m_szText, "%Other");

    const std::vector<SIconInstance> icons = m_pMap->m_Icons;
    const std::vector<SMapText> texts = m_pMap->m_Texts;
    const std::string saved = Saved();
    m_pMap->m_Icons.clear();
    m_pMap->m_Texts.clear();
    Load(saved);
    ASSERT_EQ(m_pMap->m_Icons.size(), icons.size());
    ASSERT_EQ(m_pMap->m_Texts.size(), texts.size());
    for (size_t i = 0; i < icons.size(); ++i)
        EXPECT_EQ(std::memcmp(&m_pMap->m_Icons[i], &icons[i], sizeof icons[i]), 0) << i;
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(std::memcmp(&m_pMap->m_Texts[i], &texts[i], sizeof texts[i]), 0) << i;
}

// The level control reads its own record right after the map's part of the save, in a stream
// of the saved game's kind (no tags, no names): a table the map rejects must still be read to
// its end, the other table and the current group still load, and the record after it is found.
TEST_F(IngameMapTest, ARejectedTableIsReadToItsEndAndWhatFollowsStillLoads)
{
    auto Part = [this](int32_t iconSize, int32_t iconCount, int32_t type, bool terminated) {
        SBytesOut out;
        {
            ZPackedOutput s(out, nullptr, ISerializerStream::TYPE_STRINGTABLE, ISerializerStream::CONTENT_SAVEGAME, false);
            s.Exchange("Size", iconSize);
            s.Exchange("Count", iconCount);
            std::string block(size_t(iconSize), '\0');
            std::memcpy(&block[16], &type, 4);
            for (int32_t i = 0; i < iconCount; ++i)
                s.ExchangeRaw(s.GetToken("Data"), block.data(), unsigned(block.size()));
            int32_t textSize = 160, textCount = 1;
            s.Exchange("Size", textSize);
            s.Exchange("Count", textCount);
            std::string text(160, terminated ? '\0' : 'x');
            s.ExchangeRaw(s.GetToken("Data"), text.data(), 160);
            RTP::SaveRef(s, "rMapGroup", static_cast<unsigned long>(m_pModelB->GetRef()));
            RTP::SaveRef(s, "rWorldGroup", static_cast<unsigned long>(m_pWorldB->GetRef()));
            int32_t after = 1234;
            s.Exchange("After", after);
            s.End();
        }
        return out.m_Data;
    };
    const struct {
        int32_t size, count, type;
        bool terminated;
        size_t icons, texts;
    } cases[] = {{20, 2, 5, true, 2, 1},   {24, 2, 5, true, 0, 1},  {20, 257, 5, true, 0, 1},
                 {20, 2, 30, true, 0, 1},  {20, 2, -1, true, 0, 1}, {20, 2, 5, false, 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " " + std::to_string(c.count) + " " + std::to_string(c.type) +
                     (c.terminated ? "" : " unterminated"));
        m_pMap->SetCurrentMap(0, false);
        const std::string bytes = Part(c.size, c.count, c.type, c.terminated);
        SBytesIn source(bytes);
        ZInputStream in(source);
        ZPackedInput stream(in, nullptr);
        m_pMap->LoadSaveSelfOnly(stream, false);
        int32_t after = 0;
        stream.Exchange("After", after);
        EXPECT_EQ(after, 1234) << "the record after the map's part";
        EXPECT_FALSE(stream.IsFailed());
        EXPECT_EQ(m_pMap->m_Icons.size(), c.icons);
        EXPECT_EQ(m_pMap->m_Texts.size(), c.texts);
        ASSERT_NE(m_pMap->Current(), nullptr);
        EXPECT_EQ(m_pMap->Current()->m_rMapGroup, m_pModelB->GetRef()) << "the saved group";
    }
}

TEST_F(IngameMapTest, MapObjectsAndTextsComeAndGoByTheirMessages)
{
    ZGEOM* door = Object(m_pWorldA, "Door", 0.0f, 0.0f);
    auto* object = static_cast<CMapObject*>(door->AddEvent("MapObject"));
    ASSERT_TRUE(object);
    object->m_Instance.m_eType = MapIcon::ExitPoint;
    object->Init2();
    ASSERT_NE(m_pMap->GetIcon(door->GetRef()), nullptr);
    ZMessageResolver::GetResolvers()->ResolveAll();
    ZMessageResolver show("ShowMapIcon"), deactivate("DeactivateMapIcon");
    ZMessageResolver::GetResolvers()->ResolveAll();
    object->Command(show.Id(), nullptr);
    EXPECT_EQ(m_pMap->GetIcon(door->GetRef()), nullptr) << "null data removes";
    int one = 1;
    object->Command(show.Id(), &one);
    EXPECT_NE(m_pMap->GetIcon(door->GetRef()), nullptr);
    object->Command(deactivate.Id(), &one);
    EXPECT_EQ(m_pMap->GetIcon(door->GetRef()), nullptr);
    EXPECT_EQ(object->m_Instance.m_bVisible, 0);

    auto* text = static_cast<CMapText*>(door->AddEvent("MapText"));
    ASSERT_TRUE(text);
    std::strcpy(text->m_Text.m_szText, "%Exit");
    text->Init2();
    ASSERT_EQ(m_pMap->m_Texts.size(), 1u);
    EXPECT_EQ(m_pMap->m_Texts[0].m_rGeom, door->GetRef());
    text->Command(show.Id(), nullptr);
    EXPECT_TRUE(m_pMap->m_Texts.empty());

    ZGEOM* model = Model("MapC", 0.0f, 0.0f, 100.0f, 100.0f);
    auto* group = static_cast<CMapGroup*>(model->AddEvent("MapGroup"));
    ASSERT_TRUE(group);
    group->m_sMapName = "Map/FloorC";
    group->m_rWorldGroup = ZGEOMREF(m_pWorldA->GetRef());
    group->Init2();  // as the scene's start runs it once the properties are read
    ASSERT_EQ(m_pMap->Groups().size(), 4u) << "one from AddEvent's start, one from ours";
    EXPECT_STREQ(m_pMap->Groups()[3].m_szName, "Map/FloorC");
    EXPECT_EQ(m_pMap->Groups()[3].m_iIndex, 2) << "the same model keeps its index";
    EXPECT_TRUE(model->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden) << "the model shows only when current";
}

}  // namespace

namespace {

// Whether the geom's own frame update runs (the class call of the event list).
bool ClassFrameUpdates(ZGEOM* geom)
{
    ZEventBase* events[16];
    const unsigned n = geom->CollectEvents(events, 16);
    for (unsigned i = 0; i < n; ++i)
        if (events[i]->m_bClassCall && (events[i]->m_lActiveFlags & ZEventBase::kFrameUpdate))
            return true;
    return false;
}

}  // namespace

// The map in a window of a window manager whose frame update the menus have switched off (as
// they do until a menu opens): the manager's input queue, which carries the mouse buttons to the
// map, runs while the map is open and stops when it closes.
class IngameMapWindow : public kvntest::GeomTest {};

TEST_F(IngameMapWindow, OpeningTheMapRunsTheWindowManagersFrameAndClosingStopsIt)
{
    ZTK3GameData game;
    g_pGameData = &game;
    auto* windows = static_cast<ZWINDOWS*>(m_pRoot->CreateGeom("Windows", ZWINDOWS::kClass, false));
    auto* window = static_cast<ZWINDOW*>(windows->CreateGeom("Map", ZWINDOW::kClass, false));
    auto* map = static_cast<CIngameMap*>(window->AddEvent("IngameMap"));
    ASSERT_TRUE(map);
    ASSERT_EQ(map->GetSystem(), windows);
    windows->DisableClassCall(0x10);
    ASSERT_FALSE(ClassFrameUpdates(windows));
    map->OnWindowOpen(0, true);
    EXPECT_TRUE(ClassFrameUpdates(windows));
    map->OnWindowClose(0, true);
    EXPECT_FALSE(ClassFrameUpdates(windows));
    game.m_pIngameMap = nullptr;
    g_pGameData = nullptr;
}

// On the pad the window's buttons show the pad's buttons in their texts, and the button with
// control id 3 is disabled and hidden; with the keyboard and mouse they keep their own texts.
TEST_F(IngameMapWindow, OnThePadTheButtonsShowThePadsButtons)
{
    ZTK3GameData game;
    g_pGameData = &game;
    auto* windows = static_cast<ZWINDOWS*>(m_pRoot->CreateGeom("Windows", ZWINDOWS::kClass, false));
    auto* window = static_cast<ZWINDOW*>(windows->CreateGeom("Map", ZWINDOW::kClass, false));
    auto button = [&](const char* name, int id, const char* text) {
        auto* b = static_cast<ZCONTROL*>(window->CreateGeom(name, ZCONTROL::kClass, false));
        b->SetControlId(id);
        auto* line = static_cast<ZCHAROBJ*>(b->CreateGeom("Text", ZCHAROBJ::kClass, false));
        line->SetText(text);
        return std::make_pair(b, line);
    };
    const auto close = button("Close", 4, "{circle} Close");
    const auto unused = button("Unused", 3, "{square}");
    auto* map = static_cast<CIngameMap*>(window->AddEvent("IngameMap"));
    ASSERT_TRUE(map);
    m_pSys->m_bGamepadActive = 0;
    map->OnWindowOpen(0, true);
    EXPECT_STREQ(close.second->GetText(), "{circle} Close");
    EXPECT_FALSE(unused.first->IsDisabled());
    map->OnWindowClose(0, true);
    m_pSys->m_bGamepadActive = 1;
    map->OnWindowOpen(0, true);
    EXPECT_STREQ(close.second->GetText(), "\xee\x80\x84 Close");
    EXPECT_STREQ(unused.second->GetText(), "\xee\x80\x85");
    EXPECT_TRUE(unused.first->IsDisabled());
    EXPECT_NE(unused.first->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden, 0u);
    map->OnWindowClose(0, true);
    m_pSys->m_bGamepadActive = 0;
    game.m_pIngameMap = nullptr;
    g_pGameData = nullptr;
}

// The list of groups: one button per map model, the current group's button focused even when the
// current entry shares its model with an earlier one; after opening, a spare button is hidden
// and disabled, and the focus walk stays among the first as many buttons as there are groups.
TEST_F(IngameMapWindow, TheGroupListHasOneButtonPerModelAndFocusesTheCurrentGroups)
{
    ZTK3GameData game;
    g_pGameData = &game;
    auto* windows = static_cast<ZWINDOWS*>(m_pRoot->CreateGeom("Windows", ZWINDOWS::kClass, false));
    auto* window = static_cast<ZWINDOW*>(windows->CreateGeom("Map", ZWINDOW::kClass, false));
    std::vector<ZCONTROL*> buttons;
    for (const char* name : {"List0", "List1", "Spare", "Stale"})
        buttons.push_back(static_cast<ZCONTROL*>(window->CreateGeom(name, ZCONTROL::kClass, false)));
    auto* map = static_cast<CIngameMap*>(window->AddEvent("IngameMap"));
    ASSERT_TRUE(map);
    auto model = [&](const char* name, float x) {
        ZGEOM* g = m_pRoot->CreateGeom(name, ZSTDOBJ::m_OldClassInfo.m_lKey, false);
        const float p[3] = {x, 0.0f, 0.0f}, size[3] = {1000.0f, 10.0f, 1000.0f};
        g->SetPos(p);
        g->SetSize(size);
        return g;
    };
    auto world = [&](const char* name) { return m_pRoot->CreateGeom(name, ZGROUP::m_OldClassInfo.m_lKey, false); };
    ZGEOM* modelA = model("MapA", 0.0f);
    ZGEOM* modelB = model("MapB", 5000.0f);
    map->AddMapGroup(modelA->GetRef(), "Map/A", world("FloorA")->GetRef());
    map->AddMapGroup(modelA->GetRef(), "Map/A2", world("FloorA2")->GetRef());
    map->AddMapGroup(modelB->GetRef(), "Map/B", world("FloorB")->GetRef());
    ZGROUP* legend = static_cast<ZGROUP*>(world("Legend"));
    legend->CreateGeom("Icons_Diff1", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
    map->SetLegendGroup(legend->GetRef());
    for (ZCONTROL* b : buttons)
        map->m_MapListButtons.push_back(b->GetRef());
    map->InitZoomPanLimits();

    map->SetCurrentMap(1, false);
    map->InitMapButtons();
    EXPECT_EQ(buttons[0]->GetControlId(), 101);
    EXPECT_EQ(buttons[1]->GetControlId(), 102);
    EXPECT_EQ(windows->GetFocusedControl(), buttons[0]) << "the shared model's button";

    buttons[3]->SetControlId(101);   // a leftover button whose id names a group
    map->SetCurrentMap(2, false);
    map->OpenMapList();
    EXPECT_EQ(windows->GetFocusedControl(), buttons[1]);
    EXPECT_TRUE(buttons[2]->IsDisabled()) << "a spare button is disabled, not only hidden";
    EXPECT_NE(buttons[2]->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden, 0u);
    EXPECT_FALSE(buttons[1]->IsDisabled());
    map->CloseMapList();

    // Under the legend no button is the current group's: the walk ends at the last group's button.
    map->OnCommand(2);
    ASSERT_TRUE(map->LegendShown());
    map->OpenMapList();
    EXPECT_EQ(windows->GetFocusedControl(), buttons[1]);
    map->CloseMapList();
    game.m_pIngameMap = nullptr;
    g_pGameData = nullptr;
}
