// ZTARGET: a timed, blendable target (orientation, position, followed geom, bone) whose weight
// rises over its blend time and falls while it is being removed; one callback of the owner is
// called once when the blend in or out completes. The facing target of the IK link object and
// the hands' IK targets are ZTARGETs.
#pragma once

#include <cstdint>

class ISerializerStream;
class ZIKLNKOBJ;

using ZIKCallBack = void (ZIKLNKOBJ::*)();

class ZTARGET {
public:
    static constexpr uint32_t kNone = 0x7FFFFFFFu;

    ZTARGET() { Clear(); }
    virtual ~ZTARGET() = default;
    ZTARGET(const ZTARGET&) = default;
    ZTARGET& operator=(const ZTARGET&) = default;

    // "lCallBackId" carries the owner's id of the callback (0 for none).
    virtual void LoadSave(ZIKLNKOBJ* owner, ISerializerStream& stream, bool saving);

    void Clear();
    bool Enable(bool on);
    bool IsEnabled() const { return m_bEnabled; }
    // A null matrix or position stores the none marker in its first word.
    void SetMatPos(const float* matrix, const float* position);
    void SetMatPosGeom(const float* matrix, const float* position, unsigned long geom);
    const float* Pos() const;
    const float* Mat() const;
    bool GetPos(float* out) const;
    void SetGeom(unsigned long geom) { m_rGeom = geom; }
    unsigned long Geom() const { return m_rGeom; }
    void SetBoneId(uint32_t bone) { m_lBoneId = bone; }
    uint32_t BoneId() const { return m_lBoneId; }
    void SetCallBack(ZIKLNKOBJ* owner, ZIKCallBack callback);
    ZIKCallBack GetCallBack() const { return m_pCallBack; }

    // The blend weight now (0..1).
    float GetTimePrc() const;
    float StartTime() const { return m_fStartTime < 0.0f ? -m_fStartTime : m_fStartTime; }
    bool Removing() const { return m_fStartTime < 0.0f; }
    // A new blend length; the weight goes on smoothly from where it is.
    void SetTime(float time, bool removing);
    // Calls the callback once when the blend in or out completed (enabled targets only).
    void Update(ZIKLNKOBJ* owner);
    void CallBackIfTime(ZIKLNKOBJ* owner);
    void CallBackAndRemove(ZIKLNKOBJ* owner);
    // Starts the removal; time 0 removes at once and calls `callback`. A timed removal keeps no
    // callback.
    void Remove(ZIKLNKOBJ* owner, float time, ZIKCallBack callback);

    // Game time in seconds.
    static float Now();

    bool m_bEnabled;
    float m_mTarget[9];
    float m_vTarget[3];
    float m_fTime;
    float m_fStartTime;
    unsigned long m_rGeom;
    uint32_t m_lBoneId;
    ZIKCallBack m_pCallBack;
};
