/*
 * Pans a surveillance camera, watches for things in its view and reports them to a monitor.
 * Loading and Init2 resolve the head, take its resting matrix and register it as a seer;
 * FrameUpdate then moves between turning and waiting and writes the matrix to head and attached
 * geom. Visibility messages reach Command, which has OnObjectVisible rewrite the record's flags
 * before it builds the monitor's report. Seeing the player can open a picture-in-picture, and
 * seeing a body updates a fixed-size memory used to tell new, moved or stripped bodies apart.
 */
#include "game/objects/securitycamera.h"

#include "engine/events/checkvisible.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/proptemplate.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zroom.h"
#include "game/actors/tk3tkas.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/gui/gamegui.h"
#include "game/gui/hud/osd.h"
#include "game/player/tesker3.h"
#include "game/player/cameras/tk3eventcamera.h"

#include <SDL3/SDL_log.h>

#include <cmath>

namespace {

const ZRoutineRegistration<ZSecurityCamera> s_Registration("ZGEOM_SecurityCamera", "SecurityCamera", "ZGEOM", 48);

ZMessageResolver s_msgCameraActivate("Activate");
ZMessageResolver s_msgCameraDeactivate("Deactivate");
ZMessageResolver s_msgCameraProjectileHit("ProjectileHit");
ZMessageResolver s_msgCameraObjectVisible("ObjectVisible");
ZMessageResolver s_msgCameraObjectNotVisible("ObjectNotVisible");
ZMessageResolver s_msgCameraObjectVisibleUpdate("ObjectVisibleUpdate");

using RTP::kEnum;
using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;
using S = ZSecurityCamera;

const ZEnumItem kCameraStates[] = {{nullptr, CS_OFFLINE, "CS_OFFLINE"},
                                   {&kCameraStates[0], CS_TURNING, "CS_TURNING"},
                                   {&kCameraStates[1], CS_WAIT, "CS_WAIT"}};
const ZEnumInfo s_CameraStateInfo = {&kCameraStates[2], "eCameraState", 4};

// In list order, linked from the last.
const RTP::ZPropertyBase s_Camera21 = {nullptr, nullptr, kSaveStream, kMember<&S::m_fLastPipTime>};
const RTP::ZPropertyBase s_Camera20 = {&s_Camera21, nullptr, kSaveStream, kMember<&S::m_iNextBody>};
const RTP::ZPropertyBase s_Camera19 = {&s_Camera20, nullptr, kSaveStream, kMember<&S::m_nBodies>};
const RTP::ZPropertyBase s_Camera18 = {&s_Camera19, nullptr, kSceneStream, kMember<&S::m_fPanDirection>};
const RTP::ZPropertyBase s_Camera17 = {&s_Camera18, nullptr, kSaveStream, kMember<&S::m_fWaitStart>};
const RTP::ZPropertyBase s_Camera16 = {&s_Camera17, nullptr, kSaveStream, kMember<&S::m_fPanAngle>};
const RTP::ZPropertyBase s_Camera15 = {&s_Camera16, nullptr, kSaveStream, kEnum<&S::m_eState, s_CameraStateInfo>};
const RTP::ZPropertyBase s_Camera14 = {&s_Camera15, nullptr, kSceneStream, kMember<&S::m_rPipSound>};
const RTP::ZPropertyBase s_Camera13 = {&s_Camera14, nullptr, kSceneStream, kMember<&S::m_rMotorSound>};
const RTP::ZPropertyBase s_Camera12 = {&s_Camera13, nullptr, kSceneStream, kMember<&S::m_rFuseBox>};
const RTP::ZPropertyBase s_Camera11 = {&s_Camera12, nullptr, kSceneStream, kMember<&S::m_rAttachedGeom>};
const RTP::ZPropertyBase s_Camera10 = {&s_Camera11, nullptr, kSceneStream, kMember<&S::m_rCameraHead>};
const RTP::ZPropertyBase s_Camera9 = {&s_Camera10, nullptr, kSceneStream, kMember<&S::m_iRadioChannel>};
const RTP::ZPropertyBase s_Camera8 = {&s_Camera9, nullptr, kSceneStream, kMember<&S::m_fPanOffset>};
const RTP::ZPropertyBase s_Camera7 = {&s_Camera8, nullptr, kSceneStream, kMember<&S::m_fTilt>};
const RTP::ZPropertyBase s_Camera6 = {&s_Camera7, nullptr, kSceneStream, kMember<&S::m_fFOV>};
const RTP::ZPropertyBase s_Camera5 = {&s_Camera6, nullptr, kSceneStream, kMember<&S::m_fVisionRange>};
const RTP::ZPropertyBase s_Camera4 = {&s_Camera5, nullptr, kSceneStream, kMember<&S::m_fStartDelay>};
const RTP::ZPropertyBase s_Camera3 = {&s_Camera4, nullptr, kSceneStream, kMember<&S::m_fWaitTime>};
const RTP::ZPropertyBase s_Camera2 = {&s_Camera3, nullptr, kSceneStream, kMember<&S::m_fTurnTime>};
const RTP::ZPropertyBase s_Camera1 = {&s_Camera2, nullptr, kSceneStream, kMember<&S::m_fTurnAngle>};

// A message name that has not been resolved has id 0, so 0 is kept from matching anything.
bool Is(unsigned short id, const ZMessageResolver& message)
{
    return id != 0 && id == message.Id();
}

float GameSeconds()
{
    // The clock counts 1024 units to a second: 2560 units are 2.5 seconds.
    return g_pSysInterface ? float(g_pSysInterface->m_FrameTime.secs) / 1024.0f : 0.0f;
}

ZTK3LevelControl* Level()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return game ? game->GetLevelControl() : nullptr;
}

// Brings each row of a 3x3 matrix back to length 1, so (0, 3, 4) becomes (0, 0.6, 0.8). A row of
// zeros is left alone to avoid dividing by zero.
void NormalizeRows(float* m)
{
    for (int row = 0; row < 9; row += 3) {
        const float length = std::sqrt(m[row] * m[row] + m[row + 1] * m[row + 1] + m[row + 2] * m[row + 2]);
        if (length > 0.0f)
            for (int k = 0; k < 3; ++k)
                m[row + k] /= length;
    }
}

// Bodies that are not ZTK3Actor have no clothing flag and count as clothed, so they never set the
// undressed bits.
bool WearsClothes(ZLNKOBJ* body)
{
    return !body->IsA<ZTK3Actor>() ||
           (static_cast<ZTK3Actor*>(body)->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagWearingClothes) != 0;
}

void Position16(ZGEOM* geom, int16_t* out)
{
    float p[3] = {0.0f, 0.0f, 0.0f};
    geom->GetRootPoint(p);
    for (int k = 0; k < 3; ++k) {
        // Clamped before the cast, because converting a float outside the int16 range is undefined
        // in C++. A coordinate of 40000 is stored as 32767, and fractions are cut off, so -12.7
        // becomes -12.
        const float clamped = p[k] < -32768.0f ? -32768.0f : p[k] > 32767.0f ? 32767.0f : p[k];
        out[k] = int16_t(clamped);
    }
}

}  // namespace

const RTP::ZPropertyInfo ZSecurityCamera::Info = {&s_Camera1, &ZBaseConRout::Info, "ZSecurityCamera"};

ZSecurityCamera::~ZSecurityCamera()
{
    // The head may have been deleted before the camera. The pointer is used only if the ref still
    // leads to the same geom.
    if (m_bSeer && m_pHead && ZCheckVisible::m_pCheckVisible && ZGEOM::RefToPtr(m_rCameraHead) == m_pHead)
        ZCheckVisible::m_pCheckVisible->RemoveSeer(m_pHead);
}

// Caches the pointers for use every frame; before using them, later code compares them with what
// the refs resolve to.
void ZSecurityCamera::Resolve()
{
    ZGEOM* head = ZGEOM::RefToPtr(m_rCameraHead);
    m_pHead = head;
    m_pAttached = ZGEOM::RefToPtr(m_rAttachedGeom);
}

bool ZSecurityCamera::PostLoad(ISerializerStream& stream)
{
    ZBaseConRout::PostLoad(stream);
    // A state outside the enum would match no branch of FrameUpdate, so it is turned into offline.
    if (m_eState < CS_OFFLINE || m_eState > CS_WAIT)
        m_eState = CS_OFFLINE;
    // Equal states keep SendSoundMessage quiet until there is a real change after loading.
    m_ePrevState = m_eState;
    Resolve();
    // FrameUpdate writes the panned matrix into the head, so taking the base again later could
    // build the pan into it. A savegame load therefore keeps a base that was already taken.
    if (!m_bBaseTaken || stream.GetContent() != ISerializerStream::CONTENT_SAVEGAME)
        TakeBase();
    // Reduced to a pure sign because it multiplies the step; 0 and NaN both become -1.
    m_fPanDirection = m_fPanDirection > 0.0f ? 1.0f : -1.0f;
    m_fPanAngle = 0.0f;
    if (!std::isfinite(m_fWaitStart))
        m_fWaitStart = 0.0f;
    if (!std::isfinite(m_fLastPipTime))
        m_fLastPipTime = -kPipInterval;
    if (m_eState == CS_OFFLINE && m_pAttached)
        m_pAttached->MakeInactive();
    return true;
}

// Records the orientation that every pan starts from; the head must be resolved first.
void ZSecurityCamera::TakeBase()
{
    if (!m_pHead)
        return;
    float m[9];
    m_pHead->GetRootTM(m, m_vHeadPos);
    m_pHead->m_pBaseGeom->GetMat(m_mBase);
    // Tilts the base about its own third row, so the pan applied each frame turns an already
    // tilted camera. A tilt that is not finite is ignored, as it would spoil the matrix for good.
    if (m_fTilt != 0.0f && std::isfinite(m_fTilt)) {
        const float axis[3] = {m_mBase[6], m_mBase[7], m_mBase[8]};
        float r[9];
        LoadRotationAxisAngle(r, axis, m_fTilt);
        mmmul(m_mBase, r);
    }
    NormalizeRows(m_mBase);
    m_bBaseTaken = true;
}

void ZSecurityCamera::SaveObject(IOutputSerializerStream& stream)
{
    ZBaseConRout::SaveObject(stream);
    if (stream.GetContent() != ISerializerStream::CONTENT_SAVEGAME)
        return;
    // The base class has already written m_nBodies as a property, and LoadObject relies on that
    // count to know how many records follow. Scene streams carry no records.
    const unsigned count = m_nBodies < unsigned(kBodies) ? m_nBodies : unsigned(kBodies);
    for (unsigned i = 0; i < count; ++i)
        m_aBodies[i].LoadSave(stream);
}

void ZSecurityCamera::LoadObject(IInputSerializerStream& stream)
{
    ZBaseConRout::LoadObject(stream);
    // Capped before the count is used as an index limit for the array.
    if (m_nBodies > unsigned(kBodies)) {
        SDL_Log("security cameras: %u saved bodies, %d kept", unsigned(m_nBodies), kBodies);
        m_nBodies = kBodies;
    }
    if (m_iNextBody >= unsigned(kBodies))
        m_iNextBody = 0;
    if (stream.GetContent() != ISerializerStream::CONTENT_SAVEGAME)
        return;
    // If reading fails during the third record, the loop leaves with read at 3 and the step below
    // lowers it to 2, keeping the two complete ones.
    unsigned read = 0;
    for (; read < m_nBodies && !stream.IsFailed(); ++read)
        m_aBodies[read].LoadSave(stream);
    if (stream.IsFailed() && read > 0)
        --read;  // the record cut short is not kept
    // Clears every slot after the last good record, so no body pointer from an earlier state
    // survives in one.
    for (unsigned i = read; i < unsigned(kBodies); ++i)
        m_aBodies[i] = SBodyInfo();
    m_nBodies = read;
}

void ZSecurityCamera::Init2()
{
    SetFootPoint();
    Resolve();
    // A head that is another geom may not have been found before every geom existed.
    if (!m_bBaseTaken)
        TakeBase();
    if (m_pHead && ZCheckVisible::m_pCheckVisible) {
        ZCheckVisible* visibility = ZCheckVisible::m_pCheckVisible;
        // The head is added as a seer before its view is set up. One field of view serves both
        // directions, and the range is scaled by 100, so 15 becomes 1500.
        visibility->AddSeer(m_pHead, 0xffff);
        visibility->SetFOV(m_pHead, m_fFOV);
        visibility->SetVerticalFOV(m_pHead, m_fFOV);
        visibility->SetVisionRange(m_pHead, m_fVisionRange * 100.0f);
        // Tells the destructor that there is a seer to remove.
        m_bSeer = true;
    }
    m_ePrevState = m_eState;
    CheckSoundState();
    m_eState = CS_TURNING;
}

void ZSecurityCamera::CopyData(ZEventBase* source)
{
    // Only the turn angle is copied, and a source of another class changes nothing.
    if (auto* other = dynamic_cast<ZSecurityCamera*>(source))
        m_fTurnAngle = other->m_fTurnAngle;
}

// Finds a floor point in front of or behind the camera by a line straight down. With the geom at
// (0, 250, 0) and a first row of (1, 0, 0), the line runs from (-300, 250, 0) to (-300, -750, 0).
// Without a hit the foot point keeps its earlier value.
void ZSecurityCamera::SetFootPoint()
{
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (!m_pGeom || !root)
        return;
    float m[9], p[3];
    m_pGeom->GetRootTM(m, p);
    COLI coli;
    for (int k = 0; k < 3; ++k)
        coli.m_vStart[k] = p[k] - 300.0f * m[k];
    coli.m_vSegment[0] = 0.0f;
    coli.m_vSegment[1] = -1000.0f;
    coli.m_vSegment[2] = 0.0f;
    if (root->ChkLineColi(&coli, 0, 0x33, -1, true, true))
        for (int k = 0; k < 3; ++k)
            m_vFootPoint[k] = coli.m_vHit[k];
}

void ZSecurityCamera::GetFootPoint(float* out) const
{
    for (int k = 0; k < 3; ++k)
        out[k] = m_vFootPoint[k];
}

void ZSecurityCamera::Notify(unsigned long ref, const char* message)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    // Only the first letter is looked at: a message starting with A sends Activate, whatever else
    // sends Deactivate.
    const unsigned short id = message[0] == 'A' ? s_msgCameraActivate.Id() : s_msgCameraDeactivate.Id();
    if (geom && id)
        geom->SendCommand(id, nullptr, m_pGeom);
}

void ZSecurityCamera::NotifyMonitor(unsigned short id, void* data)
{
    if (ZGEOM* monitor = m_rMonitor ? ZGEOM::RefToPtr(m_rMonitor) : nullptr)
        monitor->SendCommand(id, data, m_pGeom);
}

// Stops the picture-in-picture sound once no event camera is running. A sound geom with its hidden
// bit set is taken as silent already and gets no message.
void ZSecurityCamera::CheckSoundState()
{
    if (ZTK3CameraEventCameraClass::IsEventCameraRunning())
        return;
    ZGEOM* pip = ZGEOM::RefToPtr(m_rPipSound);
    if (pip && !(pip->m_pBaseGeom->m_lControl & ZBaseGeom::kControlHidden))
        Notify(m_rPipSound, "Deactivate");
}

void ZSecurityCamera::SendSoundMessage()
{
    // Sends on a change of state only, so the callers must set m_eState first. The motor runs
    // while turning and is stopped in the other states.
    if (m_eState == m_ePrevState)
        return;
    m_ePrevState = m_eState;
    Notify(m_rMotorSound, m_eState == CS_TURNING ? "Activate" : "Deactivate");
}

void ZSecurityCamera::FrameUpdate()
{
    const float dt = g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
    ZTK3GameGUI* gui = ZTK3GameGUI::Instance();
    // Besides an offline camera, a menu that holds the game or a frame without elapsed time leaves
    // the pose as it is.
    if (m_eState == CS_OFFLINE || !gui || (gui->m_lStateFlags & ZTK3GameGUI::kMenuHoldsGame) || dt == 0.0f)
        return;
    // The camera begins moving in the very frame that uses up the delay; time left over from the
    // delay is not added to the pan.
    if (m_fStartDelay > 0.0f) {
        m_fStartDelay -= dt;
        if (m_fStartDelay > 0.0f)
            return;
        m_fStartDelay = 0.0f;
    }
    if (m_eState == CS_WAIT) {
        // The wait is measured on the game clock from the moment the pan reached its end, not
        // added up from frame times.
        if (GameSeconds() >= m_fWaitStart + m_fWaitTime) {
            m_eState = CS_TURNING;
            SendSoundMessage();
        }
    } else if (m_eState == CS_TURNING && m_fTurnTime != 0.0f) {
        // A turn time of 0 means a camera that does not pan.
        const float step = m_fTurnAngle / m_fTurnTime * dt;
        // A turn angle of 1.5 over 3 seconds at a frame time of 0.1 gives a step of 0.05. The full
        // angle is split around the centre, so the pan runs between -0.75 and 0.75.
        if (step != 0.0f && std::isfinite(step)) {
            m_fPanAngle += step * m_fPanDirection;
            const float limit = m_fTurnAngle * 0.5f;
            const bool end = m_fPanDirection > 0.0f ? m_fPanAngle >= limit : m_fPanAngle <= -limit;
            if (end) {
                // Set back to the exact limit, so long frames cannot push the sweep wider with
                // each pass.
                m_fPanAngle = m_fPanDirection > 0.0f ? limit : -limit;
                m_fWaitStart = GameSeconds();
                m_eState = CS_WAIT;
                SendSoundMessage();
                // Reversed already here, so the camera turns back the other way as soon as the
                // wait is over.
                m_fPanDirection = -m_fPanDirection;
            }
        }
    }
    const float up[3] = {0.0f, 1.0f, 0.0f};
    float r[9], m[9];
    // The pose is rebuilt from the base and the total angle every frame, so rounding does not
    // build up as it would if the last matrix were turned further.
    LoadRotationAxisAngle(r, up, m_fPanAngle + m_fPanOffset);
    mmmul(m, m_mBase, r);
    NormalizeRows(m);
    if (m_pHead && ZGEOM::RefToPtr(m_rCameraHead) == m_pHead)
        m_pHead->SetMatSimple(m);
    if (m_pAttached && ZGEOM::RefToPtr(m_rAttachedGeom) == m_pAttached)
        m_pAttached->SetMatSimple(m);
    CheckSoundState();
}

int ZSecurityCamera::Command(unsigned short id, void* data)
{
    // A camera without a living monitor ignores every command, including activate and deactivate.
    if (id == 0 || m_rMonitor == 0 || !ZGEOM::RefToPtr(m_rMonitor))
        return 0;
    // Each event is accepted both under its named message and under the fixed id its sender uses.
    const bool visible = Is(id, s_msgCameraObjectVisible) || id == ZCheckVisible::kMsgObjectVisible;
    const bool notVisible = Is(id, s_msgCameraObjectNotVisible) || id == ZCheckVisible::kMsgObjectNotVisible;
    const bool update = Is(id, s_msgCameraObjectVisibleUpdate) || id == ZTK3Actor::kMsgObjectVisibleUpdate;
    if ((visible || notVisible || update) && m_eState != CS_OFFLINE && data) {
        auto* record = static_cast<ZTK3Actor::SVisibilityRecord*>(data);
        // Must run before the report is built, because it rewrites the flags in the record that
        // the report copies.
        OnObjectVisible(id, *record);
        SSecurityCameraReport report{m_pGeom ? uint32_t(m_pGeom->GetRef()) : 0u, record->m_rObject, record->m_lFlags,
                                     record->m_lFlags2};
        NotifyMonitor(visible ? kMsgObjectVisible : notVisible ? kMsgObjectNotVisible : kMsgObjectVisibleUpdate,
                      &report);
    } else if (Is(id, s_msgCameraActivate) && m_eState == CS_OFFLINE) {
        if (m_pAttached && ZGEOM::RefToPtr(m_rAttachedGeom) == m_pAttached)
            m_pAttached->MakeActive();
        // Reached only from offline, so a repeated Activate does not tell the monitor again.
        m_eState = CS_TURNING;
        uint64_t self = m_pGeom ? m_pGeom->GetRef() : 0;
        NotifyMonitor(kMsgActivate, &self);
    } else if ((Is(id, s_msgCameraDeactivate) || Is(id, s_msgCameraProjectileHit)) && m_eState != CS_OFFLINE) {
        if (m_pAttached && ZGEOM::RefToPtr(m_rAttachedGeom) == m_pAttached)
            m_pAttached->MakeInactive();
        // A projectile hit shuts the camera down just as Deactivate does. The state changes before
        // the messages go out, and the picture is closed and its handle cleared so it is not used
        // again.
        m_eState = CS_OFFLINE;
        ZTK3CameraEventCameraClass::PopEvent(m_iPipHandle);
        m_iPipHandle = 0;
        uint64_t self = m_pGeom ? m_pGeom->GetRef() : 0;
        NotifyMonitor(kMsgDeactivate, &self);
        Notify(m_rPipSound, "Deactivate");
    }
    return 0;
}

void ZSecurityCamera::OnObjectVisible(unsigned short, ZTK3Actor::SVisibilityRecord& record)
{
    ZGEOM* seen = ZGEOM::RefToPtr(record.m_rObject);
    if (!seen)
        return;
    if (seen->IsA<ZTesker3>()) {
        auto* player = static_cast<ZTesker3*>(seen);
        ZTK3LevelControl* level = Level();
        if (level)
            level->m_stats.ghost_failed = 1;
        // As an example of the step below, 0x100800 has bits 11 and 20 set and becomes 0x100001:
        // bit 0 takes the 1 of bit 20, and bit 11 takes the 0 of bit 25.
        uint32_t flags = player->m_lVisibility[0];
        // Bits 0 and 11 take the values of bits 20 and 25 when either is set.
        if (flags & (1u << 20 | 1u << 25))
            flags = (flags & ~(1u | 1u << 11)) | ((flags >> 20) & 1u) | (((flags >> 25) & 1u) << 11);
        record.m_lFlags = flags;
        record.m_lFlags2 = player->m_lVisibility[1];
        if (level) {
            // Once the tape is stolen, a sighting no longer marks the recording or opens the
            // picture, though the flags written above still reach the monitor.
            if (level->m_bTapeStolen)
                return;
            // 2 is the stronger mark, for being seen in the eQualityTesker dress; a later sighting
            // in other clothes must not lower it to 1.
            if (player->GetDressQuality() == eQualityTesker)
                level->m_stats.caught_on_tape = 2;
            else if (level->m_stats.caught_on_tape != 2)
                level->m_stats.caught_on_tape = 1;
        }
        SetupPictureInPicture();
        return;
    }
    if (seen->IsA<ZLNKOBJ>() && seen->IsA<ZActor>()) {
        auto* actor = static_cast<ZActor*>(seen);
        if (actor->IsDead() || actor->IsUnconscious()) {
            // The flags have to be worked out before the body is registered. Registering stores
            // the body and its present position, after which it would look neither new nor moved.
            record.m_lFlags = GetDeadBodyFlags(actor) | kBody;
            RegisterDeadBody(actor->GetRef());
            return;
        }
    }
    // Weapons are tested ahead of plain items so that a weapon keeps its more specific flag.
    if (seen->IsA<ZItemWeapon>())
        record.m_lFlags = kWeapon;
    else if (seen->IsA<ZItem>())
        record.m_lFlags = kItem;
}

// Compares addresses only and does not read the stored bodies, so an entry for a deleted one does
// no harm here. Returns -1 when the body is unknown.
int ZSecurityCamera::FindBody(const ZLNKOBJ* body) const
{
    for (unsigned i = 0; i < m_nBodies && i < unsigned(kBodies); ++i)
        if (m_aBodies[i].pBody == body)
            return int(i);
    return -1;
}

// Compares the body with what this camera last stored about it: 0x40 marks one not in memory, 0x20
// one now undressed but stored as clothed, 0x80 one that was moved. The other bits describe the
// present moment only.
uint32_t ZSecurityCamera::GetDeadBodyFlags(ZLNKOBJ* body) const
{
    if (!body)
        return 0;
    uint32_t flags = 0;
    const int index = FindBody(body);
    const bool clothed = WearsClothes(body);
    float at[3] = {0.0f, 0.0f, 0.0f};
    body->GetRootPoint(at);
    if (index < 0) {
        flags |= 0x40;
    } else {
        const SBodyInfo& info = m_aBodies[index];
        if (!clothed && !info.bNude)
            flags |= 0x20;
        const float old[3] = {float(info.oldPos[0]), float(info.oldPos[1]), float(info.oldPos[2])};
        // A body stored at (100, 0, 0) and now at (350, 0, 0) is 250 away and counts as moved; at
        // exactly 200 it does not. The stored position was cut to whole numbers, which matters
        // little at this distance.
        if (vdist(at, old) > 200.0f)
            flags |= 0x80;
    }
    if (body->IsA<ZActor>() && static_cast<ZActor*>(body)->GetActorState() == 2)
        flags |= 0x4000;
    if (!clothed)
        flags |= 0x8000;
    ZGEOM* player = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
    if (player) {
        float own[3];
        player->GetWorldPosition(own);
        // Set when the player is less than 500 from the body at the time of the sighting.
        if (vdist(at, own) < 500.0f)
            flags |= 0x100;
    }
    return flags;
}

// Updates a known body in place or stores a new one in the next slot. The slots are used in a
// circle, so a full memory gives up its oldest entry.
void ZSecurityCamera::RegisterDeadBody(unsigned long ref)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    if (!geom || !geom->IsA<ZLNKOBJ>())
        return;
    auto* body = static_cast<ZLNKOBJ*>(geom);
    const int index = FindBody(body);
    if (index >= 0) {
        // Only ever switched on for a known body, so the undressed bit 0x20 is raised once and not
        // at each sighting.
        if (!WearsClothes(body))
            m_aBodies[index].bNude = true;
        Position16(body, m_aBodies[index].oldPos);
        return;
    }
    if (m_iNextBody >= unsigned(kBodies))
        m_iNextBody = 0;
    SBodyInfo& info = m_aBodies[m_iNextBody];
    info.pBody = body;
    Position16(body, info.oldPos);
    info.bNude = !WearsClothes(body);
    // After the last slot the index returns to 0, while the count stops at kBodies and from then
    // on only says that every slot is in use.
    m_iNextBody = (m_iNextBody + 1) % unsigned(kBodies);
    if (m_nBodies < unsigned(kBodies))
        ++m_nBodies;
}

void ZSecurityCamera::SetupPictureInPicture()
{
    const float now = GameSeconds();
    // Limits how often the picture opens and leaves a running event camera alone. The time is
    // stored only when a picture really opens, so a refused sighting does not delay the next.
    if (now - m_fLastPipTime < kPipInterval || ZTK3CameraEventCameraClass::IsEventCameraRunning())
        return;
    m_fLastPipTime = now;
    // The handle is kept so that Command can close this picture when the camera goes offline.
    m_iPipHandle = ZTK3CameraEventCameraClass::PushEvent(m_pHead ? m_pHead->GetRef() : 0, kPipEvent);
    if (ZOSD* osd = ZOSD::Instance())
        osd->AddInfo("AllLevels/Info/CaughtOnSuveillanceTape", 1);
    Notify(m_rPipSound, "Activate");
}
