/*
 * Bullets ask whether they may pass, and this event answers yes to each query.
 */
#include "engine/events/zshotpenetrate.h"

#include "engine/events/zprojectile.h"
#include "engine/scene/enginedatabase.h"

namespace {

const ZRoutineRegistration<ZShotPenetrate> s_Registration("ZSTDOBJ_ShotPenetrate", "ShotPenetrate", "ZSTDOBJ", 0);

}  // namespace

ZShotPenetrate::ZShotPenetrate()
    : s_msgCanPenetrate(g_pEngineData ? g_pEngineData->RegisterZMsg("CanPenetrate", 0, nullptr, 0) : 0)
{
}

int ZShotPenetrate::Command(unsigned short id, void* query)
{
    // An id of 0, as left when no engine data existed at construction, matches nothing.
    if (id != 0 && id == s_msgCanPenetrate && query)
        static_cast<SCanPenetrate*>(query)->m_bAnswer = 1;
    return 0;
}
