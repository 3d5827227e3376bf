// Message routing that level data attaches to objects: ZMsgForward ("MsgForward") passes
// messages on to another object, ZRelayMessage ("RelayMessage") sends one message in place of
// another (or passes everything on) to one receiver, ZRelayMessageList ("RelayMessageList") does
// so for a list of receivers, at once or after a delay.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"
#include "engine/scene/zmsg.h"

class ZMsgForward : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override;
    int Command(unsigned short id, void* data) override;

    ZGEOMREF m_rTarget;
    ZMsg m_msgFilter;
    bool m_bSending = false;  // a message that comes back while it is passed on is not passed again

    static const RTP::ZPropertyInfo Info;
};

class ZRelayMessage : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    int Command(unsigned short id, void* data) override;
    void CopyData(ZEventBase* source) override;

    ZMsg m_msgIn;
    ZMsg m_msgOut;
    ZGEOMREF m_rTarget;
    bool m_bRecursive = false;
    bool m_bSending = false;  // a message that comes back while it is relayed is not relayed again

    static const RTP::ZPropertyInfo Info;
};

class ZRelayMessageList : public ZBaseConRout {
public:
    ZRelayMessageList() : m_Targets(8, 0) {}

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    int Command(unsigned short id, void* data) override;
    void FrameUpdate() override;
    void CopyData(ZEventBase* source) override;
    // A relay waiting out its delay when the game was saved waits on after the load: started
    // (a start time above 0) and not yet due, it updates again.
    bool PostLoad(ISerializerStream& stream) override;
    // m_msgOut with `data` to every receiver in list order.
    void RelayMessage(void* data);

    ZMsg m_msgIn;
    ZMsg m_msgOut;
    REFTAB m_Targets;
    float m_fDelay = 0.0f;
    float m_fStartTime = 0.0f;
    bool m_bSending = false;  // a message that comes back while it is relayed is not relayed again

    static const RTP::ZPropertyInfo Info;
};
