/*
 * The pool is one raw block of objects with an index-linked free list, and beside it a ref
 * allocator and a slot map. Allocation pops an object index, draws a ref and records in the map
 * which object the ref's slot leads to; lookup and freeing go back through that map, so slot
 * number and object index may differ. An object is alive while its m_rSelf is nonzero, which is
 * what the loops over the block test. Saving writes the live objects packed together, and loading
 * places them at the front of the block with the free list starting behind them. Initialize has to
 * run before objects can be allocated.
 */
#include "engine/sound/soundobjectmanager.h"

#include "engine/foundation/allocref.h"
#include "engine/foundation/reftab.h"
#include "engine/foundation/serializer.h"
#include "engine/objects/soundobject.h"
#include "engine/sound/controllers.h"
#include "engine/sound/refalloc.h"

#include <SDL3/SDL_log.h>

#include <cstring>
#include <new>

namespace {

// A fresh object over its slot, keeping the slot's controller set.
void Construct(ZSoundObject* object)
{
    // The controller set belongs to the slot and outlives the objects built in it, so its pointer
    // is carried around the constructor call, which builds a new object over the same memory.
    SoundObject::ZControllers* controllers = object->m_pControllers;
    ::new (object) ZSoundObject();
    object->m_pControllers = controllers;
}

}  // namespace

ZSoundObject* ZSoundObjectManager::Object(int i) const
{
    return m_pObjects && i >= 0 && i < kObjects ? m_pObjects + i : nullptr;
}

ZSoundObjectManager::~ZSoundObjectManager()
{
    Destroy();
}

void ZSoundObjectManager::NewRefs()
{
    delete m_pAllocator;
    delete[] m_pSlotMap;
    m_pAllocator = new ALLOCREF(kShift, kObjects);
    m_pAllocator->m_bLockCheck = 0;
    m_pSlotMap = new uint32_t[kObjects];
    std::memset(m_pSlotMap, 0, sizeof(uint32_t) * kObjects);
}

void ZSoundObjectManager::Initialize()
{
    if (m_pObjects)
        Destroy();
    m_iCount = 0;
    m_iFreeHead = 0;
    m_pObjects = static_cast<ZSoundObject*>(::operator new[](sizeof(ZSoundObject) * kObjects));
    // Construct reads m_pControllers before a constructor has run, so the raw memory needs a
    // defined value there first.
    std::memset(static_cast<void*>(m_pObjects), 0, sizeof(ZSoundObject) * kObjects);
    for (int i = 0; i < kObjects; ++i) {
        ZSoundObject* object = m_pObjects + i;
        object->m_pControllers = nullptr;
        Construct(object);
        object->m_rSelf = 0;
        // The last slot, 511, gets no controller set, because AllocateObject refuses that index.
        if (i < kMaxAlive) {
            object->m_pControllers = new SoundObject::ZControllers;
            ++g_numControllers;
        }
        // Entry i names the next free index: entry 0 holds 1, entry 510 holds 511, and -1 in entry
        // 511 ends the list.
        m_aFreeList[i] = i + 1 < kObjects ? i + 1 : -1;
    }
    NewRefs();
}

uint32_t ZSoundObjectManager::AllocateObject()
{
    if (m_iCount >= kMaxAlive || !m_pObjects || !m_pAllocator)
        return 0;
    const int i = m_iFreeHead;
    if (i < 0 || i >= kMaxAlive)
        return 0;
    ZSoundObject* object = m_pObjects + i;
    // FreeObject runs no destructor and leaves the old contents in place, so the object is built
    // anew when its slot is used again.
    Construct(object);
    m_iFreeHead = m_aFreeList[i];
    const uint32_t ref = m_pAllocator->NewRef();
    // The low 9 bits of the ref select the map entry. Ref 1541 is 3 * 512 + 5, generation 3 in
    // slot 5, so entry 5 receives the object's index.
    m_pSlotMap[ref & (kObjects - 1)] = static_cast<uint32_t>(i);
    object->m_rSelf = ref;
    object->Initalize();
    object->m_lCanPlayIn = object->m_lDontPlayIn = object->m_lNotifyTargets = object->m_lNotifyStarted = 0;
    object->m_rOwnerGeom = 0;
    const float forward[3] = {0.0f, 0.0f, 1.0f};
    std::memcpy(object->m_vLocalDir, forward, sizeof forward);
    std::memcpy(object->m_vWorldDir, forward, sizeof forward);
    ++m_iCount;
    return ref;
}

void ZSoundObjectManager::FreeObject(uint32_t ref)
{
    // When FreeRef refuses the ref, the list and the count stay untouched; otherwise an object
    // could be put on the free list twice.
    if (!ref || !m_pAllocator || !m_pAllocator->FreeRef(ref))
        return;
    const uint32_t slot = ref & (kObjects - 1);
    const uint32_t i = m_pSlotMap[slot];
    if (i < uint32_t(kObjects)) {
        // The object goes to the head of the list, so the one freed last is reused first.
        m_aFreeList[i] = m_iFreeHead;
        m_pObjects[i].m_rSelf = 0;
        m_iFreeHead = static_cast<int32_t>(i);
    }
    // This value fails the range test in ConvRefToPtr, so the slot leads to no object until
    // AllocateObject writes it again.
    m_pSlotMap[slot] = 0xFFFFFFFFu;
    --m_iCount;
}

ZSoundObject* ZSoundObjectManager::ConvRefToPtr(uint32_t ref) const
{
    // The map is indexed by slot alone, so the allocator must first confirm that this very ref is
    // active; an older ref to a reused slot would otherwise reach the new object.
    if (!ref || !m_pAllocator || !m_pObjects || !m_pAllocator->CheckRefActive(ref))
        return nullptr;
    const uint32_t i = m_pSlotMap[ref & (kObjects - 1)];
    if (i >= uint32_t(kObjects))
        return nullptr;
    return m_pObjects + i;
}

void ZSoundObjectManager::Reset()
{
    m_iCount = 0;
    m_iFreeHead = 0;
}

void ZSoundObjectManager::Destroy()
{
    if (m_pObjects) {
        // The sets go slot by slot, whether the object is alive or not, since Initialize gave one
        // to each of the first 511 slots. The pointers are cleared on the way, so a second Destroy
        // finds nothing to do.
        for (int i = 0; i < kMaxAlive; ++i) {
            if (m_pObjects[i].m_pControllers) {
                delete m_pObjects[i].m_pControllers;
                --g_numControllers;
                m_pObjects[i].m_pControllers = nullptr;
            }
        }
        for (int i = 0; i < kObjects; ++i) {
            if (m_pObjects[i].m_rSelf)
                m_pObjects[i].~ZSoundObject();
        }
        ::operator delete[](m_pObjects);
        m_pObjects = nullptr;
    }
    CheckAndRemoveRefs();
}

void ZSoundObjectManager::PopScene()
{
    Destroy();
    m_iCount = 0;
    m_iFreeHead = 0;
}

void ZSoundObjectManager::CheckAndInitRefs()
{
    NewRefs();
}

void ZSoundObjectManager::CheckAndRemoveRefs()
{
    delete m_pAllocator;
    m_pAllocator = nullptr;
    delete[] m_pSlotMap;
    m_pSlotMap = nullptr;
}

void ZSoundObjectManager::CorrectDelayValue(float seconds)
{
    if (!m_pObjects)
        return;
    for (int i = 0; i < kObjects; ++i) {
        ZSoundObject& object = m_pObjects[i];
        // A start delay of zero means there is none, so it must not grow one here. Objects that
        // are not paused keep their delay.
        if (object.m_rSelf && object.m_fStartDelay != 0.0f && (object.m_lFlags & ZSoundObject::kPaused))
            object.m_fStartDelay += seconds;
    }
}

namespace {

// The six chains of an object in saved order.
uint32_t* Chains(ZSoundObject& object, int k)
{
    // Save and Load both walk this order, so changing it would attach the chains of existing saves
    // to the wrong members.
    uint32_t* chains[6] = {&object.m_lCanPlayIn,     &object.m_lDontPlayIn, &object.m_lNotifyTargets,
                           &object.m_lNotifyStarted, &object.m_lSlaves,     &object.m_lGroup};
    return chains[k];
}

}  // namespace

void ZSoundObjectManager::Save(ISerializerStream& stream, ZRefAlloc& chains)
{
    int count = m_iCount;
    stream.Exchange("ObjectCount", count);
    uint32_t generations[kObjects] = {};
    uint32_t slotMap[kObjects] = {};
    // Without an allocator these defaults and an empty stack are written, so the stream keeps the
    // layout that Load reads.
    unsigned fresh = 0, mask = kObjects - 1, shift = kShift;
    REFTAB32 emptyStack;
    REFTAB* stack = &emptyStack;
    if (m_pAllocator) {
        fresh = m_pAllocator->m_lNextFresh;
        mask = m_pAllocator->m_lMask;
        shift = m_pAllocator->m_lShift;
        stack = m_pAllocator->GetRefStack();
        std::memcpy(generations, m_pAllocator->GetUsedRefs(), sizeof generations);
    }
    // The saved map holds positions in the stream, not pool indices, because Load packs the
    // objects. With live objects at 0, 2 and 5, the ref held by object 5 is saved with position 2.
    int position = 0;
    for (int i = 0; m_pObjects && i < kObjects; ++i) {
        if (m_pObjects[i].m_rSelf)
            slotMap[m_pObjects[i].m_rSelf & (kObjects - 1)] = static_cast<uint32_t>(position++);
    }
    stream.Exchange(ZToken::Void, fresh);
    stream.Exchange(ZToken::Void, mask);
    stream.Exchange(ZToken::Void, shift);
    stream.ExchangeReftab(ZToken::Void, *stack);
    stream.ExchangeRaw(ZToken::Void, generations, sizeof generations);
    stream.ExchangeRaw(ZToken::Void, slotMap, sizeof slotMap);
    for (int i = 0; m_pObjects && i < kObjects; ++i) {
        ZSoundObject& object = m_pObjects[i];
        if (!object.m_rSelf)
            continue;
        object.Exchange(stream);
        for (int k = 0; k < 6; ++k)
            chains.SaveRefChain(stream, *Chains(object, k));
    }
}

bool ZSoundObjectManager::LoadedStateValid() const
{
    if (m_iCount < 0 || m_iCount > kMaxAlive)
        return false;
    if (m_pAllocator->m_lNextFresh > uint32_t(kObjects) || m_pAllocator->m_lMask != kObjects - 1 ||
        m_pAllocator->m_lShift != kShift)
        return false;
    // Every live slot of the allocator is held by exactly one loaded object, whose slot maps to
    // its own position.
    if (m_pAllocator->GetNrActiveRefs() != m_iCount)
        return false;
    // A freed slot is stacked once, and never one a loaded object holds: the allocator would
    // hand out a live ref again.
    bool stacked[kObjects] = {};
    RefRun run;
    m_pAllocator->GetRefStack()->RunInitNxtRef(run);
    while (const REF* entry = m_pAllocator->GetRefStack()->RunNxtRefPtr(run)) {
        // Stack entries are the slot plus one: entry 6 stands for slot 5.
        const REF slot = *entry - 1;
        if (slot >= REF(kObjects) || stacked[slot])
            return false;
        stacked[slot] = true;
    }
    bool seen[kObjects] = {};
    for (int j = 0; j < m_iCount; ++j) {
        const uint32_t ref = m_pObjects[j].m_rSelf;
        const uint32_t slot = ref & (kObjects - 1);
        // Generation 0 is refused, so a bare slot number is not taken for a ref. As seen[] bars
        // repeats and the active count equals m_iCount, passing this loop pairs objects and active
        // slots one to one.
        if (!(ref >> kShift) || !m_pAllocator->CheckRefActive(ref) || seen[slot] || stacked[slot] ||
            m_pSlotMap[slot] != uint32_t(j))
            return false;
        seen[slot] = true;
    }
    return true;
}

void ZSoundObjectManager::Load(ISerializerStream& stream, ZRefAlloc& chains)
{
    Destroy();
    Initialize();
    auto& input = static_cast<IInputSerializerStream&>(stream);
    int count = 0;
    stream.Exchange("ObjectCount", count);
    unsigned fresh = 0, mask = 0, shift = 0;
    stream.Exchange(ZToken::Void, fresh);
    stream.Exchange(ZToken::Void, mask);
    stream.Exchange(ZToken::Void, shift);
    REFTAB stack(128, 0);
    stream.ExchangeReftab(ZToken::Void, stack);
    uint32_t generations[kObjects] = {};
    stream.ExchangeRaw(ZToken::Void, generations, sizeof generations);
    stream.ExchangeRaw(ZToken::Void, m_pSlotMap, sizeof(uint32_t) * kObjects);
    // The header is checked before it is used: count bounds the object loop, and fresh, mask and
    // shift must fit this pool's own layout.
    bool valid = !input.IsFailed() && count >= 0 && count <= kMaxAlive && fresh <= uint32_t(kObjects) &&
                 mask == kObjects - 1 && shift == kShift && stack.Count() <= kObjects;
    if (valid) {
        RefRun run;
        stack.RunInitNxtRef(run);
        while (const REF* entry = stack.RunNxtRefPtr(run)) {
            // Entries are one-based, so they must lie between 1 and the number of slots handed out
            // so far.
            if (*entry < 1 || *entry > fresh)
                valid = false;
        }
    }
    if (valid) {
        m_iCount = count;
        m_pAllocator->m_lNextFresh = fresh;
        m_pAllocator->SetRefStack(&stack);
        m_pAllocator->SetUsedRefs(generations, kObjects);
        // The loop stops at the first failure, since what follows in the stream can no longer be
        // matched to objects.
        for (int j = 0; j < count && !input.IsFailed() && !chains.m_bLoadDamaged; ++j) {
            ZSoundObject& object = m_pObjects[j];
            object.Initalize();
            object.Exchange(stream);
            for (int k = 0; k < 6; ++k)
                *Chains(object, k) = chains.LoadRefChain(stream);
        }
        valid = !input.IsFailed() && !chains.m_bLoadDamaged && LoadedStateValid();
    }
    if (!valid) {
        SDL_Log("sound: the saved sound objects are damaged; the scene continues without them");
        // The objects read so far name chains and groups of the damaged data: forget them.
        for (int j = 0; j < kObjects; ++j) {
            ZSoundObject& object = m_pObjects[j];
            // Destroy runs destructors where m_rSelf is nonzero; clearing it keeps them from
            // running on half-read objects.
            object.m_rSelf = 0;
            object.m_pAudioGroup = nullptr;
            for (int k = 0; k < 6; ++k)
                *Chains(object, k) = 0;
        }
        // The node pool is reset after all the chain heads are zeroed, so no object still names a
        // node in it.
        chains.Initialize();
        Destroy();
        Initialize();
        return;
    }
    // Loaded objects fill indices 0 to m_iCount - 1 and Initialize linked the rest in order. After
    // loading 40 objects the head is 40, followed by 41.
    m_iFreeHead = m_iCount;
}
