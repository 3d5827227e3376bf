/*
 * Makes copies of a template geom on a timer and places each one in a chosen group. Init and
 * Command decide when frame updates run: a run must be on, and the camera must be in if the event
 * depends on it. FrameUpdate makes every copy that has fallen due, through Spawn, which varies the
 * placement and asks Destination for the group and its frame. CheckDeactivate ends the run after
 * its duration. Copies can delete the spawner while it runs, so the order of steps in FrameUpdate
 * matters.
 */
#include "engine/events/zgeomspawn.h"

#include "engine/events/eventticks.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathrand.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/dupepool.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/rtanimtrunc.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"

namespace {

const ZRoutineRegistration<ZGeomSpawn> s_GeomSpawnRegistration("ZGEOM_GeomSpawn", "GeomSpawn", "ZGEOM", 0x30);

constexpr unsigned short kSpawnCamLeave = 2053;
constexpr unsigned short kSpawnCamEnter = 2054;
constexpr float kSpawnDegToRad = 0.01745329f;

using RTP::kMember;
using RTP::kSceneStream;

const ZEnumItem kGeomDest[] = {{nullptr, 0, "GD_PARENT"}, {&kGeomDest[0], 1, "GD_OWNER"}, {&kGeomDest[1], 2, "GD_ROOT"}};
const ZEnumInfo s_GeomDestInfo = {&kGeomDest[2], "GEOMDEST", 4};

// In order after the event base's: the eight members of the level data.
const RTP::ZPropertyBase s_SpawnOffset = {nullptr, nullptr, kSceneStream, kMember<&ZGeomSpawn::m_vRandomOffset>};
const RTP::ZPropertyBase s_SpawnRotation = {&s_SpawnOffset, nullptr, kSceneStream,
                                            kMember<&ZGeomSpawn::m_vRandomRotation>};
const RTP::ZPropertyBase s_SpawnCamera = {&s_SpawnRotation, nullptr, kSceneStream,
                                          kMember<&ZGeomSpawn::m_bCameraDependent>};
const RTP::ZPropertyBase s_SpawnDuration = {&s_SpawnCamera, nullptr, kSceneStream, kMember<&ZGeomSpawn::m_fDuration>};
const RTP::ZPropertyBase s_SpawnInterval = {&s_SpawnDuration, nullptr, kSceneStream,
                                            kMember<&ZGeomSpawn::m_fInterval>};
const RTP::ZPropertyBase s_SpawnStart = {&s_SpawnInterval, nullptr, kSceneStream, kMember<&ZGeomSpawn::m_msgStart>};
const RTP::ZPropertyBase s_SpawnDest = {&s_SpawnStart, nullptr, kSceneStream,
                                        RTP::kEnum<&ZGeomSpawn::m_eDest, s_GeomDestInfo>};
const RTP::ZPropertyBase s_SpawnTemplate = {&s_SpawnDest, nullptr, kSceneStream, kMember<&ZGeomSpawn::m_rTemplate>};

// Whole ticks of a time in seconds.
int64_t SpawnTicks(float seconds)
{
    // The fraction of a tick is dropped: 0.25 seconds gives 256 ticks, 0.0005 seconds gives 0.
    return RtAnimTrunc(seconds * 1024.0f);
}

bool AnyNonZero(const float* v)
{
    return v[0] != 0.0f || v[1] != 0.0f || v[2] != 0.0f;
}

}  // namespace

// Heads the chain at its last node, s_SpawnTemplate, with the event base's properties linked
// behind it.
const RTP::ZPropertyInfo ZGeomSpawn::Info = {&s_SpawnTemplate, &ZEventBase::Info, "ZGeomSpawn"};

void ZGeomSpawn::Init()
{
    const int32_t now = EventNow();
    m_tStart = now;
    // Due at once, but FrameUpdate wants the due time to lie before now, so the first copy comes
    // once the clock has moved on.
    m_tNextSpawn = now;
    m_bRunning = false;
    if (AnyNonZero(m_vRandomRotation)) {
        // Changes the level value in place. m_bRandomRotation records that, which lets CopyData
        // turn the range back into degrees.
        vscalar(m_vRandomRotation, kSpawnDegToRad);
        m_bRandomRotation = true;
    }
    if (AnyNonZero(m_vRandomOffset))
        m_bRandomOffset = true;
    // Without camera dependence the camera counts as in from the start, and Command never changes
    // that.
    m_bCameraIn = !m_bCameraDependent;
    // Updates are off until the conditions below are met; otherwise a spawner that waits for its
    // message would begin to make copies.
    DeactivateFrameUpdate();
    if (m_msgStart == 0)
        m_bRunning = true;
    if (m_pGeom)
        m_pGeom->CameraMessages(true);
    // A spawner that waits neither for a message nor for the camera starts at once.
    if (m_bRunning && m_bCameraIn)
        ActivateFrameUpdate(false);
}

// Takes over settings and run state. The source must be a ZGeomSpawn, since the cast is not
// checked. A source range of 90 degrees, held as about 1.571 after its Init, arrives as 90 again,
// so Init has to run on the copy before Spawn uses the range as radians.
void ZGeomSpawn::CopyData(ZEventBase* source)
{
    if (!source)
        return;
    const auto* from = static_cast<const ZGeomSpawn*>(source);
    m_rTemplate = from->m_rTemplate;
    m_eDest = from->m_eDest;
    m_msgStart = from->m_msgStart;
    m_fInterval = from->m_fInterval;
    m_fDuration = from->m_fDuration;
    m_bCameraDependent = from->m_bCameraDependent;
    for (int i = 0; i < 3; ++i) {
        // Init turns the range into radians again: a range the source has already turned goes
        // back to degrees here.
        m_vRandomRotation[i] = from->m_bRandomRotation ? from->m_vRandomRotation[i] / kSpawnDegToRad
                                                       : from->m_vRandomRotation[i];
        m_vRandomOffset[i] = from->m_vRandomOffset[i];
    }
    if (from != this) {
        m_tNextSpawn = from->m_tNextSpawn;
        m_tStart = from->m_tStart;
    }
    m_bRunning = from->m_bRunning;
    m_bCameraIn = from->m_bCameraIn;
    m_bRandomRotation = from->m_bRandomRotation;
    m_bRandomOffset = from->m_bRandomOffset;
}

// A duration of 0 means a run without end. With a start at tick 2048 and 1.5 seconds, the end is
// 2048 + 1536 = 3584, and the run stops at the first check after that tick.
bool ZGeomSpawn::CheckDeactivate()
{
    const int64_t end = EventAdd(m_tStart, SpawnTicks(m_fDuration));
    if (m_fDuration == 0.0f || !(end < EventNow()))
        return false;
    if (m_msgStart == 0) {
        // The event takes itself away here, so callers do nothing more with it after a true
        // result.
        Remove();
    } else {
        m_bRunning = false;
        DeactivateFrameUpdate();
    }
    return true;
}

int ZGeomSpawn::Command(unsigned short id, void*)
{
    if (id == kSpawnCamLeave) {
        if (m_bCameraDependent) {
            // m_bRunning stays set, so that the run can resume when the camera comes back. Its
            // duration goes on counting meanwhile.
            m_bCameraIn = false;
            if (m_bRunning)
                DeactivateFrameUpdate();
        }
    } else if (id == kSpawnCamEnter) {
        if (m_bCameraDependent) {
            m_bCameraIn = true;
            // The duration may have passed while updates were off, so it is checked before they
            // are switched on again.
            if (m_bRunning && !CheckDeactivate())
                ActivateFrameUpdate(false);
        }
    } else if (id == m_msgStart && id != 0) {
        // Ends a run that expired while the camera was away, so that this message can start a new
        // one. The start message is not 0 here, so the event does not remove itself. During a run
        // that still lasts, the message changes nothing.
        CheckDeactivate();
        if (!m_bRunning) {
            m_bRunning = true;
            m_tStart = m_tNextSpawn = EventNow();
            if (m_bCameraIn)
                ActivateFrameUpdate(false);
        }
    }
    return 0;
}

// Changes matrix and position in place, and may have done so even when it returns null, so the
// caller must then drop them. A destination value other than owner or root is treated as the
// parent.
ZGROUP* ZGeomSpawn::Destination(float* matrix, float* position) const
{
    ZGEOM* parent = m_pGeom->ParentGroup();
    if (m_eDest == GD_OWNER || m_eDest == GD_ROOT) {
        // Goes by way of root space: up through the parent first, then down into the owner below.
        // For the root itself the first step is enough.
        if (parent)
            parent->GetRootMatPos(matrix, position);
        ZGEOM* target = m_eDest == GD_ROOT ? (g_pEngineData ? g_pEngineData->m_pRoot : nullptr) : m_pGeom->GetOwner(false);
        if (!target || !target->IsA<ZGROUP>())
            return nullptr;
        if (m_eDest == GD_OWNER)
            target->GetLocalMatPos(matrix, position);
        return static_cast<ZGROUP*>(target);
    }
    if (!parent || !parent->IsA<ZGROUP>())
        return nullptr;
    if (!parent->IsA<ZAllocMany>())
        return static_cast<ZGROUP*>(parent);
    // Copies never go into a pool: they go to the pool's parent at the same place.
    ZGEOM* above = parent->ParentGroup();
    if (!above || !above->IsA<ZGROUP>())
        return nullptr;
    float poolMat[9], poolPos[3];
    // Adds the pool's own placement: with an unturned pool at (10,0,0), a place of (1,2,0) inside
    // it becomes (11,2,0) in the group above.
    parent->GetMatPos(poolMat, poolPos);
    for (int row = 0; row < 9; row += 3)
        vmmul(matrix + row, poolMat);
    // The position is turned by the pool before the pool's position is added; the other way round
    // would turn that position too.
    vmmul(position, poolMat);
    for (int i = 0; i < 3; ++i)
        position[i] += poolPos[i];
    return static_cast<ZGROUP*>(above);
}

// Needs the own geom, which FrameUpdate has checked. Without a destination, or when the
// duplication gives nothing, no copy is made and the run goes on.
void ZGeomSpawn::Spawn(ZGEOM* source)
{
    float matrix[9], position[3];
    m_pGeom->GetMatPos(matrix, position);
    if (m_bRandomRotation) {
        float r[3];
        vrand(r);
        // Each axis has its own range, so an axis with a range of 0 is not turned.
        vmul(r, m_vRandomRotation);
        mrot(matrix, r);
    }
    if (m_bRandomOffset) {
        float o[3];
        vrand(o);
        vmul(o, m_vRandomOffset);
        // The offset follows the axes of the matrix after the random turn, so the two variations
        // are not independent and their order matters.
        vmmul(o, matrix);
        for (int i = 0; i < 3; ++i)
            position[i] += o[i];
    }
    ZGROUP* destination = Destination(matrix, position);
    if (!destination)
        return;
    if (ZGEOM* copy = source->DuplicateInit(destination, matrix, position, nullptr, true))
        copy->MakeActive();
}

void ZGeomSpawn::FrameUpdate()
{
    ZGEOM* const own = m_pGeom;
    // Kept in locals so that the test after each Spawn can look the own geom up without reading
    // this event. The template's ref, a member, is read only once the geom is known to be still
    // there.
    const unsigned long self = own ? own->GetRef() : 0;
    ZGEOM* source = ZGEOM::RefToPtr(m_rTemplate);
    // Without its template or its own geom the event has nothing left to do and goes.
    if (!source || !self) {
        Remove();
        return;
    }
    // Every copy that fell due since the last frame; an interval under one tick counts as one,
    // so that the loop always ends.
    const int64_t step = SpawnTicks(m_fInterval) > 0 ? SpawnTicks(m_fInterval) : 1;
    const int32_t now = EventNow();
    // Catches up after a long frame or a time without updates. With the next copy due at 1000, a
    // step of 512 and now at 2100, copies are made for 1000, 1512 and 2024, and the next is due at
    // 2536.
    while (m_tNextSpawn < now) {
        // Moved on before Spawn, because this event may no longer exist afterwards.
        m_tNextSpawn = EventTicks(EventAdd(m_tNextSpawn, step));
        Spawn(source);
        // A copy's set-up may take the own object (and this event with it) or the template away.
        if (ZGEOM::RefToPtr(self) != own || ZGEOM::RefToPtr(m_rTemplate) != source)
            return;
    }
    // Comes last, since it may remove the event, and after the loop, so that copies already due
    // are still made.
    CheckDeactivate();
}
