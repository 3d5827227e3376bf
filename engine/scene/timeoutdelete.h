// CTimeOutDelete: the routine that ends an object's life after a time, deactivating it (a pool
// member then counts as free again in its pool) or deleting it.
#pragma once

#include "engine/foundation/timetype.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/zmsg.h"

class CTimeOutDelete : public ZBaseConRout {
public:
    enum EOperation : int32_t { TO_DEACTIVATE = 0, TO_DELETE = 1 };

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    int GetEventPriority() override { return 4; }
    void Init() override;
    void StartCountdown();
    int Command(unsigned short id, void* data) override;
    void FrameUpdate() override;
    bool PostLoad(ISerializerStream& stream) override;

    float m_fTimeOut = 0.0f;
    ZMsg m_nRestartMessage;
    bool m_bStartAtInit = false;
    int32_t m_eOperation = TO_DEACTIVATE;
    TIMETYPE m_tDeadline;

    static const RTP::ZPropertyInfo Info;
};
