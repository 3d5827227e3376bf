#include "engine/scene/dupepool.h"

#include <SDL3/SDL_log.h>

#include <new>

#include "engine/foundation/fataltrap.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/classregistry.h"

unsigned ZAllocMany::m_Id = 0;
unsigned ZAllocMany::m_Mask = 0;
ZGEOMCLASSINFO ZAllocMany::m_OldClassInfo("ZAllocMany", sizeof(ZAllocMany), 0x1000CA, "ZGROUP", &ZAllocMany::m_Id,
                                          &ZAllocMany::m_Mask, &ZFactoryProducer<ZAllocMany>::Create);

namespace {
const bool s_bRegistered = ZRegisterGeomClass<ZAllocMany>();
}  // namespace

ZAllocMany::~ZAllocMany()
{
    delete[] m_ppPool;
    m_ppPool = nullptr;
}

void ZAllocMany::ClassInit2()
{
    ZGROUP::ClassInit2();
    if (m_bMember) {
        MakeInactive();
        m_pBaseGeom->MakeInactive();
        const ZBaseGeom* cursor = m_pBaseGeom;
        while (ZBaseGeom* r = RecurGetNext(&cursor))
            r->MakeInactive();
        return;
    }
    if (m_nPoolSize < 0) {
        SDL_Log("scene: pool '%s' has a negative size %d; it stays empty", m_pBaseGeom->DisplayName(), m_nPoolSize);
        m_nPoolSize = 0;
    }
    delete[] m_ppPool;
    m_ppPool = new ZAllocMany*[m_nPoolSize ? m_nPoolSize : 1]();
}

void ZAllocMany::PostClassInit()
{
    ZGROUP::PostClassInit();
    if (m_bMember || !m_nPoolSize || !m_bFillPending || !m_ppPool)
        return;
    m_nFreeCount = m_nPoolSize;
    ZGEOM* templ = RefToPtr(m_Template);
    if (templ && templ->IsA<ZGROUP>()) {
        int index = 0;
        for (ZBaseGeom* child = static_cast<ZGROUP*>(templ)->m_pFirstChild; child && index < m_nPoolSize;
             child = child->Next()) {
            ZAllocMany* member =
                child->m_pGeom && child->m_pGeom->IsA<ZAllocMany>() ? static_cast<ZAllocMany*>(child->m_pGeom) : nullptr;
            if (!member)
                continue;  // only pool members can be handed out
            member->m_pOwner = this;
            m_ppPool[index++] = member;
        }
    }
    m_bFillPending = false;
}

void ZAllocMany::Activate(bool on)
{
    ZGROUP::Activate(on);
    if (!m_ppPool)
        return;
    for (int i = 0; i < m_nPoolSize; ++i) {
        if (!m_ppPool[i])
            continue;
        on ? m_ppPool[i]->MakeActive() : m_ppPool[i]->MakeInactive();
    }
}

void ZAllocMany::CopyData(const ZGEOM* source)
{
    ZGROUP::CopyData(source);
    if (source && source->IsA<ZAllocMany>())
        m_nPoolSize = static_cast<const ZAllocMany*>(source)->m_nPoolSize;
}

ZAllocMany* ZAllocMany::TakeNext()
{
    if (!m_ppPool || m_nPoolSize <= 0)
        return nullptr;
    if (m_nNextIndex < 0 || m_nNextIndex >= m_nPoolSize)
        m_nNextIndex = 0;
    --m_nFreeCount;
    ZAllocMany* member = m_ppPool[m_nNextIndex++];
    if (m_nNextIndex >= m_nPoolSize)
        m_nNextIndex = 0;
    return member;
}

ZAllocMany* ZAllocMany::AllocOne(ZGROUP*, bool force)
{
    if (m_nFreeCount <= 0 && !force)
        return nullptr;
    if (force)
        return TakeNext();
    if (!m_ppPool || m_nNextIndex < 0 || m_nNextIndex >= m_nPoolSize)
        return nullptr;
    --m_nFreeCount;
    return m_ppPool[m_nNextIndex++];
}

ZGEOM* ZAllocMany::Duplicate(ZGROUP* group, const char*, bool)
{
    ZAllocMany* member = TakeNext();
    if (!member)
        return nullptr;
    if (member->m_bMember) {
        member->MakeActiveRecursive();
        member->SendCommandRecursive(m_nMessage, nullptr, nullptr);
        if (group)
            group->AttachGeom(member->m_pBaseGeom, true);
    }
    return member;
}

ZGEOM* ZAllocMany::DuplicateInit(ZGROUP* group, const float* matrix, const float* position, const char*, bool)
{
    ZAllocMany* member = TakeNext();
    if (!member)
        return nullptr;
    if (group)
        group->AttachGeom(member->m_pBaseGeom, true);
    member->SetMatPos(matrix, position);
    member->MakeActiveRecursive();
    member->SendCommandRecursive(m_nMessage, nullptr, nullptr);
    return member;
}

void ZAllocMany::FreeOne(ZAllocMany* member, bool reorder)
{
    ++m_nFreeCount;
    if (!reorder || !m_ppPool)
        return;
    // The next index never drops below 0: with every member free there is nothing to reorder.
    if (m_nNextIndex > 0)
        --m_nNextIndex;
    for (int i = 0; i < m_nNextIndex; ++i) {
        if (m_ppPool[i] != member)
            continue;
        for (int j = i; j < m_nPoolSize - 1; ++j)
            m_ppPool[j] = m_ppPool[j + 1];
        m_ppPool[m_nPoolSize - 1] = member;
        return;
    }
}

void ZAllocMany::Free(bool reorder)
{
    if (!m_bMember || !m_pOwner)
        ZFatalTrap("ZAllocMany::Free on '%s', which is not a pool member", m_pBaseGeom->DisplayName());
    m_pOwner->FreeOne(this, reorder);
}
