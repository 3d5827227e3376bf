// The overlay camera geom: its groups, distances, shutter, highlight, digits, borders and save.
#include "game/player/cameras/tk3overlaycamera.h"

#include "engine/actors/player.h"
#include "engine/foundation/serializer.h"
#include "engine/foundation/sharedcom.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/render/render.h"
#include "engine/render/renderview.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/zgroup.h"
#include "game/campaign/tk3gamedata.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/cameras/tk3camera1stperson.h"
#include "game/player/cameras/tk3camerabase.h"
#include "game/player/cameras/tk3cameraobservation.h"
#include "game/player/cameras/tk3scopenumberdisplay.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cmath>
#include <cstring>

KVN_GEOM_CLASS_DEFINE(ZTK3OverlayCameraClass, ZTK3OverlayCameraClass::kClass, "ZCAMERA")

namespace {

// The flag exists so that the registration runs during static initialisation, before any scene
// asks for the class.
const bool s_bOverlayCameraRegistered = ZRegisterGeomClass<ZTK3OverlayCameraClass>();

// About 0.00012. A kick-back below it counts as none, and a matrix element no larger than it is
// not divided by.
constexpr float kOverlayEpsilon = 1.0f / 8192.0f;
// Camera flags of the overlay: its own picture over the game's, no fog.
constexpr uint32_t kOverlayCameraFlags = 0x290000;
constexpr int32_t kOverlayViewportKind = 5;

using RTP::kMember;
using OC = ZTK3OverlayCameraClass;

// Level data: the five overlay groups, write-only.
const RTP::ZPropertyBase s_OcCloset = {nullptr, nullptr, RTP::kSceneStream, kMember<&OC::m_rCloset>};
// Each entry points at the one before it, so Info needs only the last, s_OcSniper, to reach all
// five. A new group has to be linked into this chain or the property list will not contain it.
const RTP::ZPropertyBase s_OcEvent = {&s_OcCloset, nullptr, RTP::kSceneStream, kMember<&OC::m_rEventCameraOverlay>};
const RTP::ZPropertyBase s_OcKeyhole = {&s_OcEvent, nullptr, RTP::kSceneStream, kMember<&OC::m_rKeyhole>};
const RTP::ZPropertyBase s_OcBinoculars = {&s_OcKeyhole, nullptr, RTP::kSceneStream, kMember<&OC::m_rBinoculars>};
const RTP::ZPropertyBase s_OcSniper = {&s_OcBinoculars, nullptr, RTP::kSceneStream, kMember<&OC::m_rSniper>};

ZRender* OverlayRender()
{
    return g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr;
}

float OverlayStep()
{
    return g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
}

// True only when the scene's store holds USECENTER with a value other than 0; no engine data, no
// store or no such entry all read as false.
bool OverlayUseCenter()
{
    CSharedCom* store = g_pEngineData ? g_pEngineData->GetSceneCom() : nullptr;
    int value = 0;
    return store && store->GetVal("USECENTER", &value) && value != 0;
}

// A child of the group by name, anywhere below it.
ZGEOM* OverlayChild(ZGEOM* group, const char* name)
{
    auto* g = dynamic_cast<ZGROUP*>(group);
    if (!g)
        return nullptr;
    // Depth first: everything below a child is searched before its next sibling, so the first
    // match in that order wins when a name occurs twice. Case is ignored.
    for (ZBaseGeom* r = g->m_pFirstChild; r; r = r->Next()) {
        if (r->GetName() && SDL_strcasecmp(r->GetName(), name) == 0)
            return r->m_pGeom;
        // A child without a geom, or one that is no group, fails the cast at the top of the call
        // and gives null, so the search simply goes on.
        if (ZGEOM* found = OverlayChild(r->m_pGeom, name))
            return found;
    }
    return nullptr;
}

unsigned long OverlayRefOf(ZGEOM* geom)
{
    return geom ? geom->GetRef() : 0;
}

// Replaces a value that is not a number, is infinite or lies beyond the bound on either side; a
// value exactly at the bound is kept.
void OverlayFinite(float& v, float fallback, float bound)
{
    if (!std::isfinite(v) || std::fabs(v) > bound)
        v = fallback;
}

// The ref travels as a 32-bit word, and whatever the stream leaves in that word becomes the ref.
void OverlayExchangeRef(ISerializerStream& stream, const char* name, ZGEOMREF& ref)
{
    uint32_t word = uint32_t(ref.m_rRef);
    stream.Exchange(name, word);
    ref.m_rRef = word;
}

}  // namespace

ZMessageResolver ZTK3OverlayCameraClass::m_msgActivate("Activate");
ZMessageResolver ZTK3OverlayCameraClass::m_msgGetMatPosFrameNr("MSG_GetMatPosFrameNr");
const RTP::ZPropertyInfo ZTK3OverlayCameraClass::Info = {&s_OcSniper, &ZCAMERA::Info, "ZTK3OverlayCameraClass"};

ZGEOMREF ZTK3OverlayCameraClass::m_rInstance = 0;

ZTK3OverlayCameraClass::ZTK3OverlayCameraClass(const char* name, ZBaseGeom* record) : ZCAMERA(name, record)
{
    // The overlay built last is the one Instance() finds.
    m_rInstance = GetRef();
}

ZTK3OverlayCameraClass::~ZTK3OverlayCameraClass()
{
    // Cleared only while it still names this geom, so destroying an older overlay does not unset a
    // newer one.
    if (m_rInstance.m_rRef == GetRef())
        m_rInstance = 0;
    if (ZRender* render = OverlayRender())
        render->RemoveCamera(this, 0);
}

void ZTK3OverlayCameraClass::ClassInit()
{
    ZCAMERA::ClassInit();
    EnableClassCall(16);
    m_lFlags |= kOverlayCameraFlags;
}

// Takes over the five groups set by level data and none of the running state: the current group,
// distances and shutter are left to ActivateOverlay. A source of another class gives only what
// ZCAMERA copies.
void ZTK3OverlayCameraClass::CopyData(const ZGEOM* source)
{
    ZCAMERA::CopyData(source);
    const auto* other = dynamic_cast<const ZTK3OverlayCameraClass*>(source);
    if (!other)
        return;
    m_rSniper = other->m_rSniper;
    m_rKeyhole = other->m_rKeyhole;
    m_rBinoculars = other->m_rBinoculars;
    m_rCloset = other->m_rCloset;
    m_rEventCameraOverlay = other->m_rEventCameraOverlay;
}

bool ZTK3OverlayCameraClass::PostLoad(ISerializerStream& stream)
{
    const bool ok = ZCAMERA::PostLoad(stream);
    // The overlay covers the whole picture, given as fractions from 0 to 1. This and the settings
    // below are applied even when the base load reports failure, which is then passed on.
    ZCAMERA::SetViewport(0.0f, 0.0f, 1.0f, 1.0f);
    m_lClearType = kOverlayViewportKind;
    m_lFlags |= 5;
    return ok;
}

// The same list of exchanges serves saving and loading, so the two cannot drift apart. A save ends
// after the list; a load goes on to bring each value back into its range.
void ZTK3OverlayCameraClass::LoadSave(ISerializerStream& stream, bool save)
{
    ZCAMERA::LoadSave(stream, save);
    OverlayExchangeRef(stream, "m_pCurrentGroup", m_rCurrentGroup);
    stream.Exchange("m_bEaseInRunning", m_bEaseInRunning);
    stream.Exchange("m_fDistance", m_fDistance);
    stream.Exchange("m_fEaseIn", m_fEaseIn);
    stream.Exchange("m_fKickBack", m_fKickBack);
    stream.ExchangeArray("m_lViewRect", m_alViewRect, 4);
    stream.Exchange("m_eCurrentType", m_eCurrentType);
    stream.Exchange("m_eBorderType", m_eBorderType);
    OverlayExchangeRef(stream, "m_pShutter", m_rShutter);
    OverlayExchangeRef(stream, "m_pHilights", m_rHighlight);
    OverlayExchangeRef(stream, "m_pDistanceDisplay", m_rDistanceDisplay);
    OverlayExchangeRef(stream, "m_pZoomDisplay", m_rZoomDisplay);
    stream.ExchangeArray("m_mCamera", m_mCamera, 9);
    stream.ExchangeArray("m_vCamera", m_vCamera, 3);
    stream.Exchange("m_bShutterRunning", m_bShutterRunning);
    stream.Exchange("m_iShutterCounter", m_iShutterCounter);
    if (save)
        return;
    // Saved values from outside: the distances stay within what the overlay ever sets, the
    // rectangle within a picture, the kinds among their values.
    OverlayFinite(m_fDistance, kActivationDistance, 1000.0f);
    // A value past the end falls back to 0, not to the end, so the clamp that follows only has to
    // lift negative ones.
    OverlayFinite(m_fEaseIn, 0.0f, kEaseInEnd);
    m_fEaseIn = std::clamp(m_fEaseIn, 0.0f, kEaseInEnd);
    OverlayFinite(m_fKickBack, 0.0f, 1000.0f);
    m_fKickBack = std::max(m_fKickBack, 0.0f);
    for (uint32_t& v : m_alViewRect)
        if (v > 16384)
            v = 0;
    if (m_eCurrentType < eNone || m_eCurrentType > eEventCameraOverlay) {
        SDL_Log("overlaycamera: saved overlay kind %d is none of 0-5, none taken", int(m_eCurrentType));
        m_eCurrentType = eNone;
        // Without a group ClassFrameUpdate returns at once, so a refused kind leaves the overlay
        // idle.
        m_rCurrentGroup = 0;
    }
    if (m_eBorderType != eTop && m_eBorderType != eLeft)
        m_eBorderType = eTop;
    // The range UpdateShutter itself counts through.
    m_iShutterCounter = std::clamp(m_iShutterCounter, 0, 2);
    bool identity = false;
    for (float& v : m_mCamera)
        if (!std::isfinite(v) || std::fabs(v) > 2.0f)
            identity = true;
    // One bad element resets the whole matrix, since a rotation with single elements replaced
    // would no longer be a rotation. The position below is mended one coordinate at a time, as
    // these are independent.
    if (identity)
        mreset(m_mCamera);
    for (float& v : m_vCamera)
        OverlayFinite(v, 0.0f, 100000.0f);
}

// Puts the distances at their start for a newly shown kind. The sniper overlay eases in from 0, or
// with useCenter begins at the end of the ease; every other kind stays at 0 with no ease running.
// A kick-back left from the last overlay is dropped.
void ZTK3OverlayCameraClass::StartDistances(int type, bool useCenter)
{
    m_fKickBack = 0.0f;
    m_fDistance = kActivationDistance;
    m_eCurrentType = type;
    if (type == eSniper && !useCenter) {
        m_bEaseInRunning = true;
        m_fEaseIn = 0.0f;
    } else {
        m_bEaseInRunning = false;
        m_fEaseIn = type == eSniper ? kEaseInEnd : 0.0f;
    }
}

ZTK3OverlayCameraClass* ZTK3OverlayCameraClass::Instance()
{
    ZGEOM* geom = ZGEOM::RefToPtr(m_rInstance);
    // The class is checked before the static_cast, so a ref that resolves to some other geom gives
    // null.
    return geom && geom->IsA<ZTK3OverlayCameraClass>() ? static_cast<ZTK3OverlayCameraClass*>(geom) : nullptr;
}

ZTK3ScopeNumberDisplay* ZTK3OverlayCameraClass::DistanceDisplay() const
{
    return dynamic_cast<ZTK3ScopeNumberDisplay*>(ZGEOM::RefToPtr(m_rDistanceDisplay));
}

ZTK3ScopeNumberDisplay* ZTK3OverlayCameraClass::ZoomDisplay() const
{
    return dynamic_cast<ZTK3ScopeNumberDisplay*>(ZGEOM::RefToPtr(m_rZoomDisplay));
}

// Picks the kind's group, makes it the camera's root, looks up its parts by name and, when no view
// is given, adds the camera to the render. A group that does not resolve leaves every part ref at
// 0, and the methods using the parts then skip them.
void ZTK3OverlayCameraClass::ActivateOverlay(int type, ZRenderViewBase* view)
{
    const bool useCenter = OverlayUseCenter();
    StartDistances(type, useCenter);
    unsigned long group = 0;
    switch (type) {
    case eSniper:
        // A current sniper group takes precedence while it still resolves; otherwise the one from
        // level data is used.
        group = ZGEOM::RefToPtr(m_rCurrentSniper) ? m_rCurrentSniper.m_rRef : m_rSniper.m_rRef;
        break;
    case eBinoculars: group = m_rBinoculars; break;
    case eKeyhole: group = m_rKeyhole; break;
    case eCloset: group = m_rCloset; break;
    case eEventCameraOverlay: group = m_rEventCameraOverlay; break;
    // Any other kind, eNone included, shows the sniper group, though m_eCurrentType keeps the kind
    // that was passed.
    default: group = m_rSniper; break;
    }
    ZGEOM* g = ZGEOM::RefToPtr(group);
    m_rCurrentGroup = OverlayRefOf(g);
    SetCameraRoot(OverlayRefOf(g));
    // Cleared before the lookup, so a part the new group lacks does not keep pointing into the
    // previous group.
    m_rShutter = m_rHighlight = m_rDistanceDisplay = m_rZoomDisplay = 0;
    m_rSeparator = m_rTopLeft = m_rBottomRight = 0;
    if (g) {
        ZGEOM* shutter = OverlayChild(g, "shutter");
        m_rShutter = OverlayRefOf(shutter ? shutter : OverlayChild(g, "frame_shutter"));
        if (auto* distance = dynamic_cast<ZTK3ScopeNumberDisplay*>(OverlayChild(g, "DISTANCE"))) {
            m_rDistanceDisplay = distance->GetRef();
            // DeactivateOverlay takes the displays off this list again by way of the refs stored
            // here.
            AddAlwaysDrawGeom(distance);
        }
        if (type == eBinoculars) {
            // The zoom digits show only with the binoculars' zoom upgrade.
            if (auto* zoom = dynamic_cast<ZTK3ScopeNumberDisplay*>(OverlayChild(g, "ZOOM"))) {
                if (ZTK3CameraBinocular::ZoomUpgraded()) {
                    m_rZoomDisplay = zoom->GetRef();
                    zoom->MakeActive();
                    AddAlwaysDrawGeom(zoom);
                } else {
                    zoom->MakeInactive();
                }
            }
        }
        m_rHighlight = OverlayRefOf(OverlayChild(g, "Hilights_01"));
        m_rSeparator = OverlayRefOf(OverlayChild(g, "Border_Seperator"));
        m_rTopLeft = OverlayRefOf(OverlayChild(g, "Border_TopLeft"));
        m_rBottomRight = OverlayRefOf(OverlayChild(g, "Border_BottomRight"));
        for (ZGEOM* corner : {ZGEOM::RefToPtr(m_rTopLeft), ZGEOM::RefToPtr(m_rBottomRight)})
            if (corner)
                corner->Hide(true);
        // Has to agree with the Hide above: HideTopLeftBorder does nothing when asked for the
        // state this flag already holds, so a stale false would keep the corner from ever being
        // shown.
        m_bTopLeftHidden = true;
    }
    if (view)
        return;
    ZRender* render = OverlayRender();
    if (!render)
        return;
    // The first number depends on USECENTER at this moment; DeactivateOverlay removes the camera
    // under both 0 and 50, so a setting changed in between does no harm.
    if (type == eSniper && useCenter)
        render->AddCamera(this, 50, kViewPriority);
    else
        render->AddCamera(this, 0, kViewPriority);
}

void ZTK3OverlayCameraClass::DeactivateOverlay(ZRenderViewBase* view)
{
    // Must come before the refs are cleared, as both displays are found through them.
    for (ZTK3ScopeNumberDisplay* display : {DistanceDisplay(), ZoomDisplay()})
        if (display)
            RemoveAlwaysDrawGeom(display);
    m_rDistanceDisplay = m_rZoomDisplay = 0;
    m_rCurrentGroup = 0;
    SetCameraRoot(0);
    // With a view nothing was added to the render, so only the kind is reset. Without one the kind
    // stays as it was, and the cleared group is what stops the frame update.
    if (view) {
        m_eCurrentType = eNone;
        return;
    }
    if (ZRender* render = OverlayRender()) {
        render->RemoveCamera(this, 0);
        render->RemoveCamera(this, 50);
    }
}

void ZTK3OverlayCameraClass::BumpDistanceToOverlay(float x)
{
    // Zero, a negative or a tiny amount asks for the default kick of 200. A new kick replaces the
    // one still running and does not add to it.
    m_fKickBack = x < kOverlayEpsilon ? 200.0f : x;
}

// Moves both offsets linearly with game time, so a step of 0 changes neither. A default kick of
// 200 is used up after 200 / kKickBackRate seconds.
void ZTK3OverlayCameraClass::StepOffsets(float step)
{
    if (m_bEaseInRunning) {
        m_fEaseIn = std::min(m_fEaseIn + kEaseInRate * step, kEaseInEnd);
        // The min above yields exactly kEaseInEnd once the end is reached, so this test cannot
        // miss it through rounding.
        if (m_fEaseIn >= kEaseInEnd)
            m_bEaseInRunning = false;
    }
    if (m_fKickBack < kOverlayEpsilon)
        m_fKickBack = 0.0f;
    else
        m_fKickBack = std::max(0.0f, m_fKickBack - kKickBackRate * step);
}

// Starts the shutter's animation and the count that UpdateShutter keeps. A call while it runs
// begins the count again; without a shutter in the group the running state is left untouched.
void ZTK3OverlayCameraClass::StartZoomShutter()
{
    ZGEOM* shutter = ZGEOM::RefToPtr(m_rShutter);
    if (!shutter)
        return;
    shutter->SendCommand(m_msgActivate.Id(), nullptr, this);
    m_iShutterCounter = 0;
    m_bShutterRunning = true;
}

void ZTK3OverlayCameraClass::UpdateShutter()
{
    ZGEOM* shutter = ZGEOM::RefToPtr(m_rShutter);
    if (!m_bShutterRunning)
        return;
    // The shutter's animation answers its frame as a float; a group that does not answer has
    // none left.
    float frame = -1.0f;
    if (shutter)
        shutter->SendCommandRecursive(m_msgGetMatPosFrameNr.Id(), &frame, this);
    // Written as a negated test so that an answer that is not a number also ends the shutter, as
    // does the preset -1 when nobody answers.
    if (!(frame >= 0.0f)) {
        m_bShutterRunning = false;
        return;
    }
    // Counts updates spent at frame 5 or later, not frames, and stops at 2: answers of 3, 5, 6 and
    // 7 give 0, 1, 2 and 2.
    if (frame >= 5.0f && m_iShutterCounter < 2)
        ++m_iShutterCounter;
}

// Runs the shown overlay for one frame: offsets first, then the camera placed from them, then the
// group's moving parts. Everything here depends on the current group, so a deactivated overlay
// costs only the first test.
void ZTK3OverlayCameraClass::ClassFrameUpdate()
{
    ZGEOM* group = CurrentGroup();
    if (!group)
        return;
    StepOffsets(OverlayStep());
    // Relies on the order of the kinds: the range runs from eSniper to eCloset and leaves out
    // eNone and the event camera's overlay. The request is set anew on each update.
    if (m_eCurrentType >= eSniper && m_eCurrentType <= eCloset)
        if (auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData))
            game->m_Heartbeat.m_fRequest = 1.0f;
    ZTK3Camera* controller = ZTK3CameraBase::m_pMainCamera;
    float dir[3] = {0.0f, 0.0f, 1.0f};
    if ((m_eCurrentType == eKeyhole || m_eCurrentType == eCloset) && controller && controller->m_pCameraObservation) {
        // On a sphere round the group by the observation view's turn, looking at its origin.
        ZTK3CameraBaseFunc* observation = controller->m_pCameraObservation;
        float v[3];
        observation->CameraCalcRotVector(v, observation->m_fAngleYaw, observation->m_fAnglePitch, 0.0f);
        // The absolute value keeps the camera behind the origin whatever the distance's sign. With
        // v at (0, 0, 1) and a distance of -60 the camera stands at (0, 0, -60) and looks along
        // +z, back at the origin.
        const float r = std::fabs(m_fDistance);
        for (int i = 0; i < 3; ++i) {
            m_vCamera[i] = -v[i] * r;
            dir[i] = v[i];
        }
    } else {
        m_vCamera[0] = m_vCamera[1] = 0.0f;
        // Straight back along z, looking along +z. Keyhole and closet come here too when there is
        // no observation camera to take a turn from.
        m_vCamera[2] = CameraDistance();
    }
    const float up[3] = {0.0f, 1.0f, 0.0f};
    createmat(m_mCamera, dir, up);
    SetMatPos(m_mCamera, m_vCamera);
    float identity[9];
    mreset(identity);
    const float origin[3] = {};
    // The camera is placed relative to the origin, so the group is put back there unturned on each
    // update; wherever level data stood it, it would otherwise be off the camera's axis.
    group->SetMatPos(identity, origin);
    UpdateShutter();
    UpdateRotateGroup();
    UpdateDigits();
}

void ZTK3OverlayCameraClass::UpdateRotateGroup()
{
    ZGEOM* highlight = ZGEOM::RefToPtr(m_rHighlight);
    ZTK3Camera* controller = ZTK3CameraBase::m_pMainCamera;
    ZGEOM* camera = controller ? controller->m_pGeom : nullptr;
    if (!highlight || !camera)
        return;
    // The identity through the camera into the world, then once more through the highlight's
    // parent group.
    float c[9];
    // GetRootMat turns the matrix it is handed, so this has to start as the identity.
    mreset(c);
    camera->GetRootMat(c);
    ZBaseGeom* up = highlight->m_pBaseGeom->m_pParent;
    if (up)
        up->GetRootMat(c);
    float local[9];
    // No usable direction: the highlight keeps the turn it had.
    if (!OverlayRotateMatrix(c, local))
        return;
    // Into the parent group's frame.
    if (up)
        up->GetLocalMat(local);
    float pos[3];
    // SetMatPos takes both parts, so the highlight's own position is read and handed back to
    // change the turn alone.
    std::memcpy(pos, highlight->m_pBaseGeom->m_Pos, sizeof pos);
    highlight->SetMatPos(local, pos);
    highlight->SetMoving(true);
}

// Feeds the two number displays, each only when the current group has it. The distance is measured
// from the main camera to what lies under its screen selection; the zoom comes from the binocular
// camera, or 0 without one.
void ZTK3OverlayCameraClass::UpdateDigits()
{
    ZTK3Camera* controller = ZTK3CameraBase::m_pMainCamera;
    if (ZTK3ScopeNumberDisplay* distance = DistanceDisplay()) {
        auto* camera = controller ? dynamic_cast<ZCAMERA*>(controller->m_pGeom) : nullptr;
        // Stays in place when there is no main camera or the selection hits nothing.
        float number = ZTK3ScopeNumberDisplay::kNothingSelected;
        if (camera) {
            // The player does not select itself.
            ZGEOM* player = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
            const uint32_t bit = 0x4;
            // Remembered so that a player whose bit was already off does not come back with it on.
            const bool had = player && (player->m_pBaseGeom->m_lControl & bit) != 0;
            if (had)
                player->m_pBaseGeom->m_lControl &= ~bit;
            float point[3];
            unsigned long ref = 0;
            const bool hit = camera->GetScreenSelect(point, &ref, false, 18, 25.0f);
            // Restored right after the query and before the result is looked at, so a miss
            // restores it too.
            if (had)
                player->m_pBaseGeom->m_lControl |= bit;
            if (hit) {
                float mat[9], pos[3];
                camera->GetRootTM(mat, pos);
                const float d[3] = {point[0] - pos[0], point[1] - pos[1], point[2] - pos[2]};
                // A hundredth of the straight distance: a point offset by (300, 0, 400) is 500
                // units away and shows as 5.
                number = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) / 100.0f;
            }
        }
        distance->SetNumber(number);
    }
    if (ZTK3ScopeNumberDisplay* zoom = ZoomDisplay()) {
        ZTK3CameraBase* binocular = controller ? controller->m_pCameraBinocular : nullptr;
        zoom->SetNumber(binocular ? binocular->GetZoomFactor() : 0.0f);
    }
}

void ZTK3OverlayCameraClass::SetViewSize(float x0, float y0, float x1, float y1)
{
    const float v[4] = {x0, y0, x1, y1};
    // Whole pixels, cut off and not rounded: a left edge of 426.67 is stored as 426. Negative,
    // infinite or non-number input becomes 0, and the cap at 16384 keeps the value within what
    // LoadSave accepts and the conversion within range.
    for (int i = 0; i < 4; ++i)
        m_alViewRect[i] = std::isfinite(v[i]) && v[i] > 0.0f ? uint32_t(std::min(v[i], 16384.0f)) : 0u;
    UpdateBorder();
}

void ZTK3OverlayCameraClass::HideTopLeftBorder(bool hide)
{
    // The event camera asks on each of its viewport updates, so the geom is touched only when the
    // state changes.
    if (hide == m_bTopLeftHidden)
        return;
    m_bTopLeftHidden = hide;
    if (ZGEOM* border = ZGEOM::RefToPtr(m_rTopLeft))
        border->Hide(hide);
}

void ZTK3OverlayCameraClass::UpdateBorder()
{
    // The separator runs along the inset's inner edge: its left side for an inset at the
    // right, its top for one at the bottom.
    ZGEOM* separator = ZGEOM::RefToPtr(m_rSeparator);
    if (!separator)
        return;
    // Only one coordinate is to move, so the separator's own matrix and position are taken as the
    // start and the rest is written back unchanged.
    float mat[9], pos[3];
    mcpy(mat, separator->m_pBaseGeom->m_Mat);
    std::memcpy(pos, separator->m_pBaseGeom->m_Pos, sizeof pos);
    if (m_eBorderType == eLeft)
        pos[0] = float(m_alViewRect[0]);
    else
        pos[1] = float(m_alViewRect[1]);
    separator->SetMatPos(mat, pos);
}

// Builds the highlight's turn from the camera matrix c. The direction has no z part and the up
// vector is z, so the two are never parallel and the result turns only about z. For the identity,
// x is (1, 0, 0) and y is (0, 1, 0), which gives the direction (-1, 0, 0). On false, out is not
// written.
bool OverlayRotateMatrix(const float* c, float* out)
{
    // The engine's matrices keep their rows z, y, x.
    const float* x = c + 6;
    const float* y = c + 3;
    // y[1] is the divisor below and reaches 0 when the camera looks straight up or down. The
    // negated form also refuses a value that is not a number.
    if (!(std::fabs(y[1]) > kOverlayEpsilon))
        return false;
    const float d[3] = {-x[0] * y[1], x[2] / y[1], 0.0f};
    // A zero direction cannot be turned into a matrix, and one that is not finite would spread
    // into every row.
    if (!std::isfinite(d[0]) || !std::isfinite(d[1]) || (d[0] == 0.0f && d[1] == 0.0f))
        return false;
    const float up[3] = {0.0f, 0.0f, 1.0f};
    createmat(out, d, up);
    return true;
}
