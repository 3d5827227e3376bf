// ZVertAnim ("VertAnim"): plays the vertex (morph) animation of its object's primitive, in a
// loop or once, from a start phase; a single run ends by deleting or deactivating the object or
// by stopping. The frame arithmetic is integer, in 1/1024 frames.
#pragma once

#include "engine/foundation/timetype.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/zmsg.h"

class ZVertAnim : public ZBaseConRout {
public:
    enum EPhase : int32_t { eNeutral_ = 0, eRandom_ = 1, eSiblingSharedRandom_ = 2 };

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    bool PostLoad(ISerializerStream& stream) override;
    int GetEventPriority() override { return 4; }
    void Init() override;
    void CopyData(ZEventBase* source) override;
    void FrameUpdate() override;
    int Command(unsigned short id, void* data) override;

    ZMsg m_msgStart;
    float m_fFrame = 0.0f;
    uint32_t m_nFrameOffset = 0;
    uint32_t m_nReserved = 0;
    float m_fSpeed = 25.0f;
    bool m_bRunOffscreen = false;
    bool m_bReserved = false;
    bool m_bDeleteWhenDone = true;
    bool m_bDeleteParent = false;
    bool m_bInactivateWhenDone = false;
    bool m_bLoop = true;
    bool m_bStartActive = true;
    int32_t m_ePhase = eNeutral_;

    TIMETYPE m_tStartTime;   // not saved

    static const RTP::ZPropertyInfo Info;

private:
    // The store's first frame, step and key count of the object's prim; false without them.
    bool Frames(int& first, int& step, int& keys) const;
    // Init's steps 1 to 7; false when the event removed itself.
    bool Prepare();
    void Apply();
    void Ended();
};
