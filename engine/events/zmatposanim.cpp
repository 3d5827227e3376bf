/*
 * Plays the position and rotation keys stored in a geom's chunk data and writes the result to the
 * geom. Init binds m_Anim to the keys and works out the base, offset and pivot that relate them to
 * the geom's placement. FrameUpdate turns the clock into an animation time, and ApplyAt combines
 * keys, rotation, pivot and base and sets the placement; a negative result leads to Ended. Command
 * starts, stops and queries the animation and switches updates with the camera. Times are in
 * ticks, 1024 to a second.
 */
#include "engine/events/zmatposanim.h"

#include "engine/events/eventgeomdelete.h"
#include "engine/events/eventphase.h"
#include "engine/events/eventticks.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zlight.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/rtanimtrunc.h"

#include <cmath>
#include <cstring>

namespace {

const ZRoutineRegistration<ZMatPosAnim> s_Registration("ZGEOM_MatPosAnim", "MatPosAnim", "ZGEOM", 0x30);

constexpr unsigned short kCamLeave = 2053;
constexpr unsigned short kCamEnter = 2054;
constexpr unsigned short kSetFirstFrame = 2058;
constexpr unsigned short kSetLastFrame = 2059;

using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;

// Each entry links to the one before it, and s_PhaseInfo starts from the last, so a new phase has
// to become the new head.
const ZEnumItem kPhase[] = {{nullptr, 0, "eNeutral__"},
                            {&kPhase[0], 1, "eRandom__"},
                            {&kPhase[1], 2, "eSiblingSharedRandom__"}};
const ZEnumInfo s_PhaseInfo = {&kPhase[2], "EPhase", 4};

// In order after the event base's: the 22 members of the level data and save format.
const RTP::ZPropertyBase s_Phase = {nullptr, nullptr, kSceneStream, RTP::kEnum<&ZMatPosAnim::m_ePhase, s_PhaseInfo>};
// The frame range goes into both streams: the level sets it, and a savegame carries it as well.
const RTP::ZPropertyBase s_FrameEnd = {&s_Phase, nullptr, kSceneStream | kSaveStream, kMember<&ZMatPosAnim::m_nFrameEnd>};
const RTP::ZPropertyBase s_FrameStart = {&s_FrameEnd, nullptr, kSceneStream | kSaveStream,
                                         kMember<&ZMatPosAnim::m_nFrameStart>};
const RTP::ZPropertyBase s_FPS = {&s_FrameStart, nullptr, kSceneStream, kMember<&ZMatPosAnim::m_fFPS>};
const RTP::ZPropertyBase s_FrameParam = {&s_FPS, nullptr, kSceneStream, kMember<&ZMatPosAnim::m_fFrameParam>};
// Entries marked with kSaveStream alone hold run-time state, such as the offset that Init has
// already shifted by its random draw.
const RTP::ZPropertyBase s_TimeOffset = {&s_FrameParam, nullptr, kSaveStream, kMember<&ZMatPosAnim::m_fTimeOffset>};
const RTP::ZPropertyBase s_StopTime = {&s_TimeOffset, nullptr, kSaveStream, kMember<&ZMatPosAnim::m_tStopTime>};
const RTP::ZPropertyBase s_Rotation = {&s_StopTime, nullptr, kSaveStream, kMember<&ZMatPosAnim::m_mRotation>};
const RTP::ZPropertyBase s_Running = {&s_Rotation, nullptr, kSaveStream, kMember<&ZMatPosAnim::m_bRunning>};
const RTP::ZPropertyBase s_AutoStart = {&s_Running, nullptr, kSceneStream, kMember<&ZMatPosAnim::m_bAutoStart>};
const RTP::ZPropertyBase s_Relative = {&s_AutoStart, nullptr, kSceneStream, kMember<&ZMatPosAnim::m_bRelative>};
const RTP::ZPropertyBase s_ApplyAtInit = {&s_Relative, nullptr, kSceneStream, kMember<&ZMatPosAnim::m_bApplyAtInit>};
const RTP::ZPropertyBase s_Loop = {&s_ApplyAtInit, nullptr, kSceneStream, kMember<&ZMatPosAnim::m_bLoop>};
const RTP::ZPropertyBase s_PivotRelative = {&s_Loop, nullptr, kSceneStream, kMember<&ZMatPosAnim::m_bPivotRelative>};
const RTP::ZPropertyBase s_RunOffscreen = {&s_PivotRelative, nullptr, kSceneStream,
                                           kMember<&ZMatPosAnim::m_bRunOffscreen>};
const RTP::ZPropertyBase s_RemoveParent = {&s_RunOffscreen, nullptr, kSceneStream,
                                           kMember<&ZMatPosAnim::m_bRemoveParent>};
const RTP::ZPropertyBase s_DeactivateOnEnd = {&s_RemoveParent, nullptr, kSceneStream,
                                              kMember<&ZMatPosAnim::m_bDeactivateOnEnd>};
const RTP::ZPropertyBase s_RemoveOnEnd = {&s_DeactivateOnEnd, nullptr, kSceneStream,
                                          kMember<&ZMatPosAnim::m_bRemoveOnEnd>};
const RTP::ZPropertyBase s_Base = {&s_RemoveOnEnd, nullptr, kSaveStream, kMember<&ZMatPosAnim::m_mBase>};
const RTP::ZPropertyBase s_Pivot = {&s_Base, nullptr, kSaveStream, kMember<&ZMatPosAnim::m_vPivot>};
const RTP::ZPropertyBase s_Offset = {&s_Pivot, nullptr, kSceneStream, kMember<&ZMatPosAnim::m_vOffset>};
const RTP::ZPropertyBase s_Start = {&s_Offset, nullptr, kSceneStream, kMember<&ZMatPosAnim::m_msgStart>};

}  // namespace

// Starts from the last node, s_Start; the links lead back from there to s_Phase.
const RTP::ZPropertyInfo ZMatPosAnim::Info = {&s_Start, &ZEventBase::Info, "ZMatPosAnim"};

ZMessageResolver ZMatPosAnim::s_msgGetFrameNr("MSG_GetMatPosFrameNr");
ZMessageResolver ZMatPosAnim::s_msgStopAnim("StopAnim");
ZMessageResolver ZMatPosAnim::s_msgForceStopAnim("ForceStopAnim");
ZMessageResolver ZMatPosAnim::s_msgRunOffScreen("RunOffScreen");
ZMessageResolver ZMatPosAnim::s_msgContinueAnim("ContinueAnim");
ZMessageResolver ZMatPosAnim::s_msgFrameCurrent("FrameCurrent");
ZMessageResolver ZMatPosAnim::s_msgReloadRelativePos("ReloadRelativePos");

ZMatPosAnim::ZMatPosAnim()
{
    // Reset matrices leave the keys unturned in ApplyAt until Rebase or SetRotMat puts something
    // else in.
    mreset(m_mBase);
    mreset(m_mRotation);
}

// Reads in the order SaveObject writes: the base class first, then the animation's own state,
// which is present only in a savegame.
void ZMatPosAnim::LoadObject(IInputSerializerStream& stream)
{
    ZBaseConRout::LoadObject(stream);
    if (stream.GetContent() != ISerializerStream::CONTENT_SAVEGAME)
        return;
    // Reconnected to the geom's keys first, so that the loaded range is clamped into theirs.
    m_Anim.SetChunkFile(m_pGeom ? m_pGeom->GetChunkData(kKeysChunk) : nullptr);
    m_Anim.LoadObject(stream);
}

void ZMatPosAnim::SaveObject(IOutputSerializerStream& stream)
{
    ZBaseConRout::SaveObject(stream);
    if (stream.GetContent() == ISerializerStream::CONTENT_SAVEGAME)
        m_Anim.SaveObject(stream);
}

float ZMatPosAnim::Keys(int32_t ticks, float* matrix, float* position)
{
    // The result is the current frame, or a negative number once the animation has ended;
    // FrameUpdate relies on that sign.
    return m_Anim.Run(TIMETYPE(ticks), matrix, position, m_fFrameParam);
}

// Places the geom for one moment and keeps the frame for later queries. It does not act on a
// negative result itself, so that callers other than FrameUpdate can set a pose without ending the
// animation.
float ZMatPosAnim::ApplyAt(int32_t ticks)
{
    float keyMat[9], keyPos[3];
    const float result = Keys(ticks, keyMat, keyPos);
    vmmul(keyPos, m_mRotation);
    if (m_bPivotRelative) {
        // The pivot is the negated start key, so only the movement since that key is turned. With
        // a start key of (5,0,0), a key of (7,0,0) and a base that turns x into y, the movement
        // (2,0,0) becomes (0,2,0) and the place (5,2,0).
        float turned[3] = {keyPos[0] + m_vPivot[0], keyPos[1] + m_vPivot[1], keyPos[2] + m_vPivot[2]};
        vmmul(turned, m_mBase);
        for (int i = 0; i < 3; ++i)
            keyPos[i] = turned[i] - m_vPivot[i];
    }
    float matrix[9], position[3];
    mmmul(matrix, m_mBase, keyMat);
    // The offset is added last and is not turned by the base or by m_mRotation.
    for (int i = 0; i < 3; ++i)
        position[i] = m_vOffset[i] + keyPos[i];
    if (m_pGeom)
        m_pGeom->SetMatPos(matrix, position);
    m_fCurrentFrame = result;
    return result;
}

float ZMatPosAnim::SetAnimFrameTime(float seconds)
{
    // 2.5 seconds become tick 2560; a fraction of a tick is dropped.
    return ApplyAt(static_cast<int32_t>(RtAnimTrunc(seconds * 1024.0f)));
}

// Turns the path of the keys and not the orientation they give, since ApplyAt uses it on the
// position alone. It shows at the next ApplyAt.
void ZMatPosAnim::SetRotMat(const float* matrix)
{
    mcpy(m_mRotation, matrix);
}

// Replaces the whole offset, including one that Rebase has worked out from the geom's placement.
void ZMatPosAnim::SetOffset(const float* vector)
{
    for (int i = 0; i < 3; ++i)
        m_vOffset[i] = vector[i];
}

// Switching on starts updates at once. Switching off only clears the flag, so updates go on until
// the camera next leaves.
void ZMatPosAnim::RunOffscreen(bool on)
{
    if (on)
        ActivateFrameUpdate(false);
    m_bRunOffscreen = on;
}

// Chooses base and offset so that the keys at the given time reproduce the geom's present
// placement. A geom at (10,0,0) with a key at (4,0,0) gets the offset (6,0,0), and a later key at
// (5,0,0) puts it at (11,0,0). The geom must not be null; both callers see to that.
void ZMatPosAnim::Rebase(int32_t ticks)
{
    m_pGeom->m_pBaseGeom->GetMatPos(m_mBase, m_vOffset);
    float keyMat[9], keyPos[3];
    Keys(ticks, keyMat, keyPos);
    vmmul(keyPos, m_mRotation);
    for (int i = 0; i < 3; ++i)
        m_vOffset[i] -= keyPos[i];
    // Takes the key's turn out of the base, so that ApplyAt, which multiplies it in again, arrives
    // at the present orientation.
    mmtmul(m_mBase, keyMat);
}

void ZMatPosAnim::Init()
{
    CHUNKFILE* chunk = m_pGeom ? m_pGeom->GetChunkData(kKeysChunk) : nullptr;
    // Without keys there is nothing to play and the event goes. Past this point the geom is known
    // to exist, as the chunk came from it.
    if (!chunk) {
        Remove();
        return;
    }
    const int32_t now = EventNow();
    m_Anim.Create(chunk, TIMETYPE(now), m_bLoop, m_fFPS);
    mreset(m_mBase);
    // Base and pivot are taken before the frame range is set below, so they refer to the key that
    // Create starts from and not to m_nFrameStart.
    if (m_bRelative)
        Rebase(now);
    if (m_bPivotRelative) {
        float keyMat[9], keyPos[3];
        Keys(now, keyMat, keyPos);
        vneg(m_vPivot, keyPos);
    }
    // A frame number of 0 leaves that end of the range as Create set it.
    if (m_nFrameStart != 0)
        m_Anim.SetFrameStart(static_cast<float>(m_nFrameStart));
    if (m_nFrameEnd != 0)
        m_Anim.SetFrameEnd(static_cast<float>(m_nFrameEnd));
    if (m_bApplyAtInit) {
        float keyMat[9], keyPos[3];
        // Sampled again, because the range may have changed since the samples above.
        Keys(now, keyMat, keyPos);
        for (int i = 0; i < 3; ++i)
            keyPos[i] += m_vOffset[i];
        m_pGeom->SetMatPos(keyMat, keyPos);
    }
    if (!m_bAutoStart) {
        // An event that waits for its start message counts as running offscreen, so once started
        // it takes no notice of the camera.
        m_bRunOffscreen = true;
        DeactivateFrameUpdate();
        m_bRunning = false;
    }
    // The flag below is stored in the extra data, so that has to exist first.
    m_pGeom->CreateExData();
    m_pGeom->m_pExData->m_nFlags |= ZGeomExData::kMoving;
    if (!m_bRunOffscreen) {
        m_pGeom->CameraMessages(true);
        // Updates wait for the message that the camera has come in.
        DeactivateFrameUpdate();
    }
    if (m_pGeom->IsA<ZLIGHT>())
        static_cast<ZLIGHT*>(m_pGeom)->m_lLightFlags |= 0x10;
    // Drawn after the range is set, since the shift is scaled by its length. A draw of 0 leaves
    // the offset as it was.
    const float r = EventPhaseDraw(m_pGeom, m_ePhase);
    m_fTimeOffset -= r * (m_Anim.m_fFrameEnd - m_Anim.m_fFrameStart);
}

void ZMatPosAnim::FrameUpdate()
{
    // A negative offset moves the animation ahead: at tick 3000 an offset of -0.5 seconds gives
    // 3000 + 512 = 3512.
    const int32_t ticks = EventTicks(int64_t(EventNow()) - RtAnimTrunc(m_fTimeOffset * 1024.0f));
    if (ApplyAt(ticks) < 0.0f)
        Ended();
}

// Removal goes before deactivation, and deactivation before a plain stop, when several switches
// are set. Updates are switched off before the deletion, which comes last because the geom carries
// this event.
void ZMatPosAnim::Ended()
{
    if (m_bRemoveOnEnd) {
        DeactivateFrameUpdate();
        EventDeleteGeom(m_pGeom, m_bRemoveParent);
    } else if (m_bDeactivateOnEnd) {
        m_pGeom->MakeInactive();
    } else {
        DeactivateFrameUpdate();
        m_bRunning = false;
    }
}

// The tests against 0 keep an empty id from matching a message that is not set or has no id. The
// result is 0 for every message; answers go back through data.
int ZMatPosAnim::Command(unsigned short id, void* data)
{
    const int32_t now = EventNow();
    if (id == kCamLeave) {
        // m_bRunning stays set so that the camera's return can resume updates. The time comes from
        // the clock, so the animation then appears where it would have been without the pause.
        if (!m_bRunOffscreen && m_bRunning)
            DeactivateFrameUpdate();
    } else if (id == kCamEnter) {
        if (!m_bRunOffscreen && m_bRunning)
            ActivateFrameUpdate(false);
    } else if (id == kSetFirstFrame || id == kSetLastFrame) {
        // The data is a pointer to a whole 32-bit frame number; without it the message does
        // nothing.
        if (data) {
            int32_t frame;
            std::memcpy(&frame, data, sizeof frame);
            if (id == kSetFirstFrame)
                m_Anim.SetFrameStart(static_cast<float>(frame));
            else
                m_Anim.SetFrameEnd(static_cast<float>(frame));
        }
    } else if (id == s_msgStopAnim.Id() && id != 0) {
        // A stop time of 1024 or more marks the animation as stopped, so a second stop message
        // does not replace the first time.
        if (m_tStopTime.secs < 1024) {
            // The field is named secs but holds ticks here, like the clock value it is given.
            m_tStopTime.secs = now;
            DeactivateFrameUpdate();
            m_bRunning = false;
        }
    } else if (id == s_msgForceStopAnim.Id() && id != 0) {
        // Switches updates off without noting a stop time or clearing m_bRunning, so a camera
        // message can still switch them on again.
        DeactivateFrameUpdate();
    } else if (id == s_msgContinueAnim.Id() && id != 0) {
        if (m_tStopTime.secs >= 1024) {
            // Back to 0, which counts as not stopped, so that a later stop message takes effect
            // again.
            m_tStopTime.secs = 0;
            ActivateFrameUpdate(false);
            m_bRunning = true;
        }
    } else if (id == m_msgStart && id != 0) {
        m_bRunning = true;
        // The keys begin anew from now, also when the animation was already running.
        m_Anim.SetStartTime(TIMETYPE(now));
        // Comes before the direct FrameUpdate below, so that an animation which ends at once can
        // switch its updates off again.
        ActivateFrameUpdate(false);
        if (m_fTimeOffset == 0.0f)
            FrameUpdate();
    } else if (id == s_msgGetFrameNr.Id() && id != 0) {
        if (data) {
            // The answer is the frame of the last ApplyAt, or -1 while no frame updates run.
            const float frame = (m_lEventFlags & kFrameUpdate) ? m_fCurrentFrame : -1.0f;
            std::memcpy(data, &frame, sizeof frame);
        }
    } else if (id == s_msgRunOffScreen.Id() && id != 0) {
        // The pointer itself is the switch: anything but null means on, and what it points to is
        // not read.
        RunOffscreen(data != nullptr);
    } else if (id == s_msgFrameCurrent.Id() && id != 0) {
        // The rate is the divisor below, so a rate of 0 is left out. Frame 30 at 15 frames a
        // second gives 2 seconds, which is tick 2048.
        if (data && m_Anim.m_fFPS != 0.0f) {
            int32_t frame;
            std::memcpy(&frame, data, sizeof frame);
            SetAnimFrameTime(static_cast<float>(frame) / m_Anim.m_fFPS);
        }
    } else if (id == s_msgReloadRelativePos.Id() && id != 0) {
        // Uses the animation's start time, so the geom's present placement becomes the one that
        // belongs to the start of the keys.
        if (m_pGeom)
            Rebase(m_Anim.m_fStTime.secs);
    }
    return 0;
}
