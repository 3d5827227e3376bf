/*
 * Collects moved scene records as refs and works them off in batches, early when the queue is
 * full. A batch resolves the refs to pointers in place, updates each record, then gathers the
 * affected lights, from the queue itself and from below moved groups, and notifies them.
 * OrmsLights therefore reads the queue as pointers and must run inside UpdateMovedGeoms, before
 * the count returns to zero.
 */
#include "engine/scene/geomcontrol.h"

#include "engine/scene/basegeom.h"
#include "engine/scene/basegeomscene.h"
#include "engine/scene/geom.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/zgroup.h"

#include <SDL3/SDL_log.h>

ZEngineGeomControl EngineGeomControl;

namespace {

constexpr uint32_t kLightExcluded = ZBaseGeom::kControlInactive | ZBaseGeom::kControlHidden;


}  // namespace

void ZEngineGeomControl::GeomMoved(ZBaseGeom* record)
{
    if (!m_bEnabled || (record->m_lControl & ZBaseGeom::kControlQueued))
        return;
    ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    if (!buffer)
        return;
    if (m_nQueued >= kQueueSize)
        UpdateMovedGeoms();
    record->m_lControl |= ZBaseGeom::kControlQueued | ZBaseGeom::kControlLightPending | ZBaseGeom::kControlLightChanged;
    m_aQueue[m_nQueued++] = buffer->GeomPtrToRef(record);
}

void ZEngineGeomControl::UpdateMovedGeoms()
{
    ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    unsigned kept = 0;
    for (unsigned i = 0; i < m_nQueued && buffer; ++i) {
        // A queued record may be gone by now; its ref then yields null and the entry is dropped.
        // So kept never passes i, and writing the pointer back overwrites only entries already
        // read.
        ZBaseGeom* record = buffer->GeomRefToBasePtr(m_aQueue[i]);
        if (!record)
            continue;
        record->m_lControl &= ~ZBaseGeom::kControlQueued;
        m_aQueue[kept++] = reinterpret_cast<uint64_t>(record);
    }
    m_nQueued = kept;
    if (m_bEnabled) {
        for (unsigned i = 0; i < m_nQueued; ++i)
            reinterpret_cast<ZBaseGeom*>(m_aQueue[i])->UpdateMovedGeom();
        OrmsLights();
    }
    m_nQueued = 0;
}

void ZEngineGeomControl::OrmsLights()
{
    ZBaseGeom* lights[kMaxLights];
    unsigned count = 0;
    bool overflow = false;
    auto gather = [&](ZBaseGeom* light) {
        if (count < kMaxLights)
            lights[count++] = light;
        else
            overflow = true;
    };
    for (unsigned i = 0; i < m_nQueued; ++i) {
        ZBaseGeom* record = reinterpret_cast<ZBaseGeom*>(m_aQueue[i]);
        if (record->m_lControl & kLightExcluded)
            continue;
        if (record->IsLightRecord()) {
            if (record->ListId())
                gather(record);
            continue;
        }
        if (!record->m_pGeom || !record->m_pGeom->IsA<ZGROUP>())
            continue;
        ZGROUP* group = static_cast<ZGROUP*>(record->m_pGeom);
        const ZBaseGeom* cursor = record;
        while (ZBaseGeom* d = group->RecurGetNextExclRoom(&cursor)) {
            if (!d->ListId() || (d->m_lControl & kLightExcluded))
                continue;
            // Records below a moved group may not have been queued themselves, so they get here
            // the light marks that GeomMoved sets on a queued record.
            const uint32_t marks = ZBaseGeom::kControlLightChanged | ZBaseGeom::kControlLightPending;
            if ((d->m_lControl & marks) != marks)
                d->m_lControl |= marks;
            if (d->IsLightRecord())
                gather(d);
        }
    }
    // Lights past the limit are not notified in this pass; the log line appears once per program
    // run.
    if (overflow) {
        static bool s_bReported = false;
        if (!s_bReported) {
            s_bReported = true;
            SDL_Log("scene: more than %u moved lights in one pass; the rest keep their light lists", kMaxLights);
        }
    }
    UpdateChangedLights(lights, count);
}

void ZEngineGeomControl::UpdateChangedLights(ZBaseGeom** lights, unsigned n)
{
    if (!SceneLightTable() || n == 0)
        return;
    for (unsigned i = 0; i < n; ++i)
        lights[i]->LightNotifyPotentialDetachment(true);
}
