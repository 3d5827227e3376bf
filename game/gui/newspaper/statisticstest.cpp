/*
 * Runs the newspaper screen: it fills the page's texts from the last mission's statistics and lets
 * the player pan, zoom and continue. Init loads the statistics, which have to be there before the
 * window opens, because OnWindowOpen expands the texts from them. While the window is active,
 * FrameUpdate turns input into a new view, clamps it and gives it to SetZoomPan, the one place
 * that changes m_vView and moves the page. The mouse buttons only leave a target that the next
 * frame picks up. The continue action chooses the next scene and loads it.
 */
#include "game/gui/newspaper/statisticstest.h"

#include "engine/foundation/sysinterface.h"
#include "engine/objects/zcamera.h"
#include "engine/render/render.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/textres.h"
#include "game/campaign/levellinking.h"
#include "game/gui/menus/menunavigation.h"
#include "game/gui/newspaper/statisticsparser.h"
#include "game/gui/toolkit/charobj.h"
#include "game/gui/toolkit/guiwindows.h"
#include "game/gui/toolkit/simplehtml.h"
#include "game/gui/xmlmenu/menuaudio.h"
#include "host/input/actionmanager.h"
#include "host/settings.h"

#include <SDL3/SDL.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

const ZRoutineRegistration<ZStatisticsTest> s_StatisticsTest("ZWINGROUP_StatisticsTest", "StatisticsTest",
                                                             "ZWINGROUP", ZEventBase::kFrameUpdate);

using RTP::kMember;
constexpr unsigned kNewsScene = RTP::kSceneStream;

// The index must be the entry's own position, as the link to the next node is made from it: 0
// points to node 1, 4 to node 5, and 5 ends the chain.
#define KVN_NEWS_PROP(i, member) {(i) < 5 ? &s_aNewsNodes[(i) + 1] : nullptr, nullptr, kNewsScene, kMember<&ZStatisticsTest::member>}
const RTP::ZPropertyBase s_aNewsNodes[6] = {
    KVN_NEWS_PROP(0, m_rPage),      KVN_NEWS_PROP(1, m_rNewsRoot), KVN_NEWS_PROP(2, m_rNewsCamera),
    KVN_NEWS_PROP(3, m_rHintRoot),  KVN_NEWS_PROP(4, m_rHintCamera), KVN_NEWS_PROP(5, m_rSpareRef),
};
#undef KVN_NEWS_PROP

// The values index s_aActions in NewsAction, so both have to keep the same order; kNewsActions is
// the array's size.
enum ENewsAction { kNewsUp, kNewsLeft, kNewsInA, kNewsContinue, kNewsActions };

Action::ZHandle& NewsAction(int i)
{
    // Local to the function, so the handles are made on the first use and not during static
    // initialisation.
    static Action::ZHandle s_aActions[kNewsActions] = {Action::ZHandle("StatUp"), Action::ZHandle("StatLeft"),
                                                       Action::ZHandle("StatInA"), Action::ZHandle("StatContinue")};
    return s_aActions[i];
}

constexpr uint32_t kLeftButton = 136;
constexpr uint32_t kRightButton = 137;

ZGEOM* NewsGeom(const ZGEOMREF& ref)
{
    return ref.m_rRef ? ZGEOM::RefToPtr(static_cast<unsigned long>(ref.m_rRef)) : nullptr;
}

ZCAMERA* NewsCamera(const ZGEOMREF& ref)
{
    // A reference to something other than a camera gives null, so callers treat a wrong reference
    // like an unset one.
    ZGEOM* geom = NewsGeom(ref);
    return geom && geom->IsA<ZCAMERA>() ? static_cast<ZCAMERA*>(geom) : nullptr;
}

bool NewsIsGroup(const ZGEOMREF& ref)
{
    ZGEOM* geom = NewsGeom(ref);
    return geom && geom->IsA<ZGROUP>();
}

bool NewsWideScreen()
{
    const ZRender* render = g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr;
    return render && render->m_bWideScreen;
}

ZGEOM* NewsChild(ZGEOM* group, const char* name)
{
    // Taking a null group lets a lookup start from the result of another one without a test in
    // between.
    if (!group)
        return nullptr;
    const ZBaseGeom* cursor = group->m_pBaseGeom;
    // Walks everything below the group, not just its direct children, and returns the first object
    // whose name matches exactly, case included.
    while (ZBaseGeom* r = group->RecurGetNext(&cursor))
        if (r->m_pGeom && r->m_pGeom->GetName() && SDL_strcmp(r->m_pGeom->GetName(), name) == 0)
            return r->m_pGeom;
    return nullptr;
}

void NewsInsertIcons(ZGEOM* object)
{
    // Callers pass lookup results straight in, so a missing object or one of another class is left
    // alone.
    if (!object || !object->IsA<ZCHAROBJ>() || !g_pGameData)
        return;
    auto* text = static_cast<ZCHAROBJ*>(object);
    const std::string source(text->GetText() ? text->GetText() : "");
    zstring out;
    g_pGameData->InsertIconsInText(out, source.c_str(), false);
    text->SetText(out.c_str());
}

}  // namespace

const RTP::ZPropertyInfo ZStatisticsTest::Info = {&s_aNewsNodes[0], &ZEventBase::Info, "ZStatisticsTest"};

// --- clocks, screen, input ---

void ZStatisticsTest::ScreenSize(float& w, float& h) const
{
    // Both sides of the fixed size must be positive for it to count; otherwise the system's size
    // is used, with 640 by 448 standing in for a side that is missing or 0.
    if (m_vFixedScreen[0] > 0.0f && m_vFixedScreen[1] > 0.0f) {
        w = m_vFixedScreen[0];
        h = m_vFixedScreen[1];
        return;
    }
    w = g_pSysInterface && g_pSysInterface->m_alScreenSize[0] ? float(g_pSysInterface->m_alScreenSize[0]) : 640.0f;
    h = g_pSysInterface && g_pSysInterface->m_alScreenSize[1] ? float(g_pSysInterface->m_alScreenSize[1]) : 448.0f;
}

float ZStatisticsTest::FrameStep() const
{
    // A fixed step of 0 counts as well and holds the view still; only a negative value selects the
    // real clock.
    if (m_fFixedStep >= 0.0f)
        return m_fFixedStep;
    if (!g_pSysInterface)
        return 0.0f;
    // The times count 1024 units to the second, so a difference of 32 gives 0.03125 s.
    return float(g_pSysInterface->m_FrameTime.secs - g_pSysInterface->m_PrevFrameTime.secs) / 1024.0f;
}

void ZStatisticsTest::GetMovementInput(float out[3]) const
{
    if (m_pfnInput) {
        m_pfnInput(out);
        return;
    }
    out[0] = NewsAction(kNewsLeft).Analog();
    out[1] = NewsAction(kNewsUp).Analog();
    // Negative values zoom out, so an analog value of 1 becomes -0.3 and shrinks the page.
    out[2] = -0.3f * NewsAction(kNewsInA).Analog();
}

void ZStatisticsTest::PlaySound(int sound)
{
    m_iLastSound = sound;
    ++m_iSoundCount;
    MenuPlaySound(sound);
}

// --- the view ---

void ZStatisticsTest::OpenView(float w, float h, float out[3])
{
    // This is also the lowest zoom ZoomPanClamp allows, so the page opens zoomed out as far as it
    // goes. For 640 by 448, e is 448 / 648 = 0.691 and the x value is 640 - 442.5 = 197.5.
    const float e = h / (h + 200.0f);
    out[0] = w - 640.0f * e;
    out[1] = h / 2.0f;
    out[2] = e;
}

void ZStatisticsTest::ZoomPanClamp(float view[3]) const
{
    float w, h;
    ScreenSize(w, h);
    // On a 640 by 448 screen x stays within -600 to 460 and y within -1282 to 398. A NaN fails
    // both comparisons of the clamp and comes through unchanged, which is why it is dealt with
    // separately below.
    view[0] = SDL_clamp(view[0], w - 1240.0f, w - 180.0f);
    view[1] = SDL_clamp(view[1], h - 1730.0f, h - 50.0f);
    view[2] = SDL_clamp(view[2], h / (h + 200.0f), kMaxZoom);
    // A NaN input (no number at all) falls back to the lowest zoom.
    if (!(view[2] == view[2]))
        view[2] = h / (h + 200.0f);
    if (!(view[0] == view[0]))
        view[0] = w - 180.0f;
    if (!(view[1] == view[1]))
        view[1] = h - 50.0f;
}

void ZStatisticsTest::Zoom(float zoom)
{
    // Sets an absolute zoom: the rows are brought to this length and not multiplied by it, so
    // repeated calls do not add up.
    ZGEOM* page = NewsGeom(m_rPage);
    if (!page)
        page = GetGeom();
    if (!page)
        return;
    // The x row is stored at elements 6-8, the y row at 3-5; the z row (0-2) keeps its length.
    auto scale = [zoom](ZGEOM* geom) {
        float m[9];
        geom->GetMat(m);
        for (int row : {6, 3}) {
            const float length = std::sqrt(m[row] * m[row] + m[row + 1] * m[row + 1] + m[row + 2] * m[row + 2]);
            // A row of length 0 has no direction to scale, so it stays 0 and the division is
            // avoided.
            const float f = length > 0.0f ? zoom / length : 0.0f;
            for (int c = 0; c < 3; ++c)
                m[row + c] *= f;
        }
        geom->SetMat(m);
    };
    scale(page);
    // The objects below the page are scaled one by one through their own matrices; window groups
    // are left out.
    const ZBaseGeom* cursor = page->m_pBaseGeom;
    while (ZBaseGeom* r = page->RecurGetNext(&cursor))
        if (r->m_pGeom && !r->m_pGeom->IsA<ZWINGROUP>())
            scale(r->m_pGeom);
}

void ZStatisticsTest::SetZoomPan(const float view[3], bool silent)
{
    // Compares with the view of the last call to find where a movement starts and ends. Over three
    // frames of zooming the first plays sound 6, the next two nothing, and the first frame with an
    // unchanged zoom plays 4. Panning works the same way with 10 and 4. A silent call still sets
    // m_bZooming, so a later audible call can play the stop sound.
    if (view[2] != m_vView[2]) {
        Zoom(view[2]);
        if (!silent && !m_bZoomSound) {
            PlaySound(6);
            m_bZoomSound = true;
        }
        m_bZooming = true;
    } else {
        m_bZoomSound = false;
        if (m_bZooming) {
            m_bZooming = false;
            if (!silent)
                PlaySound(4);
        }
    }
    if (view[0] != m_vView[0] || view[1] != m_vView[1]) {
        if (!silent && !m_bPanSound) {
            PlaySound(10);
            m_bPanSound = true;
        }
        m_bPanning = true;
    } else {
        m_bPanSound = false;
        if (m_bPanning) {
            m_bPanning = false;
            if (!silent)
                PlaySound(4);
        }
    }
    float w, h;
    ScreenSize(w, h);
    ZGEOM* page = NewsGeom(m_rPage);
    if (!page)
        page = GetGeom();
    if (page) {
        // The offset from the screen centre is multiplied by the zoom, so the part of the page at
        // the centre stays there while zooming. With x = 197.5, w = 640 and a zoom of 0.691 the
        // page goes to about -84.7.
        const float pos[3] = {(view[0] - w / 2.0f) * view[2], (view[1] - h / 2.0f) * view[2], 0.0f};
        page->SetPos(pos);
    }
    // Stored last, because the comparisons above need the old view.
    for (int i = 0; i < 3; ++i)
        m_vView[i] = view[i];
}

void ZStatisticsTest::ControlMoveSmooth()
{
    const float dt = FrameStep();
    float view[3] = {m_vView[0], m_vView[1], m_vView[2]};
    // A zoom step of the mouse buttons waiting for the view is taken now.
    if (m_iTargetPending) {
        for (int i = 0; i < 3; ++i)
            view[i] = m_vViewTarget[i];
        m_iTargetPending = 0;
    }
    float input[3];
    GetMovementInput(input);
    // Dividing by the zoom cancels the multiplication in SetZoomPan, so the page moves over the
    // screen at the same speed at any zoom: full input for 0.02 s shifts it by 10 units.
    const float pan = 5.0f * dt / view[2];
    view[0] -= 100.0f * input[0] * pan;
    view[1] -= 100.0f * input[1] * pan;
    const SSettingsSDL* settings = Settings();
    const float k = settings && settings->m_bPcTuning ? 8.0f : 2.0f;
    const float c = input[2];
    // The step is an exponent, so two half frames zoom as far as one whole frame. An input of -0.3
    // gives a base of 0.85, reached after 1 / k seconds. An input below -2 would make the base
    // negative and the power NaN, which ZoomPanClamp replaces.
    float factor = 1.0f;
    if (c < 0.0f)
        factor = std::pow(1.0f + c / 2.0f, k * dt);
    else if (c > 0.0f)
        factor = std::pow(1.0f + c, k * dt);
    view[2] *= factor;
    ZoomPanClamp(view);
    SetZoomPan(view, false);
}

void ZStatisticsTest::StepZoom(float factor)
{
    // A step goes on from a target still waiting for the view. The view itself only changes
    // through SetZoomPan on the next frame, so that the page is scaled with it.
    const float* from = m_iTargetPending ? m_vViewTarget : m_vView;
    float candidate[3] = {from[0], from[1], from[2] * factor};
    ZoomPanClamp(candidate);
    // At a zoom limit the clamped value equals the old one, and no target is left waiting.
    if (candidate[2] != from[2]) {
        for (int i = 0; i < 3; ++i)
            m_vViewTarget[i] = candidate[i];
        m_iTargetPending = 1;
    }
}

// --- texts ---

int ZStatisticsTest::CurrentLevelNumber(int level)
{
    const char* name = ZLevelLinking::LevelNumToName(level);
    // Skips the first character of the level's name: "M03" gives 3. A missing or empty name gives
    // 0.
    return name && name[0] ? std::atoi(name + 1) : 0;
}

bool ZStatisticsTest::GenerateText(ZSIMPLEHTML* object, const char* source)
{
    // A new table for each text, so a {set} in one article does not reach the next.
    ZStrHash<int> variables(32);
    // The parser asks its variables before the statistics, so {CurrentLevel} shows the number from
    // the level's name and not the raw field. The key has to be lower case, as the parser lowers
    // names before it looks them up.
    variables.Put(MYSTR("currentlevel"), CurrentLevelNumber(int(m_pStats->current_level)), true);
    ZStatisticsParser parser(m_pStats, &variables);
    const char* text = parser.ParseArticle(source);
    // Without an object the call only tells whether the text expands without an error.
    if (!object)
        return !parser.GetError();
    object->m_iLineSpacing = -10;
    if (parser.GetError()) {
        SDL_Log("gui: newspaper text of %s: %s", object->GetName() ? object->GetName() : "<NONAME>", parser.GetError());
        // What was expanded before the error is still shown. The string belongs to the local
        // parser, so it has to be handed over before the return.
        object->SetTextRaw(text);
        return false;
    }
    object->SetText(text);
    return true;
}

void ZStatisticsTest::LoadText(ZSIMPLEHTML* object)
{
    const char* name = object->GetName() && object->GetName()[0] ? object->GetName() : "<NONAME>";
    ResourceCollection* texts = g_pEngineData ? g_pEngineData->m_pResources : nullptr;
    // The object's own name is the id of its article. Without text resources the name itself is
    // expanded, and a null text leaves the object empty.
    const char* source = texts ? texts->GetResourceText("NewsPaper/Texts", name) : name;
    GenerateText(object, source ? source : "");
}

void ZStatisticsTest::GenerateTexts()
{
    ZWINGROUP* group = GetGeom();
    if (!group)
        return;
    const ZBaseGeom* cursor = group->m_pBaseGeom;
    while (ZBaseGeom* r = group->RecurGetNext(&cursor))
        if (r->m_pGeom && r->m_pGeom->IsA<ZSIMPLEHTML>())
            LoadText(static_cast<ZSIMPLEHTML*>(r->m_pGeom));
}

// --- slots ---

void ZStatisticsTest::LoadStats()
{
    // Without level linking m_Stats keeps what it held, but m_pStats is set either way, because
    // GenerateText and OnCommand use it without a test.
    if (ZLevelLinking* linking = MenuLevelLinking())
        linking->GetLastCompletedLevelStats(m_Stats);
    m_pStats = &m_Stats;
}

void ZStatisticsTest::Init()
{
    LoadStats();
}

void ZStatisticsTest::Init2()
{
    if (ZWINDOWS* windows = GetSystem()) {
        windows->SetClearScreen(true);
        if (windows->m_pMainCamera)
            windows->m_pMainCamera->SetBackColor(0x404040);
        windows->SetShowMouse(true);
    }
}

void ZStatisticsTest::PostInit()
{
    ZWINDOWS* windows = GetSystem();
    if (windows && GetGeom())
        windows->PushWindow(GetGeom()->GetRef());
}

const char* ZStatisticsTest::ContinueScene(const char* buildTag, const char* levelName)
{
    // The demo is tested first and so wins over level M00. The build tag is compared without
    // regard to case, the level name exactly. With both null the normal scene is chosen.
    if (buildTag && SDL_strcasecmp(buildTag, "Demo") == 0)
        return "m00/postdemomovie";
    if (levelName && SDL_strcmp(levelName, "M00") == 0)
        return "m00/m00_albino";
    return "saveandcontinue";
}

void ZStatisticsTest::FrameUpdate()
{
    if (!m_bActive)
        return;
    ControlMoveSmooth();
    if (!NewsAction(kNewsContinue).Digital())
        return;
    const char* tag = nullptr;
    if (g_pSysInterface)
        g_pSysInterface->GetOption("BuildTag", &tag);
    ZLevelLinking* linking = MenuLevelLinking();
    // ContinueScene returns string literals, so the stored pointer stays valid.
    m_pLastScene = ContinueScene(tag, linking ? linking->GetCurrentLevelName() : nullptr);
    if (g_pEngineData)
        g_pEngineData->LoadScene(m_pLastScene);
}

void ZStatisticsTest::SetUpCameras()
{
    ZRender* render = g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr;
    ZCAMERA* page = NewsCamera(m_rNewsCamera);
    // The main camera is changed only when the page camera and its root are both usable; otherwise
    // it keeps its settings. The hint below is set up independently of the page.
    if (page && NewsIsGroup(m_rNewsRoot)) {
        if (ZWINDOWS* windows = GetSystem())
            if (ZCAMERA* main = windows->m_pMainCamera) {
                main->m_lFlags &= ~0x8000u;
                main->m_lCameraListPrio = 100;
            }
        page->m_lCameraListPrio = 1000;
        page->SetCameraRoot(static_cast<unsigned long>(m_rNewsRoot.m_rRef));
        page->ActivateCam();
        page->m_lFlags |= 0x400000u;
        if (render)
            render->AddCameraToView(page, 0);
    }
    ZCAMERA* hint = NewsCamera(m_rHintCamera);
    if (hint && NewsIsGroup(m_rHintRoot)) {
        hint->m_lCameraListPrio = 2000;
        hint->SetCameraRoot(static_cast<unsigned long>(m_rHintRoot.m_rRef));
        hint->ActivateCam();
        hint->m_lFlags &= ~0x400000u;
        hint->m_lFlags |= 0x210000u;
        if (render)
            render->AddCameraToView(hint, 0);
    }
}

bool ZStatisticsTest::OnWindowOpen(uint32_t, bool pushed)
{
    ZWINDOWS* windows = GetSystem();
    if (windows && GetGeom()) {
        windows->AddSubscriber(4, kLeftButton, GetGeom(), 10.0f, true);
        windows->AddSubscriber(4, kRightButton, GetGeom(), 10.0f, true);
    }
    // Button state from an earlier opening must not carry over, or a release could be taken for
    // the end of an old drag.
    m_bLeftButton = false;
    m_bDragged = false;
    m_vDragStart[0] = m_vDragStart[1] = 0.0f;
    m_bActive = true;
    float w, h;
    ScreenSize(w, h);
    const bool wide = NewsWideScreen();
    // Only a push builds the texts, the view and the cameras. Otherwise the page keeps its view
    // and texts, and just the cameras that OnWindowClose switched off are activated again.
    if (pushed) {
        GenerateTexts();
        if (wide)
            if (ZCAMERA* page = NewsCamera(m_rNewsCamera))
                page->SetViewAspect(1.3333334f);
        // A zoom step still waiting from before would replace the opening view on the first frame.
        m_iTargetPending = 0;
        float view[3];
        OpenView(w, h, view);
        SetZoomPan(view, false);
        for (int i = 0; i < 3; ++i)
            m_vViewTarget[i] = view[i];
        SetUpCameras();
        ZGEOM* hintRoot = NewsGeom(m_rHintRoot);
        // The names have to match the scene's objects letter for letter, the three s included.
        if (ZGEOM* press = NewsChild(hintRoot, "PresssXToContinue")) {
            // On a 640 by 448 screen this is about (65.7, 372), near the lower left corner.
            const float pos[3] = {w / 14.0f + 20.0f, h - (h / 8.0f + 20.0f), 0.0f};
            press->SetPos(pos);
            NewsInsertIcons(NewsChild(press, "PresstoContinue"));
            NewsInsertIcons(NewsChild(press, "PresstoContinueShadow"));
        }
        if (wide)
            if (ZGEOM* icons = NewsChild(hintRoot, "ZoomPanIcons")) {
                const float pos[3] = {0.0f, -1.6f, 0.0f};
                icons->SetPos(pos);
            }
    } else {
        if (ZCAMERA* page = NewsCamera(m_rNewsCamera)) {
            if (wide)
                page->SetViewAspect(1.3333334f);
            page->ActivateCam();
        }
        if (ZCAMERA* hint = NewsCamera(m_rHintCamera))
            hint->ActivateCam();
    }
    return !pushed;
}

bool ZStatisticsTest::OnWindowClose(uint32_t, bool)
{
    for (ZCAMERA* camera : {NewsCamera(m_rNewsCamera), NewsCamera(m_rHintCamera)})
        if (camera)
            camera->DeactivateCam();
    // Stops FrameUpdate, so neither movement nor the continue action is read while the window is
    // closed.
    m_bActive = false;
    return false;
}

bool ZStatisticsTest::OnKeyDown(uint32_t code)
{
    if (code == kLeftButton) {
        m_bLeftButton = true;
        m_bDragged = false;
        if (ZWINDOWS* windows = GetSystem()) {
            windows->GetMousePos(m_vMousePos);
            // This subscription lasts only while the button is held; OnKeyUp removes it again.
            if (GetGeom())
                windows->AddSubscriber(16, kLeftButton, GetGeom(), 10.0f, true);
        }
        m_vDragStart[0] = m_vMousePos[0];
        m_vDragStart[1] = m_vMousePos[1];
        return true;
    }
    if (code == kRightButton) {
        // The right button zooms out on the press itself, while the left one waits for the
        // release.
        StepZoom(1.0f / kZoomStep);
        return true;
    }
    return false;
}

bool ZStatisticsTest::OnKeyUp(uint32_t code)
{
    if (code != kLeftButton)
        return false;
    m_bLeftButton = false;
    if (ZWINDOWS* windows = GetSystem())
        if (GetGeom())
            windows->RemoveSubscriber(16, kLeftButton, GetGeom());
    // The left button zooms in on release, unless m_bDragged was set while it was held.
    if (!m_bDragged)
        StepZoom(kZoomStep);
    return true;
}

bool ZStatisticsTest::OnCommand(uint32_t id)
{
    if (id >= 1 && id <= 12) {
        // The level is written into the statistics themselves, so texts generated later use it
        // too, until LoadStats runs again.
        m_pStats->current_level = id;
        ShowPage(int(id));
    } else if (id == 100) {
        GenerateTexts();
    }
    return false;
}
