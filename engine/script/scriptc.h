// ZScriptC: the script event, the routine that runs a scene object's compiled behaviour script.
// Its name, "ScriptC", makes the scheduler give it script threads. No compiled script module is
// attached yet: its SchedUpdate leaves the running thread as it is (runnable at its next turn).
#pragma once

#include "engine/scene/baseconrout.h"

class ZScriptC : public ZBaseConRout {
public:
    ZScriptC() = default;
    ~ZScriptC() override = default;

    const char* EventName() override { return "ScriptC"; }
    // Advances the thread of the event's current entry (m_pScheduled), which says through its
    // m_tSleep what follows: 0 run again, above 0 sleep that many ticks, -2048 terminate.
    void SchedUpdate() override {}
};
