// Direct geom refs (a slot's byte offset with the direct bit, no generation) resolve to an object
// only while the slot holds a record; a free slot, one past the buffer and ref 0 name nothing.
// The buffer's own look-up still names a free slot's record (saved refs bind to their slots).
#include "engine/scene/tests/geomtestsupport.h"

#include <gtest/gtest.h>

namespace {

class GeomDirectRef : public kvntest::GeomTest {};

TEST_F(GeomDirectRef, OnlyAUsedSlotResolves)
{
    kvntest::STestGeom* crate = Object(m_pRoot, "Crate");
    const unsigned used = m_pBuffer->SlotOf(crate->m_pBaseGeom);
    unsigned freeSlot = 1;
    while (m_pBuffer->SlotUsed(freeSlot))
        ++freeSlot;
    auto direct = [](unsigned slot) { return ZGeomBuffer::kDirectRefBit + ZGeomBuffer::kDirectSlotBytes * slot; };
    EXPECT_EQ(ZGEOM::RefToPtr(direct(used)), crate);
    EXPECT_EQ(ZGEOM::RefToPtr(direct(freeSlot)), nullptr);
    EXPECT_EQ(ZGEOM::RefToPtr(direct(kSlots)), nullptr);
    EXPECT_EQ(ZGEOM::RefToPtr(0), nullptr);
    EXPECT_EQ(m_pBuffer->GeomRefToBasePtr(direct(freeSlot)), m_pBuffer->Record(freeSlot));
    EXPECT_EQ(ZGEOM::RefToPtr(crate->GetRef()), crate);
}

}  // namespace
