// ZActionToggle ("ActionToggle"): a context action on its geom that alternates between two
// texts and two messages. Each use passes the current message on to the target (a geom, a list
// or a group), hides the action for a while and brings it back with the other text and message;
// without a second text it works once.
#pragma once

#include "engine/foundation/rtstring.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"
#include "engine/scene/zmsg.h"

class ZAction;

class ZActionToggle : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override {}
    // Adds the action in its first state.
    void Init2() override;
    // Shows the hidden action again once its time has come.
    void TimeUpdate() override;
    // The current state's message is passed on and the action toggles.
    int Command(unsigned short id, void* data) override;
    void End() override {}

    void ToggleAction();

    ZRTString m_FirstName;
    ZRTString m_SecondName;  // empty: the action works once
    ZMsg m_msgFirst;
    ZMsg m_msgSecond;
    float m_fDelay = 0.0f;        // seconds the action stays hidden after a use
    ZAction* m_pAction = nullptr;
    bool m_bFirst = true;
    float m_fReshowTime = 0.0f;   // game seconds
    ZGEOMREF m_rTarget;

    static const RTP::ZPropertyInfo Info;
};
