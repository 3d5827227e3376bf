// Pooled strings. Every ZRTString holding the same text points at one reference-counted
// ZRTStringObject in a fixed 128 KiB pool kept by the single ZStringMemoryManager, so equal
// texts are stored once. The pool never grows; ResetGameStringPool() forgets every pooled
// string at once (ZRTStrings made before must not be used afterwards). Main thread only.
//
// Pool blocks: a used block starts with its header word (bits 0-15 size, bits 16-30 reference
// count, bit 31 clear), its chain node at byte 8 and its text at byte 24; its last byte is 0.
// A free block has bit 31 set and its size in bits 0-30, its free-list node at byte 8, and
// ends in a boundary tag: the size in three bytes (least significant first) and the byte 1.
#pragma once

#include "engine/foundation/lists.h"

class ZRTStringObject {
public:
    enum { TEXT_OFFSET = 24 };

    explicit ZRTStringObject(unsigned size);
    ~ZRTStringObject();  // unlinks the object from its chain

    static void* operator new(decltype(sizeof 0), void* where) { return where; }
    static void operator delete(void* block);  // hands the block back to the pool

    unsigned Size() const { return m_uHeader & 0xFFFF; }
    unsigned RefCount() const { return (m_uHeader >> 16) & 0x7FFF; }
    void AddRef() { SetRefCount(RefCount() + 1); }
    void SetRefCount(unsigned n) { m_uHeader = (m_uHeader & 0x8000FFFFu) | ((n & 0x7FFF) << 16); }
    char* Text() { return reinterpret_cast<char*>(this) + TEXT_OFFSET; }
    const char* Text() const { return reinterpret_cast<const char*>(this) + TEXT_OFFSET; }

    static ZRTStringObject* FromNode(ZListNodeBase* node)
    {
        return reinterpret_cast<ZRTStringObject*>(reinterpret_cast<char*>(node) - 8);
    }

    unsigned m_uHeader;
    ZListNodeBase m_Node;
};

class ZStringMemoryManager {
public:
    enum { POOL_SIZE = 0x20000, CHAINS = 4096 };

    explicit ZStringMemoryManager(unsigned size);
    ~ZStringMemoryManager();
    ZStringMemoryManager(const ZStringMemoryManager&) = delete;
    ZStringMemoryManager& operator=(const ZStringMemoryManager&) = delete;

    // The process-wide manager, constructed on first use.
    static ZStringMemoryManager& Instance();

    ZRTStringObject* GetStringObject(const char* text);
    ZRTStringObject* Alloc(const char* text);
    void Free(ZRTStringObject* object);
    unsigned char* FindFreeBlock(unsigned size);
    unsigned char* GetPrevIfFree(unsigned char* block);
    static unsigned GetHashCode(const char* text);

    // Inspection: the first block of the pool, the end of the blocks and the free list.
    unsigned char* PoolBegin() const { return m_pPool + 8; }
    unsigned char* PoolEnd() const { return m_pPool + 8 + m_uSize; }
    const ZListBase& FreeList() const { return m_FreeList; }

    static unsigned BlockHeader(const unsigned char* block);
    static unsigned FreeBlockSize(const unsigned char* block) { return BlockHeader(block) & 0x7FFFFFFFu; }
    static bool IsFree(const unsigned char* block) { return (BlockHeader(block) & 0x80000000u) != 0; }
    static unsigned char* BlockOfNode(ZListNodeBase* node) { return reinterpret_cast<unsigned char*>(node) - 8; }

private:
    void MakeFree(unsigned char* block, unsigned size);

    unsigned char* m_pPool;
    ZListBase m_FreeList;
    ZListBase m_aChains[CHAINS];
    unsigned m_uSize;
};

// Forgets every pooled string: the whole pool is one free block again.
void ResetGameStringPool();

class ZRTString {
public:
    ZRTString() : m_pObject(nullptr) {}
    ZRTString(const char* text);
    ZRTString(const ZRTString& other);
    ~ZRTString();

    ZRTString& operator=(const char* text);
    ZRTString& operator=(const ZRTString& other);

    // Byte comparison with the text; a string without text sorts before any text.
    int Compare(const char* text) const;

    // The pooled text, or null for a string without text.
    const char* GetText() const { return m_pObject ? m_pObject->Text() : nullptr; }
    // The text as a C text; empty for a string without text.
    operator const char*() const { return m_pObject ? m_pObject->Text() : ""; }
    ZRTStringObject* Object() const { return m_pObject; }

private:
    void Release();

    ZRTStringObject* m_pObject;
};
