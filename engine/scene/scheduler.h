// ZScheduledUpdate: the script scheduler. It runs the cooperative threads of events that asked
// for scheduled updates: once per engine frame it wakes the sleepers whose time has come and
// then runs threads from sixteen priority lists (after the threads that waited for this pass), the k-th non-empty list (counting from
// priority 0) receiving 256 >> k credit per pass, until a budget of processor cycles is spent.
// Created by the scene database on first use, reached through ZScheduledUpdate::s_pScheduler.
#pragma once

#include "engine/scene/scheduledevent.h"

#include <cstdint>

class ZEventBase;

class ZScheduledUpdate {
public:
    static constexpr int kPriorities = 16;
    static constexpr int kFullCredit = 256;

    ZScheduledUpdate();
    ~ZScheduledUpdate();
    ZScheduledUpdate(const ZScheduledUpdate&) = delete;
    ZScheduledUpdate& operator=(const ZScheduledUpdate&) = delete;

    // Gives the event its first thread (a script thread for "ScriptC" events); adding an event
    // that has one is fatal.
    void AddEvent(ZEventBase* event);
    // Terminates the event's current thread; an event without one is fatal.
    void RemoveEvent(ZEventBase* event);
    // One frame of scheduling.
    void ScheduleEvents();
    // Files a pending entry by its m_tSleep; an entry without the pending bit is left alone.
    void AttachEvent(ZScheduledEvent* entry);
    void WakeSleepingThreads(int32_t now);
    // Files every pending sleeper of every list now, counting its sleep from the frame time as it
    // stands. A loaded game's threads are given their time left while the clock is the saving
    // frame's, so they wake on the frame the saving run would have woken them.
    void FilePendingSleepers();
    // Makes the threads that waited for this pass runnable; one told otherwise meanwhile is filed
    // by its new state.
    void WakeNextFrameThreads();
    // Files an entry that was given a turn outside ScheduleEvents (it waited in the run list of
    // `priority`) by what the turn left in m_tSleep, as after a scheduled run.
    void FileAfterTurn(ZScheduledEvent* entry, int priority);
    // One credit step on its own: true when the visited priority runs.
    bool DoesPriorityRun();
    // Sets the event's current thread; a vanished event is reported once per run.
    static void SetEvent(ZEventBase* event, ZScheduledEvent* entry);

    ZScheduledEventList m_RunLists[kPriorities];
    ZScheduledEventList m_Sleepers;
    // Threads that wait for the next pass: they become runnable when it begins.
    ZScheduledEventList m_NextFrame;
    uint16_t m_Credits[kPriorities] = {};
    int m_iPriority = 0;
    int m_iCredit = kFullCredit;

    static ZScheduledUpdate* s_pScheduler;
    static unsigned long m_lMaxCyclesToRun;
    static bool s_bSleeperChanged;
    static bool s_bPriorityChange[kPriorities];
    static bool s_bReported;

private:
    // Leaves the thread circle, hands the event on to a surviving thread and frees the entry.
    void Reap(ZScheduledEvent* entry);
    // Files every pending entry of a list, moving entries whose list changed.
    void FilePending(ZScheduledEventList& list, bool onlyChangedPriority, int listPriority, bool onlySleepers = false);
    // Moves m_iPriority on; after 15 comes 0 and the credit starts again.
    void AdvancePriority();
    // What follows a run, by the entry's m_tSleep.
    void AfterRun(ZScheduledEvent* entry, int listPriority, int32_t now);
};
