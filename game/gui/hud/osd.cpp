#include "game/gui/hud/osd.h"
#include "game/gui/hud/infodisplay.h"
#include "game/gui/hud/osdgamecamera.h"
#include "game/gui/hud/spritecreator.h"
#include "game/gui/hud/weapondisplay.h"

#include "engine/foundation/configuration.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/zcamera.h"
#include "engine/render/render.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/textres.h"
#include "engine/sound/sdowner.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/desktop/hudlayout.h"
#include "game/gui/desktop/pclayout.h"
#include "game/gui/toolkit/lineobj.h"

#include <SDL3/SDL_stdinc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

ZOSD* ZOSD::m_pInstance = nullptr;

namespace {

float GameClockSeconds()
{
    return g_pSysInterface ? float(g_pSysInterface->m_SystemTime.secs) / 1024.0f : 0.0f;
}

int32_t GameClockTicks()
{
    return g_pSysInterface ? g_pSysInterface->m_SystemTime.secs : 0;
}

float GameFrameTime()
{
    return g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
}

int CurrentLevel()
{
    const auto* data = dynamic_cast<const ZTK3GameData*>(g_pGameData);
    return data ? data->GetCurrentLevelNum() : -1;
}

}  // namespace

bool PortOsdCrosshairShown(const ZOSD* osd)
{
    return osd && osd->m_bCrosshairShown && !osd->m_bCrosshairSuppressed;
}

float PortOsdHealth(const ZOSD* osd)
{
    return osd ? osd->m_fHealth : 0.0f;
}

float PortOsdTension(const ZOSD* osd)
{
    return osd ? osd->m_fShownTension : 0.0f;
}

int PortOsdTensionLevel(const ZOSD* osd)
{
    return osd ? osd->ActiveTensionLevel() : 0;
}

namespace {

// Displays made on the heap, so that delete frees only those.
constexpr int kHeapDisplays = 8;
void* s_apHeap[kHeapDisplays] = {};

}  // namespace

void* ZOSD::operator new(size_t size)
{
    void* p = ::operator new(size);
    for (void*& slot : s_apHeap) {
        if (!slot) {
            slot = p;
            break;
        }
    }
    return p;
}

void ZOSD::operator delete(void* p)
{
    for (void*& slot : s_apHeap) {
        if (slot == p) {
            slot = nullptr;
            ::operator delete(p);
            return;
        }
    }
}

ZOSD::ZOSD() : ZSTDOBJ("ZOSD", nullptr)
{
    Register();
}

ZOSD::ZOSD(const char* name, ZBaseGeom* record) : ZSTDOBJ(name, record)
{
    Register();
}

namespace {

// The displays alive, oldest first: when the newest goes, the one before it is the game's again.
std::vector<ZOSD*>& LiveDisplays()
{
    static std::vector<ZOSD*> displays;
    return displays;
}

ZTK3GameData* OsdGameData()
{
    return dynamic_cast<ZTK3GameData*>(g_pGameData);
}

}  // namespace

ZOSD* ZOSD::Instance()
{
    if (const ZTK3GameData* data = OsdGameData(); data && data->m_pOSD)
        return data->m_pOSD;
    return m_pInstance;
}

// The newest display is the game's: a scene that loads its display before the old one goes
// reaches the new one at once.
void ZOSD::Register()
{
    LiveDisplays().push_back(this);
    m_pInstance = this;
    if (ZTK3GameData* data = OsdGameData())
        data->m_pOSD = this;
    InitElementPositions();
}

ZOSD::~ZOSD()
{
    std::vector<ZOSD*>& live = LiveDisplays();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    ZOSD* next = live.empty() ? nullptr : live.back();
    if (m_pInstance == this)
        m_pInstance = next;
    if (ZTK3GameData* data = OsdGameData(); data && data->m_pOSD == this)
        data->m_pOSD = next;
    if (g_pGameData && g_pGameData->m_pAudioOSD == m_pSounds)
        g_pGameData->m_pAudioOSD = nullptr;
    delete m_pSounds;
    m_pSounds = nullptr;
}

ZLINEOBJ* ZOSD::Line(const ZGEOMREF& ref) const
{
    ZGEOM* geom = ref.m_rRef ? ZGEOM::RefToPtr(ref.m_rRef) : nullptr;
    return geom && geom->IsA<ZLINEOBJ>() ? static_cast<ZLINEOBJ*>(geom) : nullptr;
}

void ZOSD::ClassInit()
{
    ZSTDOBJ::ClassInit();
    m_afSecOverlay[0] = -1.0f;
    m_afSecOverlay[1] = 0.0f;
    m_afSecOverlay[2] = m_afSecOverlay[3] = 0.0f;
}

namespace {

// A scene value within [low, high]; one that is not a number counts as 0.
void OsdBound(float& value, float high)
{
    value = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, high);
}

}  // namespace

void ZOSD::ClassInit2()
{
    ZSTDOBJ::ClassInit2();
    // The scene's health is a fraction, its tension, suspicion and visibility percentages.
    OsdBound(m_fHealth, 1.0f);
    for (float* percent : {&m_fShownTension, &m_fTension, &m_fSuspicion, &m_fShownSuspicion, &m_fVisibilityMeter,
                           &m_fShownVisibility})
        OsdBound(*percent, 100.0f);
    m_iHighlight = kElementNone;
    m_bBlinkOn = true;
    if (g_pGameData && m_pSounds)
        g_pGameData->SetAudioOSDInterface(m_pSounds);
    if (ZRender* render = g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr)
        render->SetEditCursor(0);
    for (const ZGEOMREF* ref : {&m_rSubtitle, &m_rSubtitleOutline}) {
        if (ZLINEOBJ* line = Line(*ref)) {
            line->m_iLineSpacing = -5;
            line->SetAlignment(17);
            line->SetAlpha(0);
        }
    }
    ZGEOM* frame = m_rHealthFrame.m_rRef ? ZGEOM::RefToPtr(m_rHealthFrame.m_rRef) : nullptr;
    if (frame && frame->IsA<ZWINOBJ>()) {
        auto* object = static_cast<ZWINOBJ*>(frame);
        object->m_nFlags = uint8_t(object->m_nFlags & ~8u);
        object->SetAlpha(254);
    }
    EnableClassCall(0x10);  // the frame update
    InitElementPositions();
    SetUpOsdCamera();
    CreateSprites();
}

void ZOSD::CreateSprites()
{
    if (const ZSpriteCreator* creator = ZSpriteCreator::Current()) {
        for (int k = 0; k < kHudSpriteKinds; ++k)
            m_aSpriteKinds[k] = creator->m_aKinds[k];
    } else {
        HudBuildSpriteKinds(m_alTextures, false, m_aSpriteKinds);
    }
    CreateSpriteElements();
}

// The six sprite elements, each aligned left-bottom in the texture's own colours (white
// vertices): the bars show 8 x 38 texels of their textures, the compass strip 64 texel rows.
void ZOSD::CreateSpriteElements()
{
    static const int kKinds[kSprites] = {5, 6, 8, 11, kNoItemPicture, 14};
    for (int i = 0; i < kSprites; ++i) {
        SSpriteArrayElementRaw& e = m_aElements[i];
        e = SSpriteArrayElementRaw();
        e.ResetTextureCoordinates();
        e.VerticesAlignLeftBottom();
        e.m_fScaleX = e.m_fScaleY = 1.0f;
        for (uint32_t& colour : e.m_alColour)
            colour = 0xffffffffu;
        const int kind = kKinds[i];
        const SHudSpriteKind* k = kind < kHudSpriteKinds ? &m_aSpriteKinds[kind] : nullptr;
        const float w = k && k->m_iWidth > 0 ? float(k->m_iWidth) : 0.0f;
        const float h = k && k->m_iHeight > 0 ? float(k->m_iHeight) : 0.0f;
        float u1 = 1.0f, v1 = 1.0f;
        if (i == kSpriteHealth || i == kSpriteSuspicion) {
            u1 = w > 0.0f ? std::fmin(8.0f / w, 1.0f) : 1.0f;
            v1 = h > 0.0f ? std::fmin(38.0f / h, 1.0f) : 1.0f;
        } else if (i == kSpriteCompass) {
            v1 = h > 0.0f ? std::fmin(64.0f / h, 1.0f) : 1.0f;
        }
        const float uv[4][2] = {{0.0f, v1}, {u1, v1}, {u1, 0.0f}, {0.0f, 0.0f}};
        std::memcpy(e.m_aUV, uv, sizeof uv);
    }
}

// Layout of the elements in HUD pixels for the HUD resolution W x H:
//   subtitle line      48, H - 100 (PC layout and HUD size) or H - 15 - 76; wrap W - 144 or W - 48
//   crosshair          W / 2 - 16, H / 2 - 16 (until the first frame)
//   health frame       48, H - 101; health bar 61 (pc) or 51, suspicion bar 86 or 75, at H - 59
//   info display       W / 2 - 17 (+ 38 with the compass hidden), m + 25 (m + 9 with it hidden)
//   compass            strip W - 129.5, m + 35.5; frame W - 100, m + 35; letters W - 96 + 32 j, m + 17
//   menus              -200, -100
// m is the top margin: 15 without the PC layout, 0 with it.
void ZOSD::InitElementPositions()
{
    const bool pc = PortPcLayout();
    const bool pcHud = pc && PortPcHudSize();
    float w = 512.0f, h = 448.0f;
    PortPcHudResolution(&w, &h);
    m_fHudW = w;
    m_fHudH = h;
    const float m = pc ? 0.0f : 15.0f;
    m_bCompassHidden = !pc && CurrentLevel() == 0;
    m_afSubtitlePos[0] = 48.0f;
    m_afSubtitlePos[1] = pcHud ? h - 100.0f : h - 15.0f - 76.0f;
    m_fSubtitleWidth = pcHud ? w - 144.0f : w - 48.0f;
    m_afCrosshairPos[0] = w / 2.0f - 16.0f;
    m_afCrosshairPos[1] = h / 2.0f - 16.0f;
    m_afHealthFramePos[0] = 48.0f;
    m_afHealthFramePos[1] = h - 101.0f;
    m_afHealthBarPos[0] = pc ? 61.0f : 51.0f;
    m_afHealthBarPos[1] = h - 101.0f + 42.0f;
    m_afSuspicionBarPos[0] = pc ? 86.0f : 75.0f;
    m_afSuspicionBarPos[1] = h - 101.0f + 42.0f;
    m_afInfoPos[0] = w / 2.0f - 17.0f + (m_bCompassHidden ? 38.0f : 0.0f);
    m_afInfoPos[1] = m + (m_bCompassHidden ? 9.0f : 25.0f);
    const float weaponX = w - 48.0f - (pc ? 164.0f : 124.0f);
    m_vWeaponDisplayPos[0] = weaponX;
    m_vWeaponDisplayPos[1] = h - 99.0f;
    m_vWeaponDisplayPos[2] = 0.0f;
    m_vItemPicturePos[0] = weaponX + (pc ? 104.0f : 64.0f);
    m_vItemPicturePos[1] = h - 99.0f;
    m_vItemPicturePos[2] = 0.0f;
    m_afCompassStripPos[0] = w - 129.5f;
    m_afCompassStripPos[1] = m + 35.5f;
    m_afCompassFramePos[0] = w - 100.0f;
    m_afCompassFramePos[1] = m + 35.0f;
    for (int j = 0; j < 4; ++j) {
        m_afLetterPos[j][0] = w - 96.0f + 32.0f * float(j);
        m_afLetterPos[j][1] = m + 17.0f;
    }
    m_afMenuPos[0] = -200.0f;
    m_afMenuPos[1] = -100.0f;
    const float bar = pc ? 8.0f : 6.0f;
    m_afHealthBarSize[0] = m_afSuspicionBarSize[0] = m_fScaleX * bar;
    m_afHealthBarSize[1] = m_afSuspicionBarSize[1] = m_fScaleY * 38.0f;
    for (const ZGEOMREF* ref : {&m_rSubtitle, &m_rSubtitleOutline})
        if (ZLINEOBJ* line = Line(*ref))
            line->SetWidth(int(m_fSubtitleWidth));
    CompassInvertHack();
    PortPcHudPlaced(w, h);
}

void ZOSD::ClassFrameUpdate()
{
    SyncMenuRecords();
    UpdateSubtitle();
    UpdateTension();
    UpdateCompass();
    // The crosshair sits at the centre of the game camera's viewport.
    if (const ZCAMERA* camera = OsdGameCamera()) {
        float r[4];
        PortCameraViewportRect(camera, r);
        m_afCrosshairPos[0] = r[0] + (r[2] - r[0]) / 2.0f - 16.0f;
        m_afCrosshairPos[1] = r[1] + (r[3] - r[1]) / 2.0f + 16.0f;
    }
    UpdateDisguiseBar();
    UpdateVisibilityBar();
    m_fHighestTension = 0.0f;
}

void ZOSD::SetSubtitle(const char* text, float duration)
{
    m_bSubtitleShown = CConfiguration::m_bSubtitles;
    ResourceCollection* texts = g_pEngineData ? g_pEngineData->m_pResources : nullptr;
    if (m_bSubtitleShown && text && *text) {
        if (const char* resource = texts ? texts->GetResourceText(text) : nullptr)
            text = resource;
    }
    // Subtitles on but no line to show them: nothing more happens.
    if (m_bSubtitleShown && !Line(m_rSubtitle))
        return;
    if (!m_bSubtitleShown || !text || !*text) {
        ClearSubtitle();
        return;
    }
    SDL_strlcpy(m_szSubtitle, text, sizeof m_szSubtitle);
    m_fSubtitleStart = GameClockSeconds();
    m_fSubtitleSeconds = duration > 0.0f ? duration : 2.0f + 0.05f * float(SDL_strlen(m_szSubtitle));
    ZLINEOBJ* line = Line(m_rSubtitle);
    ZLINEOBJ* outline = Line(m_rSubtitleOutline);
    if (line)
        line->SetText(m_szSubtitle);
    if (outline)
        outline->SetText(line && line->GetText() ? line->GetText() : m_szSubtitle);
    m_fSubtitleAlpha = 0.0f;
    m_bSubtitleFadingIn = true;
    m_bSubtitleShown = true;
}

void ZOSD::ClearSubtitle()
{
    m_fSubtitleAlpha = 0.99f;
    m_fSubtitleSeconds = 0.0f;
    m_fSubtitleStart = 0.0f;
    m_bSubtitleFadingIn = false;
}

const char* ZOSD::Subtitle() const
{
    const bool clearing = !m_bSubtitleFadingIn && m_fSubtitleSeconds == 0.0f;
    return m_bSubtitleShown && !clearing ? m_szSubtitle : "";
}

void ZOSD::UpdateSubtitle()
{
    if (!m_bSubtitleShown)
        return;
    const float start = m_fSubtitleStart * 1024.0f;
    if (m_fSubtitleSeconds > 0.0f && m_bSubtitleTimeout &&
        m_fSubtitleSeconds * 1024.0f < float(GameClockTicks()) - start)
        ClearSubtitle();
    if (m_fSubtitleAlpha != 1.0f) {
        const float step = 15.0f * GameFrameTime();
        if (m_bSubtitleFadingIn) {
            m_fSubtitleAlpha += step;
            if (m_fSubtitleAlpha >= 1.0f) {
                m_fSubtitleAlpha = 1.0f;
                m_bSubtitleFadingIn = false;
            }
        } else {
            m_fSubtitleAlpha -= step;
            if (m_fSubtitleAlpha <= 0.0f) {
                m_fSubtitleAlpha = 0.0f;
                for (const ZGEOMREF* ref : {&m_rSubtitle, &m_rSubtitleOutline})
                    if (ZLINEOBJ* line = Line(*ref))
                        line->Clear();
                m_szSubtitle[0] = '\0';
                m_bSubtitleShown = false;
            }
        }
    }
    for (const ZGEOMREF* ref : {&m_rSubtitle, &m_rSubtitleOutline})
        if (ZLINEOBJ* line = Line(*ref))
            line->SetAlpha(static_cast<unsigned char>(int(m_fSubtitleAlpha * 254.0f)));
}


namespace {

template <class T>
T* DisplayOn(const ZGEOMREF& ref, const char* name)
{
    ZGEOM* geom = ref.m_rRef ? ZGEOM::RefToPtr(ref.m_rRef) : nullptr;
    return geom ? static_cast<T*>(geom->FindEvent(name)) : nullptr;
}

}  // namespace

ZInfoDisplay* ZOSD::GetInfoDisplay() const
{
    return DisplayOn<ZInfoDisplay>(m_rInfoDisplay, "InfoDisplay");
}

ZWeaponDisplay* ZOSD::GetWeaponDisplay() const
{
    return DisplayOn<ZWeaponDisplay>(m_rWeaponDisplay, "WeaponDisplay");
}

void ZOSD::AddInfo(const char* key, int sound)
{
    SDL_strlcpy(m_szInfo, key ? key : "", sizeof m_szInfo);
    ++m_nInfos;
    if (ZInfoDisplay* info = GetInfoDisplay())
        info->AddInfo(key, 10.0f, sound != 0);
}

void ZOSD::AddWarning(const char* key, bool sound)
{
    if (ZInfoDisplay* info = GetInfoDisplay())
        info->AddWarning(key, 10.0f, sound);
}

void ZOSD::AddHint(const char* text, bool queued, bool, int element, bool sound, const char* tutorialKey)
{
    ZInfoDisplay* info = GetInfoDisplay();
    if (!info)
        return;
    if (queued)
        info->AddHint(text, 10.0f, true, element, sound, tutorialKey);
    else
        info->AddHint(text, 0.0f, false, kElementNone, true, nullptr);
}

void ZOSD::AddTickoffMark()
{
    if (ZInfoDisplay* info = GetInfoDisplay())
        info->ShowTickoffMark(true, 10.0f);
}

void ZOSD::UpdateWeaponBullets(int rounds, int clips)
{
    if (ZWeaponDisplay* weapon = GetWeaponDisplay())
        weapon->UpdateWeaponBullets(rounds, clips);
}

void ZOSD::ClearWeapon()
{
    if (ZWeaponDisplay* weapon = GetWeaponDisplay())
        weapon->ClearWeapon();
}
