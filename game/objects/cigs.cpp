// ZCigs: handing out and taking back cigarette sets.
#include "game/objects/cigs.h"

#include "engine/objects/particleemitter.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zroom.h"
#include "game/player/items/tk3item.h"

KVN_GEOM_CLASS_DEFINE(ZCigs, ZCigs::kClass, "ZAllocMany")

namespace {

const bool s_bCigsRegistered = ZRegisterGeomClass<ZCigs>();

}  // namespace

unsigned long ZCigs::GetCig(unsigned long& emitterRef)
{
    if (m_nFreeCount < 1)
        return 0;
    ZGROUP* items = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    ZAllocMany* set = AllocOne(items, false);
    if (!set)
        return 0;
    set->MakeActiveRecursive();
    unsigned long item = 0;
    for (ZBaseGeom* child = set->m_pFirstChild; child; child = child->Next()) {
        ZGEOM* geom = child->m_pGeom;
        if (!geom)
            continue;
        if (geom->IsA<ZParticleEmitter>())
            emitterRef = geom->GetRef();
        else if (geom->IsA<ZTK3Item>())
            item = geom->GetRef();
    }
    return item;
}

void ZCigs::FreeCig(unsigned long itemRef)
{
    if (!m_ppPool || !itemRef)
        return;
    // Handed-out sets are the pool's entries before its next index (sets come back with
    // reorder, so the free ones always stand after it).
    const int out = m_nNextIndex < m_nPoolSize ? m_nNextIndex : m_nPoolSize;
    for (int i = 0; i < out; ++i) {
        ZAllocMany* set = m_ppPool[i];
        ZBaseGeom* first = set ? set->m_pFirstChild : nullptr;
        if (first && first->m_pGeom && first->m_pGeom->GetRef() == itemRef) {
            set->Free(true);
            return;
        }
    }
}
