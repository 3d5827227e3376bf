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
    // Where a thread stands, as a save keeps it so that a load can put every thread back where
    // the saving run had it: the list that holds it, its turn there (1 + the counted entries
    // ahead of it from the list's front; 0 in no list), whether it waits to be filed anew, and
    // the marks that have the next wake-up file the pending entries of its list.
    static constexpr int kNextFrameList = kPriorities, kSleepList = kPriorities + 1, kNoList = -1;
    struct SPlace {
        int m_iList = kNoList;  // 0-15: the run list of that priority; kNextFrameList; kSleepList
        uint32_t m_lTurn = 0;
        bool m_bPending = false;
        bool m_bSleeperChanged = false;  // s_bSleeperChanged
        bool m_bPriorityChange = false;  // s_bPriorityChange of the run list that holds it
    };
    SPlace PlaceOf(const ZScheduledEvent* entry, bool (*counts)(const ZScheduledEvent*)) const;
    // Takes the entry out of the list that holds it and puts it into `list` before the first
    // entry whose turn (`turnOf`, 0 for an entry that has none) is later than `turn`, else at the
    // tail; in the sleep list also before an entry without a turn that wakes later. The entry's
    // m_tSleep and flags are the caller's: they must be what that list holds. kNoList files the
    // entry by its state now (it must be pending), as a scheduled run's end does.
    void PutAt(ZScheduledEvent* entry, int list, uint32_t turn, uint32_t (*turnOf)(const ZScheduledEvent*));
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
    void FilePending(ZScheduledEventList& list, bool onlyChangedPriority, int listPriority);
    // The list that holds the entry (null for none) and the entry before it there.
    ZScheduledEventList* ListOf(const ZScheduledEvent* entry, ZScheduledEvent** previous);
    ZScheduledEventList& List(int list) { return list < kPriorities ? m_RunLists[list] : list == kNextFrameList ? m_NextFrame : m_Sleepers; }
    // Moves m_iPriority on; after 15 comes 0 and the credit starts again.
    void AdvancePriority();
    // What follows a run, by the entry's m_tSleep.
    void AfterRun(ZScheduledEvent* entry, int listPriority, int32_t now);
};
