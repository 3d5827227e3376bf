// ZAllocMany: a pool of pre-made duplicates. The pool names a template group whose children are
// the members (themselves ZAllocMany objects marked as members); duplicating the pool hands out
// the next member instead of creating an object, and freeing a member returns it.
#pragma once

#include <cstdint>

#include "engine/foundation/reftypes.h"
#include "engine/scene/zgeomref.h"
#include "engine/scene/zgroup.h"

class ZAllocMany : public ZGROUP {
public:
    ZAllocMany(const char* name, ZBaseGeom* record) : ZGROUP(name, record) {}
    ~ZAllocMany() override;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }

    // Members make themselves and their subtrees inactive; a pool makes its array. A pool of
    // the cigarette class hides every part of its subtree that is not of that class.
    void ClassInit2() override;
    void PostClassInit() override;
    void Activate(bool on) override;
    void CopyData(const ZGEOM* source) override;
    ZGEOM* Duplicate(ZGROUP* group, const char* name, bool recursive) override;
    ZGEOM* DuplicateInit(ZGROUP* group, const float* matrix, const float* position, const char* name,
                         bool recursive) override;
    // DuplicateInit, then every part below the member takes the local transform of the
    // matching part below its pool.
    ZGEOM* DuplicateInitAsOriginal(ZGROUP* group, const float* matrix, const float* position, const char* name,
                                   bool recursive);

    // The next free member; null when none is free and force is false. With force the next
    // index wraps to 0 at the end of the pool.
    ZAllocMany* AllocOne(ZGROUP* group, bool force);
    // Returns a member to this pool; with reorder the member moves to the end of the pool order.
    void FreeOne(ZAllocMany* member, bool reorder);
    // Returns this member to its owner pool; fatal on an object that is not a member.
    void Free(bool reorder);
    bool IsMember() const { return m_bMember; }
    // The pool order of saved games: each entry's ref, for pools only.
    void ExchangePoolOrder(ISerializerStream& stream);

    int16_t m_nPoolSize = 0;
    int16_t m_nFreeCount = 0;
    int16_t m_nNextIndex = 0;
    bool m_bSaved = false;
    ZAllocMany* m_pOwner = nullptr;
    uint16_t m_nMessage = 0;
    bool m_bMember = false;
    ZGEOMREF m_Template;
    bool m_bFillPending = true;
    ZAllocMany** m_ppPool = nullptr;

    static const RTP::ZPropertyInfo Info;

private:
    // Takes the member at the next index, advancing (and wrapping) it; null for an empty slot.
    ZAllocMany* TakeNext();
};
