// CEVENTCONTROLLER: the noises characters may hear. The game reports sound events through the
// sound module; every frame two registered actors (one of each class, taking turns) hear the
// events that reach them by distance and through the room sound graph, and events are dropped
// once every actor has had its turn after them. It exists while a scene is pushed.
#pragma once

#include "engine/foundation/linkreftab.h"
#include "engine/foundation/reftab.h"
#include "engine/scene/messageresolver.h"

#include <cstdint>

class IInputSerializerStream;
class IOutputSerializerStream;
class ZGEOM;
class ZROOM;

// One event: the words of an event-table entry (the ref word and eleven extra words).
struct SSoundEvent {
    uint32_t m_lKind;
    uint32_t m_lPad;
    uint64_t m_lFirstRef;
    uint64_t m_lSecondRef;
    float m_vPosition[3];
    uint32_t m_lPad2;
    uint64_t m_rSource;
    float m_fLoudness;   // hearing radius in world units
    float m_fDistance;   // scratch: distance to the current listener
    int32_t m_iTime;     // the event clock when it was added
    uint32_t m_lValue;
    uint32_t m_lTraceFlags;
    uint32_t m_lPad3;
};
static_assert(sizeof(SSoundEvent) <= 12 * 8, "an event fits its table entry");

// One heard event as an actor receives it (the words of a heard-table entry).
struct SHeardEvent {
    float m_vPosition[3];
    uint32_t m_lKind;
    float m_fDistance;
    uint32_t m_lPad;
    uint64_t m_lFirstRef;
    uint64_t m_lZero;
    uint64_t m_lSecondRef;
};
static_assert(sizeof(SHeardEvent) <= 8 * 8, "a heard event fits its table entry");

class CEVENTCONTROLLER {
public:
    // An actor's table entry: kind (1 actor, 2 other geom), geom, last notify time, then links.
    struct SActor {
        uint64_t m_lKind;
        ZGEOM* m_pGeom;
        int64_t m_iLastNotify;
    };

    CEVENTCONTROLLER();
    virtual ~CEVENTCONTROLLER();
    CEVENTCONTROLLER(const CEVENTCONTROLLER&) = delete;
    CEVENTCONTROLLER& operator=(const CEVENTCONTROLLER&) = delete;

    virtual void FrameInit() {}
    // A new event record stamped with the event clock; null when the table is out of memory.
    SSoundEvent* AddEvent();
    void AddActor(ZGEOM* geom);
    void RemoveActor(ZGEOM* geom);
    SActor* FindActor(ZGEOM* geom);
    SActor* GetNextActor(SActor* from, bool firstClass);
    int32_t GetOldestNotifyTime();
    void NotifyReceivers();
    bool NotifyActors(SActor* actor);
    void TraceSound(ZROOM* room, REFTAB* candidates, REFTAB* heard, const float* point, REFTAB* audibleRooms);
    void Save(IOutputSerializerStream& stream);
    void Load(IInputSerializerStream& stream);

    int EventCount() const { return m_Events.Count(); }
    int ActorCount() const { return m_Actors.Count(); }

    static int32_t Clock();
    static ZMessageResolver m_msgEvent;

    REFTAB m_Events{32, 11};
    LINKREFTAB m_Actors{32, 4};
    SActor* m_pFirstClass = nullptr;
    SActor* m_pSecondClass = nullptr;

private:
    static bool IsFirstClass(const SActor* actor);
    bool Skipped(const SActor* actor) const;
};
