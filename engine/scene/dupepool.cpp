/*
 * Implements a pool that hands out existing objects in place of new ones, tracked by an array of
 * member pointers, a next index and a free count. ClassInit2 allocates the array, PostClassInit
 * fills it from the template group's children, and the Duplicate calls and AllocOne then take
 * members from it. Free runs on a member and passes it to FreeOne of its owner. Pools and members
 * share one class: a member leaves ClassInit2 before the array is made, so the array-based methods
 * do nothing or give null on it.
 */
#include "engine/scene/dupepool.h"

#include <SDL3/SDL_log.h>

#include <new>

#include "engine/foundation/fataltrap.h"
#include "engine/foundation/strutil.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"

KVN_GEOM_CLASS_DEFINE(ZAllocMany, 0x1000CA, "ZGROUP")

namespace {

// The initialiser does the work here: it links the class into the factory during static
// initialisation.
const bool s_bRegistered = ZRegisterGeomClass<ZAllocMany>();

using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;

// Serves as both operations of the property, since ExchangePoolOrder asks the stream itself
// whether it is saving.
void ExchangeOrder(const RTP::ZPropertyBase&, ISerializerStream& stream, ZSerializableBase& object)
{
    RTP::PropertyOwner<ZAllocMany>(object).ExchangePoolOrder(stream);
}
const RTP::ZPropertyOps s_PoolOrderOps = {&ExchangeOrder, &ExchangeOrder};

// In order: pool size, free count, next index, a saved flag, owner, message, member, template,
// fill pending; then, in saved games, the pool order.
const RTP::ZPropertyBase s_PoolOrder = {nullptr, nullptr, kSaveStream, &s_PoolOrderOps};
// Each record points to the one after it, so the chain is defined from its end backwards. The pool
// order has to stay last: its exchange loops over the pool size and tests the member flag, which
// must have been read by then.
const RTP::ZPropertyBase s_FillPending = {&s_PoolOrder, nullptr, kSaveStream, kMember<&ZAllocMany::m_bFillPending>};
const RTP::ZPropertyBase s_Template = {&s_FillPending, nullptr, kSceneStream, kMember<&ZAllocMany::m_Template>};
const RTP::ZPropertyBase s_Member = {&s_Template, nullptr, kSceneStream, kMember<&ZAllocMany::m_bMember>};
const RTP::ZPropertyBase s_Message = {&s_Member, nullptr, kSceneStream, kMember<&ZAllocMany::m_nMessage>};
const RTP::ZPropertyBase s_Owner = {&s_Message, nullptr, kSaveStream, kMember<&ZAllocMany::m_pOwner>};
const RTP::ZPropertyBase s_Saved = {&s_Owner, nullptr, kSaveStream, kMember<&ZAllocMany::m_bSaved>};
const RTP::ZPropertyBase s_NextIndex = {&s_Saved, nullptr, kSaveStream, kMember<&ZAllocMany::m_nNextIndex>};
const RTP::ZPropertyBase s_FreeCount = {&s_NextIndex, nullptr, kSaveStream, kMember<&ZAllocMany::m_nFreeCount>};
const RTP::ZPropertyBase s_PoolSize = {&s_FreeCount, nullptr, kSceneStream, kMember<&ZAllocMany::m_nPoolSize>};

bool IsCigs(const ZGEOM* object)
{
    const char* name = object ? object->GetOldClassInfo()->m_pName : nullptr;
    return name && AsciiStrICmp(name, "ZCigs") == 0;
}

}  // namespace

const RTP::ZPropertyInfo ZAllocMany::Info = {&s_PoolSize, &ZGROUP::Info, "ZAllocMany"};

ZAllocMany::~ZAllocMany()
{
    delete[] m_ppPool;
    m_ppPool = nullptr;
}

// The base class goes first. What follows splits into members, which only go inactive, and pools,
// which get their array.
void ZAllocMany::ClassInit2()
{
    ZGROUP::ClassInit2();
    const bool cigs = IsCigs(this);
    if (cigs) {
        // Particle emitters do not exist yet; they are to keep showing, with flag 0x08 of
        // their flag byte cleared, instead of being hidden.
        const ZBaseGeom* cursor = m_pBaseGeom;
        while (ZBaseGeom* r = RecurGetNext(&cursor)) {
            if (IsCigs(r->m_pGeom))
                continue;
            // A record with an object is hidden through that object, a bare record directly.
            r->m_pGeom ? r->m_pGeom->Hide(true) : r->Hide(true);
        }
    }
    if (m_bMember) {
        // A member of the cigarette class skips only this call on the object; its record and
        // everything below still go inactive.
        if (!cigs)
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
    // The trailing parentheses set every slot to null, which later code relies on to tell an empty
    // slot. A pool of size 0 still gets one slot, so a null array means a member or a pool not yet
    // initialised.
    m_ppPool = new ZAllocMany*[m_nPoolSize ? m_nPoolSize : 1]();
}

// Fills the pool once. The pending flag is a saved property too, so a pool restored with it
// cleared keeps its restored order and counts.
void ZAllocMany::PostClassInit()
{
    ZGROUP::PostClassInit();
    if (m_bMember || !m_nPoolSize || !m_bFillPending || !m_ppPool)
        return;
    // Counts slots, not members found: a pool of 5 whose template holds 3 members starts with 5
    // free and two null slots at the end.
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
            // The owner link is what Free and DuplicateInitAsOriginal later follow back to the
            // pool.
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

// Only the size is taken over. The array stays with its source, because each pool deletes its own
// in the destructor.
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
    // The index comes from saved data and AllocOne can leave it at the pool size, so it is brought
    // into range before use.
    if (m_nNextIndex < 0 || m_nNextIndex >= m_nPoolSize)
        m_nNextIndex = 0;
    // The count drops without a test for free members, so taking from an exhausted pool makes it
    // negative; each later FreeOne adds one back.
    --m_nFreeCount;
    ZAllocMany* member = m_ppPool[m_nNextIndex++];
    // With a pool of 3 and index 2, slot 2 is handed out and the index goes from 3 to 0, so the
    // next call starts over with the oldest entry.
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
    // Without force the index does not wrap: after the last slot it equals the pool size and
    // further calls give null until a reordering free lowers it or a forced take wraps it.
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
    // Attaching and placing come before activation and the message, so whatever handles the
    // message finds the member in its group and at its position.
    if (group)
        group->AttachGeom(member->m_pBaseGeom, true);
    member->SetMatPos(matrix, position);
    member->MakeActiveRecursive();
    member->SendCommandRecursive(m_nMessage, nullptr, nullptr);
    return member;
}

ZGEOM* ZAllocMany::DuplicateInitAsOriginal(ZGROUP* group, const float* matrix, const float* position,
                                           const char* name, bool recursive)
{
    ZGEOM* copy = DuplicateInit(group, matrix, position, name, recursive);
    // The cast holds because DuplicateInit returns nothing but null or a pool member from
    // TakeNext.
    auto* member = static_cast<ZAllocMany*>(copy);
    ZAllocMany* pool = member ? member->m_pOwner : nullptr;
    if (!pool)
        return copy;
    const ZBaseGeom* mine = member->m_pBaseGeom;
    const ZBaseGeom* theirs = pool->m_pBaseGeom;
    // Both subtrees are walked in step and parts are paired purely by their place in the walk, not
    // by name. The walk ends with the shorter subtree.
    for (;;) {
        ZBaseGeom* part = member->RecurGetNext(&mine);
        const ZBaseGeom* original = pool->RecurGetNext(&theirs);
        if (!part || !original)
            break;
        part->SetMatPos(original->m_Mat, original->m_Pos);
    }
    return copy;
}

void ZAllocMany::ExchangePoolOrder(ISerializerStream& stream)
{
    if (m_bMember)
        return;
    for (int i = 0; i < m_nPoolSize; ++i) {
        ZAllocMany* entry = m_ppPool ? m_ppPool[i] : nullptr;
        unsigned ref = entry ? static_cast<unsigned>(entry->GetRef()) : 0;
        // Every slot is exchanged, an empty one as 0, so that reading consumes exactly as many
        // values as saving wrote. The tests that skip a slot must stay below this call.
        stream.Exchange("FreeRef", ref);
        if (stream.IsSaving() || !m_ppPool)
            continue;
        // Only this pool's own members can come back into its order. A restored scene reads
        // the pool before its members, whose owner comes with their own records later in the
        // stream: a member that has no owner yet is this pool's.
        ZGEOM* object = RefToPtr(ref);
        auto* member = object && object->IsA<ZAllocMany>() ? static_cast<ZAllocMany*>(object) : nullptr;
        if (member && member->m_bMember && (member->m_pOwner == this || !member->m_pOwner)) {
            member->m_pOwner = this;
            m_ppPool[i] = member;
        } else if (ref) {
            SDL_Log("save: pool '%s' entry %d names no member of it; the entry is kept", m_pBaseGeom->DisplayName(), i);
        }
    }
}

// The slots before the next index are the members handed out, and a reordering free keeps it so.
// With order A B C D and next index 3, freeing A lowers the index to 2 and gives B C D A: B and C
// are still out, D is next, then A.
void ZAllocMany::FreeOne(ZAllocMany* member, bool reorder)
{
    ++m_nFreeCount;
    if (!reorder || !m_ppPool)
        return;
    // The next index never drops below 0: with every member free there is nothing to reorder.
    if (m_nNextIndex > 0)
        --m_nNextIndex;
    // The slot at the lowered index needs no search: if the freed member sits there, it is already
    // the next to be handed out.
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
    // The owner is set when the pool is filled or its order restored, so freeing a member before
    // either is fatal as well.
    if (!m_bMember || !m_pOwner)
        ZFatalTrap("ZAllocMany::Free on '%s', which is not a pool member", m_pBaseGeom->DisplayName());
    m_pOwner->FreeOne(this, reorder);
}
