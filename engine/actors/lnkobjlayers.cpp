// The link object's four animation layers: starts, frame sets, stops, queries, variations and
// the frame step.
#include "engine/actors/lnkobj.h"

#include "engine/actors/poseanim.h"
#include "engine/animphys/animcallbackids.h"
#include "engine/animphys/animmanager.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/enginedatabase.h"

#include <cmath>

namespace {

Animation::Manager* Manager()
{
    return Animation::manager;
}

uint16_t IndexWord(const Animation::Header* header, bool mirrored)
{
    const int index = Animation::ToIndex(header);
    // The low 15 bits hold the index and the top bit the mirroring: index 5 gives 0x0005, or
    // 0x8005 when mirrored.
    return uint16_t((index & 0x7FFF) | (mirrored ? 0x8000 : 0));
}

float FrameTime()
{
    // Without the system interface no time passes, and the layers stand still.
    return g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
}

bool Running(const Animation::ActiveAnimation& layer)
{
    // Bit 0 must be set and bit 2 clear. Layers set up by SetDualFrame carry bit 1 instead, so
    // they are occupied but not running in this sense.
    return (layer.Mode & 5) == 1;
}

}  // namespace

int ZLNKOBJ::SoundSlotOf(const Animation::Header* header)
{
    return header && (header->m_bActorFlags & kHeaderFirstSoundSlot) ? 0 : 1;
}

bool ZLNKOBJ::IsUpperBody(const Animation::Header* header)
{
    return header && (header->m_bActorFlags & kHeaderUpperBody) != 0;
}

void ZLNKOBJ::EndLayer(Animation::ActiveAnimation& layer, bool message, bool callAnimEnd, bool fire)
{
    // The id is copied because the message carries a pointer to it, and the handler should not
    // depend on a layer that may change meanwhile.
    int32_t id = layer.SequenceId;
    if (callAnimEnd)
        AnimEnd(&layer, m_pBaseGeom ? m_pBaseGeom->GetControl() : 0);
    if (message && m_nInitStage == 5)
        SendCommand(kMsgAnimFinished, &id, this);
    // The layer is free before its callbacks run: one that starts the next animation may take
    // this layer, and the ended animation is not reported or replaced a second time.
    layer.Mode = 0;
    layer.Destroy(fire);
}

// ---------------------------------------------------------------------------------------------
// Starts

Animation::ActiveAnimation* ZLNKOBJ::ActivateAnimSegment(Animation::Header* header, unsigned flags, float start,
                                                         float end, float speed)
{
    if (!header)
        return nullptr;
    // Frames count from 0, so a header of 31 frames ends at 30.
    const float last = float(header->m_sFrames - 1);
    if (end == -1.0f)
        end = last;
    // Written as negated comparisons so that a start or end that is not a number is refused too.
    if (!(start >= 0.0f) || !(end >= start) || !(end <= last))
        return nullptr;
    const bool upper = IsUpperBody(header);
    const bool mirrored = (flags & kStartMirrored) != 0;
    if (flags & kStartReplace) {
        for (int l = 0; l < kLayers; ++l) {
            Animation::ActiveAnimation& layer = m_AnimModel.m_aLayers[l];
            if (!Running(layer))
                continue;
            const bool full = (layer.Mode & kModeFullBody) != 0;
            // The two flags are opposites in meaning, so equality means the layer drives the other
            // part of the body and is left alone: an upper-body start replaces upper-body layers,
            // a full-body start full-body ones.
            if (full == upper)
                continue;
            int32_t id = layer.SequenceId;
            if (m_nInitStage == 5)
                SendCommand(kMsgAnimFinished, &id, this);
            layer.Destroy(true);
            layer.Mode = 0;
            AnimEnd(&layer, m_pBaseGeom ? m_pBaseGeom->GetControl() : 0);
        }
    }
    Animation::ActiveAnimation* layer = nullptr;
    // A layer is free when its three low bits are all clear, so one holding a set frame is not
    // taken. With all layers occupied the start fails and returns null, after any replacement
    // above has already happened.
    for (int l = 0; l < kLayers && !layer; ++l)
        if ((m_AnimModel.m_aLayers[l].Mode & 7) == 0)
            layer = &m_AnimModel.m_aLayers[l];
    if (!layer)
        return nullptr;
    if (upper) {
        m_AnimModel.m_asStartPose[1] = IndexWord(header, mirrored);
    } else {
        // The ground reference is taken at the start frame, so a segment beginning at frame 20
        // does not deliver the movement of frames 0 to 20 as one jump. An upper-body start leaves
        // the reference and the destination of the full-body animation alone.
        header->GetGround(Manager(), start, m_GroundReference.m_OffsetQuat, m_GroundReference.m_OffsetPos, mirrored);
        m_GroundAnimDestStartFrame = m_GroundAnimDestEndFrame = -1.0f;
        m_AnimModel.m_asStartPose[0] = IndexWord(header, mirrored);
        // A full-body start also drops the upper-body start pose, while an upper-body start
        // touches just its own entry.
        m_AnimModel.m_asStartPose[1] = Animation::Model::kNoStartPose;
    }
    layer->Destroy(false);
    layer->header = header;
    // Needs layer->header, which is why it comes after that assignment.
    if (m_bMetaKeyCallBacks)
        AddMetaKeyCallBacks(layer);
    m_AnimModel.m_bPlayed = true;
    layer->Frame = layer->StartFrame = start;
    layer->EndFrame = end;
    // DFrame is in frames per second: speed 1 advances 25, so a step of 0.04 seconds moves on by
    // one frame.
    layer->DFrame = speed * 25.0f;
    float blend = header->m_fLength;
    // The header's length is raised to at least 8 frames unless the caller asks for it as it is.
    // The negated test also turns a value that is not a number into 8.
    if (!(flags & kStartHeaderBlend) && !(blend >= 8.0f))
        blend = 8.0f;
    // The blend cannot be longer than the segment: frames 10 to 15 with a blend of 8 give 5.
    layer->Blend = end - start < blend ? end - start : blend;
    layer->SequenceId = g_pEngineData ? int32_t(g_pEngineData->GetNextAnimId()) : 1;
    layer->m_fRemCallBackFrame = -1.0f;
    if (flags & kStartNoBlend)
        layer->Blend = 0.0f;
    int32_t mode = (flags & kStartLoop) ? kModeLoop : kModeOnce;
    if (flags & kStartMoveControl)
        mode |= kModeMoveControl;
    if (flags & kStartHeaderBlend)
        mode |= kModeHeaderBlend;
    if (flags & kStartFlag100)
        mode |= kModeFlag100;
    if (flags & kStartFlag1000)
        mode |= kModeFlag1000;
    if (mirrored)
        mode |= kModeMirrored;
    if (!upper)
        mode |= kModeFullBody;
    if (header->HasBone(Manager(), kGroundBoneId))
        mode |= kModeGroundBone;
    // The mode is gathered in a local and written last, so the layer does not count as running
    // until its frames, blend and id are in place.
    layer->Mode = mode;
    StartAnimSound(header->m_lSoundId, SoundSlotOf(header), layer, start, false, layer->SequenceId);
    return layer;
}

Animation::ActiveAnimation* ZLNKOBJ::ActivateAnimSegment(ZAnimVariationHandle handle, unsigned flags, float start,
                                                         float end, float speed)
{
    Animation::Header* header = GetAnimHeaderFromVariation(handle);
    return header ? ActivateAnimSegment(header, flags, start, end, speed) : nullptr;
}

Animation::ActiveAnimation* ZLNKOBJ::ActivateAnim(Animation::Header* header, unsigned flags)
{
    return ActivateAnimSegment(header, flags, 0.0f, -1.0f, 1.0f);
}

uint32_t ZLNKOBJ::PlayAnimSegment(int index, unsigned flags, float start, float end, float speed)
{
    Animation::Manager* m = Manager();
    // An index out of range becomes a null header, which the overload below answers with the
    // finished message.
    Animation::Header* header = m && index >= 0 && index < m->m_iCount ? Animation::FromIndex(index) : nullptr;
    return PlayAnimSegment(header, flags, start, end, speed);
}

uint32_t ZLNKOBJ::PlayAnimSegment(Animation::Header* header, unsigned flags, float start, float end, float speed)
{
    // With nothing to play the finished message goes out at once with id 0. A header that fails to
    // start, for its range or for want of a free layer, returns 0 without a message.
    if (!header) {
        int32_t none = 0;
        SendCommand(kMsgAnimFinished, &none, this);
        return 0;
    }
    Animation::ActiveAnimation* layer = ActivateAnimSegment(header, flags, start, end, speed);
    return layer ? uint32_t(layer->SequenceId) : 0;
}

Animation::ActiveAnimation* ZLNKOBJ::SetBoneFrameBlend(Animation::Header* header, float frame, float blend,
                                                       bool absolute, unsigned flags)
{
    if (!header)
        return nullptr;
    const float last = float(header->m_sFrames - 1);
    if (!absolute) {
        // A relative frame is a fraction of the animation; 1.0 is let through because fmod would
        // turn it into 0. For a last frame of 40, 2.25 becomes 0.25 and then frame 10.
        if (frame != 1.0f)
            frame = std::fmod(frame, 1.0f);
        frame *= last;
    }
    const int rate = (header->m_lFlags & Animation::Header::kRateScaled) ? header->m_sRateFactor : 25;
    if (rate > 0 && rate != 25) {
        // Converts from the header's own rate to 25 frames per second: at a rate of 50, frame 20
        // becomes 10. A rate below 25 enlarges the frame, hence the limit.
        frame *= 25.0f / float(rate);
        frame = frame < last ? frame : last;
    }
    m_AnimModel.m_bPlayed = true;
    frame = frame > 0.0f ? (frame < last ? frame : last) : 0.0f;   // no number becomes 0 too
    Animation::ActiveAnimation* layer = nullptr;
    for (int l = 0; l < kLayers && !layer; ++l) {
        Animation::ActiveAnimation& candidate = m_AnimModel.m_aLayers[l];
        // A layer already showing a set frame of this header may be used again, so repeated calls
        // for one animation need not fill up the layers.
        if ((candidate.Mode & 7) == 0 || ((candidate.Mode & 7) == kModeFrameSet && candidate.header == header))
            layer = &candidate;
    }
    if (!layer)
        return nullptr;
    const bool mirrored = (flags & kStartMirrored) != 0;
    layer->header = header;
    layer->Frame = frame;
    layer->DFrame = 25.0f;
    int32_t mode = kModeFrameSet;
    if (flags & kStartFlag100)
        mode |= kModeFlag100;
    if (!IsUpperBody(header)) {
        mode |= kModeFullBody;
        m_AnimModel.m_asStartPose[0] = IndexWord(header, mirrored);
        m_AnimModel.m_asStartPose[1] = Animation::Model::kNoStartPose;
    } else {
        m_AnimModel.m_asStartPose[1] = IndexWord(header, mirrored);
    }
    if (mirrored)
        mode |= kModeMirrored;
    if (flags & kStartHeaderBlend)
        mode |= kModeHeaderBlend;
    layer->Mode = mode;
    // blend is in seconds here, 0.4 giving 10 frames, but it counts only with kStartOwnBlend.
    // Otherwise the header's length replaces it below, and kStartNoBlend comes last so that it
    // overrides both.
    layer->Blend = blend * 25.0f;
    layer->StartFrame = 0.0f;
    layer->EndFrame = last;
    // Set frames get no id of their own, so a caller has to hold on to the returned layer.
    layer->SequenceId = -1;
    if (!(flags & kStartOwnBlend)) {
        float own = header->m_fLength;
        if (!(flags & kStartHeaderBlend) && !(own >= 8.0f))
            own = 8.0f;
        layer->Blend = own;
    }
    if (flags & kStartNoBlend)
        layer->Blend = 0.0f;
    return layer;
}

void ZLNKOBJ::SetDualFrame(Animation::Header* h1, float f1, Animation::Header* h2, float f2, float blend2,
                           float blend1)
{
    if (!h1 || !h2)
        return;
    Animation::ActiveAnimation* layers = m_AnimModel.m_aLayers;
    int first = -1;
    // The pair needs two free layers side by side; testing l + 1 keeps the second inside the
    // array. If there is no such pair, nothing changes.
    for (int l = 0; l + 1 < kLayers && first < 0; ++l)
        if ((layers[l].Mode & 7) == 0 && (layers[l + 1].Mode & 7) == 0)
            first = l;
    if (first < 0)
        return;
    m_AnimModel.m_bPlayed = true;
    // h1 alone decides between full and upper body for both layers, so the two headers should be
    // of the same kind.
    const bool full = !IsUpperBody(h1);
    Animation::ActiveAnimation& a = layers[first];
    Animation::ActiveAnimation& b = layers[first + 1];
    a.header = h1;
    // f1 and f2 are fractions of their animations and should lie between 0 and 1: 0.5 of a header
    // with 21 frames is frame 10.
    a.Frame = float(h1->m_sFrames - 1) * f1;
    a.DFrame = 25.0f;
    // Both modes have bit 1 set and bits 0 and 2 clear, so the frame step does not advance these
    // layers and the id queries skip them, while HasRunningAnim counts them. The first layer
    // differs from the second by bit 3.
    a.Mode = full ? 0x2800A : 0x2000A;
    a.Blend = blend1;
    a.StartFrame = 0.0f;
    a.EndFrame = float(h1->m_sFrames - 1);
    a.SequenceId = -1;
    b.header = h2;
    b.Frame = float(h2->m_sFrames - 1) * f2;
    b.DFrame = 25.0f;
    b.Mode = full ? 0x28002 : 0x20002;
    b.Blend = blend2;
    b.StartFrame = 0.0f;
    b.EndFrame = float(h2->m_sFrames - 1);
    b.SequenceId = -1;
}

// ---------------------------------------------------------------------------------------------
// Stops

void ZLNKOBJ::StopAllAnims(bool fullBodyOnly)
{
    // The animations running now are stopped; one that a stopped animation's callback starts
    // meanwhile plays on.
    bool stops[kLayers];
    // The ids let the second loop tell whether a layer still holds the animation it had at the
    // start. If a callback put a new one there, the id differs and the layer is left playing.
    int32_t ids[kLayers];
    for (int l = 0; l < kLayers; ++l) {
        const Animation::ActiveAnimation& layer = m_AnimModel.m_aLayers[l];
        stops[l] = Running(layer) && (!fullBodyOnly || (layer.Mode & kModeFullBody));
        ids[l] = layer.SequenceId;
    }
    for (int l = 0; l < kLayers; ++l) {
        Animation::ActiveAnimation& layer = m_AnimModel.m_aLayers[l];
        if (!stops[l] || !Running(layer) || layer.SequenceId != ids[l])
            continue;
        // Worked out before EndLayer, because its callbacks may give the layer another header.
        const int slot = SoundSlotOf(layer.header);
        EndLayer(layer, true, true, true);
        StopAnimSound(slot, 0, false);
    }
}

// Unlike StopAllAnims this sends no finished message and does not call AnimEnd, so code waiting
// for either is not told.
void ZLNKOBJ::StopUBAnims()
{
    for (int l = 0; l < kLayers; ++l) {
        Animation::ActiveAnimation& layer = m_AnimModel.m_aLayers[l];
        if (!Running(layer) || (layer.Mode & kModeFullBody))
            continue;
        layer.Destroy(true);
        layer.Mode = 0;
        StopAnimSound(SoundSlotOf(layer.header), 0, false);
    }
}

void ZLNKOBJ::StopAnim(Animation::ActiveAnimation* layer)
{
    if (!layer || !Running(*layer))
        return;
    // The sound slot is read from the header, so this comes before the layer is destroyed. As in
    // StopUBAnims, no finished message is sent and AnimEnd is not called.
    StopAnimSound(SoundSlotOf(layer->header), 0, false);
    layer->Destroy(true);
    layer->Mode = 0;
}

// ---------------------------------------------------------------------------------------------
// Queries

bool ZLNKOBJ::IsAnimationRunning(int32_t id) const
{
    // The cast only shares the lookup, which changes nothing in the object.
    return const_cast<ZLNKOBJ*>(this)->GetActiveAnimation(id) != nullptr;
}

Animation::ActiveAnimation* ZLNKOBJ::GetActiveAnimation(int32_t id)
{
    for (int l = 0; l < kLayers; ++l)
        if (Running(m_AnimModel.m_aLayers[l]) && m_AnimModel.m_aLayers[l].SequenceId == id)
            return &m_AnimModel.m_aLayers[l];
    return nullptr;
}

Animation::ActiveAnimation* ZLNKOBJ::GetActiveAnimation(const Animation::Header* header)
{
    for (int l = 0; l < kLayers; ++l)
        if (Running(m_AnimModel.m_aLayers[l]) && m_AnimModel.m_aLayers[l].header == header)
            return &m_AnimModel.m_aLayers[l];
    return nullptr;
}

bool ZLNKOBJ::CheckActiveAnim(const Animation::Header* header, int)
{
    for (int l = 0; l < kLayers; ++l)
        if ((m_AnimModel.m_aLayers[l].Mode & 7) && m_AnimModel.m_aLayers[l].header == header)
            return true;
    return false;
}

bool ZLNKOBJ::HasRunningAnim() const
{
    for (int l = 0; l < kLayers; ++l)
        if (m_AnimModel.m_aLayers[l].Mode & 7)
            return true;
    return false;
}

bool ZLNKOBJ::HasRunningUBAnim() const
{
    for (int l = 0; l < kLayers; ++l) {
        const int32_t mode = m_AnimModel.m_aLayers[l].Mode;
        if ((mode & 7) && !(mode & kModeFullBody))
            return true;
    }
    return false;
}

Animation::ActiveAnimation* ZLNKOBJ::GetGroundAnimation()
{
    for (int l = 0; l < kLayers; ++l) {
        Animation::ActiveAnimation& layer = m_AnimModel.m_aLayers[l];
        // Tests three bits at once: bit 0 and 0x8000 set, bit 2 clear. The first fitting layer
        // wins, so with two full-body animations running the lower layer drives the ground.
        if ((layer.Mode & 0x8005) == 0x8001 && layer.header &&
            (layer.header->m_bActorFlags & kHeaderGroundTrack))
            return &layer;
    }
    return nullptr;
}

bool ZLNKOBJ::GroundAnimated()
{
    Animation::ActiveAnimation* ground = GetGroundAnimation();
    if (!ground)
        return false;
    // A destination blend moves the ground whatever the header says, so it is tested before the
    // header's flag and ground bone.
    if (ground->Mode & kModeDestBlend)
        return true;
    if (ground->header->m_bActorFlags & kHeaderFirstSoundSlot)
        return false;
    return ground->header->HasBone(Manager(), kGroundBoneId);
}

// ---------------------------------------------------------------------------------------------
// Variations

ZAnimVariationHandle ZLNKOBJ::GetAnimVariationHandle(const char* name) const
{
    ZAnimVariationHandle handle;
    // -1 marks an unknown name. GetAnimHeaderFromVariation turns any negative handle into null, so
    // the result can be passed on without a test.
    if (!GetAnimVariationHandle(handle, name))
        handle.m_iHandle = -1;
    return handle;
}

bool ZLNKOBJ::GetAnimVariationHandle(ZAnimVariationHandle& handle, const char* name) const
{
    if (!name)
        return false;
    return m_AnimTemplateNames.FindAnimVariationHandle(handle, name);
}

Animation::Header* ZLNKOBJ::GetAnimHeaderFromVariation(ZAnimVariationHandle handle) const
{
    // The random value lets one handle lead to different animations from call to call. For a
    // repeatable choice use the overload that takes the value.
    const float value = g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.0f;
    return GetAnimHeaderFromVariation(handle, m_iAnimVariationFlags, value);
}

Animation::Header* ZLNKOBJ::GetAnimHeaderFromVariation(ZAnimVariationHandle handle, uint32_t flags,
                                                       float value) const
{
    if (handle.m_iHandle < 0)
        return nullptr;
    ZAnimVariation variation;
    if (!m_AnimVariations.GetAnimVariation(variation, handle))
        return nullptr;
    const int32_t index = int32_t(variation.GetAnimOffset(flags, value));
    Animation::Manager* m = Manager();
    // The variation may yield -1 for no animation, and an index outside the manager's list must
    // not reach FromIndex.
    if (index == -1 || !m || index < 0 || index >= m->m_iCount)
        return nullptr;
    return Animation::FromIndex(index);
}

Animation::Header* ZLNKOBJ::GetAnimHeaderFromHandleName(const char* name) const
{
    ZAnimVariationHandle handle = GetAnimVariationHandle(name);
    const float value = g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.0f;
    return GetAnimHeaderFromVariation(handle, m_iAnimVariationFlags, value);
}

// ---------------------------------------------------------------------------------------------
// Callbacks

void ZLNKOBJ::AddMetaKeyCallBacks(Animation::ActiveAnimation* layer)
{
    Animation::Manager* m = Manager();
    if (!layer || !layer->header || !m)
        return;
    const int32_t offset = layer->header->m_lMetaKeyOffset;
    const uint32_t count = m->GetMetaKeyDataLength(offset);
    const Animation::ZMetaKey* keys = m->GetMetaKeyData(offset);
    for (uint32_t k = 0; keys && k < count; ++k) {
        // Counting from 1 keeps 0 from standing for a key: key 0 gets 16 and key 2 gets 48, which
        // MetaKeyCallBack turns back with 48 / 16 - 1 = 2.
        const unsigned long data = (unsigned long)(16u * (k + 1));   // the key's byte offset in the list
        layer->AddCallBack(float(keys[k].m_lFrame), AnimCallBack(&ZLNKOBJ::MetaKeyCallBack), data, 0, 0);
    }
}

bool ZLNKOBJ::MetaKeyCallBack(Animation::ActiveAnimation* layer, float, float, unsigned long offset)
{
    Animation::Manager* m = Manager();
    if (!layer || !layer->header || !m || offset < 16)
        return true;
    const uint32_t k = uint32_t(offset / 16 - 1);
    const int32_t list = layer->header->m_lMetaKeyOffset;
    // The list is looked up anew from the layer's present header, so the index is checked against
    // its length before use.
    if (k >= m->GetMetaKeyDataLength(list))
        return true;
    const Animation::ZMetaKey* key = m->GetMetaKeyData(list) + k;
    const char* text = key->GetString();
    // OnMetaKey gets an empty string rather than null for a key without text.
    OnMetaKey(layer, key, text ? text : "");
    return true;
}

void ZLNKOBJ::ResetFrameAnims()
{
    // Does the PostAnim step ahead of the frame update; the flag makes the next update skip its
    // own, so that it does not run twice.
    m_AnimModel.PostAnim(FrameTime());
    m_FramesReset = true;
}

// ---------------------------------------------------------------------------------------------
// The frame

void ZLNKOBJ::ClassFrameUpdate()
{
    // A negative time asks for the system's frame time.
    if (UpdateAnimationsAndGroundLink(-1.0f))
        ApplyGroundDelta();
}

bool ZLNKOBJ::UpdateAnimationsAndGroundLink(float dt)
{
    if (dt < 0.0f)
        dt = FrameTime();
    if (!m_FramesReset)
        m_AnimModel.PostAnim(dt);
    m_FramesReset = false;
    const Animation::ActiveAnimation* finishedGround = nullptr;
    // A copy is needed because the layer is destroyed in the loop, and a handler of the finished
    // message may already have put another animation in it, while UpdateGroundLink reads the data
    // after the loop.
    Animation::ActiveAnimation finishedCopy;
    for (int l = 0; l < kLayers; ++l) {
        Animation::ActiveAnimation& layer = m_AnimModel.m_aLayers[l];
        // Either bit 0 or bit 2 lets a layer advance, which is wider than Running; a frozen one
        // keeps its frame and its callbacks do not run.
        if ((layer.Mode & 5) == 0 || (layer.Mode & kModeFrozen))
            continue;
        const float before = layer.Frame;
        layer.Frame += dt * layer.DFrame;
        // The first step past the end is held on EndFrame, so the last frame is shown before the
        // animation ends or wraps. With an end of 30, 29.5 plus 1 gives 30; the next step gives 31
        // and goes on to the end handling.
        if (before < layer.EndFrame && layer.Frame > layer.EndFrame)
            layer.Frame = layer.EndFrame;
        // Runs before the end is handled, so callbacks up to the last frame still meet a live
        // layer.
        layer.UpdateCallBacks();
        if (layer.Frame <= layer.EndFrame)
            continue;
        const int slot = SoundSlotOf(layer.header);
        StopAnimSound(slot, layer.SequenceId, false);
        if ((layer.Mode & 7) == kModeLoop) {
            StartAnimSound(layer.header ? layer.header->m_lSoundId : 0, slot, &layer, 0.0f, false, layer.SequenceId);
            const float range = layer.EndFrame - layer.StartFrame;
            if (range > 0.0f) {
                const float a = layer.Frame - layer.StartFrame;
                // Whole laps are taken off and the remainder kept, so the loop keeps its timing:
                // from 10 to 30, frame 31 gives a = 21, one lap of 20 is removed and the frame is
                // 11.
                layer.Frame = layer.StartFrame + (a - std::trunc(a / range) * range);
            } else {
                // A segment of one frame has nothing to wrap into: it holds that frame.
                layer.Frame = layer.StartFrame;
            }
            // After the wrap the ground is back near its beginning. Measured from the reference at
            // the old end, the next delta would carry the parent back by a whole lap.
            m_GroundReference.SetIdentity();
        } else {
            // The run bits go before the message and AnimEnd, so a handler asking for running
            // animations no longer finds this one.
            layer.Mode &= ~3;
            if ((layer.Mode & kModeFullBody) && (layer.Mode & kModeGroundBone)) {
                finishedCopy.header = layer.header;
                finishedCopy.Frame = layer.Frame;
                finishedCopy.EndFrame = layer.EndFrame;
                // The copied mode has lost its run bits but keeps kModeGroundBone and the
                // mirroring, which is what UpdateGroundLink looks at.
                finishedCopy.Mode = layer.Mode;
                finishedGround = &finishedCopy;
            }
            int32_t id = layer.SequenceId;
            if (m_nInitStage == 5)
                SendCommand(kMsgAnimFinished, &id, this);
            AnimEnd(&layer, m_pBaseGeom ? m_pBaseGeom->GetControl() : 0);
            layer.Destroy(false);
        }
    }
    UpdatePoseAnimation();
    // Comes after all layers have advanced, so the ground is read at this frame's position. The
    // finished animation is used only if no other ground animation is running by now, such as one
    // started by a handler.
    const bool ground = UpdateGroundLink(finishedGround);
    // Then the bone modifier's step with the ground delta: an active ragdoll answers there where
    // the root goes to stay over the limp body, and that is the frame's ground movement.
    if (!m_pBoneModify)
        return ground;
    const bool stepped = m_pBoneModify->Update(this, m_mGroundDelta, m_vGroundDelta);
    // The modifier is stepped even without ground movement, but its own result makes the caller
    // move the parent only while a ragdoll is active.
    return ground || (stepped && m_pBoneModify->IsRagdollActive());
}
