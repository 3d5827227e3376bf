/*
 * Adds a sort priority to ZSTDOBJ, and makes it known to the class registry, the property system
 * and copying.
 */
#include "game/gui/menus/zstdobjprio.h"

#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"

KVN_GEOM_CLASS_DEFINE(ZSTDOBJPRIO, ZSTDOBJPRIO::kClassNumber, "ZSTDOBJ")

namespace {

// Its initialiser registers the class during static initialisation; the value itself is not read
// here.
const bool s_bStdObjPrioRegistered = ZRegisterGeomClass<ZSTDOBJPRIO>();

const RTP::ZPropertyBase s_SortPriority = {nullptr, nullptr, RTP::kSceneStream | RTP::kSaveStream,
                                           RTP::kMember<&ZSTDOBJPRIO::m_nSortPriority>};

}  // namespace

const RTP::ZPropertyInfo ZSTDOBJPRIO::Info = {&s_SortPriority, &ZSTDOBJ::Info, "ZSTDOBJPRIO"};

// A source of another class leaves the priority as it was.
void ZSTDOBJPRIO::CopyData(const ZGEOM* source)
{
    ZSTDOBJ::CopyData(source);
    if (source && source->IsA<ZSTDOBJPRIO>())
        m_nSortPriority = static_cast<const ZSTDOBJPRIO*>(source)->m_nSortPriority;
}
