/*
 * Keeps the orientation and position a link object is blended towards, with a weight that ramps
 * over time. The sign of the start time holds the direction: from 0 up the weight rises to 1,
 * below 0 it falls to 0, and the magnitude is the moment the ramp began. SetTime and Remove start
 * or turn a ramp, and Update, called regularly, fires the stored callback once the ramp is done
 * and disables a target that has faded out. A missing matrix or position is marked in its first
 * float.
 */
#include "engine/actors/ztarget.h"

#include "engine/actors/iklnkobj.h"
#include "engine/foundation/serializer.h"
#include "engine/foundation/sysinterface.h"

#include <cstring>

namespace {

// Only the first word is overwritten; the other floats keep their old values. IsNone compares it
// as bits, so float comparison rules play no part.
void SetNone(float* first)
{
    const uint32_t none = ZTARGET::kNone;
    std::memcpy(first, &none, 4);
}

bool IsNone(const float* first)
{
    uint32_t word;
    std::memcpy(&word, first, 4);
    return word == ZTARGET::kNone;
}

void Call(ZIKLNKOBJ* owner, ZIKCallBack callback)
{
    if (owner && callback)
        (owner->*callback)();
}

}  // namespace

float ZTARGET::Now()
{
    return g_pSysInterface ? static_cast<float>(g_pSysInterface->m_FrameTime.secs) / 1024.0f : 0.0f;
}

void ZTARGET::Clear()
{
    // With start and length both 0 the weight reads as a finished blend in.
    m_bEnabled = false;
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(m_mTarget, identity, sizeof m_mTarget);
    m_vTarget[0] = m_vTarget[1] = m_vTarget[2] = 0.0f;
    m_fTime = 0.0f;
    m_fStartTime = 0.0f;
    m_rGeom = 0;
    m_lBoneId = 0;
    m_pCallBack = nullptr;
}

bool ZTARGET::Enable(bool on)
{
    const bool before = m_bEnabled;
    m_bEnabled = on;
    return before;
}

void ZTARGET::SetMatPos(const float* matrix, const float* position)
{
    if (matrix)
        std::memcpy(m_mTarget, matrix, sizeof m_mTarget);
    else
        SetNone(m_mTarget);
    if (position)
        std::memcpy(m_vTarget, position, sizeof m_vTarget);
    else
        SetNone(m_vTarget);
}

void ZTARGET::SetMatPosGeom(const float* matrix, const float* position, unsigned long geom)
{
    SetMatPos(matrix, position);
    m_rGeom = geom;
}

// The pointer leads into this object, so a later SetMatPos shows through it.
const float* ZTARGET::Pos() const
{
    return IsNone(m_vTarget) ? nullptr : m_vTarget;
}

const float* ZTARGET::Mat() const
{
    return IsNone(m_mTarget) ? nullptr : m_mTarget;
}

bool ZTARGET::GetPos(float* out) const
{
    if (IsNone(m_vTarget))
        return false;
    std::memcpy(out, m_vTarget, sizeof m_vTarget);
    return true;
}

void ZTARGET::SetCallBack(ZIKLNKOBJ* /*owner*/, ZIKCallBack callback)
{
    m_pCallBack = callback;
}

float ZTARGET::GetTimePrc() const
{
    const float now = Now();
    if (m_fStartTime >= 0.0f) {
        const float elapsed = now - m_fStartTime;
        return elapsed < m_fTime ? elapsed / m_fTime : 1.0f;
    }
    const float elapsed = now + m_fStartTime;
    // Tested before the division, so a removal of zero length gives 0.
    if (m_fTime == 0.0f || elapsed > m_fTime)
        return 0.0f;
    return 1.0f - elapsed / m_fTime;
}

void ZTARGET::SetTime(float time, bool removing)
{
    const float now = Now();
    // Read before the length changes, since the new start is placed to keep this weight. At 10.5 s
    // with weight 0.25 and a new length of 4, a rise starts at 9.5 and a fall at -(10.5 - 3) =
    // -7.5; both give 0.25 now.
    const float weight = GetTimePrc();
    m_fTime = time;
    if (!removing) {
        // A completed blend in, or a finished removal, starts over from 0.
        if (weight >= 1.0f && !Removing())
            m_fStartTime = now;
        else if (Removing() && weight <= 0.0f)
            m_fStartTime = now;
        else
            m_fStartTime = now - weight * time;
    } else {
        // The geom is let go as the removal begins, while matrix and position stay for the fade.
        m_rGeom = 0;
        if ((Removing() && weight <= 0.0f) || (!Removing() && weight >= 1.0f))
            m_fStartTime = -now;
        else
            m_fStartTime = -(now - (1.0f - weight) * time);
    }
}

void ZTARGET::CallBackIfTime(ZIKLNKOBJ* owner)
{
    const float weight = GetTimePrc();
    const bool removed = Removing() && weight <= 0.0f;
    if (!removed && (Removing() || weight < 1.0f))
        return;
    if (removed)
        m_bEnabled = false;
    // Cleared before the call, so that a callback set from inside it is kept for a later Update.
    const ZIKCallBack callback = m_pCallBack;
    m_pCallBack = nullptr;
    Call(owner, callback);
}

void ZTARGET::Update(ZIKLNKOBJ* owner)
{
    if (m_bEnabled)
        CallBackIfTime(owner);
}

void ZTARGET::CallBackAndRemove(ZIKLNKOBJ* owner)
{
    // A callback may set another one; each is called once.
    for (int guard = 0; m_pCallBack && guard < 64; ++guard) {
        const ZIKCallBack callback = m_pCallBack;
        m_pCallBack = nullptr;
        Call(owner, callback);
    }
    // Ends a chain of callbacks that still set new ones after 64 rounds.
    m_pCallBack = nullptr;
}

void ZTARGET::Remove(ZIKLNKOBJ* owner, float time, ZIKCallBack callback)
{
    // The pending callback runs first, even when a removal is already under way.
    CallBackAndRemove(owner);
    if (time == 0.0f) {
        m_fTime = 0.0f;
        m_fStartTime = -Now();
        m_rGeom = 0;
        m_bEnabled = false;
        Call(owner, callback);
        return;
    }
    if (Removing())
        return;
    // The given callback is not kept for a timed removal.
    const float weight = GetTimePrc();
    m_fTime = time;
    m_rGeom = 0;
    m_fStartTime = -(Now() - (1.0f - weight) * time);
}

void ZTARGET::LoadSave(ZIKLNKOBJ* owner, ISerializerStream& stream, bool saving)
{
    stream.Exchange("m_bEnabled", m_bEnabled);
    stream.ExchangeArray("m_mTarget", m_mTarget, 9);
    stream.ExchangeArray("m_vTarget", m_vTarget, 3);
    stream.Exchange("m_fTime", m_fTime);
    stream.Exchange("m_fStartTime", m_fStartTime);
    stream.Exchange("m_rGeom", m_rGeom);
    stream.Exchange("m_lBoneId", m_lBoneId);
    // A member pointer means nothing in a saved game, so the owner translates it to an id; 0
    // stands for none, and loading takes ids below 1 as no callback.
    int id = saving && owner && m_pCallBack ? owner->IKCallBackToId(m_pCallBack) : 0;
    if (saving && id < 0)
        id = 0;
    stream.Exchange("lCallBackId", id);
    if (!saving)
        m_pCallBack = id >= 1 && owner ? owner->IKCallBackFromId(id) : nullptr;
}
