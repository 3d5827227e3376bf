// The collision module's life, its collision box lending, materials and the sub-strip table.
#include "engine/animphys/collisionbase.h"

#include <cstdlib>

#include "engine/animphys/collisionps2.h"
#include "engine/animphys/octreecompiled.h"
#include "engine/render/primcontrolps2.h"
#include "engine/render/primhandles.h"
#include "engine/render/renderbasedll.h"
#include "engine/render/texturebase.h"
#include "engine/scene/enginedatabase.h"
#include "host/pcdata/pcdata.h"
#include "host/pcdata/pcprimmaterial.h"

// Holds the pointer to the module in use beside the one InitCollision made, so that
// DeleteCollision never deletes a module made elsewhere. The rest lends the one collision box and
// answers lookups by prim or offset. A lookup that finds nothing answers null, or 1 for a
// material.
ZCollisionBase* ZCollisionBase::s_pCollisionBase = nullptr;
ZCollisionBase* ZCollisionBase::s_pMadeByInit = nullptr;

ZCollisionBase::~ZCollisionBase()
{
    // A virtual call from a destructor runs this class's own FreeSceneMemory, as the derived part
    // is already gone.
    FreeSceneMemory();
    if (s_pCollisionBase == this)
        s_pCollisionBase = nullptr;
    if (s_pMadeByInit == this)
        s_pMadeByInit = nullptr;
}

void ZCollisionBase::InitCollision(bool)
{
    // The module of the previous scene would otherwise be lost.
    DeleteCollision();
    s_pMadeByInit = new ZCollisionPS2();
    s_pCollisionBase = s_pMadeByInit;
}

void ZCollisionBase::DeleteCollision()
{
    // The destructor clears both pointers, so a second call deletes null and does nothing.
    delete s_pMadeByInit;
}

ZCollisionBox* ZCollisionBase::LockCollisionBox(char* buffer, unsigned size)
{
    // Two users of the one box would overwrite each other's strips.
    if (m_Box.IsLocked())
        return nullptr;
    m_Box.Lock();
    m_Box.SetMemBuffer(buffer, size);
    m_Box.SetStripCount(0);
    return &m_Box;
}

void ZCollisionBase::UnlockCollisionBox(ZCollisionBox* box)
{
    if (box)
        box->Unlock();
}

uint32_t ZCollisionBase::FindMaterialDescriptor(uint32_t prim)
{
    if (prim == 0)
        return 1;
    if (PcDataActive()) {
        if (const uint32_t pc = PcPrimMaterialDescription(prim))
            return pc;
    }
    const uint16_t kind = PrimField<uint16_t>(prim, 2, 0xFFFF);
    // The low 11 bits are the texture number; 0 means no texture and falls through to 1.
    const uint16_t material = PrimField<uint16_t>(prim, 4) & 0x7FF;
    if ((kind == 0 || kind == 1 || kind == 6) && material && g_pRenderDll) {
        if (const ZTextureBase* texture = g_pRenderDll->GetTexture(material))
            return texture->m_lSurface;
    }
    return 1;
}

const STempStripsUniqueId* ZCollisionBase::SubStripAt(uint32_t offset) const
{
    // With three entries the offsets 0, 8 and 16 pass; 12 lies inside an entry and 24 is past the
    // end.
    if (offset % sizeof(STempStripsUniqueId) || offset / sizeof(STempStripsUniqueId) >= m_nSubStrips)
        return nullptr;
    return reinterpret_cast<const STempStripsUniqueId*>(m_pSubStrips) + offset / sizeof(STempStripsUniqueId);
}

const ZOctreeCompiled* ZCollisionBase::GetPrimMeshTree(uint32_t prim) const
{
    const uint32_t field = ZPrimControlPS2::GetMeshTreeField(prim);
    // An address in the field cannot name a tree object here: only oct offsets do.
    if (!(field & 1) || !g_pEngineData || !g_pEngineData->m_pBoundTrees)
        return nullptr;
    // Bit 0 only marks an offset. A field of 37 gives 36, which is byte 32 of m_pBoundTrees.
    const uint32_t offset = field & ~1u;
    if (offset < 4 || offset - 4 >= g_pEngineData->m_lBoundTreesSize)
        return nullptr;
    return FindInternColiTree(g_pEngineData->m_pBoundTrees + offset - 4);
}

void ZCollisionBase::FreeStripsFromPrim(SPrimStripList* list)
{
    while (list) {
        // The link is read before its record is deleted.
        SPrimStripList* previous = list->m_pPrevious;
        delete[] list->m_pPositions;
        delete[] list->m_pLengths;
        delete[] list->m_pIds;
        delete list;
        list = previous;
    }
}
