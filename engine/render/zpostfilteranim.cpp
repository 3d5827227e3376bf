// The animated post-filter event: keyed tracks of post-filter values played on a camera's mix.
#include "engine/render/zpostfilters.h"

#include "engine/events/eventticks.h"
#include "engine/render/postfilterkeys.h"
#include "engine/render/primcontrol.h"
#include "engine/render/primhandles.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"

#include <SDL3/SDL_log.h>

#include <cstring>
#include <initializer_list>

namespace {

const ZRoutineRegistration<ZPostFilterAnimEvent> s_PFAnimRegistration("ZGEOM_PostFilterAnim", "PostFilterAnim",
                                                                      "ZGEOM", 0x20);

using RTP::kMember;
using RTP::kSceneStream;

// Each item points to the one before it, and the info names the last item and the count; a new
// priority has to change both.
const ZEnumItem kPFAnimPriority[] = {{nullptr, 0, "SCENE"},
                                     {&kPFAnimPriority[0], 1, "SCENEEFFECT"},
                                     {&kPFAnimPriority[1], 2, "CAMERA"},
                                     {&kPFAnimPriority[2], 3, "CAMERAEFFECT"}};
const ZEnumInfo s_PFAnimPriorityInfo = {&kPFAnimPriority[3], "EPriority", 4};

// The chain is written from its end, since each link takes the address of the one declared before
// it. It runs from m_rCamera to m_iPrim.
const RTP::ZPropertyBase s_PFAnim9 = {nullptr, nullptr, kSceneStream, kMember<&ZPostFilterAnimEvent::m_iPrim>};
const RTP::ZPropertyBase s_PFAnim8 = {&s_PFAnim9, nullptr, kSceneStream, kMember<&ZPostFilterAnimEvent::m_msgStart>};
const RTP::ZPropertyBase s_PFAnim7 = {&s_PFAnim8, nullptr, kSceneStream,
                                      kMember<&ZPostFilterAnimEvent::m_fFramesPerSecond>};
const RTP::ZPropertyBase s_PFAnim6 = {&s_PFAnim7, nullptr, kSceneStream,
                                      kMember<&ZPostFilterAnimEvent::m_bRemoveWhenDone>};
const RTP::ZPropertyBase s_PFAnim5 = {&s_PFAnim6, nullptr, kSceneStream, kMember<&ZPostFilterAnimEvent::m_bLoop>};
const RTP::ZPropertyBase s_PFAnim4 = {&s_PFAnim5, nullptr, kSceneStream, kMember<&ZPostFilterAnimEvent::m_bAutoStart>};
const RTP::ZPropertyBase s_PFAnim3 = {&s_PFAnim4, nullptr, kSceneStream,
                                      RTP::kEnum<&ZPostFilterAnimEvent::m_ePriority, s_PFAnimPriorityInfo>};
const RTP::ZPropertyBase s_PFAnim2 = {&s_PFAnim3, nullptr, kSceneStream, kMember<&ZPostFilterAnimEvent::m_sText>};
const RTP::ZPropertyBase s_PFAnim1 = {&s_PFAnim2, nullptr, kSceneStream, kMember<&ZPostFilterAnimEvent::m_rCamera>};

// trunc(seconds × 1024); NaN gives 0 and values past the 32-bit range saturate.
int32_t PFAnimTicks(float seconds)
{
    // The range is checked before the cast because converting a float that does not fit is
    // undefined. 1.5 gives 1536. MoveForward also uses this for the frame rate, as a fixed-point
    // number with 10 fraction bits.
    const float v = seconds * 1024.0f;
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0f)
        return INT32_MAX;
    if (v <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

// The channel each table slot serves, by channel.
constexpr int kPFSlotOfChannel[ZPostFilterAnimEvent::kTracks] = {0, 1, 3, 4, 2, 5, 6, 7};

}  // namespace

const RTP::ZPropertyInfo ZPostFilterAnimEvent::Info = {&s_PFAnim1, &ZEventBase::Info, "ZPostFilterAnimEvent"};

ZPostFilterAnimEvent::ZPostFilterAnimEvent()
{
    // Records start as "none" so that a channel no track writes takes no part in the mix.
    m_RecordA.SetNone();
    m_RecordB.SetNone();
}

// Keeps the pointer without copying the keys, so the prim block must outlive its use here. A null
// track always has size 0.
void ZPostFilterAnimEvent::SetTrack(int slot, const uint8_t* keys, uint32_t size)
{
    m_apTracks[slot] = keys;
    m_alTrackSizes[slot] = keys ? size : 0;
}

uint32_t ZPostFilterAnimEvent::KeyFrame(int slot, uint32_t key) const
{
    return PostFilterKeyFrame(m_apTracks[slot], m_alTrackSizes[slot], slot, key);
}

void ZPostFilterAnimEvent::CopyKey(int slot, uint32_t key, ZPostFilterData& record) const
{
    PostFilterCopyKey(slot, m_apTracks[slot], m_alTrackSizes[slot], key, record);
}

// For a save game only the playback state is exchanged, by the same routine that saves it. For a
// scene it finds the camera, resolves the eight tracks and ties the two contributions to this
// event's own records; without a usable track table the event removes itself.
bool ZPostFilterAnimEvent::PostLoad(ISerializerStream& stream)
{
    const bool ok = ZBaseConRout::PostLoad(stream);
    if (stream.GetContent() == ISerializerStream::CONTENT_SAVEGAME) {
        PostSave(stream);
        return ok;
    }
    if (m_rCamera == 0)
        m_rCamera = uint32_t(PostFilterSceneValue("DefaultPostFilterCamera"));
    m_ePriorityInUse = m_ePriority;
    ZPrimControlBase* prims = ZPrimControlBase::Instance();
    uint32_t size = 0;
    const uint8_t* table = (m_iPrim && prims && prims->GetPrimData(uint32_t(m_iPrim)))
                               ? PrimBlock(uint32_t(m_iPrim), &size) : nullptr;
    // The table must hold one 4-byte handle per track, 32 bytes in all.
    if (!table || size < 4 * kTracks) {
        if (table)
            SDL_Log("render: post-filter track table %d holds %u bytes, fewer than eight handles", int(m_iPrim), size);
        Remove();
        return ok;
    }
    for (int slot = 0; slot < kTracks; ++slot) {
        uint32_t handle;
        // Copied bytewise because the table is a plain byte block with no promised alignment.
        std::memcpy(&handle, table + 4 * slot, 4);
        uint32_t keysSize = 0;
        // A zero handle or a prim without data leaves this slot empty and the other tracks still
        // play.
        const uint8_t* keys = (handle && prims->GetPrimData(handle)) ? PrimBlock(handle, &keysSize) : nullptr;
        SetTrack(slot, keys, keysSize);
    }
    for (ZPostFilterContribution* c : {&m_ContributionA, &m_ContributionB}) {
        c->m_fBlend = 0.0f;
        std::memset(c->m_afWeights, 0, sizeof(c->m_afWeights));
        c->m_ePriority = 0;
    }
    m_ContributionA.m_pData = &m_RecordA;
    m_ContributionB.m_pData = &m_RecordB;
    return ok;
}

// Also serves loading, called from PostLoad. The names repeat for all eight frames, so the order
// of the exchanges must stay the same.
void ZPostFilterAnimEvent::PostSave(ISerializerStream& stream)
{
    for (FrameInfo& f : m_aFrames) {
        stream.Exchange("m_tStart", f.m_tStart.secs);
        stream.Exchange("m_nKey", f.m_nKey);
        stream.Exchange("m_nPrevKey", f.m_nPrevKey);
        stream.Exchange("m_fFrame", f.m_fFrame);
        stream.Exchange("m_bFinished", f.m_bFinished);
    }
}

void ZPostFilterAnimEvent::Init()
{
    for (FrameInfo& f : m_aFrames)
        f = FrameInfo{TIMETYPE(0), 0, 0, 0.0f, false};
    // With post filters off for the level of detail the event goes away before any update is asked
    // for.
    if (PostFilterLodOff()) {
        Remove();
        return;
    }
    if (m_bAutoStart == 1) {
        StartAll();
        ActivateFrameUpdate(false);
    }
}

void ZPostFilterAnimEvent::StartAll()
{
    for (FrameInfo& f : m_aFrames)
        f.m_tStart.secs = EventNow();
}

// Leaves the first update to the next frame; ActivatePostFilterAnim does the same but updates at
// once.
void ZPostFilterAnimEvent::ActivateAnim()
{
    StartAll();
    ActivateFrameUpdate(false);
}

void ZPostFilterAnimEvent::ActivatePostFilterAnim()
{
    ActivateAnim();
    FrameUpdate();
}

void ZPostFilterAnimEvent::SendBoth()
{
    PostFilterSend(uint32_t(m_rCamera), &m_ContributionA);
    PostFilterSend(uint32_t(m_rCamera), &m_ContributionB);
}

void ZPostFilterAnimEvent::StopPostFilterAnim()
{
    // The contributions are withdrawn by sending them with a blend of 0, which needs a camera that
    // still resolves. Updates stop either way.
    if (ZGEOM::RefToPtr(uint32_t(m_rCamera))) {
        m_ContributionA.m_fBlend = 0.0f;
        m_ContributionB.m_fBlend = 0.0f;
        SendBoth();
    }
    DeactivateFrameUpdate();
}

// Moves the start times back so that the elapsed time becomes the given seconds: Seek(2) sets them
// 2048 ticks ago, which is frame 50 at 25 frames per second. Keys restart at 0 with no previous
// key (0xFFFF), and the next MoveForward walks up to the right one.
void ZPostFilterAnimEvent::Seek(float seconds)
{
    const int32_t back = PFAnimTicks(seconds);
    for (FrameInfo& f : m_aFrames)
        f = FrameInfo{TIMETYPE(EventTicks(int64_t(EventNow()) - back)), 0, 0xFFFF, 0.0f, false};
}

// The highest key frame found in the tracks, in frames and not seconds; 0 when they are all empty.
// Each track is read until kEndKey.
float ZPostFilterAnimEvent::FindLength() const
{
    uint32_t longest = 0;
    for (int slot = 0; slot < kTracks; ++slot) {
        for (uint32_t k = 0;; ++k) {
            const uint32_t frame = KeyFrame(slot, k);
            if (frame == kEndKey)
                break;
            if (frame > longest)
                longest = frame;
        }
    }
    return float(longest);
}

void ZPostFilterAnimEvent::ForceUpdatePostFilter(unsigned short message)
{
    if (ZGEOM* camera = ZGEOM::RefToPtr(uint32_t(m_rCamera)))
        camera->SendCommand(message, nullptr, nullptr);
}

int ZPostFilterAnimEvent::Command(unsigned short id, void* /*data*/)
{
    // Turned away before the comparison below, so a start message whose id is 0 can never match.
    if (id == 0)
        return 0;
    if (id == m_msgStart.m_nId) {
        StartAll();
        ActivateFrameUpdate(false);
        FrameUpdate();
    } else if (id == PostFilterMsgPause()) {
        // Pausing only stops the updates; the blends and weights keep their last values.
        DeactivateFrameUpdate();
    } else if (id == PostFilterMsgStopAnim()) {
        StopPostFilterAnim();
    } else if (id == PostFilterMsgForceUpdate()) {
        ForceUpdatePostFilter(PostFilterMsgForceUpdate());
    }
    return 0;
}

void ZPostFilterAnimEvent::End()
{
    // Out of the camera's list before the records go away.
    if (ZGEOM::RefToPtr(uint32_t(m_rCamera))) {
        m_ContributionA.m_fBlend = 0.0f;
        m_ContributionB.m_fBlend = 0.0f;
        SendBoth();
    }
}

// Turns the time since the track's start into a frame and steps its key on until that key's frame
// is not behind. Returns whether the track has reached its end at least once; an empty track
// counts as finished.
bool ZPostFilterAnimEvent::MoveForward(FrameInfo& f, int slot)
{
    const int32_t now = EventNow();
    if (!f.m_bFinished && KeyFrame(slot, 0) == kEndKey)
        f.m_bFinished = true;
    // Rate and elapsed time both carry 10 fraction bits, so the product is shifted back by 10. At
    // 25 frames per second and half a second, 25600 * 512 >> 10 is 12800, and dividing by 1024
    // gives frame 12.5. The product is unsigned so that an overflow wraps instead of being
    // undefined.
    const int64_t rate = int64_t(PFAnimTicks(m_fFramesPerSecond));
    const int64_t elapsed = int64_t(now) - int64_t(f.m_tStart.secs);
    const uint64_t product = uint64_t(rate) * uint64_t(elapsed);
    const int32_t fixed = int32_t(uint32_t(uint64_t(int64_t(product) >> 10)));
    f.m_fFrame = float(fixed) / 1024.0f;
    // A loop, not a single step, because a long frame can pass several keys.
    while (f.m_fFrame > float(KeyFrame(slot, f.m_nKey))) {
        f.m_nPrevKey = f.m_nKey;
        ++f.m_nKey;
        if (KeyFrame(slot, f.m_nKey) == kEndKey) {
            // Past the last key the track starts over from now, whether or not the event loops; a
            // short track thus repeats until the longest is done. The finished flag stays set.
            f.m_fFrame = 0.0f;
            f.m_nKey = 0;
            f.m_tStart.secs = now;
            f.m_bFinished = true;
            break;
        }
    }
    return f.m_bFinished;
}

void ZPostFilterAnimEvent::FrameUpdate()
{
    // Without its camera there is nothing to send to, so the event stops asking for updates.
    if (!ZGEOM::RefToPtr(uint32_t(m_rCamera))) {
        DeactivateFrameUpdate();
        return;
    }
    // MoveForward stands on the left of the && so that it runs for each track even after one was
    // found unfinished.
    bool allFinished = true;
    for (int c = 0; c < kTracks; ++c)
        allFinished = MoveForward(m_aFrames[c], kPFSlotOfChannel[c]) && allFinished;
    if (!m_bLoop && allFinished) {
        m_ContributionA.m_fBlend = 0.0f;
        m_ContributionB.m_fBlend = 0.0f;
        SendBoth();
        DeactivateFrameUpdate();
        if (m_bRemoveWhenDone == 1)
            Remove();
        return;
    }
    for (int c = 0; c < kTracks; ++c) {
        // Keys are read by slot, while frames and weights are indexed by channel: channel 2 reads
        // slot 3, channel 4 slot 2.
        const int slot = kPFSlotOfChannel[c];
        const FrameInfo& f = m_aFrames[c];
        const uint32_t current = KeyFrame(slot, f.m_nKey);
        // An empty track leaves its channel's weights as PostLoad set them, at 0.
        if (current == kEndKey)
            continue;
        CopyKey(slot, f.m_nKey, m_RecordA);
        // Record A takes the key ahead and B the one behind, with weights that add up to 2.
        // Between keys at frames 10 and 20, frame 15 gives 1 and 1, frame 20 gives 2 and 0.
        // Without a previous key A alone counts, with weight 1; two keys on the same frame give B
        // the whole 2, which also avoids dividing by zero.
        float wA = 1.0f;
        float wB = 0.0f;
        if (f.m_nPrevKey != 0xFFFF) {
            const uint32_t previous = KeyFrame(slot, f.m_nPrevKey);
            const uint32_t d = current - previous;
            wA = d == 0 ? 0.0f : 2.0f * (f.m_fFrame - float(previous)) / float(d);
            wB = 2.0f - wA;
            CopyKey(slot, f.m_nPrevKey, m_RecordB);
        }
        m_ContributionA.m_afWeights[c] = wA;
        m_ContributionB.m_afWeights[c] = wB;
    }
    // The whole effect fades in over the first 50 frames of channel 0: frame 25 gives a blend of
    // 0.5, and from frame 50 on it is 1.
    const float share = m_aFrames[0].m_fFrame * 0.02f;
    const float r = share < 1.0f ? share : 1.0f;
    m_ContributionA.m_fBlend = r;
    m_ContributionB.m_fBlend = m_aFrames[0].m_nPrevKey == 0xFFFF ? 0.0f : r;
    m_ContributionA.m_ePriority = uint32_t(m_ePriorityInUse);
    m_ContributionB.m_ePriority = uint32_t(m_ePriorityInUse);
    SendBoth();
}
