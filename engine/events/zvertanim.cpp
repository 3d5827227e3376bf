/*
 * Computes the frame from the clock instead of adding to it: each update multiplies the ticks
 * since m_tStartTime by the speed and maps the result onto the primitive's keys. Whatever moves
 * the animation therefore moves the start time, be it the phase in Init, the saved frame in
 * PostLoad or the restart in Command. Init and CopyData share Prepare, and a run that does not
 * loop finishes in Ended.
 */
#include "engine/events/zvertanim.h"

#include "engine/events/eventgeomdelete.h"
#include "engine/events/eventphase.h"
#include "engine/events/eventticks.h"
#include "engine/foundation/sysinterface.h"
#include "engine/render/primcontrol.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/rtanimtrunc.h"

namespace {

const ZRoutineRegistration<ZVertAnim> s_Registration("ZSTDOBJ_VertAnim", "VertAnim", "ZSTDOBJ", 0x30);

constexpr unsigned short kCamLeave = 2053;
constexpr unsigned short kCamEnter = 2054;

using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;

const ZEnumItem kPhase[] = {{nullptr, 0, "eNeutral_"}, {&kPhase[0], 1, "eRandom_"}, {&kPhase[1], 2, "eSiblingSharedRandom_"}};
const ZEnumInfo s_PhaseInfo = {&kPhase[2], "EPhase", 4};

// In order after the event base's: the 13 members of the level data and save format.
const RTP::ZPropertyBase s_Phase = {nullptr, nullptr, kSceneStream, RTP::kEnum<&ZVertAnim::m_ePhase, s_PhaseInfo>};
const RTP::ZPropertyBase s_StartActive = {&s_Phase, nullptr, kSceneStream, kMember<&ZVertAnim::m_bStartActive>};
const RTP::ZPropertyBase s_Loop = {&s_StartActive, nullptr, kSceneStream, kMember<&ZVertAnim::m_bLoop>};
const RTP::ZPropertyBase s_Inactivate = {&s_Loop, nullptr, kSceneStream, kMember<&ZVertAnim::m_bInactivateWhenDone>};
const RTP::ZPropertyBase s_DeleteParent = {&s_Inactivate, nullptr, kSceneStream, kMember<&ZVertAnim::m_bDeleteParent>};
const RTP::ZPropertyBase s_DeleteWhenDone = {&s_DeleteParent, nullptr, kSceneStream,
                                             kMember<&ZVertAnim::m_bDeleteWhenDone>};
const RTP::ZPropertyBase s_Reserved = {&s_DeleteWhenDone, nullptr, kSceneStream, kMember<&ZVertAnim::m_bReserved>};
const RTP::ZPropertyBase s_RunOffscreen = {&s_Reserved, nullptr, kSceneStream, kMember<&ZVertAnim::m_bRunOffscreen>};
const RTP::ZPropertyBase s_Speed = {&s_RunOffscreen, nullptr, kSceneStream, kMember<&ZVertAnim::m_fSpeed>};
const RTP::ZPropertyBase s_Unused = {&s_Speed, nullptr, kSceneStream, kMember<&ZVertAnim::m_nReserved>};
const RTP::ZPropertyBase s_FrameOffset = {&s_Unused, nullptr, kSceneStream, kMember<&ZVertAnim::m_nFrameOffset>};
const RTP::ZPropertyBase s_Frame = {&s_FrameOffset, nullptr, kSaveStream, kMember<&ZVertAnim::m_fFrame>};
const RTP::ZPropertyBase s_Start = {&s_Frame, nullptr, kSceneStream, kMember<&ZVertAnim::m_msgStart>};

}  // namespace

const RTP::ZPropertyInfo ZVertAnim::Info = {&s_Start, &ZEventBase::Info, "ZVertAnim"};

// Without a store or geom the outputs stay at first 0, step 0 and one key.
bool ZVertAnim::Frames(int& first, int& step, int& keys) const
{
    ZPrimControlBase* store = ZPrimControlBase::Instance();
    first = step = 0;
    keys = 1;
    return store && m_pGeom && store->GetPrimVertAnim(m_pGeom->m_pBaseGeom->GetPrim(), first, step, keys);
}

// Needs a geom, which both callers test for. The flags must already hold their final values, since
// they decide whether updates start switched off.
bool ZVertAnim::Prepare()
{
    m_pGeom->CreateExData();
    m_pGeom->m_pExData->m_nFlags |= ZGeomExData::kMoving;
    if (!m_bStartActive)
        DeactivateFrameUpdate();
    m_tStartTime.secs = EventNow();
    int first, step, keys;
    if (!Frames(first, step, keys)) {
        Remove();
        return false;
    }
    m_fFrame = static_cast<float>(first);
    m_pGeom->CameraMessages(true);
    // Updates then wait for the camera-enter message, which switches them on in Command.
    if (!m_bRunOffscreen)
        DeactivateFrameUpdate();
    return true;
}

void ZVertAnim::Init()
{
    if (!m_pGeom) {
        Remove();
        return;
    }
    if (!Prepare())
        return;
    int first, step, keys;
    Frames(first, step, keys);
    const float u = EventPhaseDraw(m_pGeom, m_ePhase);
    if (m_fSpeed != 0.0f) {
        // Moves the start into the past so that the first update lands partway through. A draw of
        // 0.5 with 11 keys, step 5 and speed 25 gives 0.5 * 10 * 5 / 25 = 1 second, or 1024 ticks.
        const float seconds = u * static_cast<float>(keys - 1) * static_cast<float>(step) / m_fSpeed;
        m_tStartTime.secs = EventTicks(int64_t(m_tStartTime.secs) - RtAnimTrunc(seconds * 1024.0f));
    }
}

void ZVertAnim::CopyData(ZEventBase* source)
{
    if (source && m_pGeom) {
        // Every level-data property but the phase: a copy starts without one.
        const auto* from = static_cast<const ZVertAnim*>(source);
        m_msgStart = from->m_msgStart;
        m_nFrameOffset = from->m_nFrameOffset;
        m_nReserved = from->m_nReserved;
        m_fSpeed = from->m_fSpeed;
        m_bRunOffscreen = from->m_bRunOffscreen;
        m_bReserved = from->m_bReserved;
        m_bDeleteWhenDone = from->m_bDeleteWhenDone;
        m_bDeleteParent = from->m_bDeleteParent;
        m_bInactivateWhenDone = from->m_bInactivateWhenDone;
        m_bLoop = from->m_bLoop;
        m_bStartActive = from->m_bStartActive;
        m_ePhase = eNeutral_;
        // Runs after the copying because it reads the copied flags. Calling this instead of Init
        // leaves the start time at the present, with no phase draw.
        Prepare();
    }
}

bool ZVertAnim::PostLoad(ISerializerStream& stream)
{
    const bool ok = ZBaseConRout::PostLoad(stream);
    // The start time is not saved: a loaded animation goes on from its saved frame.
    int first, step, keys;
    const int64_t speed = RtAnimTrunc(m_fSpeed);
    if (stream.GetContent() == ISerializerStream::CONTENT_SAVEGAME && speed > 0 && Frames(first, step, keys)) {
        // Inverts FrameUpdate's arithmetic, so the two must change together. Frame 50 with first
        // 0, no offset and speed 25 gives 51200 / 25 = 2048 ticks, and the start is set that far
        // back. The test for a positive speed also guards this division.
        const int64_t into = RtAnimTrunc((m_fFrame - static_cast<float>(first)) * 1024.0f) - int64_t(m_nFrameOffset) * 1024;
        m_tStartTime.secs = EventTicks(int64_t(EventNow()) - into / speed);
    }
    return ok;
}

void ZVertAnim::Apply()
{
    if (ZPrimControlBase* store = ZPrimControlBase::Instance())
        store->SetPrimFrameNr(m_pGeom->m_pBaseGeom, m_fFrame);
}

void ZVertAnim::FrameUpdate()
{
    int first, step, keys;
    if (!Frames(first, step, keys)) {
        Remove();
        return;
    }
    // A single key has nothing to play, and its span would be 0.
    if (keys == 1)
        return;
    const int64_t elapsed = int64_t(EventNow()) - m_tStartTime.secs;
    const int64_t run = EventMul(elapsed, RtAnimTrunc(m_fSpeed));
    // The run is measured in 1/1024 frames. With 11 keys and step 5 the limit is 50 * 1024 =
    // 51200, passed after 2048 ticks at speed 25. No new frame is applied on this path.
    if (!m_bLoop && run > EventMul(int64_t(step) * (keys - 1), 1024)) {
        Ended();
        return;
    }
    // Converts frames to key intervals, still in 1/1024 units. With 11 keys, step 5, speed 25, no
    // offset and 2560 ticks, run is 64000, t is 12800 and r is 2560, which makes the frame first +
    // 12.5. Reaching the last key wraps to the first.
    const int64_t t = step != 0 ? EventAdd(run, int64_t(m_nFrameOffset) * 1024) / step : 0;
    const int64_t span = int64_t(keys - 1) * 1024;
    const int64_t r = span != 0 ? t % span : 0;
    m_fFrame = static_cast<float>(r) / 1024.0f * static_cast<float>(step) + static_cast<float>(first);
    Apply();
}

// Deletion takes precedence over inactivation; with neither flag set, the object stays and only
// the updates stop.
void ZVertAnim::Ended()
{
    m_pGeom->m_pBaseGeom->CalcMaxMin();
    if (m_bDeleteWhenDone) {
        DeactivateFrameUpdate();
        EventDeleteGeom(m_pGeom, m_bDeleteParent);
    } else if (m_bInactivateWhenDone) {
        m_pGeom->MakeInactive();
    } else {
        DeactivateFrameUpdate();
    }
}

int ZVertAnim::Command(unsigned short id, void*)
{
    if (id == kCamLeave) {
        if (!m_bRunOffscreen)
            DeactivateFrameUpdate();
    } else if (id == kCamEnter) {
        if (!m_bRunOffscreen)
            ActivateFrameUpdate(false);
        // Shows the current frame at once, without waiting for the next update.
        Apply();
    } else if (id == m_msgStart && id != 0) {
        // Undoes what Ended may have done, an inactive object or stopped updates, so a finished
        // run can play again.
        m_pGeom->MakeActive();
        ActivateFrameUpdate(false);
        m_tStartTime.secs = EventNow();
        m_fFrame = 0.0f;
        // Computes the frame afresh from the new start time, so the 0 above remains only when this
        // returns early.
        FrameUpdate();
    }
    return 0;
}
