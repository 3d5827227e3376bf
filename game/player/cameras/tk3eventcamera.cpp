// The event camera's stack: refusals, pushes, pops, hiding and the frame step.
#include "game/player/cameras/tk3eventcamera.h"
#include "game/player/cameras/tk3overlaycamera.h"

#include "engine/animphys/activeanimation.h"
#include "engine/animphys/animcallbackids.h"
#include "engine/animphys/animmanager.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "game/actors/fightcontroller.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/hud/osd.h"
#include "game/player/tesker3.h"
#include "host/sessionhooks.h"
#include "host/settings.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zroom.h"
#include "game/player/items/tk3itembomb.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

int g_lDisableEventCamera = 0;
float g_fPIPViewSlideInTime = 0.125f;
float g_fPIPCameraSlideInTime = 0.25f;
float g_fPIPBorderPrcSize = 0.05f;

// Slots 0 to m_nEvents - 1 are in use and slot 0 is the shown shot; the slots above hold default
// events.
EventCamera::SCameraEvent ZTK3CameraEventCameraClass::m_aEvents[kMaxEvents];
int ZTK3CameraEventCameraClass::m_nEvents = 0;
// Starts at 1 because 0 is what a refused push returns and what Find and PopEvent ignore.
int ZTK3CameraEventCameraClass::m_iNextId = 1;
bool ZTK3CameraEventCameraClass::m_bRunning = false;
bool ZTK3CameraEventCameraClass::m_bEnabled = true;
bool ZTK3CameraEventCameraClass::m_bHidden = false;
int ZTK3CameraEventCameraClass::m_lHiddenCounter = 0;
int ZTK3CameraEventCameraClass::m_eViewPosition = ZTK3CameraEventCameraClass::kViewRight;
float ZTK3CameraEventCameraClass::m_fStartTime = 0.0f;
float ZTK3CameraEventCameraClass::m_fSlideProgress = 0.0f;
bool ZTK3CameraEventCameraClass::m_bSecOverlay = false;
float ZTK3CameraEventCameraClass::m_fFov = 67.0f;
float ZTK3CameraEventCameraClass::m_afViewRect[4] = {};
float ZTK3CameraEventCameraClass::m_mCamera[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
float ZTK3CameraEventCameraClass::m_vCamera[3] = {};
ZGEOMREF ZTK3CameraEventCameraClass::m_rAlwaysDrawGeom = 0;

namespace {

constexpr float kEventEpsilon = 1.0f / 8192.0f;

ZTK3GameData* EventGame()
{
    return dynamic_cast<ZTK3GameData*>(g_pGameData);
}

ZTesker3* EventPlayer()
{
    return g_pGameData ? dynamic_cast<ZTesker3*>(g_pGameData->GetPlayer(0)) : nullptr;
}

// Prefers the OSD held by the game data and falls back to the class's own instance, so the result
// can still be null and callers test it.
ZOSD* EventOsd()
{
    ZTK3GameData* game = EventGame();
    return game && game->m_pOSD ? game->m_pOSD : ZOSD::Instance();
}

void ShowPipMark(int type)
{
    if (ZOSD* osd = EventOsd())
        osd->PIPTriedToStartUp(type);
}

void ClearSecFrame()
{
    if (ZOSD* osd = EventOsd())
        osd->SetSecOverlay(0.0f, 0.0f, 0.0f, 0.0f);
}

ZTK3OverlayCameraClass* EventOverlay()
{
    return ZTK3OverlayCameraClass::Instance();
}

// The event-camera frame on the overlay camera, the inset's size; the overlay is drawn in the
// event camera's view.
void EventOverlayOn(const float* rect)
{
    ZTK3OverlayCameraClass* overlay = EventOverlay();
    ZTK3CameraEventCameraClass* geom = ZTK3CameraEventCameraClass::Instance();
    if (!overlay || !geom)
        return;
    overlay->ActivateOverlay(ZTK3OverlayCameraClass::eEventCameraOverlay, geom->m_pView);
    overlay->SetViewSize(rect[0], rect[1], rect[2], rect[3]);
}

void EventOverlayOff()
{
    ZTK3OverlayCameraClass* overlay = EventOverlay();
    ZTK3CameraEventCameraClass* geom = ZTK3CameraEventCameraClass::Instance();
    // The overlay camera is shared with other overlay types, so it is switched off only while it
    // shows this one.
    if (overlay && overlay->m_eCurrentType == ZTK3OverlayCameraClass::eEventCameraOverlay)
        overlay->DeactivateOverlay(geom ? geom->m_pView : nullptr);
}

// With the desktop's tuning setting a bomb lying in the scene's root room (outside every room
// of the level) gets no shot.
bool BombInRootRoom(unsigned long ref)
{
    const SSettingsSDL* settings = Settings();
    ZGEOM* bomb = ZGEOM::RefToPtr(ref);
    if (!settings || !settings->m_bPcTuning || !bomb || !bomb->IsA<ZTK3ItemBomb>() || !g_pEngineData)
        return false;
    ZROOM* root = g_pEngineData->m_pRoot;
    const ZBaseGeomRoomList* rooms = bomb->m_pBaseGeom->GetRoomListPtr();
    // The first listed room decides when the geom has a room list; without one, the bomb counts as
    // being in the root room if its parent is the root's own base geom.
    if (rooms && rooms->m_nCount > 0)
        return rooms->m_apRooms[0] == root;
    return root && bomb->m_pBaseGeom->m_pParent == root->m_pBaseGeom;
}

// On unless the option says otherwise: a missing option leaves true, while "0" or text that does
// not start with a number gives false through atoi.
void ReadEnabledOption(bool* enabled)
{
    *enabled = true;
    if (!g_pSysInterface)
        return;
    const char* value = nullptr;
    if (g_pSysInterface->GetOption("PipCamEnabled", &value) && value)
        *enabled = std::atoi(value) != 0;
}

}  // namespace

float ZTK3CameraEventCameraClass::Now()
{
    return g_pSysInterface ? float(g_pSysInterface->m_FrameTime.secs) / 1024.0f : 0.0f;
}

// Rounds the last frame's step to whole frames a second: a step of 1/60 gives 60.5, cut to 60. A
// zero, negative or NaN step gives 1, which Refused treats as too slow.
int ZTK3CameraEventCameraClass::FrameRateEstimate()
{
    const float step = g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
    if (!(step > 0.0f))
        return int(1.5f);
    const float rate = 1.0f / step + 0.5f;
    // The limit is tested before the cast, because converting a float beyond the int range is
    // undefined.
    return rate < 1e6f ? int(rate) : 1000000;
}

// Sets the state directly instead of popping, so no shot below is activated on the way. Ids start
// over at 1, so an id kept from before the reset may later match a different shot.
void ZTK3CameraEventCameraClass::StaticReset()
{
    for (EventCamera::SCameraEvent& event : m_aEvents)
        event = EventCamera::SCameraEvent();
    m_nEvents = 0;
    m_iNextId = 1;
    m_bRunning = false;
    m_bHidden = false;
    m_lHiddenCounter = 0;
    m_eViewPosition = kViewRight;
    m_fStartTime = 0.0f;
    m_fSlideProgress = 0.0f;
    m_bSecOverlay = false;
    m_fFov = BaseFov();
    std::memset(m_afViewRect, 0, sizeof m_afViewRect);
    m_rAlwaysDrawGeom = 0;
    ReadEnabledOption(&m_bEnabled);
}

float ZTK3CameraEventCameraClass::BaseFov()
{
    // The scene's event camera geom's own field of view, taken at its init and saved with it.
    const ZTK3CameraEventCameraClass* geom = Instance();
    // The geom keeps radians and the shots use degrees: 1.0 becomes about 57.3. A result outside 1
    // to 170, such as 171.9 from 3.0, falls back to kDefaultFov.
    const float fov = geom ? geom->m_fBaseFov * 57.29578f : 0.0f;
    return fov >= 1.0f && fov <= 170.0f ? fov : kDefaultFov;
}

void ZTK3CameraEventCameraClass::Enable(bool on)
{
    m_bEnabled = on;
    if (g_pSysInterface)
        g_pSysInterface->SetOption("PipCamEnabled", on ? "1" : "0");
}

void ZTK3CameraEventCameraClass::SetViewPosition(int position)
{
    // Any value other than kViewBottom counts as right, so the stored side is one of the two.
    m_eViewPosition = position == kViewBottom ? kViewBottom : kViewRight;
    // The border runs along the inset's inner edge: its left for an inset at the right, its
    // top for one at the bottom.
    if (ZTK3OverlayCameraClass* overlay = EventOverlay())
        overlay->SetBorderSide(m_eViewPosition == kViewBottom ? ZTK3OverlayCameraClass::eTop
                                                              : ZTK3OverlayCameraClass::eLeft);
}

// The pointer leads into the stack array, where pushes and pops shift the entries, so it must not
// be kept across either.
EventCamera::SCameraEvent* ZTK3CameraEventCameraClass::Find(int id)
{
    for (int i = 0; id != 0 && i < m_nEvents; ++i)
        if (m_aEvents[i].m_iId == id)
            return &m_aEvents[i];
    return nullptr;
}

bool ZTK3CameraEventCameraClass::Refused(unsigned long geom, int type)
{
    ZTK3GameData* game = EventGame();
    const char* level = game ? game->m_LevelLinking.GetCurrentLevelName() : nullptr;
    const bool tutorial = level && SDL_strcmp(level, "M00") == 0;
    ZTesker3* player = EventPlayer();
    ZFightController* fight = ZFightController::Level();
    // A fight counts once the attacker strength against the player is above zero.
    const bool fighting = fight && player && fight->GetAttackerStrength(player->GetRef()) > 0.0f;
    const bool shield = player && player->m_pHumanShieldVictim;
    const bool pipSwitch = m_bEnabled && VesprinGraphicsOption("pip_cam");
    // The tutorial level skips the frame-rate test and the bomb test, and a refusal here shows no
    // mark on the OSD.
    if (tutorial)
        return fighting || g_lDisableEventCamera || !pipSwitch || shield;
    // The estimate must reach 25: a rate of 24.4 rounds to 24 and is refused.
    if (fighting || g_lDisableEventCamera || FrameRateEstimate() <= 24 || !pipSwitch || shield) {
        ShowPipMark(type);
        return true;
    }
    if (type == kEventBomb && BombInRootRoom(geom)) {
        ShowPipMark(kEventBomb);
        return true;
    }
    return false;
}

int ZTK3CameraEventCameraClass::PushEvent(unsigned long geom, int type, Animation::ActiveAnimation* animation,
                                          unsigned long geom2, const float* position, int viewPosition)
{
    // Refusals come before an id is taken or any state changes, so a refused push leaves the shown
    // shot as it was.
    if (Refused(geom, type))
        return 0;
    // The stack holds ten shots; pushing onto a full one would drop the oldest from under a
    // caller that still means to pop it.
    if (m_nEvents >= kMaxEvents) {
        SDL_Log("eventcamera: push of a shot of kind %d refused, %d shots stand", type, m_nEvents);
        return 0;
    }
    // A hidden camera does not refuse the shot: the mark is shown and the shot still goes onto the
    // stack, where it can appear once the camera is shown again.
    if (m_bHidden)
        ShowPipMark(type);
    EventCamera::SCameraEvent event;
    event.m_iId = m_iNextId++;
    event.m_eType = type;
    // Without a subject the second geom takes its place, since TopEnds drops a shot whose subject
    // does not resolve.
    event.m_rGeom = geom ? geom : geom2;
    event.m_rGeom2 = geom2;
    if (position)
        for (int i = 0; i < 3; ++i)
            event.m_vPosition[i] = position[i];
    event.m_eViewPosition = viewPosition;
    event.m_iBoneId = kNoBone;
    const Animation::Header* header = animation ? animation->header : nullptr;
    if (header && header->HasBone(Animation::manager, kCameraBone)) {
        // The shot rides the animation's camera bone and ends with the animation's last frame.
        event.m_iBoneId = kCameraBone;
        if (ZTK3CameraEventCameraClass* camera = Instance()) {
            // Frames count from 0, so an animation of 30 frames ends at 29; an empty one gives 0
            // instead of -1.
            const float last = float(header->m_sFrames > 0 ? header->m_sFrames - 1 : 0);
            // The callback carries the shot's id rather than a stack index, so it finds the right
            // shot even after newer ones have moved it down.
            animation->AddCallBack(last, AnimCallBack(&ZTK3CameraEventCameraClass::CallBackPopEvent),
                                   static_cast<unsigned long>(event.m_iId), 0, camera->GetRef());
            camera->EnableClassCall(16);
        }
    }
    // A camera-bone shot does not start a stopped camera here; FrameUpdate starts it on its next
    // step.
    if (type != kEventCameraBone && !m_bRunning)
        ActivateCamera();
    // Runs before the shot is stored and counted: it fills in the local event that is copied
    // below, and its test for an empty stack needs the old count.
    OnPushEvent(event);
    // Newest first: ids only grow, so the new shot goes on top.
    for (int i = m_nEvents; i > 0; --i)
        m_aEvents[i] = m_aEvents[i - 1];
    m_aEvents[0] = event;
    ++m_nEvents;
    return event.m_iId;
}

bool ZTK3CameraEventCameraClass::CallBackPopEvent(Animation::ActiveAnimation*, float, float, unsigned long id)
{
    // PopEvent ignores ids it does not find, so an animation that ends after its shot was popped
    // removes nothing.
    PopEvent(int(id));
    return true;
}

namespace {

// Pairs the callback with a fixed number, so that a pointer, which differs between runs, can be
// stored and found again.
const SAnimCallBackId s_aEventCameraCallBackIds[] = {
    {ZTK3CameraEventCameraClass::kPopEventCallBackId, AnimCallBack(&ZTK3CameraEventCameraClass::CallBackPopEvent)},
};

}  // namespace

int ZTK3CameraEventCameraClass::AnimCallBackToId(ZAnimCallBack callback)
{
    // The base class's answer goes in as the last argument, so its callbacks are covered too. Null
    // maps to -1, and AnimCallBackFromId turns ids of 0 or less back into null.
    return callback ? AnimCallBackIdOf(s_aEventCameraCallBackIds, callback, ZTK3CameraClass::AnimCallBackToId(callback))
                    : -1;
}

ZAnimCallBack ZTK3CameraEventCameraClass::AnimCallBackFromId(int id)
{
    return id > 0 ? AnimCallBackOfId(s_aEventCameraCallBackIds, id, ZTK3CameraClass::AnimCallBackFromId(id)) : nullptr;
}

void ZTK3CameraEventCameraClass::OnPushEvent(EventCamera::SCameraEvent& event)
{
    const float now = Now();
    if (m_nEvents == 0)
        m_fStartTime = now;
    m_fFov = BaseFov();
    // Each push restarts the slide, even when another shot was already fully in view.
    m_fSlideProgress = 0.0f;
    m_bSecOverlay = false;
    event.m_fFov = BaseFov();
    event.m_fActivateTime = now;
    event.m_fCurDist = 0.0f;
    std::memset(event.m_mCamera, 0, sizeof event.m_mCamera);
    // Ones at 2, 4 and 6 give the same matrix that m_mCamera starts with, an identity with its
    // first and last rows exchanged.
    event.m_mCamera[2] = event.m_mCamera[4] = event.m_mCamera[6] = 1.0f;
    std::memset(event.m_vCamera, 0, sizeof event.m_vCamera);
    constexpr float kHalfPi = 1.5707964f;
    switch (event.m_eType) {
    case kEventDeadBody:
        event.m_fCurDist = 200.0f;
        event.m_fAnglePitch = kHalfPi;
        event.m_fAngleYaw = 0.0f;
        // Only fills in a side the caller left at 0, and must come before the general default
        // after the switch, which would choose the right.
        if (event.m_eViewPosition == 0)
            event.m_eViewPosition = kViewBottom;
        event.m_fFov = 100.0f;
        break;
    case kEventSniper:
    case kEventFrontView:
        event.m_fCurDist = 150.0f;
        break;
    case kEventTopView:
        event.m_fCurDist = 150.0f;
        event.m_fAnglePitch = kHalfPi;
        event.m_fAngleYaw = 0.0f;
        break;
    case kEventAttached:
    case kEventAttachedLookAt:
    case kEventSideView:
        event.m_fCurDist = 150.0f;
        event.m_fAnglePitch = 0.0f;
        event.m_fAngleYaw = 0.0f;
        break;
    case kEventCameraBone:
        // Registers the subject as always drawn while the shot stands; PopEvent takes it off again
        // through m_rAlwaysDrawGeom.
        if (ZTK3CameraEventCameraClass* geom = Instance())
            if (ZGEOM* subject = ZGEOM::RefToPtr(event.m_rGeom))
                geom->AddAlwaysDrawGeom(subject);
        break;
    case kEventBomb:
        event.m_fCurDist = 250.0f;
        // An absolute time: a bomb shot pushed at 100 s ends at 104 s, whether or not it was on
        // top all that while.
        event.m_fDeactivateTime = now + 4.0f;
        break;
    case kEventActorFall:
        // This is the latest end; FrameUpdate pops the shot sooner when the subject comes down.
        event.m_fDeactivateTime = now + 10.0f;
        break;
    case kEventSecurityCamera:
        event.m_fFov = 25.0f;
        event.m_bSecOverlay = true;
        event.m_fDeactivateTime = now + 10.0f;
        break;
    default:
        break;
    }
    if (event.m_eViewPosition == 0)
        event.m_eViewPosition = kViewRight;
    ActivateEvent(event);
}

void ZTK3CameraEventCameraClass::ActivateEvent(EventCamera::SCameraEvent& event)
{
    if (ZTK3CameraEventCameraClass* geom = Instance()) {
        // Cleared first, so the flag goes when another kind of shot takes over from a security
        // camera.
        geom->m_lFlags &= ~kSecurityCameraFlag;
        if (event.m_eType == kEventSecurityCamera)
            geom->m_lFlags |= kSecurityCameraFlag;
    }
    // The side, field of view, camera and rectangle are settled first, because ApplyView hands the
    // finished result to the geom.
    SetViewPosition(event.m_eViewPosition);
    m_fFov = event.m_fFov;
    m_bSecOverlay = event.m_bSecOverlay;
    UpdateCameraPosition(event);
    UpdateViewportSize();
    ApplyView();
}

void ZTK3CameraEventCameraClass::PopEvent(int id)
{
    int index = -1;
    for (int i = 0; id != 0 && i < m_nEvents; ++i)
        if (m_aEvents[i].m_iId == id)
            index = i;
    if (index < 0)
        return;
    // Copied before the shift overwrites its slot, because the clean-up below still needs the
    // type.
    const EventCamera::SCameraEvent removed = m_aEvents[index];
    // Closes the gap and keeps the order: popping 5 from ids 7, 5, 3 leaves 7, 3, and the freed
    // last slot is set back to defaults.
    for (int i = index; i + 1 < m_nEvents; ++i)
        m_aEvents[i] = m_aEvents[i + 1];
    m_aEvents[--m_nEvents] = EventCamera::SCameraEvent();
    if (removed.m_eType == kEventSecurityCamera) {
        ClearSecFrame();
        if (ZTK3CameraEventCameraClass* geom = Instance())
            geom->m_lFlags &= ~kSecurityCameraFlag;
        m_bSecOverlay = false;
        m_fFov = BaseFov();
    } else if (removed.m_eType == kEventDeadBody) {
        m_fFov = BaseFov();
    } else if (removed.m_eType == kEventCameraBone) {
        // Resolved by ref because the subject may have been deleted in the meantime; the stored
        // ref is cleared in either case.
        ZGEOM* drawn = ZGEOM::RefToPtr(m_rAlwaysDrawGeom);
        if (ZTK3CameraEventCameraClass* geom = Instance(); geom && drawn)
            geom->RemoveAlwaysDrawGeom(drawn);
        m_rAlwaysDrawGeom = 0;
    }
    if (m_nEvents > 0) {
        // A shot below that was already shown comes back without a second slide; the shot on
        // top is activated again in any case, since the resets above apply to whatever shows.
        if (index == 0 && m_fSlideProgress >= 1.0f)
            m_fSlideProgress = 0.9f;
        ActivateEvent(m_aEvents[0]);
        return;
    }
    DeactivateCamera();
}

void ZTK3CameraEventCameraClass::RemoveAllEvents()
{
    // Stored ids are never 0, so each pass removes the top shot and the loop ends. Every shot
    // below is activated briefly before its own turn comes.
    while (m_nEvents > 0)
        PopEvent(m_aEvents[0].m_iId);
}

void ZTK3CameraEventCameraClass::ModifyCameraPosAttachGeom(int id, unsigned long geom)
{
    // Only the ref changes here; the view follows when the camera position is next computed for
    // this shot.
    if (EventCamera::SCameraEvent* event = Find(id))
        event->m_rGeom = geom;
}

void ZTK3CameraEventCameraClass::ActivateCamera()
{
    m_bRunning = true;
    m_fStartTime = Now();
    // While hidden, only the running state is set; ShowEventCamera turns the overlay on later.
    if (!m_bHidden)
        EventOverlayOn(m_afViewRect);
    ApplyView();
}

void ZTK3CameraEventCameraClass::DeactivateCamera()
{
    m_bRunning = false;
    m_fSlideProgress = 0.0f;
    // The rectangle is emptied along with the slide, so the next activation does not start from
    // the old inset.
    std::memset(m_afViewRect, 0, sizeof m_afViewRect);
    EventOverlayOff();
    ApplyView();
}

void ZTK3CameraEventCameraClass::HideEventCamera()
{
    // Acts only on the step from 0 to -1. A second hide goes to -2 and changes nothing, and then
    // two shows are needed to get back to 0.
    if (--m_lHiddenCounter == -1) {
        m_bHidden = true;
        if (m_bRunning) {
            EventOverlayOff();
            if (m_bSecOverlay)
                ClearSecFrame();
        }
        ApplyView();
    }
}

void ZTK3CameraEventCameraClass::ShowEventCamera()
{
    if (++m_lHiddenCounter == 0) {
        m_bHidden = false;
        // Shots can end while the camera is hidden, so the overlay returns only if one is still
        // running.
        if (m_bRunning)
            EventOverlayOn(m_afViewRect);
        ApplyView();
    }
}

bool ZTK3CameraEventCameraClass::TopEnds()
{
    // Reads slot 0 without a test, so the stack must not be empty; IsEventCameraRunning checks the
    // count first.
    const EventCamera::SCameraEvent& top = m_aEvents[0];
    // A subject deleted under its shot: nothing is left to show.
    if (!ZGEOM::RefToPtr(top.m_rGeom))
        return true;
    // So is the second geom of the shots framed by two (the body found, the geom looked at).
    const bool twoGeoms = top.m_eType == kEventDeadBody || top.m_eType == kEventAttachedLookAt;
    // A second ref of 0 means none was given and does not end the shot; only one that was set and
    // no longer resolves does.
    if (twoGeoms && top.m_rGeom2.m_rRef != 0 && !ZGEOM::RefToPtr(top.m_rGeom2))
        return true;
    const float now = Now();
    switch (top.m_eType) {
    case kEventBomb:
    case kEventActorFall:
        // A time of 0 means no limit. Kinds not named in this switch stay until they are popped or
        // a geom they need is gone.
        return top.m_fDeactivateTime > 0.0f && now >= top.m_fDeactivateTime;
    case kEventSecurityCamera:
        return top.m_fDeactivateTime > 0.0f && now > top.m_fDeactivateTime;
    default:
        return false;
    }
}

bool ZTK3CameraEventCameraClass::IsEventCameraRunning()
{
    // This query also changes the stack. It loops because a pop can bring up a shot whose time ran
    // out while it was covered, and that one must go before it is shown for a frame.
    while (m_nEvents > 0 && TopEnds())
        PopEvent(m_aEvents[0].m_iId);
    return m_bRunning;
}

void ZTK3CameraEventCameraClass::FrameUpdate()
{
    if (m_nEvents == 0)
        return;
    // The call can empty the stack, so the count is tested again. Shots with a stopped camera
    // carry on, which lets a camera-bone shot start below.
    if (!IsEventCameraRunning() && m_nEvents == 0)
        return;
    if (m_aEvents[0].m_eType == kEventCameraBone && !m_bRunning)
        ActivateCamera();
    if (!m_bRunning)
        return;
    UpdateCameraPosition(m_aEvents[0]);
    // A fall ends once its subject's centre came down near the event's height.
    if (m_nEvents > 0 && m_aEvents[0].m_eType == kEventActorFall) {
        const ZGEOM* subject = ZGEOM::RefToPtr(m_aEvents[0].m_rGeom);
        float mat[9], pos[3], cen[3] = {}, turned[3];
        if (subject) {
            subject->GetRootTM(mat, pos);
            if (subject->m_pBaseGeom)
                subject->m_pBaseGeom->GetCen(cen);
            // The centre is in the geom's own space, so it is turned by the root matrix before the
            // position is added. With an event height of 100 the limit is 175: a root at 120 with
            // a turned centre of 50 gives 170 and ends the shot.
            vmmul(turned, cen, mat);
            if (pos[1] + turned[1] <= m_aEvents[0].m_vPosition[1] + 75.0f) {
                PopEvent(m_aEvents[0].m_iId);
                // PopEvent has already activated the next shot or stopped the camera, so the view
                // needs no further update this frame.
                return;
            }
        }
    }
    UpdateViewportSize();
    ApplyView();
}
