/*
 * Counts game time in ticks of 1024 per second from a start moment and hands the elapsed ticks to
 * the keyed playback in m_Anim. Init and CopyData both build that playback and either leave frame
 * updates running or let the camera enter and leave messages switch them. FrameUpdate then runs
 * the keys, ends the animation, or passes two of the key channels to a camera geom. Commands steer
 * it by changing the start moment and the two offsets that FrameUpdate reads, so a new command has
 * to keep those consistent.
 */
#include "engine/events/zparamanim.h"

#include "engine/events/eventphase.h"
#include "engine/events/eventticks.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/zcamera.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/rtanimtrunc.h"

#include <cmath>
#include <cstring>

namespace {

const ZRoutineRegistration<ZParamAnim> s_Registration("ZGEOM_ParamAnim", "ParamAnim", "ZGEOM", 0x10);

constexpr unsigned short kCamLeave = 2053;
constexpr unsigned short kCamEnter = 2054;
constexpr unsigned short kSetFirstFrame = 2058;
constexpr unsigned short kSetLastFrame = 2059;

using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;

const ZEnumItem kPhase[] = {{nullptr, 0, "eNeutral"}, {&kPhase[0], 1, "eRandom"}, {&kPhase[1], 2, "eSiblingSharedRandom"}};
const ZEnumInfo s_PhaseInfo = {&kPhase[2], "EPhase", 4};

constexpr unsigned kBoth = kSceneStream | kSaveStream;
// The properties form a chain in which each one points to the one declared before it, and Info
// holds the last. A new property must be linked in, or the streams will not see it.
const RTP::ZPropertyBase s_Phase = {nullptr, nullptr, kBoth, RTP::kEnum<&ZParamAnim::m_ePhase, s_PhaseInfo>};
const RTP::ZPropertyBase s_FPS = {&s_Phase, nullptr, kBoth, kMember<&ZParamAnim::m_fFPS>};
const RTP::ZPropertyBase s_Loop = {&s_FPS, nullptr, kBoth, kMember<&ZParamAnim::m_bLoop>};
const RTP::ZPropertyBase s_RunOffscreen = {&s_Loop, nullptr, kBoth, kMember<&ZParamAnim::m_bRunOffscreen>};
const RTP::ZPropertyBase s_Start = {&s_RunOffscreen, nullptr, kBoth, kMember<&ZParamAnim::m_msgStart>};
const RTP::ZPropertyBase s_EndTime = {&s_Start, nullptr, kBoth, kMember<&ZParamAnim::m_fEndTime>};
const RTP::ZPropertyBase s_StartOffset = {&s_EndTime, nullptr, kBoth, kMember<&ZParamAnim::m_fStartOffset>};
// The start and pause moments are ticks of the running game's clock, so they belong in a saved
// game but not in level data.
const RTP::ZPropertyBase s_StartTime = {&s_StartOffset, nullptr, kSaveStream, kMember<&ZParamAnim::m_tStartTime>};
const RTP::ZPropertyBase s_PauseTime = {&s_StartTime, nullptr, kSaveStream, kMember<&ZParamAnim::m_tPauseTime>};
const RTP::ZPropertyBase s_DeleteOnEnd = {&s_PauseTime, nullptr, kBoth, kMember<&ZParamAnim::m_bDeleteOnEnd>};

int32_t Ticks(float seconds)
{
    return static_cast<int32_t>(RtAnimTrunc(seconds * 1024.0f));
}

}  // namespace

const RTP::ZPropertyInfo ZParamAnim::Info = {&s_DeleteOnEnd, &ZEventBase::Info, "ZParamAnim"};

void ZParamAnim::LoadObject(IInputSerializerStream& stream)
{
    // The base reads its part first and the playback state follows it. SaveObject writes in the
    // same order, and the two must stay in step.
    ZBaseConRout::LoadObject(stream);
    if (stream.GetContent() == ISerializerStream::CONTENT_SAVEGAME)
        m_Anim.LoadSave(stream, false, m_pGeom ? m_pGeom->GetChunkData(kParamChunk) : nullptr);
}

void ZParamAnim::SaveObject(IOutputSerializerStream& stream)
{
    ZBaseConRout::SaveObject(stream);
    if (stream.GetContent() == ISerializerStream::CONTENT_SAVEGAME)
        m_Anim.LoadSave(stream, true, nullptr);
}

bool ZParamAnim::PostLoad(ISerializerStream& stream)
{
    const bool ok = ZBaseConRout::PostLoad(stream);
    if (stream.GetContent() == ISerializerStream::CONTENT_SCENEPROPERTIES) {
        // Level data gives the offsets in frames.
        if (m_fFPS == 0.0f)
            m_fFPS = 25.0f;
        // Frames become seconds here, so 50 frames at 25 per second give 2.0. A saved game holds
        // these fields already divided, which is why the division is limited to scene properties.
        m_fStartOffset /= m_fFPS;
        m_fEndTime /= m_fFPS;
    }
    return ok;
}

void ZParamAnim::RegisterMessages()
{
    if (!g_pEngineData)
        return;
    m_msgPause = g_pEngineData->RegisterZMsg("Pause", 0, nullptr, 0);
    m_msgUnPause = g_pEngineData->RegisterZMsg("UnPause", 0, nullptr, 0);
}

bool ZParamAnim::CreatePlayback(bool loop)
{
    const bool drawable = m_pGeom && (m_pGeom->m_pBaseGeom->m_lPrim != 0 || m_pGeom->IsA<ZCAMERA>());
    CHUNKFILE* chunk = drawable ? m_pGeom->GetChunkData(kParamChunk) : nullptr;
    // The event removes itself when there is nothing to play, so callers must stop on false, as
    // Init and CopyData do.
    if (!chunk || !m_Anim.Create(chunk, loop, m_fFPS)) {
        Remove();
        return false;
    }
    return true;
}

void ZParamAnim::CameraRule()
{
    if (m_bRunOffscreen)
        return;
    // From here on FrameUpdate waits for kCamEnter, which Command answers by switching it on
    // again.
    m_pGeom->CameraMessages(true);
    DeactivateFrameUpdate();
}

void ZParamAnim::Init()
{
    m_tStartTime.secs = 0;
    m_tPauseTime.secs = 0;
    RegisterMessages();
    if (CreatePlayback(m_bLoop))
        CameraRule();
}

void ZParamAnim::PostInit()
{
    if (m_pGeom && m_pGeom->m_pBaseGeom->m_lPrim != 0)
        m_pGeom->m_pBaseGeom->CreateUniquePrim();
}

void ZParamAnim::CopyData(ZEventBase* source)
{
    PostInit();
    m_tStartTime.secs = 0;
    m_tPauseTime.secs = 0;
    m_fStartOffset = 0.0f;
    // FrameUpdate tests the end time only when it is above 0, so -1 means that the keys alone
    // decide the end. With a null source this value stays.
    m_fEndTime = -1.0f;
    RegisterMessages();
    const bool hasChunk = m_pGeom && m_pGeom->GetChunkData(kParamChunk);
    if (hasChunk && source) {
        // The cast is unchecked: the source must be a ZParamAnim.
        const auto* from = static_cast<const ZParamAnim*>(source);
        m_bDeleteOnEnd = from->m_bDeleteOnEnd;
        m_bRunOffscreen = from->m_bRunOffscreen;
        m_msgStart = from->m_msgStart;
        m_fStartOffset = from->m_fStartOffset;
        m_fEndTime = from->m_fEndTime;
        m_fFPS = from->m_fFPS;
    }
    if (!hasChunk) {
        Remove();
        return;
    }
    if (CreatePlayback(true))
        CameraRule();
}

int32_t ZParamAnim::PhasedStartTicks()
{
    const float r = EventPhaseDraw(m_pGeom, m_ePhase);
    const float fps = m_Anim.m_fFps != 0.0f ? m_Anim.m_fFps : 25.0f;
    const float span = static_cast<float>(m_Anim.m_lEndFrameNo - m_Anim.m_lStartFrameNo) / fps;
    // Moving the start into the past makes playback begin part way through. With a draw of 0.5 and
    // 50 frames at 25 per second the span is 2 s, so the start lies 1024 ticks before now.
    return EventTicks(int64_t(EventNow()) - Ticks(r * span));
}

float ZParamAnim::PhasedFrameTime()
{
    return static_cast<float>(PhasedStartTicks()) / 1024.0f;
}

void ZParamAnim::SetCameraFOV(ZCAMERA& camera, float degrees)
{
    camera.SetFOV(degrees);
}

void ZParamAnim::SetCameraBackColor(ZCAMERA& camera, uint32_t colour)
{
    camera.SetBackColor(static_cast<int>(colour));
}

uint32_t ZParamAnim::BackColorOfKey(float value)
{
    // The negated test also catches a value that is not a number, since comparisons with it are
    // false. Both limits matter because converting an out-of-range float to an unsigned integer is
    // undefined.
    if (!(value >= 0.0f))
        return 0;
    if (value >= 16777215.0f)
        return 0xFFFFFFu;
    return static_cast<uint32_t>(value);
}

void ZParamAnim::Finish()
{
    if (m_bDeleteOnEnd) {
        DeactivateFrameUpdate();
        m_pGeom->Delete();
    } else {
        m_pGeom->MakeInactive();
    }
}

void ZParamAnim::FrameUpdate()
{
    // Zero means not started yet, so the phase is drawn at the first update and not at Init.
    if (m_tStartTime.secs == 0)
        m_tStartTime.secs = PhasedStartTicks();
    // The start offset is part of t, so the end time is a point on the animation's own time line.
    // With an offset of 1 s and an end time of 3 s, playback lasts about 2 s. The sum is made in
    // 64 bits before it is narrowed.
    const int32_t t = EventTicks(int64_t(EventNow()) - m_tStartTime.secs + Ticks(m_fStartOffset));
    const float r = m_Anim.Run(TIMETYPE(t));
    if (r < 0.0f || (m_fEndTime > 0.0f && Ticks(m_fEndTime) < t)) {
        // Finish may delete the geom, so nothing below may touch it after this call.
        Finish();
        return;
    }
    if (!m_pGeom->IsA<ZCAMERA>())
        return;
    auto& camera = *static_cast<ZCAMERA*>(m_pGeom);
    float value;
    if (m_Anim.Key(ZRunParamAnim::kChannel1, value))
        SetCameraFOV(camera, value * 57.295776f);
    if (m_Anim.Key(ZRunParamAnim::kChannel2, value))
        SetCameraBackColor(camera, BackColorOfKey(value));
}

int ZParamAnim::Command(unsigned short id, void* data)
{
    if (id == kCamLeave) {
        if (!m_bRunOffscreen)
            DeactivateFrameUpdate();
    } else if (id == kCamEnter) {
        if (!m_bRunOffscreen)
            ActivateFrameUpdate(false);
    } else if (id == kSetFirstFrame || id == kSetLastFrame) {
        if (data) {
            int32_t frame;
            std::memcpy(&frame, data, sizeof frame);
            // Always frames of 25 per second, whatever the animation's own rate.
            (id == kSetFirstFrame ? m_fStartOffset : m_fEndTime) = static_cast<float>(frame) / 25.0f;
        }
    } else if (id == m_msgStart && id != 0) {
        // Finish may have made the geom inactive, so a restart wakes it first. The direct
        // FrameUpdate shows the first pose at once.
        m_pGeom->MakeActive();
        ActivateFrameUpdate(false);
        m_tStartTime.secs = PhasedStartTicks();
        FrameUpdate();
    } else if (id == m_msgPause && id != 0) {
        m_tPauseTime.secs = EventNow();
    } else if (id == m_msgUnPause && id != 0) {
        // The start moves forward by the length of the pause. Started at 1000, paused at 3000 and
        // resumed at 5000, it becomes 3000, and the elapsed time is again 2000 ticks.
        m_tStartTime.secs = EventTicks(int64_t(m_tStartTime.secs) + EventNow() - m_tPauseTime.secs);
    }
    return 0;
}
