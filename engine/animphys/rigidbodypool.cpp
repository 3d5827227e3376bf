/*
 * Hands out a limited number of rigid-body events to scene objects and keeps a slot table of who
 * holds one. The manager finds or adds pools by name; a pool takes its slots in Create, and Assign
 * then attaches a body event to an object and stamps it with an id built from pool and slot. That
 * id leads back through RemoveId to the pool, which frees the slot. The free count, the used flags
 * and the body pointers change together, so m_lFree matches the number of clear flags.
 */
#include "engine/animphys/rigidbodypool.h"

#include "engine/animphys/rigidbody.h"
#include "engine/foundation/componentlist.h"
#include "engine/foundation/zmathrand.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/scene/zgroup.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <new>

namespace {

ZComponentRegistration<ZRigidBodyPoolManagerSingleton, ZRuntimeComponentBase, ZRuntimeComponentDescription>
    s_ManagerRegistration("ZRigidBodyPoolManager");

// A null list means the caller does not want these objects reported.
void Append(ZArray<ZGEOM*>* list, ZGEOM* geom)
{
    if (!list)
        return;
    list->Resize(list->Count() + 1);
    (*list)[list->Count() - 1] = geom;
}

bool HasBody(ZGEOM* geom)
{
    return geom->FindEvent("QRigidBody") || geom->FindEvent("ZGEOM_QRigidBody");
}

}  // namespace

ZRigidBodyPool::~ZRigidBodyPool()
{
    CleanUp();
}

bool ZRigidBodyPool::Create(uint32_t size)
{
    // A pool is sized once; a second call is refused until CleanUp. The cap of 0x1000 keeps every
    // slot number within the 12 bits that an id has for it.
    if (m_lCapacity != 0 || size == 0 || size > 0x1000)
        return false;
    m_ppBodies = new (std::nothrow) CRigidBody*[size]();
    m_pUsed = new (std::nothrow) uint8_t[size]();
    if (!m_ppBodies || !m_pUsed) {
        CleanUp();
        return false;
    }
    m_lCapacity = m_lFree = size;
    m_nCursor = 0;
    return true;
}

bool ZRigidBodyPool::Assign(ZGEOM* geom)
{
    if (!geom || m_lFree == 0 || m_lCapacity == 0)
        return false;
    uint32_t slot = m_nCursor % m_lCapacity;
    // Searches round from the cursor for a free slot. With capacity 4, cursor 2 and slots 2 and 3
    // used, it tries 2, 3, then stops at 0.
    for (uint32_t n = 0; n < m_lCapacity && m_pUsed[slot]; ++n)
        slot = (slot + 1) % m_lCapacity;
    if (m_pUsed[slot])
        return false;
    // The slot is marked only after the event exists, so a failed AddEvent leaves the pool
    // unchanged.
    auto* body = static_cast<CRigidBody*>(geom->AddEvent("ZGEOM_QRigidBody"));
    if (!body)
        return false;
    m_pUsed[slot] = 1;
    --m_lFree;
    m_nCursor = static_cast<uint16_t>(slot);
    m_ppBodies[slot] = body;
    body->m_nPoolId = ZRigidBodyPoolManager::CreateID(static_cast<uint32_t>(m_nId), slot);
    return true;
}

bool ZRigidBodyPool::Assign(const ZGROUP* group, uint32_t count, ZArray<ZGEOM*>* chosen, ZArray<ZGEOM*>* left,
                            bool force)
{
    if (!group)
        return false;
    // Forcing evicts just the shortfall: for 10 wanted and 4 free, 6 bodies go. If fewer than that
    // are in use, nothing is evicted and the call fails.
    if (m_lFree < count) {
        if (!force || !ForceRemoval(static_cast<uint16_t>(count - m_lFree)))
            return false;
    }
    ZGEOM* candidates[1024];
    uint32_t n = 0;
    // Children that already have a body are passed over, so none gets a second one. At most 1024
    // candidates are gathered.
    for (ZBaseGeom* child = group->m_pFirstChild; child && n < 1024; child = child->Next())
        if (child->m_pGeom && !HasBody(child->m_pGeom))
            candidates[n++] = child->m_pGeom;
    // With more candidates than wanted, count of them are drawn at random without repeats and the
    // undrawn go to `left`; otherwise all are tried and `left` is not touched.
    if (n > count) {
        for (uint32_t i = 0; i < count; ++i) {
            int pick = RandomRange(0, static_cast<int>(n) - 1);
            // Keeps the index within 0 to n - 1 whatever the draw returns.
            pick = pick < 0 ? 0 : (pick >= static_cast<int>(n) ? static_cast<int>(n) - 1 : pick);
            ZGEOM* geom = candidates[pick];
            // The drawn one leaves the list; the others keep their order for the next draw.
            for (uint32_t k = static_cast<uint32_t>(pick) + 1; k < n; ++k)
                candidates[k - 1] = candidates[k];
            --n;
            if (Assign(geom))
                Append(chosen, geom);
        }
        for (uint32_t i = 0; i < n; ++i)
            Append(left, candidates[i]);
    } else {
        for (uint32_t i = 0; i < n; ++i)
            if (Assign(candidates[i]))
                Append(chosen, candidates[i]);
    }
    return true;
}

bool ZRigidBodyPool::ForceRemoval(uint16_t n)
{
    if (n == 0)
        return true;
    if (m_lCapacity - m_lFree < n)
        return false;
    uint32_t slot = m_nCursor % m_lCapacity;
    uint32_t removed = 0;
    for (uint32_t step = 0; step < m_lCapacity && removed < n; ++step, slot = (slot + 1) % m_lCapacity) {
        if (!m_pUsed[slot])
            continue;
        CRigidBody* body = m_ppBodies[slot];
        // The slot is given up before the body is torn down, so a Remove for it during the
        // teardown finds it unused and cannot raise m_lFree twice.
        m_pUsed[slot] = 0;
        m_ppBodies[slot] = nullptr;
        ++m_lFree;
        ++removed;
        if (body) {
            body->m_nPoolId = CRigidBody::kNotPooled;
            body->Disable();
            if (body->m_pGeom)
                body->m_pGeom->MakeInactive();
            ZEventBase::Delete(body);
        }
    }
    return true;
}

bool ZRigidBodyPool::Remove(uint32_t slot)
{
    if (slot >= m_lCapacity || !m_pUsed[slot])
        return false;
    m_pUsed[slot] = 0;
    m_ppBodies[slot] = nullptr;
    ++m_lFree;
    return true;
}

void ZRigidBodyPool::CleanUp()
{
    // Only the tables are freed; the body events are not deleted. With capacity 0, later Remove
    // and Assign calls are refused.
    delete[] m_ppBodies;
    delete[] m_pUsed;
    m_ppBodies = nullptr;
    m_pUsed = nullptr;
    m_lCapacity = 0;
    m_lFree = 0;
    m_nCursor = 0;
}

ZRigidBodyPoolManager::~ZRigidBodyPoolManager()
{
    if (m_pEntries) {
        for (uint32_t i = 0; i < m_lCount; ++i)
            delete m_pEntries[i].m_pPool;
        delete[] m_pEntries;
    }
}

ZRigidBodyPool* ZRigidBodyPoolManager::Find(const char* name) const
{
    if (!m_pEntries || !name)
        return nullptr;
    // Entries are filled from the front, so the first empty name ends the search.
    for (uint32_t i = 0; i < m_lCount && m_pEntries[i].m_szName[0]; ++i)
        if (SDL_strcmp(m_pEntries[i].m_szName, name) == 0)
            return m_pEntries[i].m_pPool;
    return nullptr;
}

ZRigidBodyPool* ZRigidBodyPoolManager::Add(const char* name)
{
    // A name must fit with its terminator, since a truncated copy would no longer match in Find.
    if (!name || !name[0] || SDL_strlen(name) >= kNameChars) {
        SDL_Log("physics: rigid-body pool name refused");
        return nullptr;
    }
    if (ZRigidBodyPool* pool = Find(name))
        return pool;
    if (m_lCount >= m_lMaxEntries) {
        SDL_Log("physics: no room for rigid-body pool %s (%u pools)", name, m_lMaxEntries);
        return nullptr;
    }
    if (!m_pEntries) {
        m_pEntries = new (std::nothrow) SEntry[m_lMaxEntries]();
        if (!m_pEntries)
            return nullptr;
    }
    ZRigidBodyPool* pool = new (std::nothrow) ZRigidBodyPool();
    if (!pool)
        return nullptr;
    SEntry& entry = m_pEntries[m_lCount];
    SDL_strlcpy(entry.m_szName, name, kNameChars);
    entry.m_pPool = pool;
    // The pool's id is its index in m_pEntries, which is how Remove finds it again.
    pool->m_nId = static_cast<int16_t>(m_lCount);
    ++m_lCount;
    return pool;
}

bool ZRigidBodyPoolManager::Remove(uint16_t id)
{
    // The top 4 bits are the pool and the low 12 the slot: 0x2005 is slot 5 of pool 2.
    const uint32_t pool = id >> 12;
    const uint32_t slot = id & 0xfff;
    if (!m_pEntries || pool >= m_lCount || !m_pEntries[pool].m_pPool || slot >= m_pEntries[pool].m_pPool->Capacity())
        return false;
    m_pEntries[pool].m_pPool->Remove(slot);
    return true;
}

bool ZRigidBodyPoolManager::RemoveId(uint16_t id)
{
    ZRigidBodyPoolManager* manager = Instance();
    return manager && manager->Remove(id);
}

ZRigidBodyPoolManager* ZRigidBodyPoolManager::Instance()
{
    return ZRigidBodyPoolManagerSingleton::m_pInstance;
}
