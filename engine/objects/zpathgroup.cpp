#include "engine/objects/zpathgroup.h"

#include "engine/foundation/reftab.h"
#include "engine/scene/classregistry.h"

KVN_GEOM_CLASS_DEFINE(ZPATHGROUP, 0x1000de, "ZGROUP")

namespace {
const bool s_bRegistered = ZRegisterGeomClass<ZPATHGROUP>();
}  // namespace

ZPATHGROUP::ZPATHGROUP(const char* name, ZBaseGeom* record) : ZGROUP(name, record), m_pPath(new REFTAB(8, 0)) {}

ZPATHGROUP::~ZPATHGROUP()
{
    RemovePath();
    delete m_pPath;
    m_pPath = nullptr;
}

void ZPATHGROUP::ClassInit()
{
    Hide(true);
}

void ZPATHGROUP::CreatePath()
{
    // Path building from the members is left to the editor; the running game keeps the path
    // it was given.
}

void ZPATHGROUP::RemovePath()
{
    if (!m_pPath)
        return;
    while (m_pPath->Count() > 0) {
        const REF ref = m_pPath->GetRefNr(m_pPath->Count() - 1);
        m_pPath->Remove(ref);
        ZGEOM::Delete(ZGEOM::RefToPtr(ref));
    }
    m_pPath->Clear();
}
