// ZCAMERA: the property list (scene property stream and saved games), the property accessors
// and the save extension with the clip planes.
#include "engine/foundation/sysinterface.h"
#include "engine/objects/zcamera.h"
#include "engine/render/render.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/zroom.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace {

using RTP::kAccessor;
using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;
constexpr unsigned kCamBoth = kSceneStream | kSaveStream;

// Each item links back to the one before it, and the info below points at the last. A new value
// must be appended, with the info's pointer and count moved along with it.
const ZEnumItem kAspect[] = {{nullptr, 0, "CAMERA_ASPECT_NORMAL"},
                             {&kAspect[0], 1, "CAMERA_ASPECT_WIDESCREEN"},
                             {&kAspect[1], 2, "CAMERA_ASPECT_PANAVISION"},
                             {&kAspect[2], 3, "CAMERA_ASPECT_FORCE_4_3"}};
const ZEnumInfo s_AspectInfo = {&kAspect[3], "ZCamAspectParms", 4};

// The aspect enumeration through its setter; the camera keeps no aspect to give back.
struct SAspectOps {
    static void Load(const RTP::ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object)
    {
        // Starting from the normal aspect means that a stream which leaves the value alone makes
        // SetAspect do nothing.
        int32_t value = CAMERA_ASPECT_NORMAL;
        stream.ExchangeEnum(stream.GetToken(node.m_pName), &value, 1, s_AspectInfo);
        RTP::PropertyOwner<ZCAMERA>(object).SetAspect(ZCamAspectParms(value));
    }
    static void Save(const RTP::ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase&)
    {
        // Writes the normal aspect whatever was set. The property is in the scene stream alone;
        // saved games carry the resulting viewport and clear type as members of their own.
        int32_t value = CAMERA_ASPECT_NORMAL;
        stream.ExchangeEnum(stream.GetToken(node.m_pName), &value, 1, s_AspectInfo);
    }
    static constexpr RTP::ZPropertyOps s_Ops = {&Load, &Save};
};

// A fixed array passed through a setter; the getter fills it for saving.
template <class T, unsigned N, void (*Get)(ZCAMERA&, T (&)[N]), void (*Set)(ZCAMERA&, const T (&)[N])>
struct SCamArrayOps {
    static void Load(const RTP::ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object)
    {
        // The elements are gathered in a zeroed local array and the setter runs once with all of
        // them, as SetWinPos needs the four values together.
        T value[N] = {};
        RTP::Exchanger<T[N]>::Load(stream, node.m_pName, value);
        Set(RTP::PropertyOwner<ZCAMERA>(object), value);
    }
    static void Save(const RTP::ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object)
    {
        T value[N] = {};
        // The getter must fill all N elements; any it skips are saved as zero.
        Get(RTP::PropertyOwner<ZCAMERA>(object), value);
        RTP::Exchanger<T[N]>::Save(stream, node.m_pName, value);
    }
    static constexpr RTP::ZPropertyOps s_Ops = {&Load, &Save};
};
using Float4 = float[4];
using Int3 = int32_t[3];

// These small functions give the property templates a plain function with a reference argument,
// which forwards to the camera's own accessors.
void CamGetDisableGates(ZCAMERA& c, bool& v) { v = c.GetDisableGates(); }
void CamSetDisableGates(ZCAMERA& c, const bool& v) { c.SetDisableGates(v); }
void CamGetFogEnabled(ZCAMERA& c, bool& v) { v = c.GetFogEnabled(); }
void CamSetFogEnabled(ZCAMERA& c, const bool& v) { c.SetFogEnabled(v); }
void CamGetFOV(ZCAMERA& c, float& v) { v = c.GetFOVProperty(); }
// Stores the angle without setting kChanged, unlike SetFOV.
void CamSetFOV(ZCAMERA& c, const float& v) { c.SetFOVProperty(v); }
// The window position, sub-window and list priority have no stored value: they read as 0.
void CamGetWinPos(ZCAMERA&, Float4& v) { std::memset(v, 0, sizeof(v)); }
// The zeros that the getter reports are harmless when loaded back: they make a width of 0, which
// SetViewport takes as keeping the viewport.
void CamSetWinPos(ZCAMERA& c, const Float4& v) { c.SetWinPos(v[0], v[1], v[2], v[3]); }
void CamGetTargetSubWindow(ZCAMERA&, int32_t& v) { v = 0; }
void CamSetTargetSubWindow(ZCAMERA& c, const int32_t& v) { c.SetTargetSubWindow(v); }
void CamGetWindowListPri(ZCAMERA&, int32_t& v) { v = 0; }
void CamSetWindowListPri(ZCAMERA& c, const int32_t& v) { c.SetWindowListPri(v); }
void CamGetBackCol(ZCAMERA& c, Int3& v) { c.GetBackColProperty(v); }
void CamSetBackCol(ZCAMERA& c, const Int3& v) { c.SetBackColProperty(v[0], v[1], v[2]); }
void CamGetSpare0(ZCAMERA& c, float& v) { v = c.m_afSpare[0]; }
void CamSetSpare0(ZCAMERA& c, const float& v) { c.m_afSpare[0] = v; }
void CamGetSpare1(ZCAMERA& c, float& v) { v = c.m_afSpare[1]; }
void CamSetSpare1(ZCAMERA& c, const float& v) { c.m_afSpare[1] = v; }

// The list is built from its tail, because each node needs the address of the one after it;
// s_CamP0 is the head. A new node has to be linked in by changing the node before it.
const RTP::ZPropertyBase s_CamP31 = {nullptr, nullptr, kSaveStream, kMember<&ZCAMERA::m_bWideScreen>};
const RTP::ZPropertyBase s_CamP30 = {&s_CamP31, nullptr, kSaveStream, kMember<&ZCAMERA::m_pCurrentRoomHint>};
const RTP::ZPropertyBase s_CamP29 = {&s_CamP30, nullptr, kSaveStream, kAccessor<CamGetSpare1, CamSetSpare1>};
const RTP::ZPropertyBase s_CamP28 = {&s_CamP29, nullptr, kSaveStream, kAccessor<CamGetSpare0, CamSetSpare0>};
const RTP::ZPropertyBase s_CamP27 = {&s_CamP28, nullptr, kSaveStream, kMember<&ZCAMERA::m_fViewAspect>};
const RTP::ZPropertyBase s_CamP26 = {&s_CamP27, nullptr, kSaveStream, kMember<&ZCAMERA::m_afViewport>};
// The scene stream gives the colour as three components, while saved games store the packed
// m_lBackColor directly.
const RTP::ZPropertyBase s_CamP25 = {&s_CamP26, nullptr, kSceneStream, &SCamArrayOps<int32_t, 3, CamGetBackCol, CamSetBackCol>::s_Ops};
const RTP::ZPropertyBase s_CamP24 = {&s_CamP25, nullptr, kSceneStream, kAccessor<CamGetWindowListPri, CamSetWindowListPri>};
// Stands ahead of the list priority, whose setter registers the camera with the target chosen
// here.
const RTP::ZPropertyBase s_CamP23 = {&s_CamP24, nullptr, kSceneStream, kAccessor<CamGetTargetSubWindow, CamSetTargetSubWindow>};
// Follows the aspect in the list, since SetWinPos scales the viewport that the aspect has set up.
const RTP::ZPropertyBase s_CamP22 = {&s_CamP23, nullptr, kSceneStream, &SCamArrayOps<float, 4, CamGetWinPos, CamSetWinPos>::s_Ops};
const RTP::ZPropertyBase s_CamP21 = {&s_CamP22, nullptr, kSceneStream, kAccessor<CamGetFOV, CamSetFOV>};
const RTP::ZPropertyBase s_CamP20 = {&s_CamP21, nullptr, kSceneStream, kAccessor<CamGetFogEnabled, CamSetFogEnabled>};
const RTP::ZPropertyBase s_CamP19 = {&s_CamP20, nullptr, kSceneStream, kAccessor<CamGetDisableGates, CamSetDisableGates>};
const RTP::ZPropertyBase s_CamP18 = {&s_CamP19, nullptr, kSceneStream, &SAspectOps::s_Ops};
const RTP::ZPropertyBase s_CamP17 = {&s_CamP18, nullptr, kSaveStream, kMember<&ZCAMERA::m_rCameraRoot>};
const RTP::ZPropertyBase s_CamP16 = {&s_CamP17, nullptr, kSaveStream, kMember<&ZCAMERA::m_pCurrentRoom>};
const RTP::ZPropertyBase s_CamP15 = {&s_CamP16, nullptr, kCamBoth, kMember<&ZCAMERA::m_fFogEnd>};
const RTP::ZPropertyBase s_CamP14 = {&s_CamP15, nullptr, kCamBoth, kMember<&ZCAMERA::m_fFogStart>};
const RTP::ZPropertyBase s_CamP13 = {&s_CamP14, nullptr, kCamBoth, kMember<&ZCAMERA::m_lSpare>};
const RTP::ZPropertyBase s_CamP12 = {&s_CamP13, nullptr, kSaveStream, kMember<&ZCAMERA::m_lBackColor>};
const RTP::ZPropertyBase s_CamP11 = {&s_CamP12, nullptr, kCamBoth, kMember<&ZCAMERA::m_fFar>};
const RTP::ZPropertyBase s_CamP10 = {&s_CamP11, nullptr, kCamBoth, kMember<&ZCAMERA::m_fNear>};
const RTP::ZPropertyBase s_CamP9 = {&s_CamP10, nullptr, kCamBoth, kMember<&ZCAMERA::m_fTargetLen>};
const RTP::ZPropertyBase s_CamP8 = {&s_CamP9, nullptr, kSaveStream, kMember<&ZCAMERA::m_fFOVFirstPerson>};
const RTP::ZPropertyBase s_CamP7 = {&s_CamP8, nullptr, kSaveStream, kMember<&ZCAMERA::m_fProjDist>};
const RTP::ZPropertyBase s_CamP6 = {&s_CamP7, nullptr, kSaveStream, kMember<&ZCAMERA::m_afScreenSize>};
const RTP::ZPropertyBase s_CamP5 = {&s_CamP6, nullptr, kSaveStream, kMember<&ZCAMERA::m_lCameraListPrio>};
// Saved games restore the whole flag word, so the fog, gate and orthographic bits come back
// together; the scene stream sets fog and gates through their accessors.
const RTP::ZPropertyBase s_CamP4 = {&s_CamP5, nullptr, kSaveStream, kMember<&ZCAMERA::m_lFlags>};
const RTP::ZPropertyBase s_CamP3 = {&s_CamP4, nullptr, kSaveStream, kMember<&ZCAMERA::m_afProjScale>};
const RTP::ZPropertyBase s_CamP2 = {&s_CamP3, nullptr, kSaveStream, kMember<&ZCAMERA::m_lClearType>};
// Saved along with the pointer array, as it tells how many of its entries are in use.
const RTP::ZPropertyBase s_CamP1 = {&s_CamP2, nullptr, kSaveStream, kMember<&ZCAMERA::m_lNrAlwaysDraw>};
const RTP::ZPropertyBase s_CamP0 = {&s_CamP1, nullptr, kSaveStream, kMember<&ZCAMERA::m_apAlwaysDraw>};

}  // namespace

// Joins the camera's list to that of ZGEOM, so the base properties stay reachable from here.
const RTP::ZPropertyInfo ZCAMERA::Info = {&s_CamP0, &ZGEOM::Info, "ZCAMERA"};

void ZCAMERA::SetBackColProperty(int r, int g, int b)
{
    // The masks keep the low byte of each component, so large values wrap instead of being
    // clamped: 256 becomes 0. The components (255, 128, 0) pack to 0xFF8000, and the top byte
    // stays 0.
    m_lBackColor = (uint32_t(r << 16) & 0xFFFFFFu) | (uint32_t(g << 8) & 0xFFFFu) | (uint32_t(b) & 0xFFu);
}

void ZCAMERA::GetBackColProperty(int* rgb) const
{
    rgb[0] = int((m_lBackColor >> 16) & 0xFF);
    rgb[1] = int((m_lBackColor >> 8) & 0xFF);
    rgb[2] = int(m_lBackColor & 0xFF);
}

void ZCAMERA::SetFogEnabled(bool on)
{
    // The bit is stored inverted, so a camera with its default flags has fog on.
    if (on)
        m_lFlags &= ~uint32_t(kFogDisabled);
    else
        m_lFlags |= kFogDisabled;
}

void ZCAMERA::SetDisableGates(bool on)
{
    if (on)
        m_lFlags |= kDisableGates;
    else
        m_lFlags &= ~uint32_t(kDisableGates);
}

void ZCAMERA::SetWinPos(float wx, float wy, float ww, float wh)
{
    const float* v = m_afViewport;
    // Combines the window with the current viewport and stores the result, so repeated calls
    // compound. With a viewport of (0, 0.125, 1, 0.75), the window (0.5, 0, 0.5, 0.5) gives (0.5,
    // 0.0625, 0.5, 0.375). The arguments are computed before the call, so v may point at the array
    // being replaced.
    SetViewport(wx * v[2] + v[0] * ww, wy * v[3] + v[1] * wh, v[2] * ww, v[3] * wh);
}

void ZCAMERA::SetTargetSubWindow(int n)
{
    // Cleared first, so that zero or a negative number detaches the camera from its sub-window.
    m_pTargetRender = nullptr;
    if (n <= 0)
        return;
    ZRender* render = g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr;
    // The number counts from 1: 1 is the list's head and 3 takes two steps. A number past the end
    // of the list leaves the target null.
    for (int i = 1; render && i < n; ++i)
        render = render->m_pNext;
    m_pTargetRender = render;
}

void ZCAMERA::SetWindowListPri(int priority)
{
    m_lCameraListPrio = priority;
    // Without a target only the number is stored, so SetTargetSubWindow has to come first for the
    // camera to be registered here.
    if (m_pTargetRender)
        m_pTargetRender->AddCamera(this, 0, float(priority));
}

bool ZCAMERA::PostLoad(ISerializerStream&)
{
    // Loading writes the near distance straight into the member, so the lower limit of 1 is
    // applied here, once the value is in.
    if (m_fNear < 1.0f)
        m_fNear = 1.0f;
    // Only a camera given a sub-window target hands its background colour to the scene root as the
    // fog colour.
    if (m_pTargetRender && g_pEngineData && g_pEngineData->m_pRoot)
        g_pEngineData->m_pRoot->SetFogColor(m_lBackColor);
    return true;
}

void ZCAMERA::LoadSave(ISerializerStream& stream, bool save)
{
    // The base data comes first in the stream. Loading and saving share the exchange calls below,
    // so their order and sizes are part of the saved format.
    ZGEOM::LoadSave(stream, save);
    CCLIPPLANES& planes = m_ClipPlanes;
    // The active count and its indices travel as one array, count first. Loading fills this local
    // copy, and the members take it over only after the checks.
    uint32_t active[1 + CCLIPPLANES::kMaxPlanes];
    active[0] = planes.m_nActive;
    std::memcpy(active + 1, planes.m_anActive, sizeof(planes.m_anActive));
    stream.Exchange("m_lNrActiveClipPlanes", planes.m_nCount);
    stream.ExchangeArray("m_ActiveClipPlanes", active, 1 + CCLIPPLANES::kMaxPlanes);
    stream.ExchangeArray("m_ClipPlanes", &planes.m_aPlanes[0][0], 4 * CCLIPPLANES::kMaxPlanes);
    if (save)
        return;
    // The plane count and plane values are already in the members by now, which is why a failed
    // check has to empty the set. The active count is tested before the loop uses it, so the loop
    // can't run past the array.
    bool valid = planes.m_nCount <= CCLIPPLANES::kMaxPlanes && active[0] <= CCLIPPLANES::kMaxPlanes;
    // Checks just the entries in use; each must be a valid slot of the plane array.
    for (uint32_t i = 0; valid && i < active[0]; ++i)
        valid = active[1 + i] < CCLIPPLANES::kMaxPlanes;
    if (!valid) {
        // Logged before Init, while the rejected plane count is still there to print.
        SDL_Log("camera: %s: saved clip planes out of range (%u planes, %u active), planes emptied", GetName(),
                planes.m_nCount, active[0]);
        planes.Init();
        return;
    }
    planes.m_nActive = active[0];
    std::memcpy(planes.m_anActive, active + 1, sizeof(planes.m_anActive));
}
