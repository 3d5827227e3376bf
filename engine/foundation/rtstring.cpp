/*
 * Stores each distinct text once in a static pool and counts its users. A ZRTString asks
 * GetStringObject for its text, which searches one hash chain and, on a miss, copies the text into
 * a block from Alloc. A new object starts with no references, so the string adds its own; the
 * string that drops the last one deletes the object, which unlinks it and returns its block
 * through Free. Free merges neighbours, so two free blocks never lie side by side. When no block
 * fits, the string is left without text.
 */
#include "engine/foundation/rtstring.h"

#include <cstddef>
#include <cstring>
#include <new>

// FromNode and BlockOfNode step back 8 bytes from the node to the block, so this offset must hold
// for used and free blocks alike.
static_assert(offsetof(ZRTStringObject, m_Node) == 8, "chain node at byte 8");
static_assert(sizeof(ZListNodeBase) == 16, "node of two pointers");

namespace {

// 8 zero bytes (the first block's predecessor reads as in use), the blocks, the end word.
alignas(16) unsigned char s_aPoolMemory[8 + ZStringMemoryManager::POOL_SIZE + 4];

void PutWord(unsigned char* at, unsigned value)
{
    std::memcpy(at, &value, 4);
}

// A free block of 0x20000 bytes ends in 00 00 02 01. The closing 1 is what GetPrevIfFree looks
// for; used blocks end in 0 instead.
void WriteTag(unsigned char* block, unsigned size)
{
    unsigned char* tag = block + size - 4;
    tag[0] = static_cast<unsigned char>(size);
    tag[1] = static_cast<unsigned char>(size >> 8);
    tag[2] = static_cast<unsigned char>(size >> 16);
    tag[3] = 1;
}

ZListNodeBase* NodeOf(unsigned char* block)
{
    return reinterpret_cast<ZListNodeBase*>(block + 8);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

ZRTStringObject::ZRTStringObject(unsigned size)
    : m_uHeader(size & 0xFFFF)
{
    m_Node.m_pNext = nullptr;
    m_Node.m_pPrev = nullptr;
}

ZRTStringObject::~ZRTStringObject()
{
    m_Node.Unlink();
}

void ZRTStringObject::operator delete(void* block)
{
    ZStringMemoryManager::Instance().Free(static_cast<ZRTStringObject*>(block));
}

// ---------------------------------------------------------------------------------------------

unsigned ZStringMemoryManager::BlockHeader(const unsigned char* block)
{
    unsigned header;
    std::memcpy(&header, block, 4);
    return header;
}

ZStringMemoryManager::ZStringMemoryManager(unsigned size)
{
    // The region holds exactly POOL_SIZE bytes of blocks.
    m_uSize = (size > unsigned(POOL_SIZE) ? unsigned(POOL_SIZE) : size) & ~3u;
    m_pPool = s_aPoolMemory;
    std::memset(m_pPool, 0, 8);
    // This end word has bit 31 clear, so it reads as a block in use and Free never merges past the
    // end of the pool.
    PutWord(m_pPool + 8 + m_uSize, 0x7FFF0000u);
    MakeFree(PoolBegin(), m_uSize);
}

ZStringMemoryManager::~ZStringMemoryManager()
{
    for (int chain = CHAINS - 1; chain >= 0; --chain) {
        ZListBase& list = m_aChains[chain];
        // Objects still chained are released whatever their reference count. The loop ends because
        // the destructor unlinks the first node each time.
        while (!list.IsEmpty()) {
            ZRTStringObject* object = ZRTStringObject::FromNode(list.First());
            object->~ZRTStringObject();
            Free(object);
        }
    }
    m_FreeList.UnlinkAll();
    for (ZListBase& list : m_aChains)
        list.UnlinkAll();
}

ZStringMemoryManager& ZStringMemoryManager::Instance()
{
    static ZStringMemoryManager s_Manager(POOL_SIZE);
    return s_Manager;
}

void ResetGameStringPool()
{
    ZStringMemoryManager& manager = ZStringMemoryManager::Instance();
    // Runs the constructor again over the living manager, without its destructor: the old objects
    // are not released one by one, their memory simply becomes part of the single new free block.
    new (&manager) ZStringMemoryManager(ZStringMemoryManager::POOL_SIZE);
}

// Each step shifts by three bits and twelve are kept, so only the last four characters choose the
// chain. "AB" gives 65 * 8 + 66 = 586.
unsigned ZStringMemoryManager::GetHashCode(const char* text)
{
    unsigned h = 0;
    for (const char* p = text; *p; ++p)
        h = h * 8 + static_cast<unsigned>(static_cast<int>(static_cast<signed char>(*p)));
    return h & 0xFFF;
}

// A free block appended at the end of the free list.
void ZStringMemoryManager::MakeFree(unsigned char* block, unsigned size)
{
    PutWord(block, 0x80000000u | size);
    ZListNodeBase* node = NodeOf(block);
    node->m_pNext = nullptr;
    node->m_pPrev = nullptr;
    WriteTag(block, size);
    m_FreeList.AddPrev(node);
}

// First fit: the earliest block in list order that is big enough, not the closest in size.
unsigned char* ZStringMemoryManager::FindFreeBlock(unsigned size)
{
    for (ZListNodeBase* node = m_FreeList.First(); node != m_FreeList.End(); node = node->m_pNext) {
        unsigned char* block = BlockOfNode(node);
        if (FreeBlockSize(block) >= size)
            return block;
    }
    return nullptr;
}

unsigned char* ZStringMemoryManager::GetPrevIfFree(unsigned char* block)
{
    if (block[-1] != 1)
        return nullptr;
    unsigned size = block[-4] | (block[-3] << 8) | (block[-2] << 16);
    return block - size;
}

ZRTStringObject* ZStringMemoryManager::Alloc(const char* text)
{
    size_t n = std::strlen(text);
    if (n > POOL_SIZE)
        return nullptr;
    // 24 bytes of header and node, the text and its final 0, rounded up to a multiple of 8: 7
    // characters need 32 bytes, 8 need 40.
    unsigned need = (static_cast<unsigned>(n) & ~7u) + 32;
    unsigned char* block = FindFreeBlock(need);
    if (!block)
        return nullptr;
    unsigned blockSize = FreeBlockSize(block);
    // A remainder under 32 bytes could not serve any request, so the object takes it too. For a
    // need of 40, a block of 64 is used whole, while one of 72 leaves 32 free.
    unsigned objectSize = blockSize < need + 32 ? blockSize : need;
    // The header keeps the size in 16 bits; a bigger block could not be given back.
    if (objectSize > 0xFFFF)
        return nullptr;

    unsigned char* objectBlock;
    if (objectSize == blockSize) {
        NodeOf(block)->Unlink();
        objectBlock = block;
    } else {
        // Split: the free block keeps its place in the list; the object is its upper part.
        unsigned rest = blockSize - need;
        PutWord(block, 0x80000000u | rest);
        WriteTag(block, rest);
        objectBlock = block + rest;
    }
    ZRTStringObject* object = new (objectBlock) ZRTStringObject(objectSize);
    std::memcpy(object->Text(), text, n + 1);
    // Marks the block as in use for GetPrevIfFree of the block after it; a leftover 1 here would
    // be taken for a boundary tag.
    objectBlock[objectSize - 1] = 0;
    return object;
}

void ZStringMemoryManager::Free(ZRTStringObject* object)
{
    unsigned char* block = reinterpret_cast<unsigned char*>(object);
    unsigned size = BlockHeader(block) & 0xFFFF;

    unsigned char* next = block + size;
    if (IsFree(next)) {
        // The next block's node must leave the free list before the merge, or the list would point
        // into the middle of a larger block.
        NodeOf(next)->Unlink();
        size += FreeBlockSize(next);
    }
    // A free block below absorbs this one and keeps its place in the list, so only its header and
    // tag change. With 64 free below, 40 released and 96 free above, it becomes 200 bytes.
    if (unsigned char* prev = GetPrevIfFree(block)) {
        unsigned merged = FreeBlockSize(prev) + size;
        PutWord(prev, 0x80000000u | merged);
        WriteTag(prev, merged);
        return;
    }
    MakeFree(block, size);
}

ZRTStringObject* ZStringMemoryManager::GetStringObject(const char* text)
{
    if (!text)
        return nullptr;
    ZListBase& chain = m_aChains[GetHashCode(text)];
    for (ZListNodeBase* node = chain.First(); node != chain.End(); node = node->m_pNext) {
        ZRTStringObject* object = ZRTStringObject::FromNode(node);
        if (std::strcmp(object->Text(), text) == 0)
            return object;
    }
    ZRTStringObject* object = Alloc(text);
    if (object)
        chain.AddNext(&object->m_Node);
    return object;
}

// ---------------------------------------------------------------------------------------------

ZRTString::ZRTString(const char* text)
{
    m_pObject = ZStringMemoryManager::Instance().GetStringObject(text);
    if (m_pObject)
        m_pObject->AddRef();
}

// Looking up the other string's text finds the same pooled object and adds a reference; a string
// without text gives another one.
ZRTString::ZRTString(const ZRTString& other)
    : ZRTString(other.GetText())
{
}

ZRTString::~ZRTString()
{
    Release();
}

void ZRTString::Release()
{
    if (!m_pObject)
        return;
    unsigned count = m_pObject->RefCount();
    // The lowered count is stored first; at the last reference, delete then unlinks the object and
    // frees its block.
    m_pObject->SetRefCount(count - 1);
    if (count == 1)
        delete m_pObject;
    m_pObject = nullptr;
}

ZRTString& ZRTString::operator=(const char* text)
{
    // Assigning the string's own pooled text changes nothing (releasing first could free the
    // text that is about to be looked up).
    if (m_pObject && text == m_pObject->Text())
        return *this;
    Release();
    m_pObject = ZStringMemoryManager::Instance().GetStringObject(text);
    if (m_pObject)
        m_pObject->AddRef();
    return *this;
}

ZRTString& ZRTString::operator=(const ZRTString& other)
{
    return *this = other.GetText();
}

int ZRTString::Compare(const char* text) const
{
    if (m_pObject && text)
        return std::strcmp(m_pObject->Text(), text);
    if (!m_pObject)
        return text ? -1 : 0;
    return 1;
}
