// ZEventList: every event of the scene in one of ten intrusive lists, nine priority lists (0-8)
// for events that want frame or time updates and one idle list for the others. Once per frame
// FrameUpdate runs the frame updates and due time updates of the listed events, priority 8
// first; during a scene load DoInit raises all events through their statuses. Events may be
// added, moved, removed and destroyed from inside the updates. Main thread only.
#pragma once

#include "engine/foundation/lists.h"

class ZEventBase;

class ZEventList {
public:
    static constexpr int kPriorities = 9;

    ZEventList() = default;
    ~ZEventList();
    ZEventList(const ZEventList&) = delete;
    ZEventList& operator=(const ZEventList&) = delete;

    // Appends a new event to the idle list.
    void AddEvent(ZEventBase* event);
    // Takes the event out (keeping a running walk valid).
    void RemoveEvent(ZEventBase* event);
    // Moves the event to the front of the priority list of its GetEventPriority.
    void ActivateFrameUpdate(ZEventBase* event);
    // Moves the event to the tail of the idle list.
    void DeactivateFrameUpdate(ZEventBase* event);
    // Unlinks every event; the events themselves are not touched.
    void Clear();
    void FrameUpdate();
    void DoInit();

    // Inspection.
    const ZListBase& PriorityList(int priority) const { return m_Lists[priority]; }
    const ZListBase& IdleList() const { return m_Idle; }
    int Count() const { return m_nEvents; }
    ZEventBase* Current() const { return m_pCurrent; }

    int m_nEvents = 0;
    ZListBase m_Lists[kPriorities];
    ZListBase m_Idle;
    ZListNodeBase* m_pCursor = nullptr;
    ZEventBase* m_pCurrent = nullptr;

private:
    // The walk's cursor and current event skip an event that leaves its list.
    void Unhook(ZEventBase* event);
};
