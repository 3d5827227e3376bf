#include "engine/scene/geomclassinfo.h"

#include "engine/scene/geom.h"

ZNonResourceClassInfo::ZNonResourceClassInfo(const char* name, int flags, unsigned instanceSize, const char*)
    : m_pName(name), m_lFlags(flags), m_lInstanceSize(instanceSize)
{
}

void ZGeomStoreIdAndMask(unsigned* idCell, unsigned* maskCell, unsigned id, unsigned mask)
{
    if (idCell)
        *idCell = id;
    if (maskCell)
        *maskCell = mask;
}

ZGEOMCLASSINFO::ZGEOMCLASSINFO(const char* name, unsigned instanceSize, unsigned classNumber,
                               const char* parentName, unsigned* idCell, unsigned* maskCell, FnGeomCreate create)
    : ZNonResourceClassInfo(name, 0, instanceSize, parentName),
      m_pfnValidator(ZGeomStoreIdAndMask),
      m_lClassNumber(classNumber),
      m_pParentName(parentName),
      m_pId(idCell),
      m_pMask(maskCell),
      m_lKey(classNumber),
      m_pfnCreate(create)
{
}

void ZGEOMCLASSINFO::SetTypeIDAndMask(unsigned id, unsigned mask)
{
    if (m_pfnValidator)
        m_pfnValidator(m_pId, m_pMask, id, mask);
}

bool ZGEOMCLASSINFO::Register(ZFactory<ZGEOM>& factory)
{
    return factory.Register(this);
}

template <>
ZGEOMCLASSINFO* ZFactory<ZGEOM>::FindById(unsigned classNumber) const
{
    for (ZGEOMCLASSINFO* r = m_apBuckets[classNumber & 15]; r; r = r->m_pNext) {
        if (r->m_lKey == classNumber)
            return r;
    }
    return nullptr;
}

template <>
bool ZFactory<ZGEOM>::Register(ZGEOMCLASSINFO* record)
{
    if (FindById(record->m_lKey))
        return false;
    ZGEOMCLASSINFO*& head = m_apBuckets[record->m_lKey & 15];
    record->m_pNext = head;
    head = record;
    return true;
}
