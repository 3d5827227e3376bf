// The spawner and the flying objects on level data from the bytes: a spawner copying a
// template and a flyer with its companion, their level-data fields taken from the input, run
// for a few frames of input-given lengths over a collision module whose only surface is the
// floor y = 0, then torn down. Input: the spawner's fields, the companion's, the flyer's, then
// one byte per frame (the frame's length in ticks).
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "engine/events/zgeomparticle.h"
#include "engine/events/zgeomspawn.h"
#include "engine/events/zrequirematposspeed.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/geom.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/zroom.h"
#include "engine/scene/zstdobj.h"
#include "tests/support/testsysinterface.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Each input builds a scene of four objects in a new geom buffer, attaches three events to the
// spawner and the flyer, fills their fields from the bytes, initialises them and spends what is
// left on frames. The clock and the database live on between inputs, as do the engine's static
// pointers and default statuses. These are therefore set at the start of a run, and the end clears
// the pointers and puts the statuses back to 0.
constexpr unsigned kFlightSlots = 96;
constexpr int kFlightFrames = 24;

// The floor: every segment that crosses y = 0 downwards hits it, on one triangle facing up.
class SFlightFloor : public ZCollisionBase {
public:
    // The segment runs from start to start + dir. From y = 50 with a dir y of -100, t is 0.5 and
    // the hit lies halfway along. A start exactly on the floor counts, an end exactly on it does
    // not.
    int CalcLineColi(SExtendedImpactInfo& hit, int, const float* start, const float* dir, bool, unsigned, bool,
                     bool) override
    {
        // Written as negated comparisons so that a NaN height or direction fails them and gives no
        // hit. What passes has a negative dir[1], so the division below cannot be by zero.
        if (!(start[1] >= 0.0f) || !(start[1] + dir[1] < 0.0f))
            return 0;
        const float t = start[1] / -dir[1];
        // The caller's fraction is the limit: a crossing at or beyond it leaves the hit record
        // untouched.
        if (!(t < hit.m_fFraction))
            return 0;
        hit.m_fFraction = t;
        for (int k = 0; k < 3; ++k)
            hit.m_vHit[k] = start[k] + dir[k] * t;
        hit.m_pRecord = m_pRecord;
        static const float kTriangle[9] = {0, 0, 0, 1, 0, 0, 0, 0, 1};   // (c2 - c0) x (c1 - c0) is +y
        std::memcpy(hit.m_Triangle, kTriangle, sizeof kTriangle);
        return 1;
    }
    // The floor object's record, reported with each hit. It is not owned and stays null if that
    // object could not be created.
    ZBaseGeom* m_pRecord = nullptr;
};

template <class T>
void TakeFlight(const uint8_t*& at, const uint8_t* end, T& value)
{
    // A field that does not fit in the remaining bytes keeps its value and consumes nothing, so
    // with three bytes left a float is skipped but a later bool still takes one. The copy is raw:
    // floats may become NaN or infinite.
    if (end - at >= static_cast<ptrdiff_t>(sizeof(T))) {
        std::memcpy(&value, at, sizeof(T));
        at += sizeof(T);
    }
}

// Overload resolution prefers this to the template for bool fields. Only the low bit counts, 2
// giving false and 3 true, because copying an arbitrary byte into a bool could form an invalid
// value.
void TakeFlight(const uint8_t*& at, const uint8_t* end, bool& value)
{
    if (at < end)
        value = (*at++ & 1) != 0;
}

void TakeFlight3(const uint8_t*& at, const uint8_t* end, float* v)
{
    for (int i = 0; i < 3; ++i)
        TakeFlight(at, end, v[i]);
}

// Deletes the root first, then whatever records are still in use, then the events. SlotUsed is
// asked afresh for each slot, so a record freed by an earlier deletion is passed over. A record
// with a geom goes through the geom's Delete; one without is deleted directly.
void DeleteFlightScene(ZGeomBuffer& buffer, ZEngineDataBase& db)
{
    if (db.m_pRoot)
        db.m_pRoot->Delete();
    db.m_pRoot = nullptr;
    for (unsigned slot = 0; slot < kFlightSlots; ++slot) {
        if (buffer.SlotUsed(slot)) {
            ZBaseGeom* record = buffer.Record(slot);
            record->m_pGeom ? record->m_pGeom->Delete() : delete record;
        }
    }
    for (uint32_t slot = 0; ZEventBuffer::m_Instance && slot < ZEventBuffer::kSlots; ++slot)
        ZEventBase::Delete(ZEventBuffer::m_Instance->SlotEvent(slot));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static kvntest::TestSysInterface s_Sys;
    static ZEngineDataBase* s_pDb = new ZEngineDataBase("flight");
    if (size > 4096)
        return 0;
    const uint8_t* at = data;
    const uint8_t* end = data + size;
    // Both times restart at 1000 for each input, so a run does not depend on the inputs before it.
    s_Sys.SetTime(1000);
    s_Sys.m_PrevFrameTime.secs = 1000;
    auto* buffer = new ZGeomBuffer(kFlightSlots * ZGeomBuffer::kDirectSlotBytes, 1u << 20, 0x20000, 1u << 19);
    s_pDb->m_pGeomBuffer = buffer;
    ZEventBase::m_DefaultStatus = 5;
    ZGEOM::m_PreferedStatus = 5;
    EngineGeomControl.Clear();
    EngineGeomControl.m_bEnabled = false;
    auto* root = static_cast<ZROOM*>(buffer->AllocGeom("ROOT", ZROOM::m_OldClassInfo.m_lKey, nullptr)->m_pGeom);
    s_pDb->m_pRoot = root;
    SFlightFloor floor;
    // This points at a local object, so it must be cleared before the function returns.
    ZCollisionBase::s_pCollisionBase = &floor;
    ZGEOM* ground = root->CreateGeom("Floor", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
    floor.m_pRecord = ground ? ground->m_pBaseGeom : nullptr;
    ZGEOM* crate = root->CreateGeom("Crate", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
    ZGEOM* spawner = root->CreateGeom("Spawner", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
    ZGEOM* flyer = root->CreateGeom("Flyer", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
    if (crate && spawner && flyer) {
        crate->MakeInactive();
        const float high[3] = {0.0f, 50.0f, 0.0f};
        flyer->SetPos(high);
        // The events are attached with a default status of 0 and filled in first; the default
        // returns to 5 just before the explicit DoInit calls, which therefore see the values from
        // the input.
        ZEventBase::m_DefaultStatus = 0;
        auto* spawn = static_cast<ZGeomSpawn*>(spawner->AddEvent("GeomSpawn"));
        auto* start = static_cast<ZRequireMatPosSpeed*>(flyer->AddEvent("RequireMatPosSpeed"));
        auto* fly = static_cast<ZGeomParticle*>(flyer->AddEvent("GeomParticle"));
        // The input has not been used yet, so a null here means the setup itself is broken, and
        // the run stops instead of quietly testing nothing.
        if (!spawn || !start || !fly)
            __builtin_trap();
        spawn->m_rTemplate = crate->GetRef();
        // The order of these reads is the input format: moving or adding one changes what the
        // later bytes of existing inputs mean.
        TakeFlight(at, end, spawn->m_eDest);
        TakeFlight(at, end, spawn->m_fInterval);
        TakeFlight(at, end, spawn->m_fDuration);
        TakeFlight(at, end, spawn->m_bCameraDependent);
        TakeFlight3(at, end, spawn->m_vRandomRotation);
        TakeFlight3(at, end, spawn->m_vRandomOffset);
        TakeFlight3(at, end, start->m_vRandomRotation);
        TakeFlight3(at, end, start->m_vRandomOffset);
        TakeFlight3(at, end, start->m_vSpin);
        TakeFlight3(at, end, start->m_vSpinDecay);
        TakeFlight3(at, end, start->m_vStartVelocity);
        TakeFlight(at, end, fly->m_fLifeTime);
        TakeFlight(at, end, fly->m_bCollide);
        TakeFlight(at, end, fly->m_bAlignToVelocity);
        TakeFlight3(at, end, fly->m_vStartVelocity);
        TakeFlight3(at, end, fly->m_vStartAcceleration);
        TakeFlight(at, end, fly->m_fDrag);
        TakeFlight(at, end, fly->m_fSlide);
        TakeFlight(at, end, fly->m_fBounce);
        TakeFlight(at, end, fly->m_nCollisionPasses);
        TakeFlight(at, end, fly->m_bRemoveParent);
        TakeFlight(at, end, fly->m_bDeactivateOnExpiry);
        ZEventBase::m_DefaultStatus = 5;
        // The loop looks both events up by these refs on each frame and tests for null, so it does
        // not rely on spawn and fly staying valid once the events run.
        const unsigned long spawnRef = spawn->m_rEvent, flyRef = fly->m_rEvent;
        ZEventBase::DoInit(spawn);
        ZEventBase::DoInit(start);
        ZEventBase::DoInit(fly);
        // Stops after 24 frames or when the bytes run out; an input used up by the fields runs
        // none.
        for (int frame = 0; frame < kFlightFrames && at < end; ++frame) {
            // The old time has to be kept before the clock moves. A byte of 40 takes it from 1000
            // to 1040 with 1000 as the previous time; a byte of 0 gives a frame of no length.
            s_Sys.m_PrevFrameTime = s_Sys.m_FrameTime;
            s_Sys.SetTime(s_Sys.m_FrameTime.secs + *at++);
            ZEventBuffer* events = ZEventBuffer::m_Instance;
            if (auto* s = static_cast<ZGeomSpawn*>(events->ConvEventRefToPtr(spawnRef)); s && s->m_eStatus == 5)
                s->FrameUpdate();
            if (auto* f = static_cast<ZGeomParticle*>(events->ConvEventRefToPtr(flyRef)); f && f->m_eStatus == 5)
                f->FrameUpdate();
        }
    }
    ZCollisionBase::s_pCollisionBase = nullptr;
    // The database keeps its buffer pointer until the scene is gone; only then is the buffer
    // itself deleted.
    DeleteFlightScene(*buffer, *s_pDb);
    s_pDb->m_pGeomBuffer = nullptr;
    delete buffer;
    ZEventBase::m_DefaultStatus = 0;
    ZGEOM::m_PreferedStatus = 0;
    EngineGeomControl.Clear();
    return 0;
}
