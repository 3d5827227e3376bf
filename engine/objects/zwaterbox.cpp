/*
 * Registers the water box class and its manager during static initialisation. The manager lists
 * boxes by ref, not by pointer, so Find resolves and type-checks an entry anew on each call.
 */
#include "engine/objects/zwaterbox.h"

#include "engine/foundation/componentlist.h"
#include "engine/scene/classregistry.h"

KVN_GEOM_CLASS_DEFINE(ZWaterBox, 0x2000d2, "ZSTDOBJ")

namespace {
const bool s_bRegistered = ZRegisterGeomClass<ZWaterBox>();
ZComponentRegistration<ZWaterBoxManagerSingleton, ZRuntimeComponentBase, ZRuntimeComponentDescription>
    s_ManagerRegistration("ZWaterBoxManager");
}  // namespace

void ZWaterBoxManager::Add(ZWaterBox* box)
{
    if (box)
        m_Boxes.AddUnique(static_cast<REF>(box->GetRef()));
}

void ZWaterBoxManager::Remove(ZWaterBox* box)
{
    if (box)
        m_Boxes.RemoveIfExists(static_cast<REF>(box->GetRef()));
}

ZWaterBox* ZWaterBoxManager::Find(unsigned int i) const
{
    // The unsigned index turns a negative argument into a huge one, so this test covers both ends.
    if (i >= static_cast<unsigned>(m_Boxes.Count()))
        return nullptr;
    ZGEOM* geom = ZGEOM::RefToPtr(m_Boxes.GetRefNr(static_cast<int>(i)));
    if (!geom || !geom->IsA<ZWaterBox>())
        return nullptr;
    return static_cast<ZWaterBox*>(geom);
}

ZWaterBoxManager* ZWaterBoxManager::Instance()
{
    return ZWaterBoxManagerSingleton::m_pInstance;
}
