// TK3CheckInsideMulti ("CheckInsideMulti"): watches listed objects against its geom's volume.
// On each change the target gets "checkinsideenter" or "checkinsideleave" and, when asked, the
// object its own enter or leave message; once per check the routine's geom gets the last of
// those messages, naming the last object that changed.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zgeomref.h"
#include "engine/scene/zmsg.h"

#include <cstdint>

class TK3CheckInsideMulti : public ZBaseConRout {
public:
    static constexpr unsigned short kMsgEnter = 2097;
    static constexpr unsigned short kMsgLeave = 2098;
    // The body of every message the check sends.
    struct SInsideRecord {
        uint64_t m_rCheck;
        uint64_t m_rObject;
    };

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override {}
    void CopyData(ZEventBase* source) override;
    void TimeUpdate() override;
    // "activate" checks at once from now on; "deactivate" checks a last time and stops.
    int Command(unsigned short id, void* data) override;

    REFTAB m_Objects{32, 0};
    ZGEOMREF m_rTarget;
    ZMsg m_msgEnter;
    ZMsg m_msgLeave;
    bool m_bSpareFlag = false;
    bool m_bMessageObjects = false;
    int m_iInsideBits = 0;
    bool m_bCheckOn = true;
    bool m_bSharedBitsLogged = false;

    static ZMessageResolver m_msgActivate, m_msgDeactivate;
    static const RTP::ZPropertyInfo Info;
};
