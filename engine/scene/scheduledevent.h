// Threads of the script scheduler. A ZScheduledEvent is one cooperative thread of an event that
// asked for scheduled updates; a script event's threads are ZScheduledScript entries, whose run
// hands the event a SchedUpdate call. Entries come from a pool of static memory and sit in at
// most one circular list at a time (a run list or the sleep list). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

class ZPoolAllocator;
class ZEventBase;

class ZScheduledEvent {
public:
    enum : uint32_t {
        kPriorityMask = 0x0000000Fu,
        kRunning = 0x40000000u,
        kPending = 0x80000000u,   // the entry's list must be recomputed
    };
    // m_tSleep: 0 runnable, above 0 a sleep, these marks otherwise.
    static constexpr int32_t kStopped = -1024;
    static constexpr int32_t kTerminated = -2048;
    // Waits for the scheduler's next pass (the next frame), however little the clock moved.
    static constexpr int32_t kNextFrame = -3072;

    explicit ZScheduledEvent(uint32_t eventRef);
    virtual ~ZScheduledEvent() = default;
    ZScheduledEvent(const ZScheduledEvent&) = delete;
    ZScheduledEvent& operator=(const ZScheduledEvent&) = delete;

    // Entries live in ZScheduledEvent::s_PoolAllocator; an exhausted pool is fatal.
    static void* operator new(size_t size);
    static void operator delete(void* p);

    virtual void Run();
    virtual ZScheduledEvent* GetNextThread() { return m_pNextThread; }
    // A new thread of the same event (joined right after this one), or null when the event
    // is gone.
    virtual ZScheduledEvent* Fork();
    // Joins an existing entry to this thread's circle the same way.
    void Fork(ZScheduledEvent* other);

    // Seconds to sleep (-1 stops the thread, 0 makes it runnable).
    void Sleep(float seconds);
    // The priority 0-15 (0 runs most often); returns the old one.
    unsigned SetPriority(unsigned priority);
    unsigned GetPriority() const { return m_lFlags & kPriorityMask; }
    float GetSleepTimeLeft() const;
    bool IsPending() const { return (m_lFlags & kPending) != 0; }
    bool IsRunning() const { return (m_lFlags & kRunning) != 0; }
    // Runnable and filed: the entry waits for its turn in the run list of its priority.
    bool WaitsForTurn() const { return m_pNext && m_tSleep == 0 && !(m_lFlags & (kPending | kRunning)); }

    uint32_t m_rEvent;
    ZScheduledEvent* m_pNext = nullptr;
    ZScheduledEvent* m_pNextThread = nullptr;
    void* m_pThreadState = nullptr;
    uint32_t m_lFlags = 0;
    int32_t m_tSleep = 0;

    static ZPoolAllocator& s_PoolAllocator;  // the program pool of that name
    static uint32_t s_rEvent;   // the event whose thread runs now
};

// The thread of a script event ("ScriptC"): its run delivers SchedUpdate to the event, which
// writes m_tSleep directly to say what follows.
class ZScheduledScript : public ZScheduledEvent {
public:
    explicit ZScheduledScript(uint32_t eventRef) : ZScheduledEvent(eventRef) {}

    void Run() override;
    ZScheduledEvent* GetNextThread() override { return m_pNextThread; }
    ZScheduledEvent* Fork() override;
};

// A circular list: one pointer to its last entry, whose m_pNext is the first entry.
class ZScheduledEventList {
public:
    bool IsEmpty() const { return m_pLast == nullptr; }
    ZScheduledEvent* Front() const { return m_pLast ? m_pLast->m_pNext : nullptr; }
    ZScheduledEvent* Last() const { return m_pLast; }

    // Appends: the new entry becomes the last.
    void Insert(ZScheduledEvent* entry);
    // Adds `time` to the entry's m_tSleep and inserts it before the first entry with a larger
    // value (after equal ones); pending entries, whose value is no wake time, are passed over.
    void InsertSorted(ZScheduledEvent* entry, int32_t time);
    // The first entry that is not pending, filing pending ones met at the front.
    ZScheduledEvent* First();
    // Takes out the first non-pending entry (after filing pending ones at the front).
    ZScheduledEvent* Remove();
    // Puts the entry right after `previous` (an entry of this list; null: at the front); after
    // the last entry it becomes the last. The caller keeps the list's order (a sleep list sorted).
    void InsertAfter(ZScheduledEvent* previous, ZScheduledEvent* entry);
    // Takes out the entry after `previous` and returns it.
    ZScheduledEvent* RemoveEntry(ZScheduledEvent* previous);
    // Takes out the front entry, pending or not.
    ZScheduledEvent* RemoveFront() { return m_pLast ? RemoveEntry(m_pLast) : nullptr; }
    // The first entry becomes the last.
    void Rotate()
    {
        if (m_pLast)
            m_pLast = m_pLast->m_pNext;
    }
    int Count() const;

    ZScheduledEvent* m_pLast = nullptr;

private:
    // The entry the last sorted insertion placed and the time it was given; cleared when that
    // entry leaves the list. While it is there, not pending and still holds that time, no entry
    // before it that is not pending holds a later time (times change in place only downwards or
    // with the pending bit), so a later insertion at or past that time can start its walk there.
    ZScheduledEvent* m_pFinger = nullptr;
    int32_t m_tFinger = 0;

    void FilePendingFront();
};
