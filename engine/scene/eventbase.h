// ZEventBase: the base of every behaviour object ("event") attached to a scene object. An event
// lives in the event buffer, is named by its generational ref, walks a fixed life cycle (created,
// initialised, post-initialised, running, ending, deleted) and files itself into the event lists
// and the script scheduler according to the updates it asks for. Main thread only.
#pragma once

#include "engine/foundation/lists.h"
#include "engine/foundation/rtp.h"

#include <cstdint>

class ZGEOM;
class ZBaseGeom;
class ZCheckPointBuffer;
class ZScheduledEvent;

class ZEventBase : public RTP::cBase {
public:
    enum EStatus : uint8_t {
        eStatusCreated = 0,
        eStatusInit = 1,
        eStatusInit2 = 2,
        eStatusBeforePostInit = 3,
        eStatusPostInit = 4,
        eStatusRunning = 5,
        eStatusEnding = 6,
        eStatusDeleted = 7,
    };

    // Update flags (m_lEventFlags); the DoEvent kinds are the same numbers.
    enum : unsigned {
        kTimeUpdate = 0x0008,
        kFrameUpdate = 0x0010,
        kCommand = 0x0020,
        kWhilePaused = 0x0100,
        kSchedUpdate = 0x1000,
        kActiveMask = kTimeUpdate | kFrameUpdate | kSchedUpdate,
    };

    ZEventBase();
    ~ZEventBase() override;
    ZEventBase(const ZEventBase&) = delete;
    ZEventBase& operator=(const ZEventBase&) = delete;

    // Placement into event memory taken from the event buffer.
    static void* operator new(size_t, void* where) { return where; }
    static void operator delete(void*, void*) {}
    // Events are destroyed through their destructor; their memory goes back to the event
    // buffer (FreeEventRam), never through delete.
    static void operator delete(void*) {}

    bool PostLoad(ISerializerStream&) override { return true; }
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }

    virtual int GetEventPriority() { return 0; }
    virtual void Init() {}
    virtual void Init2() {}
    virtual void PostInit() {}
    virtual void PostInit2() {}
    virtual void CopyData(ZEventBase* /*source*/) {}
    virtual const char* EventName() { return nullptr; }
    virtual void ExpandBounds(float* /*min*/, float* /*max*/, float* /*extra*/, ZBaseGeom*) {}
    virtual void PreSaveGame() {}
    virtual void RegisterInstance(unsigned) {}
    virtual void CheckPointSave(ZCheckPointBuffer&) {}
    virtual void CheckPointLoad(ZCheckPointBuffer&) {}
    virtual void Reset() {}
    virtual void TimeUpdate() {}
    virtual void FrameUpdate() {}
    virtual int Command(unsigned short /*id*/, void* /*data*/) { return 0; }
    virtual int DoEvent(int /*kind*/, int /*arg*/, void* /*data*/) { return 0; }
    virtual void End() {}
    virtual int EditorCommand(unsigned short, void*) { return 0; }
    // Status 0-4 become deleted (without End), running becomes ending; the End and the
    // destruction follow at the next Call, Delete, DoInit or list walk that meets the status.
    virtual void Remove();
    virtual void SchedUpdate() {}

    // Raises the event to m_DefaultStatus; null when it ended up deleted (it is then destroyed
    // and its memory freed).
    static ZEventBase* DoInit(ZEventBase* event);
    // The same walk to an explicit target; a deleted event is freed (and null returned) only
    // when `free` is set, otherwise it is returned with status 7 for the caller to free.
    static ZEventBase* ChangeStatus(ZEventBase* event, EStatus target, bool free);
    // Ends and destroys the event now; null is ignored.
    static void Delete(ZEventBase* event);

    // Delivers one DoEvent. False only when the event was destroyed during the call.
    bool Call(unsigned kind, void* data, int arg);

    void ActivateFrameUpdate(bool alsoWhilePaused);
    void DeactivateFrameUpdate();
    void ActivateTimeUpdate(float interval);
    void DeactivateTimeUpdate();
    void DeactivateScheduleUpdate();
    // Files the event by its flags into the event lists and the scheduler.
    void ChangeEventActivity();
    void OnlyUpdateMe(bool on);
    // True when the owning object or an ancestor is a skip-save group.
    bool SkipSave() const;

    // The event that owns a list node of the event lists.
    static ZEventBase* FromLink(ZListNodeBase* link);
    // Writes the word count into event memory that holds no event yet.
    static void StoreRamWords(void* memory, uint16_t words);

    ZListNodeBase m_Link;
    uint32_t m_rEvent = 0;
    float m_fTimeInterval;
    int32_t m_tNextTimeUpdate;
    uint32_t m_lEventFlags;
    uint32_t m_lActiveFlags = 0;
    uint8_t m_bClassCall;
    uint8_t m_eStatus;
    uint16_t m_nRamWords;   // written by the event buffer before construction
    ZGEOM* m_pGeom;
    ZScheduledEvent* m_pScheduled = nullptr;

    static int m_DefaultStatus;
    static int m_DirectRef;
    static const RTP::ZPropertyInfo Info;

private:
    // Walks the status towards `target` (raising it to deleted when an ending must complete).
    void WalkStatus(int target);
    // Runs the virtual destructor and gives the memory back to the event buffer.
    static void Destroy(ZEventBase* event);
};
