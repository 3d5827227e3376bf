/*
 * Stores water boxes as refs and resolves them at each lookup, so no box pointer is held between
 * calls. The pointer overloads of Add and Remove hand the box's ref to the ref overloads, and the
 * search for an object goes through the lookup by position.
 */
#include "engine/objects/waterboxmanager.h"

#include "engine/foundation/componentlist.h"
#include "engine/objects/zboxprimwater.h"

namespace {
ZComponentRegistration<ZWaterBoxManagerSingleton, ZRuntimeComponentBase, ZRuntimeComponentDescription>
    s_Registration("ZWaterBoxManager");
}  // namespace

bool ZWaterBoxManager::Add(ZWaterBox* box)
{
    return box && Add(box->GetRef());
}

bool ZWaterBoxManager::Add(unsigned long ref)
{
    // Zero counts as no ref. The class is not checked here; the lookup by position does that.
    if (!ref || m_Boxes.Exists(static_cast<REF>(ref)))
        return false;
    m_Boxes.Add(static_cast<REF>(ref));
    return true;
}

void ZWaterBoxManager::Remove(const ZWaterBox* box)
{
    if (box)
        Remove(box->GetRef());
}

void ZWaterBoxManager::Remove(unsigned long ref)
{
    if (ref)
        m_Boxes.RemoveIfExists(static_cast<REF>(ref));
}

ZWaterBox* ZWaterBoxManager::Find(ZGEOM* geom) const
{
    if (!geom)
        return nullptr;
    const unsigned long ref = geom->GetRef();
    for (int i = 0; i < m_Boxes.Count(); ++i) {
        // The cast selects the overload by position. A slot may answer null, so callers walking up
        // to Count() must test each result.
        ZWaterBox* box = Find(static_cast<unsigned>(i));
        if (box && box->Exists(ref))
            return box;
    }
    return nullptr;
}

ZWaterBox* ZWaterBoxManager::Find(unsigned int i) const
{
    if (i >= static_cast<unsigned>(m_Boxes.Count()))
        return nullptr;
    ZGEOM* geom = ZGEOM::RefToPtr(m_Boxes.GetRefNr(static_cast<int>(i)));
    return geom && geom->IsA<ZWaterBox>() ? static_cast<ZWaterBox*>(geom) : nullptr;
}

ZWaterBoxManager* ZWaterBoxManager::Instance()
{
    return ZWaterBoxManagerSingleton::m_pInstance;
}
